#pragma once

#include <memory>

#include "engine/core/stream/stream.h"

class ContentLexer;

// The undecoded bytes of an inline image, read in place from the content lexer that found it. It must not outlive
// that lexer, and it cannot be positioned: the bytes are simply the next ones of the content.
class InlineImageStream : public BaseStream {
 public:
  InlineImageStream(ContentLexer* lexer, Object dict) : BaseStream(std::move(dict)), lexer_(lexer) {}
  ~InlineImageStream() override { lexer_ = nullptr; }

  std::unique_ptr<Stream> copy() const override;
  StreamKind getKind() const override { return StreamKind::Weird; }
  bool isEmbedded() const override { return true; }
  void reset() override {}
  void close() override {}
  std::int64_t getPos() const override;
  void setPos(std::int64_t pos, int dir = 0) override;
  std::unique_ptr<BaseStream> makeSubStream(std::int64_t start, bool limited, std::int64_t length,
                                            Object dict) override;
  std::int64_t getStart() const override;
  void moveStart(std::int64_t delta) override;

 protected:
  int readChar() override;
  int peekChar() override;
  std::size_t readBlock(std::span<std::uint8_t> out) override;

 private:
  ContentLexer* lexer_;
};
