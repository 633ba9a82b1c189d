#include "book/core/strings/system_text.h"

#include <cerrno>
#include <cstring>

#include "book/core/strings/pdf_text_string.h"

QString FormatSystemError(int code) {
  if (code == 0) code = errno;
  char buffer[256] = {};
  // The GNU form answers a message that may not be the buffer; an unknown number gets a generic text.
  const char* message = strerror_r(code, buffer, sizeof buffer);
  const QString text = QString::fromLocal8Bit(message);
  return text.startsWith(QLatin1String("Unknown error")) ? QString() : text;
}

int DecodePdfText(const GString* text, QString& out) {
  out = PDFTextToCString(text);
  return static_cast<int>(out.size());
}
