#include "decoder_input.h"

// The first byte chooses the early change and a predictor, so that both the code reader and the rows are reached.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  Object params = Object::dict();
  params.dictAdd("EarlyChange", Object::integer(data[0] & 1));
  if (data[0] & 2) {
    params.dictAdd("Predictor", Object::integer(data[0] & 4 ? 2 : 12));
    params.dictAdd("Columns", Object::integer(1 + (data[0] >> 3)));
  }
  auto str = Stream::makeFilter("LZWDecode", inputStream({data + 1, size - 1}), params);
  drain(*str, 1 + size % 5000);
  return 0;
}
