#pragma once

#include <QString>

// A pane's text by string id: the string file of the user's language when it has the id, else the English text.
QString PaneText(int id, const char* english);

// The text of a command in a pane's menu resource, in the user's language; the English text when the menu or the
// command is missing from it.
QString PaneMenuText(int menu, int command, const char* english);
