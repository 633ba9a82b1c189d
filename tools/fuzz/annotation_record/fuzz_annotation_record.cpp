// Reads arbitrary bytes as an annotation record, as the annotation files and the shared notes carry them, then
// writes the object it made as a record and reads that again.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "book/annots/objects/annot_manager.h"
#include "book/annots/objects/annotation.h"
#include "support/fuzz_qt.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::StartQt();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  const std::unique_ptr<CVeltoAnnotation> annotation = CVeltoAnnotManager::CreateFromXMLBytes(fuzz::View(bytes, size));
  if (!annotation) return 0;
  const QString record = annotation->SaveToXMLString();
  CVeltoAnnotManager::CreateFromXML(record);
  return 0;
}
