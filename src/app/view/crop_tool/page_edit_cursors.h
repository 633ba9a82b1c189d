#pragma once

#include <QCursor>

// The cursor of a page-edit resource id: the two the program draws itself (page_edit_cursor), or the creation
// tools' cursor of that id.
QCursor PageEditCursor(int id);
