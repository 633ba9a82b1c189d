#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/object/object.h"

class Stream;

// Turns the bytes of a stream into tokens (ISO 32000-1, 7.2 and 7.3): numbers, strings, names, the keywords true,
// false and null, and every other keyword or delimiter as a command ("[", "<<", "obj", "R", ...). Problems are
// reported and read past; the lexer never stops early. Owns its stream.
class Lexer {
 public:
  // Takes the stream and reads it from the beginning.
  explicit Lexer(std::unique_ptr<Stream> stream);
  ~Lexer();
  Lexer(const Lexer&) = delete;
  Lexer& operator=(const Lexer&) = delete;

  // The next token; "eof" at the end of the data.
  Object getObj();

  // The next byte, taken or not; -1 at the end.
  int getChar();
  int lookChar();
  // Takes the bytes up to and including the next line end (LF, CR, or CR LF).
  void skipToNextLine();

  // Where the next byte comes from, for messages; -1 once the data has ended.
  std::int64_t getPos() const;
  // Reads on from pos of the stream.
  void setPos(std::int64_t pos);
  // The stream, or null when the data has ended.
  Stream* getStream() const { return ended_ ? nullptr : stream_.get(); }

  // White space of the PDF syntax: NUL, tab, LF, FF, CR and space.
  static bool isSpace(int c);

 private:
  Object literalString();
  Object hexString();
  Object name();
  Object number(int first);
  Object keyword(int first);

  std::unique_ptr<Stream> stream_;
  bool ended_ = false;
};

// The get-character callback for tokenizers that read from a Stream (data is the stream): its next byte or -1.
int getCharFromStream(void* data);
