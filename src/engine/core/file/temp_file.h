#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/core/base/gstring.h"
#include "engine/core/file/file_open.h"

// The name of a temporary file: the folder, then "/" + prefix ("_tmp_" when none) + the distinguishing value, the
// process id and the time in seconds (low 32 bits), in lower-case hexadecimal and joined by "_". Callers pass the
// address of the object that will own the file as the value. Creates nothing.
GString makeTempFileName(std::string_view dir, const char* prefix, std::uintptr_t value);

// Creates the file at path for reading and writing, only if nothing (not even a link) is there yet, readable by its
// owner alone. When the name is taken, "_1", "_2", ... is appended until a free name is found, and path is updated.
// Null, with lastSystemError set, when the file cannot be made.
UniqueFile createExclusiveFile(GString& path);

struct TempFile {
  GString name;
  UniqueFile file;
};

// A new temporary file named as makeTempFileName says, created as createExclusiveFile does; when the name is taken
// the time field is counted up.
std::optional<TempFile> createTempFile(std::string_view dir, const char* prefix, std::uintptr_t value);
