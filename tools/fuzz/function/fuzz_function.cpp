// Feeds arbitrary program text to the calculator-function parser and evaluates what parses.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/object/object.h"
#include "engine/core/stream/mem_stream.h"
#include "engine/graphics/function/function.h"

// Wraps the input as the stream of a type 4 function, with the dictionary entries that the program
// text itself lacks, and evaluates it at two points if it parses.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto bytes = std::make_shared<const std::vector<std::uint8_t>>(data, data + size);
  Object dict = Object::dict();
  dict.dictAdd("FunctionType", Object::integer(4));
  Object domain = Object::array();
  Object range = Object::array();
  // Each pass adds one minimum and maximum pair, so the function has two inputs and two outputs.
  for (int i = 0; i < 2; ++i) {
    domain.arrayAdd(Object::real(-10));
    domain.arrayAdd(Object::real(10));
    range.arrayAdd(Object::real(-1e6));
    range.arrayAdd(Object::real(1e6));
  }
  dict.dictAdd("Domain", domain);
  dict.dictAdd("Range", range);
  Object stream = Object::stream(std::make_unique<MemStream>(bytes, 0, static_cast<std::int64_t>(bytes->size()), dict));
  auto func = Function::parse(stream, nullptr, nullptr);
  if (!func) return 0;
  double in[Function::maxArgs] = {0.5, -2};
  double out[Function::maxOutputs] = {};
  func->transform(in, out);
  // Only the first input changes: the points are (0.5, -2) and (7, -2).
  in[0] = 7;
  func->transform(in, out);
  return 0;
}
