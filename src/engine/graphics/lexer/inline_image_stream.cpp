/*
 * Hands on the bytes of an inline image straight from the content lexer, so that reading here
 * moves the lexer itself forward. Calls that would need a position of the stream's own only report
 * an internal error and return a neutral value.
 */
#include "engine/graphics/lexer/inline_image_stream.h"

#include "engine/core/base/error.h"
#include "engine/graphics/lexer/content_lexer.h"

// The copy gets a dictionary object of its own but shares the lexer, and with it the reading
// position.
std::unique_ptr<Stream> InlineImageStream::copy() const {
  Object dict = dict_.isDict() ? Object::dict(std::make_shared<Dict>(*dict_.getDict())) : dict_;
  return std::make_unique<InlineImageStream>(lexer_, std::move(dict));
}

int InlineImageStream::readChar() { return lexer_ ? lexer_->getChar() : EOF; }

int InlineImageStream::peekChar() { return lexer_ ? lexer_->lookChar() : EOF; }

// A short count means the content ended: if out holds 8 bytes and the lexer ends after 3, this
// returns 3 and leaves the last 5 untouched.
std::size_t InlineImageStream::readBlock(std::span<std::uint8_t> out) {
  // There is no window to lend: the bytes come one by one from the lexer, which buffers them itself.
  std::size_t done = 0;
  for (; done < out.size(); ++done) {
    const int c = readChar();
    if (c == EOF) break;
    out[done] = static_cast<std::uint8_t>(c);
  }
  return done;
}

std::int64_t InlineImageStream::getPos() const { return lexer_ ? lexer_->getPos() : 0; }

void InlineImageStream::setPos(std::int64_t, int) { error(errInternal, -1, "Called setPos() on InlineImageStream"); }

std::unique_ptr<BaseStream> InlineImageStream::makeSubStream(std::int64_t, bool, std::int64_t, Object) {
  error(errInternal, -1, "Called makeSubStream() on InlineImageStream");
  return nullptr;
}

std::int64_t InlineImageStream::getStart() const {
  error(errInternal, -1, "Called getStart() on InlineImageStream");
  return 0;
}

void InlineImageStream::moveStart(std::int64_t) { error(errInternal, -1, "Called moveStart() on InlineImageStream"); }
