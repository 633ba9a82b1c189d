#pragma once

#include <QString>

// A pane's text by string id: the string file of the user's language when it has the id, else the English text.
QString PaneText(int id, const char* english);
