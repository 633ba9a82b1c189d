#pragma once

#include <QByteArray>

// The program's icon for the desktop's menus and file managers, as scalable art in the flat style of the desktop's
// icon theme: a page with a folded corner and a play mark.
QByteArray ProgramIconSvg();
