#pragma once

#include <QString>

namespace velto::toolkit {

// The text of a string id in the language in force; `english` when no string file has a text for it. For texts
// that the program shows, so an empty entry counts as none.
QString ResourceString(int id, const char* english = "");

}  // namespace velto::toolkit
