#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/stream/mem_stream.h"

// Test helpers: streams over text, and everything a stream yields.

inline std::span<const std::uint8_t> bytesOf(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// A memory stream that owns a copy of bytes.
inline std::unique_ptr<MemStream> memStream(std::string_view bytes, Object dict = Object::null()) {
  auto data = std::make_shared<const std::vector<std::uint8_t>>(bytes.begin(), bytes.end());
  return std::make_unique<MemStream>(data, 0, static_cast<std::int64_t>(data->size()), std::move(dict));
}

// Everything str yields through getChar, after a reset.
inline std::string readByChar(Stream& str) {
  str.reset();
  std::string out;
  for (int c; (c = str.getChar()) != EOF;) out.push_back(static_cast<char>(c));
  return out;
}

// Everything str yields through getBlock in pieces of piece bytes, after a reset.
inline std::string readByBlock(Stream& str, std::size_t piece = 7) {
  str.reset();
  std::string out;
  std::vector<std::uint8_t> buf(piece);
  for (int n; (n = str.getBlock(buf)) > 0;) out.append(reinterpret_cast<const char*>(buf.data()), n);
  return out;
}
