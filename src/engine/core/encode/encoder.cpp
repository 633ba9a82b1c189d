/*
 * Gives links a default that only counts bytes while begun and passes nothing on, and a sink that
 * answers with what its buffer stored.
 */
#include "engine/core/encode/encoder.h"

#include "engine/core/edit/xbuffer.h"

int CEncoder::begin() {
  begun_ = true;
  return 1;
}

std::int64_t CEncoder::put(std::span<const std::uint8_t> data) {
  if (!begun_) return 0;
  count_ += static_cast<std::int64_t>(data.size());
  return static_cast<std::int64_t>(data.size());
}

int CEncoder::finish() {
  begun_ = false;
  return 1;
}

std::int64_t CXBufferWriter::put(std::span<const std::uint8_t> data) { return target_.putData(data); }
