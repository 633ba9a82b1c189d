/*
 * Opens a PDFDoc on bytes held in memory, without a file on disk, and searches recorded messages
 * for a piece of text.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/document/pdf_doc.h"
#include "engine/core/stream/mem_stream.h"

// A document opened from bytes in memory.
inline std::unique_ptr<PDFDoc> openMemoryDocument(const std::string& bytes, const GString* password = nullptr,
                                                  const GString* cacheDir = nullptr) {
  // The bytes are copied into shared storage, so the document does not read from the caller's
  // string, which may be a temporary.
  auto data = std::make_shared<const std::vector<std::uint8_t>>(bytes.begin(), bytes.end());
  auto stream = std::make_unique<MemStream>(data, 0, static_cast<std::int64_t>(data->size()), Object());
  return std::make_unique<PDFDoc>(std::move(stream), password, cacheDir);
}

inline bool contains(const std::vector<std::string>& messages, const std::string& text) {
  for (const std::string& m : messages) {
    if (m.find(text) != std::string::npos) return true;
  }
  return false;
}
