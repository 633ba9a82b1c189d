// Imports arbitrary bytes into a book on a form, through the commands a user gives: the first byte picks the road
// (field values from FDF, annotations from FDF, annotations from XFDF, form data from XML) and the rest is the file.
// Each input gets a fresh book.
#include <cstddef>
#include <cstdint>

#include "book/layout/exchange/book_exchange.h"
#include "support/fuzz_book.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::StartQt();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  if (size < 1) return 0;
  const QString path = fuzz::ScratchFolder() + "/import";
  if (!fuzz::WriteFile(path, fuzz::View(bytes + 1, size - 1))) return 0;
  const auto book = fuzz::OpenFormBook();
  if (!book) return 0;
  switch (bytes[0] % 4) {
    case 0:
      book->Exchange().ImportFormDataFDF(path);
      break;
    case 1:
      book->Exchange().ImportAnnotationsFDF(path);
      break;
    case 2:
      book->Exchange().ImportAnnotationsXFDF(path);
      break;
    default:
      book->Exchange().ImportFormData(path);
      break;
  }
  fuzz::CloseFormBook(*book);
  return 0;
}
