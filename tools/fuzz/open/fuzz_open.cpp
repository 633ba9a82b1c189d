// Opens arbitrary bytes as a document, then reads what a viewer reads first: every page's attributes and contents,
// and the objects of the table.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/document/catalog/catalog.h"
#include "engine/core/document/pdf_doc.h"
#include "engine/core/stream/mem_stream.h"
#include "engine/core/xref/xref.h"

namespace {

// Bounds that keep one input quick.
constexpr int kMaxPages = 64;
constexpr int kMaxObjects = 512;
// Tested before each read, so full blocks of 4096 bytes stop after 256 reads.
constexpr std::size_t kMaxStreamBytes = 1 << 20;

// Decodes a stream up to the bound and discards the bytes. Other objects are ignored, so callers
// can pass whatever a fetch returned.
void drain(const Object& value) {
  if (!value.isStream()) return;
  Stream& stream = *value.getStream();
  stream.reset();
  std::array<std::uint8_t, 4096> block{};
  for (std::size_t total = 0; total < kMaxStreamBytes;) {
    const int got = stream.getBlock(block);
    // Without this exit a read that yields nothing would leave the total unchanged and the loop
    // would not end.
    if (got <= 0) break;
    total += static_cast<std::size_t>(got);
  }
  stream.close();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  auto data = std::make_shared<const std::vector<std::uint8_t>>(bytes, bytes + size);
  auto stream = std::make_unique<MemStream>(data, 0, static_cast<std::int64_t>(size), Object());
  PDFDoc doc(std::move(stream));
  if (!doc.isOk()) return 0;
  Catalog& catalog = *doc.getCatalog();
  for (int i = 1; i <= catalog.getNumPages() && i <= kMaxPages; ++i) {
    const Page* page = catalog.getPage(i);
    if (!page) continue;
    const Object contents = page->getContents().fetch(doc.getXRef());
    drain(contents);
    // A page's contents may be one stream, drained above, or an array of them; the page bound also
    // limits the array's items.
    for (int k = 0; contents.isArray() && k < contents.arrayGetLength() && k < kMaxPages; ++k) {
      drain(contents.arrayGet(k));
    }
  }
  XRef& xref = *doc.getXRef();
  for (int num = 0; num < xref.getNumObjects() && num < kMaxObjects; ++num) {
    const XRefEntry* entry = xref.getEntry(num);
    // Objects held in an object stream have generation 0, so the entry's own number is used only
    // for the other types.
    drain(xref.fetch(num, entry->type == XRefEntryType::Compressed ? 0 : entry->gen));
  }
  return 0;
}
