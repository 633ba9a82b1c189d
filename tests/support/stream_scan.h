#pragma once

#include <string>
#include <string_view>

// The file's bytes followed by the inflated data of every stream between "stream" and "endstream", earlier
// revisions and unreferenced objects included: what anyone who reads the file's bytes can find in it.
std::string bytesWithInflatedStreams(std::string_view file);
