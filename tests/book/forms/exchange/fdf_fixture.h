#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "book/forms/exchange/fdf_doc.h"
#include "engine/core/stream/mem_stream.h"

// A full field name as FDF files carry it: FE FF, then the name in UTF-16 big-endian.
inline std::string fdfFullName(std::u16string_view name) {
  std::string bytes = "\xFE\xFF";
  for (const char16_t unit : name) {
    bytes.push_back(static_cast<char>(unit >> 8));
    bytes.push_back(static_cast<char>(unit & 0xff));
  }
  return bytes;
}

// An FDF file with one catalog object, the given FDF dictionary entries and further objects, behind head.
inline std::string fdfFile(const std::string& entries, const std::string& objects = {}, const std::string& head = {}) {
  return head + "%FDF-1.2\n%\xE2\xE3\xCF\xD3\r\n1 0 obj\n<</FDF<<" + entries + ">>/Type/Catalog>>\nendobj\n" + objects +
         "trailer\n<</Root 1 0 R>>\n%%EOF\n";
}

// An FDF read from its bytes, as from a file.
inline std::unique_ptr<FDFDoc> readFDFBytes(const std::string& text) {
  auto bytes = std::make_shared<const std::vector<std::uint8_t>>(text.begin(), text.end());
  return std::make_unique<FDFDoc>(
      std::make_unique<MemStream>(bytes, 0, static_cast<std::int64_t>(bytes->size()), Object()), nullptr);
}
