/*
 * Serves reads by passing them to the parent stream, and counts down remaining_ when the stream is
 * limited. The parent's position is the only one there is: reading here moves the parent, and
 * reset() does not go back. Calls that would position the stream or cut a region from it only
 * report an error.
 */
#include "engine/core/stream/embed_stream.h"

#include <algorithm>

#include "engine/core/base/error.h"

EmbedStream::EmbedStream(Stream& parent, Object dict, bool limited, std::int64_t length)
    : BaseStream(std::move(dict)), parent_(parent), limited_(limited), remaining_(std::max<std::int64_t>(length, 0)) {}

std::unique_ptr<Stream> EmbedStream::copy() const {
  // The copy gets what is left of the limit, not the original length, and draws on the same
  // parent.
  return std::make_unique<EmbedStream>(parent_, dict_, limited_, remaining_);
}

int EmbedStream::readChar() {
  if (limited_) {
    if (remaining_ == 0) return EOF;
    --remaining_;
  }
  return parent_.getChar();
}

int EmbedStream::peekChar() {
  if (limited_ && remaining_ == 0) return EOF;
  return parent_.lookChar();
}

std::size_t EmbedStream::readBlock(std::span<std::uint8_t> out) {
  // Asked for 100 bytes with 30 remaining, it requests 30, so the parent is not read past the
  // object's end.
  if (limited_ && static_cast<std::int64_t>(out.size()) > remaining_) out = out.first(remaining_);
  const int got = parent_.getBlock(out);
  if (limited_) remaining_ -= got;
  return static_cast<std::size_t>(got);
}

void EmbedStream::setPos(std::int64_t, int) { error(errInternal, -1, "Called setPos() on EmbedStream"); }

std::unique_ptr<BaseStream> EmbedStream::makeSubStream(std::int64_t, bool, std::int64_t, Object) {
  error(errInternal, -1, "Called makeSubStream() on EmbedStream");
  return nullptr;
}

std::int64_t EmbedStream::getStart() const {
  error(errInternal, -1, "Called getStart() on EmbedStream");
  return 0;
}

void EmbedStream::moveStart(std::int64_t) { error(errInternal, -1, "Called moveStart() on EmbedStream"); }
