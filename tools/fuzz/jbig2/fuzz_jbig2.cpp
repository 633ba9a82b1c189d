// Decodes arbitrary bytes as JBIG2 data; the first two bytes give how many of the rest are globals.
#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/core/filter/jbig2/jbig2_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  if (size < 2) return 0;
  const std::span<const std::uint8_t> rest(bytes + 2, size - 2);
  const std::size_t globals = std::min<std::size_t>(rest.size(), bytes[0] << 8 | bytes[1]);
  Jbig2Decoder decoder([](const std::string&) {});
  decoder.decode(rest.first(globals), rest.subspan(globals));
  return 0;
}
