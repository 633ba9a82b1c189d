// Feeds arbitrary text to the CMap and ToUnicode parsers and decodes bytes through what they build.

#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/graphics/font/cmap/char_code_to_unicode.h"
#include "engine/graphics/font/cmap/cmap.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> text(data, size);
  if (auto cmap = CMap::parseText("Adobe-Japan1", "Fuzz", text, nullptr)) {
    std::span<const std::uint8_t> rest = text;
    // Walks the input code by code. A reported length below 1 counts as 1, so the loop ends on any
    // input, and the step is cut to what is left: a two-byte code at the last byte moves on by
    // one.
    while (!rest.empty()) {
      std::uint32_t code;
      int used = 0;
      cmap->getCID(rest, code, used);
      if (used < 1) used = 1;
      rest = rest.subspan(std::min<std::size_t>(static_cast<std::size_t>(used), rest.size()));
    }
  }
  // The codes include 0x1234, which does not fit in the 8 bits of the first pass.
  for (int bits : {8, 16}) {
    auto map = CharCodeToUnicode::parseCMap(text, bits);
    char32_t out[CharCodeToUnicode::kMaxValues];
    for (std::uint32_t code : {0u, 1u, 0x41u, 0xFFu, 0x1234u}) map->mapToUnicode(code, out);
    map->mayBeKorean();
  }
  return 0;
}
