#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/object/object.h"
#include "engine/core/parser/lexer.h"
#include "engine/core/parser/object_decrypter.h"

// Builds PDF values from the lexer's tokens with two tokens of look-ahead (ISO 32000-1, 7.3): arrays,
// dictionaries, references, deciphered strings, and stream objects whose data it finds in the file. It always
// answers a value; damaged input gives shorter values or "error" values, never a failure.
class Parser {
 public:
  // Arrays and dictionaries are built only below this depth, so that deep nesting cannot exhaust the stack; deeper
  // "[" and "<<" come back as commands. Fetches of a stream's Length and filters count towards it too.
  static constexpr int kMaxDepth = 500;

  // xref resolves references and knows stream ends; it may be null (the table's own scans parse without one).
  // allowStreams: a dictionary followed by "stream" becomes a stream object.
  Parser(RefResolver* xref, std::unique_ptr<Lexer> lexer, bool allowStreams);

  // The next value. simpleOnly: "[" and "<<" come back as commands. With a decrypter, the strings and stream data
  // of object ref are deciphered.
  Object getObj(bool simpleOnly = false, const ObjectDecrypter* decrypter = nullptr, Ref ref = Ref::none(),
                int recursionDepth = 0);

  Lexer& getLexer() { return *lexer_; }
  // Where the look-ahead ends.
  std::int64_t getPos() const { return lexer_->getPos(); }

 private:
  Object array(const ObjectDecrypter* decrypter, Ref ref, int depth);
  Object dictionary(const ObjectDecrypter* decrypter, Ref ref, int depth);
  Object makeStream(Object dict, const ObjectDecrypter* decrypter, Ref ref, int depth);
  // The length of stream data at start, by scanning for its end when "endstream" is not where Length says.
  std::int64_t findStreamEnd(Stream& base, std::int64_t start);
  void shift();

  RefResolver* xref_;
  std::unique_ptr<Lexer> lexer_;
  bool allowStreams_;
  Object buf1_, buf2_;
  // 0 outside inline images; 1 and 2 while the data after "ID" passes, which is never tokenised.
  int inlineImage_ = 0;
};
