// Decodes arbitrary bytes as fax data; the first three bytes choose the coding parameters.
#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/core/filter/fax/fax_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  if (size < 3) return 0;
  FaxParams params;
  // Gives -1 to 2, which covers the three codings: Group 4 below zero, one-dimensional at zero,
  // mixed above.
  params.k = static_cast<int>(bytes[0] & 3) - 1;
  params.endOfLine = bytes[0] & 4;
  params.byteAlign = bytes[0] & 8;
  params.endOfBlock = bytes[0] & 16;
  params.blackIs1 = bytes[0] & 32;
  // Twelve bits less 8, so -8 to 4087, with zero and negative widths among them. Bytes 0xC8 and
  // 0x06 give 0x6C8, or 1736, and so 1728 columns.
  params.columns = (bytes[1] | (bytes[2] & 0x0F) << 8) - 8;
  params.rows = bytes[2] >> 4;
  SpanSource source(std::span(bytes + 3, size - 3));
  FaxDecoder decoder(params, source, (bytes[0] & 64) ? 1 : 4096, [](const std::string&) {});
  decoder.restart();
  std::uint8_t out[4096];
  std::size_t total = 0;
  while (std::size_t n = decoder.read(out)) {
    total += n;
    // Stops after 64 MiB, as a short input can decode to very much more.
    if (total > (std::size_t{64} << 20)) break;
  }
  return 0;
}
