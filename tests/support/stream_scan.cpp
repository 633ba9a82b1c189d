/*
 * Searches raw bytes for stream keywords, without parsing objects or using the cross-reference
 * data, and appends whatever each stream inflates to. The original bytes stay in front, and a
 * newline separates each addition.
 */
#include "support/stream_scan.h"

#include <zlib.h>

#include <array>

namespace {

// What inflating the data gives, as far as it goes; empty for data that is no deflate stream.
std::string inflated(std::string_view data) {
  z_stream z{};
  if (inflateInit(&z) != Z_OK) return {};
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  z.avail_in = static_cast<uInt>(data.size());
  std::string out;
  std::array<char, 16384> chunk{};
  for (;;) {
    z.next_out = reinterpret_cast<Bytef*>(chunk.data());
    z.avail_out = static_cast<uInt>(chunk.size());
    const int status = inflate(&z, Z_NO_FLUSH);
    out.append(chunk.data(), chunk.size() - z.avail_out);
    // Stops at the stream's end, at damaged data, or when the input runs out; output gained so far
    // is kept.
    if (status != Z_OK) break;
  }
  inflateEnd(&z);
  return out;
}

}  // namespace

std::string bytesWithInflatedStreams(std::string_view file) {
  std::string all(file);
  for (std::size_t at = file.find("stream"); at != std::string_view::npos; at = file.find("stream", at + 1)) {
    // The search also hits the tail of "endstream", which opens no data.
    if (at >= 3 && file.substr(at - 3, 3) == "end") continue;
    std::size_t begin = at + 6;
    // Skips one line end after the keyword, whether CR LF, LF or CR.
    if (begin < file.size() && file[begin] == '\r') ++begin;
    if (begin < file.size() && file[begin] == '\n') ++begin;
    const std::size_t end = file.find("endstream", begin);
    if (end == std::string_view::npos) break;
    all += '\n';
    all += inflated(file.substr(begin, end - begin));
  }
  return all;
}
