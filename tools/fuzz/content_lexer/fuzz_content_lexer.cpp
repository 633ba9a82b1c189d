// Feeds arbitrary content to the content lexer in both modes, reading every operator and the data of every
// inline image.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/core/object/object.h"
#include "engine/core/stream/mem_stream.h"
#include "engine/graphics/lexer/content_lexer.h"

namespace {

void readAll(const Object& content, bool whole) {
  ContentLexer lexer(nullptr, content, whole);
  std::array<Object, ContentLexer::kMaxOperands> operands;
  int count = 0;
  while (const char* op = lexer.getOp(operands, count)) {
    if (std::strcmp(op, "BI") != 0) continue;
    auto image = lexer.buildInlineImageStream();
    if (!image) break;
    image->reset();
    // Reads a bounded amount, as the image handler does, then lets the lexer go on to EI.
    for (int i = 0; i < 4096 && image->getChar() != EOF; ++i) {
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto bytes = std::make_shared<const std::vector<std::uint8_t>>(data, data + size);
  Object stream =
      Object::stream(std::make_unique<MemStream>(bytes, 0, static_cast<std::int64_t>(bytes->size()), Object::dict()));
  readAll(stream, true);
  readAll(stream, false);
  return 0;
}
