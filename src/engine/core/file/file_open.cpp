/*
 * Wraps C library file calls for names that come as string views, and keeps an error code for each
 * thread.
 */
#include "engine/core/file/file_open.h"

#include <unistd.h>

#include <cerrno>
#include <string>

namespace {
thread_local int lastError = 0;
}

int lastSystemError() { return lastError; }
void setLastSystemError(int code) { lastError = code; }

UniqueFile openFile(std::string_view name, const char* mode) {
  // A view need not end in a zero byte, which fopen requires, hence the copy.
  const std::string path(name);
  UniqueFile file(std::fopen(path.c_str(), mode));
  lastError = file ? 0 : errno;
  return file;
}

void deleteFileW(std::string_view name) {
  const std::string path(name);
  ::unlink(path.c_str());
}

char* getLine(char* buffer, int size, std::FILE* file) {
  if (size <= 0) return nullptr;
  int i = 0;
  while (i < size - 1) {
    const int c = std::getc(file);
    if (c == EOF) break;
    buffer[i++] = static_cast<char>(c);
    if (c == '\n') break;
    if (c == '\r') {
      const int next = std::getc(file);
      // With size 4, "ab\r\n" gives "ab\r"; the LF is pushed back and becomes the next line.
      if (next == '\n' && i < size - 1)
        buffer[i++] = '\n';
      else if (next != EOF)
        std::ungetc(next, file);
      break;
    }
  }
  buffer[i] = '\0';
  return i == 0 ? nullptr : buffer;
}
