// Builds field and free-text appearances from arbitrary entries: the input's first line goes into a widget and a
// free-text annotation of a one-page form (a Rect, a DA, FT, Ff, Opt, MK, MaxLen, a DS...), the rest is the
// field's value and the annotation's text. The book builds both appearances as it opens the page, then once more
// when the value is set.
#include <QString>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "book/annots/list/annot_list.h"
#include "book/core/facade/pdf_book.h"
#include "book/forms/fields/pdf_form_fields.h"
#include "support/fuzz_qt.h"

namespace {

// Longer entries or values only repeat what shorter ones find.
constexpr std::size_t kMaxEntries = 4096;
constexpr std::size_t kMaxValue = 1 << 16;

// The text as a PDF string of hexadecimal digits, so that any byte stands.
std::string hexString(std::string_view text) {
  static const char digits[] = "0123456789ABCDEF";
  std::string out = "<";
  for (const char c : text) {
    out += digits[static_cast<unsigned char>(c) >> 4];
    out += digits[static_cast<unsigned char>(c) & 15];
  }
  return out + ">";
}

// Entries may close the dictionary early; whatever follows is then the file's to repair.
std::string document(std::string_view entries, std::string_view value) {
  const std::string text = hexString(value);
  return "%PDF-1.7\n"
         "1 0 obj << /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [4 0 R] /DA (/Helv 0 Tf 0 g) "
         "/DR << /Font << /Helv 6 0 R >> >> >> >> endobj\n"
         "2 0 obj << /Type /Pages /Kids [3 0 R] /Count 1 >> endobj\n"
         "3 0 obj << /Type /Page /Parent 2 0 R /MediaBox [0 0 300 400] /Annots [4 0 R 5 0 R] >> endobj\n"
         "4 0 obj << /Type /Annot /Subtype /Widget /P 3 0 R /F 4 /T (f) /FT /Tx /Rect [10 10 290 60] /V " +
         text + " " + std::string(entries) +
         " >> endobj\n"
         "5 0 obj << /Type /Annot /Subtype /FreeText /P 3 0 R /F 4 /Rect [10 100 290 200] /DA (/Helv 12 Tf 0 g) "
         "/Contents " +
         text + " " + std::string(entries) +
         " >> endobj\n"
         "6 0 obj << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> endobj\n"
         "trailer << /Root 1 0 R >>\n%%EOF\n";
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::StartQt();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(bytes), size);
  const std::size_t line = input.find('\n');
  const std::string_view entries = input.substr(0, std::min(line, kMaxEntries));
  const std::string_view value =
      line == std::string_view::npos ? std::string_view() : input.substr(line + 1, kMaxValue);
  const QString path = fuzz::ScratchFolder() + "/appearance.pdf";
  if (!fuzz::WriteFile(path, document(entries, value))) return 0;
  auto book = CPDFBook::Create(nullptr);
  if (book->OpenFile(path)) {
    if (CPDFAnnotList* list = book->GetAnnotList()) list->PrepareMissingAppearances(1);
    if (CPDFFormFields* fields = book->GetFormFields(); fields && fields->GetCount() > 0) {
      const QString text = QString::fromUtf8(value.data(), static_cast<qsizetype>(value.size()));
      fields->SetValue(0, &text);
    }
    book->StopBackgroundWork();
    book->CloseDocument();
  }
  return 0;
}
