#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/stream/stream.h"

// Reads in place out of a parent stream that it does not own, which its owner positions: the data of one object
// inside an object stream. It lends no window, so every byte it serves is one the parent has given up, and the
// parent reads on exactly after them.
class EmbedStream : public BaseStream {
 public:
  // When limited, at most length bytes are read.
  EmbedStream(Stream& parent, Object dict, bool limited, std::int64_t length);

  std::unique_ptr<Stream> copy() const override;
  StreamKind getKind() const override { return parent_.getKind(); }
  bool isEmbedded() const override { return true; }
  void reset() override {}
  std::int64_t getPos() const override { return parent_.getPos(); }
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
  Stream& parent_;
  bool limited_;
  std::int64_t remaining_;
};
