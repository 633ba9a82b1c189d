// Unpacks arbitrary bytes as image rows, the decoder step every image goes through on its way to a device. The
// first four bytes choose the width, the components and the bits per component.
#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/core/stream/image_stream.h"
#include "engine/core/stream/mem_stream.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  if (size < 4) return 0;
  static constexpr int kBits[] = {1, 2, 4, 8, 16, 3, 5, 12};
  const int width = 1 + (bytes[0] << 8 | bytes[1]);
  const int components = 1 + bytes[2] % 32;
  const int bits = kBits[bytes[3] % 8];
  const std::span<const std::uint8_t> data(bytes + 4, size - 4);
  MemStream source(data, 0, static_cast<std::int64_t>(data.size()), Object::null());
  ImageStream rows(source, width, components, bits);
  if (!rows.isOk()) return 0;
  rows.reset();
  while (rows.getLine()) {
  }
  rows.reset();
  std::uint8_t pixel[32];
  for (int i = 0; i < 1 << 16 && rows.getPixel(pixel); ++i) {
  }
  return 0;
}
