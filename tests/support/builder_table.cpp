/*
 * Resolves references by parsing a copy of the builder's bytes at the offset the builder recorded
 * for each object. Each fetch starts a new parser there, checks the object header and then reads
 * the value; parseValue() does the same for loose text without a header.
 */
#include "support/builder_table.h"

#include "engine/core/parser/parser.h"
#include "engine/core/stream/mem_stream.h"

namespace {

std::shared_ptr<const std::vector<std::uint8_t>> bytesOf(std::string_view text) {
  return std::make_shared<const std::vector<std::uint8_t>>(text.begin(), text.end());
}

std::unique_ptr<Lexer> lexerAt(const std::shared_ptr<const std::vector<std::uint8_t>>& bytes, std::int64_t at) {
  auto whole = std::make_unique<MemStream>(bytes, 0, static_cast<std::int64_t>(bytes->size()), Object::null());
  return std::make_unique<Lexer>(whole->makeSubStream(at, false, 0, Object::null()));
}

}  // namespace

BuilderTable::BuilderTable(const PdfBuilder& pdf) : pdf_(pdf), bytes_(bytesOf(pdf.bytes())) {}

void BuilderTable::refresh() { bytes_ = bytesOf(pdf_.bytes()); }

Object BuilderTable::fetch(Ref ref, int recursionDepth) {
  ++fetches;
  // Nested fetches pass their depth on, so a chain that leads back to itself ends in null here.
  if (recursionDepth >= Parser::kMaxDepth) return Object::null();
  const std::int64_t at = pdf_.offsetOf(ref.num);
  // Also catches an object written since the last refresh(), whose offset lies past the end of the
  // copy.
  if (at < 0 || at >= static_cast<std::int64_t>(bytes_->size())) return Object::null();
  Parser parser(this, lexerAt(bytes_, at), true);
  Object num = parser.getObj(), gen = parser.getObj(), keyword = parser.getObj();
  // The header must read like "7 0 obj", with the generation that the reference asks for.
  if (!num.isInt() || !gen.isInt() || !keyword.isCmd("obj") || gen.getInt() != ref.gen) return Object::null();
  return parser.getObj(false, nullptr, ref, recursionDepth);
}

Object parseValue(std::string_view text, RefResolver* xref) {
  Parser parser(xref, lexerAt(bytesOf(text), 0), true);
  return parser.getObj();
}
