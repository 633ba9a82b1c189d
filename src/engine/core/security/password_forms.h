#pragma once

#include <string>
#include <string_view>
#include <vector>

// The byte forms in which a typed password (UTF-8) is tried against a document, best first, without repeats:
// revisions 5 and 6 take UTF-8 as the standard says; older revisions PDFDocEncoding. Documents made by programs
// that wrote the system's legacy code page follow, then the UTF-8 bytes as they stand. Text that is not UTF-8 is tried
// as it stands.
std::vector<std::string> passwordForms(std::string_view typed, int revision);
