// What the book reads out of its document for dialogs: private values, security texts and information entries.
#include <algorithm>
#include <cstring>

#include "book/core/document/my_pdf.h"
#include "book/core/environment/text_helpers.h"
#include "book/core/facade/pdf_book.h"
#include "engine/compose/context/doc_edit.h"
#include "engine/core/document/pdf_doc.h"
#include "engine/core/object/array.h"
#include "engine/core/object/dict.h"
#include "engine/core/security/security_handler.h"
#include "engine/core/stream/stream.h"

namespace {

QString decodedText(const GString& text) {
  const std::string_view bytes = text.view();
  return DecodeTextBytes(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

}  // namespace

namespace {

// A private value under the document lock; null without an open document.
Object privateValue(const CPDFBook& book, std::string_view name) {
  XDocEdit* edit = book.GetEditContext();
  if (!book.IsOpen() || !edit) return Object::null();
  CPDFBook& locked = const_cast<CPDFBook&>(book);
  locked.Lock();
  Object value = edit->getPrivateValue(name);
  locked.Unlock();
  return value;
}

}  // namespace

// A missing value, one that is not an integer and a stored 0 all give 0.
int CPDFBook::GetSubtitleHighlightAlpha() const {
  const Object value = privateValue(*this, "Subtitle.Highlight.Alpha");
  return value.isInt() ? value.getInt() : 0;
}

// Three answers: 1 or 0 for a stored boolean, -1 when the document has none, so that a caller can
// tell "off" from "not set".
int CPDFBook::GetQACheckOnClick() const {
  const Object value = privateValue(*this, "QA.CheckOnClick");
  return value.isBool() ? (value.getBool() ? 1 : 0) : -1;
}

// With a null rgb the result is the array's full length, which may exceed 3; otherwise it is the
// number of integers copied, at most 3.
int CPDFBook::GetSubtitleHighlightColor(int* rgb) const {
  const Object value = privateValue(*this, "Subtitle.Highlight.Color");
  if (!value.isArray()) return 0;
  if (!rgb) return value.arrayGetLength();
  int copied = 0;
  for (int i = 0; i < std::min(3, value.arrayGetLength()); ++i) {
    // Entries keep their position and others are skipped: [255, 0.5, 10] sets rgb[0] and rgb[2],
    // leaves rgb[1] as the caller had it and returns 2. The count therefore does not tell which
    // entries were set.
    if (const Object item = value.arrayGet(i); item.isInt()) {
      rgb[i] = item.getInt();
      ++copied;
    }
  }
  return copied;
}

namespace {

// The wrapper's own handler wins over the document's; null when neither has one. The pointer is
// borrowed.
const SecurityHandler* handlerOf(const CPDFBook& book) {
  const CMyPDF* pdf = book.GetMyPDF();
  if (!pdf) return nullptr;
  if (pdf->GetSecurityHandler()) return pdf->GetSecurityHandler();
  const PDFDoc* doc = pdf->GetDoc();
  return doc ? doc->getSecurityHandler() : nullptr;
}

}  // namespace

// The standard handler describes itself by its method name alone.
QString CPDFBook::GetSecurityDescription() const { return {}; }

QString CPDFBook::GetSecurityMethodName() const {
  const SecurityHandler* handler = handlerOf(*this);
  return handler && handler->getMethodName() ? decodedText(*handler->getMethodName()) : QString();
}

QString CPDFBook::GetSecurityFilterName() const {
  const SecurityHandler* handler = handlerOf(*this);
  return handler ? QString::fromLatin1(handler->getFilterName().view()) : QString();
}

// With an info dictionary only its string entries are looked up; without one, only the two special
// keys below give a value, and any other key yields empty text.
int CPDFBook::GetFileInfoValue(std::string_view key, const Object* info, char16_t* buffer, int size) const {
  QString value;
  if (info) {
    if (const Object entry = info->dictLookup(key); entry.isString()) value = decodedText(entry.getString());
  } else if (IsOpen()) {
    PDFDoc* doc = GetPDFDoc();
    if (key == "_FILE_LENGTH_" && doc && doc->getBaseStream()) {
      // CanSave(true) also fails while the document is streaming, so the path stays empty until
      // the download ends.
      value = QString::number(doc->getBaseStream()->getLength());
    } else if (key == "_FILE_PATH_" && doc && doc->getFileName() && CanSave(true)) {
      value = GetFilePath();
    }
  }
  // A null buffer asks for the length in UTF-16 units without the terminating zero, so the caller
  // must allocate one unit more.
  if (!buffer) return static_cast<int>(value.size());
  // No room even for the terminating zero: nothing is written.
  if (size < 1) return 0;
  // One unit is kept for the zero: "12345" with size 4 copies "123", puts the zero at buffer[3]
  // and returns 3.
  const int n = std::min(size - 1, static_cast<int>(value.size()));
  std::memcpy(buffer, value.utf16(), static_cast<std::size_t>(n) * sizeof(char16_t));
  buffer[n] = u'\0';
  return n;
}
