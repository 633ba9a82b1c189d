// A book on a small form, opened afresh for each input of the fuzzers that import into a document: two pages, a
// text field under a dotted name, a check box, a pair of radio buttons, a list and a combo box, and on page 1 a
// note with its pop-up and a square.
#pragma once

#include <QString>
#include <memory>

#include "book/core/facade/pdf_book.h"
#include "support/fuzz_qt.h"

namespace fuzz {

// A file without a cross-reference table: opening rebuilds it.
inline constexpr const char* kFormDocument = R"(%PDF-1.7
1 0 obj << /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [10 0 R 12 0 R 13 0 R 16 0 R 17 0 R]
  /DA (/Helv 10 Tf 0 g) >> >> endobj
2 0 obj << /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >> endobj
3 0 obj << /Type /Page /Parent 2 0 R /MediaBox [0 0 300 400] /Annots [11 0 R 12 0 R 14 0 R 15 0 R 16 0 R 17 0 R
  20 0 R 21 0 R 22 0 R] >> endobj
4 0 obj << /Type /Page /Parent 2 0 R /MediaBox [0 0 300 400] /Rotate 90 >> endobj
10 0 obj << /T (order) /Kids [11 0 R] >> endobj
11 0 obj << /Type /Annot /Subtype /Widget /Parent 10 0 R /P 3 0 R /FT /Tx /T (qty) /Rect [10 10 90 30] /V (1)
  /F 4 >> endobj
12 0 obj << /Type /Annot /Subtype /Widget /P 3 0 R /FT /Btn /T (paid) /Rect [10 40 30 60] /V /Off /AS /Off /F 4
  /AP << /N << /Yes 30 0 R /Off 30 0 R >> >> >> endobj
13 0 obj << /FT /Btn /Ff 49152 /T (kind) /V /a /Kids [14 0 R 15 0 R] >> endobj
14 0 obj << /Type /Annot /Subtype /Widget /Parent 13 0 R /P 3 0 R /Rect [10 70 30 90] /AS /a
  /AP << /N << /a 30 0 R /Off 30 0 R >> >> /F 4 >> endobj
15 0 obj << /Type /Annot /Subtype /Widget /Parent 13 0 R /P 3 0 R /Rect [40 70 60 90] /AS /Off
  /AP << /N << /b 30 0 R /Off 30 0 R >> >> /F 4 >> endobj
16 0 obj << /Type /Annot /Subtype /Widget /P 3 0 R /FT /Ch /T (pick) /Rect [10 100 90 140] /Opt [(one) [(2) (two)]]
  /V (one) /F 4 >> endobj
17 0 obj << /Type /Annot /Subtype /Widget /P 3 0 R /FT /Ch /Ff 393216 /T (combo) /Rect [10 150 90 170]
  /Opt [(x) (y)] /F 4 >> endobj
20 0 obj << /Type /Annot /Subtype /Text /Rect [100 100 120 120] /NM (n1) /Contents (Hello) /Popup 21 0 R /T (Kim)
  /C [1 1 0] /F 4 >> endobj
21 0 obj << /Type /Annot /Subtype /Popup /Rect [130 100 230 160] /Parent 20 0 R >> endobj
22 0 obj << /Type /Annot /Subtype /Square /Rect [150 200 250 260] /NM (s1) /C [1 0 0] /BS << /W 2 >> /F 4 >> endobj
30 0 obj << /Type /XObject /Subtype /Form /BBox [0 0 20 20] /Length 12 >> stream
0 0 20 20 re f
endstream endobj
trailer << /Root 1 0 R >>
%%EOF
)";

// The book, open on the form; null when it cannot be opened.
inline std::unique_ptr<CPDFBook> OpenFormBook() {
  const QString path = ScratchFolder() + "/form.pdf";
  static const bool written = WriteFile(path, kFormDocument);
  if (!written) return nullptr;
  auto book = CPDFBook::Create(nullptr);
  if (!book->OpenFile(path)) return nullptr;
  return book;
}

// Ends the book's work on the document before it goes.
inline void CloseFormBook(CPDFBook& book) {
  book.StopBackgroundWork();
  book.CloseDocument();
}

}  // namespace fuzz
