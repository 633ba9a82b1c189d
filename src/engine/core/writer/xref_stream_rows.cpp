/*
 * Collects cross-reference rows and packs them at column widths that grow as rows arrive. Take
 * widths and bytes together after the last add, or the two may disagree.
 */
#include "engine/core/writer/xref_stream_rows.h"

#include <algorithm>

namespace {

int bytesFor(std::uint64_t value) {
  // Zero still takes one byte; 300 takes two, since 300 >> 8 is 1 and 300 >> 16 is 0. Stopping at
  // 8 avoids a shift by 64, which is undefined.
  int width = 1;
  while (width < 8 && (value >> (8 * width)) != 0) ++width;
  return width;
}

void putField(std::vector<std::uint8_t>& out, std::uint64_t value, int width) {
  for (int shift = 8 * (width - 1); shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

}  // namespace

void XRefStreamRows::add(int type, std::int64_t field2, std::int64_t field3) {
  // A negative value becomes 0; cast directly, -1 would widen its column to eight bytes.
  const auto f2 = static_cast<std::uint64_t>(std::max<std::int64_t>(field2, 0));
  const auto f3 = static_cast<std::uint64_t>(std::max<std::int64_t>(field3, 0));
  rows_.push_back({type, f2, f3});
  width2_ = std::max(width2_, bytesFor(f2));
  width3_ = std::max(width3_, bytesFor(f3));
}

std::string XRefStreamRows::widths() const {
  return "/W[1 " + std::to_string(width2_) + " " + std::to_string(width3_) + "]";
}

std::vector<std::uint8_t> XRefStreamRows::bytes() const {
  std::vector<std::uint8_t> out;
  out.reserve(rows_.size() * static_cast<std::size_t>(1 + width2_ + width3_));
  for (const Row& row : rows_) {
    out.push_back(static_cast<std::uint8_t>(row.type));
    putField(out, row.field2, width2_);
    putField(out, row.field3, width3_);
  }
  return out;
}
