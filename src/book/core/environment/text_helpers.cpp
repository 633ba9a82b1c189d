/*
 * Turns bytes of differing encodings into QString and back, and splits text at delimiters.
 * DecodeTextBytes and AnsiToCString each try the more specific encoding first and end in a
 * single-byte one. The functions share no state.
 */
#include "book/core/environment/text_helpers.h"

#include "engine/core/unicode/ansi_code_page.h"
#include "engine/core/unicode/pdf_doc_encoding.h"

QString DecodeTextBytes(std::span<const std::uint8_t> b) {
  QString out;
  if (b.size() > 2 && b[0] == 0xef && b[1] == 0xbb && b[2] == 0xbf) {
    // The text ends at the first zero byte, if there is one; a mark with nothing behind it gives
    // an empty string.
    std::size_t end = 3;
    while (end < b.size() && b[end] != 0) ++end;
    return QString::fromUtf8(reinterpret_cast<const char*>(b.data() + 3), static_cast<qsizetype>(end - 3));
  }
  bool little = b.size() > 1 && b[0] == 0xff && b[1] == 0xfe;
  bool big = b.size() > 1 && b[0] == 0xfe && b[1] == 0xff;
  if (little || big) {
    // Two bytes make one unit, and an odd last byte is dropped: FF FE 41 00 42 gives "A".
    for (std::size_t i = 2; i + 1 < b.size(); i += 2)
      out += QChar(little ? char16_t(b[i] | (b[i + 1] << 8)) : char16_t((b[i] << 8) | b[i + 1]));
    return out;
  }
  // Line ends are unified only here; text with a byte-order mark keeps its carriage returns.
  for (std::size_t i = 0; i < b.size(); ++i) {
    if (b[i] == '\r') {
      out += QChar('\n');
      if (i + 1 < b.size() && b[i + 1] == '\n') ++i;
    } else {
      out += QChar(static_cast<char16_t>(pdfDocEncodingToUnicode(b[i])));
    }
  }
  return out;
}

QString Utf8ToCString(std::string_view utf8) {
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

std::string CStringToUtf8(const QString& text) { return text.toStdString(); }

QString AnsiToCString(std::string_view bytes) {
  if (const std::optional<std::string> utf8 = ansiToUtf8(bytes)) return Utf8ToCString(*utf8);
  // Latin-1 gives every byte a character, so this last resort cannot fail.
  return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

// "a, b" split at comma and space gives "a" and "b"; text that begins with a delimiter has an
// empty head.
std::pair<QString, QString> SplitString(const QString& text, const QString& delimiters) {
  auto isDelimiter = [&](QChar c) { return delimiters.contains(c); };
  qsizetype cut = 0;
  while (cut < text.size() && !isDelimiter(text[cut])) ++cut;
  QString head = text.left(cut);
  while (!head.isEmpty() && isDelimiter(head.back())) head.chop(1);
  QString tail = cut < text.size() ? text.mid(cut + 1) : QString();
  qsizetype lead = 0;
  while (lead < tail.size() && isDelimiter(tail[lead])) ++lead;
  return {head, tail.mid(lead)};
}
