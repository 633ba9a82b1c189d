/*
 * Converts engine PDF strings to QString by way of UTF-16; the by-value overload only unwraps its
 * optional and forwards a pointer.
 */
#include "book/core/strings/pdf_text_string.h"

#include "engine/core/text/text_string.h"

QString PDFTextToCString(const GString* text) {
  if (!text) return {};
  const std::u16string wide = textStringToWide(*text);
  return QString::fromUtf16(wide.data(), static_cast<qsizetype>(wide.size()));
}

QString TakePDFTextString(std::optional<GString> text) { return text ? PDFTextToCString(&*text) : QString(); }
