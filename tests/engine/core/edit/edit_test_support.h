#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/edit/edit_obj.h"
#include "engine/core/parser/lexer.h"
#include "engine/core/parser/parser.h"
#include "engine/core/stream/mem_stream.h"

// Parses one value from text, as a reader of the written bytes would.
inline Object parseValue(std::string_view text, RefResolver* xref = nullptr) {
  auto bytes = std::make_shared<const std::vector<std::uint8_t>>(text.begin(), text.end());
  auto stream = std::make_unique<MemStream>(bytes, 0, static_cast<std::int64_t>(bytes->size()), Object::null());
  Parser parser(xref, std::make_unique<Lexer>(std::move(stream)), true);
  return parser.getObj();
}

// A stream value over a copy of data with the given dictionary.
inline Object memoryStream(std::string_view data, Object dict) {
  auto bytes = std::make_shared<const std::vector<std::uint8_t>>(data.begin(), data.end());
  return Object::stream(
      std::make_unique<MemStream>(bytes, 0, static_cast<std::int64_t>(bytes->size()), std::move(dict)));
}

// What writeValue makes of value for an object without a document.
inline std::string written(const Object& value, XEditObj* writer = nullptr) {
  XEditObj local;
  XBuffer buffer;
  buffer.init(0);
  (writer ? *writer : local).writeValue(buffer, value, false);
  return std::string(buffer.text());
}
