#pragma once

#include <string_view>

#include "engine/core/base/gstring.h"

// Appends "/" and name to path, with no normalisation, and answers path.
GString& appendToPath(GString& path, std::string_view name);

// The folder part of a path: before the last "/", else before the last "\", else up to and including the last ":",
// else empty.
GString grabPath(std::string_view path);

// Replaces path by its absolute form (relative paths are taken from the working folder, "." and ".." resolved by
// text); empty when the working folder cannot be had. Answers path.
GString& makePathAbsolute(GString& path);

// Creates the folder before every "/" of path, from left to right, ignoring failures (folders that exist among
// them). The text after the last "/" names a file and is not created.
void CreateDirectoryPath(std::string_view path);
