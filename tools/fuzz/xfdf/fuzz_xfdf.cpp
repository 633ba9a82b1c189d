// Reads arbitrary bytes as an XFDF file, as the annotation import does, and writes what it read as XFDF again.
#include <cstddef>
#include <cstdint>

#include "book/forms/exchange/xfdf_record.h"
#include "support/fuzz_qt.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::StartQt();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  const QString in = fuzz::ScratchFolder() + "/in.xfdf";
  if (!fuzz::WriteFile(in, fuzz::View(bytes, size))) return 0;
  XFDFContext context;
  if (XFDFReadFile(context, in) <= 0) return 0;
  for (const XFDFAnnotRecord& record : *context.records) XFDFFlagsText(record.flags);
  XFDFWriteFile(context, fuzz::ScratchFolder() + "/out.xfdf");
  return 0;
}
