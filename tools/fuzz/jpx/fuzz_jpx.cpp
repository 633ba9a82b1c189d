// Decodes arbitrary bytes as a JPEG 2000 image and reads its headers.
#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/core/filter/jpx/jpx_decoder.h"
#include "engine/core/filter/jpx/jpx_image_params.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  const std::span<const std::uint8_t> data(bytes, size);
  readJpxHeader(data, [](const std::string&) {});
  decodeJpx(data, {});
  return 0;
}
