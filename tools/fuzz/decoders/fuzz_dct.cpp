/*
 * Decodes arbitrary bytes as DCT data, the first byte choosing the ColorTransform.
 */
#include "decoder_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  Object params = Object::dict();
  // Gives -1, 0 or 1: a first byte of 5 leaves 2 and gives 1.
  params.dictAdd("ColorTransform", Object::integer(static_cast<int>(data[0] % 3) - 1));
  auto str = Stream::makeFilter("DCTDecode", inputStream({data + 1, size - 1}), params);
  drain(*str, 1 + size % 9000);
  return 0;
}
