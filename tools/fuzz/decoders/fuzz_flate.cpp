/*
 * Decodes arbitrary bytes as Flate data and undoes a predictor whose parameters come from the
 * input too.
 */
#include "decoder_input.h"

// The first four bytes choose the predictor, columns, colours and bits per component.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  // Predictor 3 and the depths 5 and 12 are not among the values PDF defines, so odd parameters
  // are tried as well.
  static constexpr int kPredictors[] = {1, 2, 10, 11, 12, 13, 14, 15, 3, 1};
  static constexpr int kBits[] = {1, 2, 4, 8, 16, 5, 12, 8};
  Object params = Object::dict();
  params.dictAdd("Predictor", Object::integer(kPredictors[data[0] % 10]));
  // Ranges from 1 to 1021 in steps of 4.
  params.dictAdd("Columns", Object::integer(1 + data[1] * 4));
  params.dictAdd("Colors", Object::integer(1 + data[2] % 6));
  params.dictAdd("BitsPerComponent", Object::integer(kBits[data[3] % 8]));
  auto str = Stream::makeFilter("FlateDecode", inputStream({data + 4, size - 4}), params);
  drain(*str, 1 + size % 40000);
  return 0;
}
