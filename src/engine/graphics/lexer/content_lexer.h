#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/core/object/object.h"

class Stream;

// Reads the operators of page and form content. It builds operands (arrays and dictionaries included) straight
// from a byte buffer, counts lexical errors, and serves the bytes of inline images in place.
//
// Whole mode loads all the content into memory at once, for direct interpretation; streaming mode reads 10 KiB
// at a time, for recording, so that a large content stream is never held whole. One thread uses a lexer.
class ContentLexer {
 public:
  static constexpr int kMaxOperands = 33;
  static constexpr int kMaxErrors = 100;
  static constexpr int kMaxDepth = 499;
  static constexpr std::size_t kChunk = 10240;

  // The streams of some content, fetched but not read: the part of loading that needs the document lock.
  struct Pieces {
    std::vector<Object> streams;
    bool array = false;  // the content was an array: each piece ends with a newline
    bool ok = true;      // false when the content is neither a stream nor an array
  };
  static Pieces fetchPieces(RefResolver* xref, const Object& content);

  // content is the Contents value of a page or a form's stream: a stream, or an array of streams.
  ContentLexer(RefResolver* xref, const Object& content, bool whole);
  // Whole mode over pieces fetched before, so that decoding runs outside the document lock.
  ContentLexer(RefResolver* xref, Pieces pieces);
  ~ContentLexer();
  ContentLexer(const ContentLexer&) = delete;
  ContentLexer& operator=(const ContentLexer&) = delete;

  // False when whole mode found content it cannot read; nothing is interpreted then.
  bool isOk() const { return ok_; }

  // The next byte, or -1 at the end of the content.
  int getChar() {
    if (pos_ >= end_ && !refill()) return -1;
    return *pos_++;
  }
  int lookChar() {
    if (pos_ >= end_ && !refill()) return -1;
    return *pos_;
  }
  // The offset of the next byte in the content, as error reports quote it.
  std::int64_t getPos() const { return basePos_ + (pos_ - start_); }

  // One token or composite value into obj; answers its kind. A command answers ObjType::Cmd, leaves obj null and
  // its text in getToken().
  ObjType getObj(Object& obj, int depth);
  const char* getToken() const { return tokenBuf_.data(); }

  // The operands up to the next command, and that command's text; null at the end of the content, after 32
  // operands or after more than 100 errors (the operands read are then dropped).
  const char* getOp(std::span<Object, kMaxOperands> operands, int& count);

  // After BI: reads the image dictionary up to ID and answers the stream of the image's bytes, decoded as the
  // dictionary's filters say, read straight from this lexer. Null when the content ends first.
  std::unique_ptr<Stream> buildInlineImageStream();

  int getErrorCount() const { return errCount_; }

 private:
  bool refill();
  void openNextStream();
  void readWhole(const Pieces& pieces);
  void skipSpaceAndComments();
  // Reports a counted error at the current position.
  template <typename... Args>
  void syntaxError(std::string_view format, const Args&... args);

  Object readLiteralString();
  Object readHexString();
  Object readNumber();
  Object readName();
  Object readArray(int depth);
  Object readDict(int depth);
  ObjType readKeyword(Object& obj);

  RefResolver* xref_;
  std::array<char, 128> tokenBuf_{};
  std::string whole_;                 // whole mode: all the content
  std::vector<std::uint8_t> buffer_;  // streaming mode: the current piece
  const std::uint8_t* start_ = nullptr;
  const std::uint8_t* pos_ = nullptr;
  const std::uint8_t* end_ = nullptr;
  std::int64_t basePos_ = 0;
  std::vector<Object> streams_;  // streaming mode: the content streams, fetched
  std::size_t streamIndex_ = 0;
  Stream* curStream_ = nullptr;  // owned by streams_[streamIndex_]
  bool streaming_ = false;
  int errCount_ = 0;
  bool ok_ = true;
};
