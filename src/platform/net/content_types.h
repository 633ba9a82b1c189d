#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace velto::platform {

// The content type that the desktop's type database names for files with this extension (".txt", dot included);
// nothing when it knows none.
std::optional<std::string> contentTypeForExtension(std::string_view extension);

}  // namespace velto::platform
