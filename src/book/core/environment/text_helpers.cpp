#include "book/core/environment/text_helpers.h"

namespace {

// PDFDocEncoding codes 0x18 to 0x1F and 0x80 to 0xAD where they differ from Latin-1 (ISO 32000-1, Annex D.2);
// 0 marks an undefined code.
constexpr char16_t kLow[8] = {0x02d8, 0x02c7, 0x02c6, 0x02d9, 0x02dd, 0x02db, 0x02da, 0x02dc};
constexpr char16_t kHigh[46] = {0x2022, 0x2020, 0x2021, 0x2026, 0x2014, 0x2013, 0x0192, 0x2044, 0x2039, 0x203a,
                                0x2212, 0x2030, 0x201e, 0x201c, 0x201d, 0x2018, 0x2019, 0x201a, 0x2122, 0xfb01,
                                0xfb02, 0x0141, 0x0152, 0x0160, 0x0178, 0x017d, 0x0131, 0x0142, 0x0153, 0x0161,
                                0x017e, 0,      0x20ac, 0x00a1, 0x00a2, 0x00a3, 0x00a4, 0x00a5, 0x00a6, 0x00a7,
                                0x00a8, 0x00a9, 0x00aa, 0x00ab, 0x00ac, 0};

char16_t pdfDocToUnicode(std::uint8_t b) {
  if (b >= 0x18 && b <= 0x1f) return kLow[b - 0x18];
  if (b >= 0x80 && b <= 0xad) return kHigh[b - 0x80];
  return b;
}

}  // namespace

QString DecodeTextBytes(std::span<const std::uint8_t> b) {
  QString out;
  if (b.size() > 2 && b[0] == 0xef && b[1] == 0xbb && b[2] == 0xbf) {
    std::size_t end = 3;
    while (end < b.size() && b[end] != 0) ++end;
    return QString::fromUtf8(reinterpret_cast<const char*>(b.data() + 3), static_cast<qsizetype>(end - 3));
  }
  bool little = b.size() > 1 && b[0] == 0xff && b[1] == 0xfe;
  bool big = b.size() > 1 && b[0] == 0xfe && b[1] == 0xff;
  if (little || big) {
    for (std::size_t i = 2; i + 1 < b.size(); i += 2)
      out += QChar(little ? char16_t(b[i] | (b[i + 1] << 8)) : char16_t((b[i] << 8) | b[i + 1]));
    return out;
  }
  for (std::size_t i = 0; i < b.size(); ++i) {
    if (b[i] == '\r') {
      out += QChar('\n');
      if (i + 1 < b.size() && b[i + 1] == '\n') ++i;
    } else {
      out += QChar(pdfDocToUnicode(b[i]));
    }
  }
  return out;
}

QString Utf8ToCString(std::string_view utf8) {
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

std::string CStringToUtf8(const QString& text) { return text.toStdString(); }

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
