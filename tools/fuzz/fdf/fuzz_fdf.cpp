// Opens arbitrary bytes as an FDF file and reads what an import reads: the header's data, every field name and
// value, and every annotation record with its dictionary, looked up again by name.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "book/forms/exchange/fdf_doc.h"
#include "engine/core/stream/mem_stream.h"
#include "engine/core/xref/xref.h"
#include "support/fuzz_qt.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::StartQt();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  auto data = std::make_shared<const std::vector<std::uint8_t>>(bytes, bytes + size);
  auto stream = std::make_unique<MemStream>(data, 0, static_cast<std::int64_t>(size), Object());
  FDFDoc doc(std::move(stream), nullptr);
  if (!doc.isOk()) return 0;
  std::size_t seen = 0;
  if (const FDFFieldList* fields = doc.getFields()) {
    for (const FDFField& field : fields->fields()) seen += field.name.size() + field.value.size();
  }
  if (const FDFAnnotList* annots = doc.getAnnots()) {
    for (const FDFAnnot& record : annots->annots()) {
      if (record.num >= 0) {
        const Object dict = record.xref->fetch(record.num, record.gen);
        seen += dict.isDict() ? 1 : 0;
      }
      if (record.nm) seen += annots->findByName(*record.nm) ? 1 : 0;
      if (record.irt) seen += annots->findByName(*record.irt) ? 1 : 0;
    }
  }
  static volatile std::size_t sink;
  sink = seen;
  return 0;
}
