#pragma once

#include <cstdio>
#include <memory>
#include <string_view>

#include "engine/core/base/gstring.h"

struct FileCloser {
  void operator()(std::FILE* file) const {
    if (file) std::fclose(file);
  }
};
// A C library file that closes itself.
using UniqueFile = std::unique_ptr<std::FILE, FileCloser>;

// The system error code (errno) of the calling thread's last file operation that records one; 0 after a successful
// open. Per thread, so that a worker's open cannot overwrite the code that a failed save left for its caller.
int lastSystemError();
void setLastSystemError(int code);

// Opens the file of a UTF-8 name with a C library mode such as "rb", "wb" or "w+b"; null on failure. Records the
// outcome in lastSystemError.
UniqueFile openFile(std::string_view name, const char* mode);

// Removes the file; a missing file is no failure.
void deleteFileW(std::string_view name);

// Reads one line of at most size - 1 bytes into buffer, zero-terminated. A LF ends the line and is kept; a CR ends
// it and is kept, with a LF right after it kept too when there is room. Null at the end of the file, else buffer.
char* getLine(char* buffer, int size, std::FILE* file);
