/*
 * Decodes arbitrary bytes as ASCII85, with blocks of 1 to 5000 bytes.
 */
#include "decoder_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto str = Stream::makeFilter("ASCII85Decode", inputStream({data, size}), Object::null());
  drain(*str, 1 + size % 5000);
  return 0;
}
