#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/object/object.h"

class CachedBlockStream;
class CEncoder;
class XDocEdit;

// The document's own data stream, hooked into the catalog under "AddData": one buffer (the form layer's XML text),
// AES-enciphered under a key derived from the stream's random /DID and Flate-compressed. One object serves one read
// or one write; the caller holds the document lock.
class CustomDataStream {
 public:
  static constexpr const char* kCatalogKey = "AddData";

  explicit CustomDataStream(XDocEdit& context) : context_(context) {}

  // The begun head of the chain that the caller puts its bytes into; null without a document or writer.
  std::unique_ptr<CEncoder> beginWrite();
  // Stores the finished chain's stream as the catalog's "AddData" (no chain removes it); true when the catalog
  // changed. A chain that cannot be finished leaves the stored value as it was and answers false.
  bool finishWrite(std::unique_ptr<CEncoder> chain);
  // A new stream with the plain data at position 0; null when there is none or it cannot be read.
  std::unique_ptr<CachedBlockStream> read();
  // Writes the plain data of an "AddData" value into target; the bytes accepted, 0 on failure.
  std::int64_t decode(const Object& value, CachedBlockStream& target);

 private:
  XDocEdit& context_;
};
