/*
 * Decodes the small text formats of settings; malformed digits count as zero instead of raising an
 * error.
 */
#include "platform/settings/setting_texts.h"

namespace {

int HexDigit(QChar c) {
  if (c >= u'0' && c <= u'9') return c.unicode() - u'0';
  if (c >= u'a' && c <= u'f') return c.unicode() - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c.unicode() - u'A' + 10;
  return -1;
}

// A byte of two characters; a character that is no digit adds nothing.
int HexByte(QChar high, QChar low) {
  const int h = HexDigit(high);
  const int l = HexDigit(low);
  return (h < 0 ? 0 : h * 16) + (l < 0 ? 0 : l);
}

}  // namespace

std::uint32_t parseColorString(const QString& text) {
  if (text.size() != 7) return 0;
  const std::uint32_t red = static_cast<std::uint32_t>(HexByte(text[1], text[2]));
  const std::uint32_t green = static_cast<std::uint32_t>(HexByte(text[3], text[4]));
  const std::uint32_t blue = static_cast<std::uint32_t>(HexByte(text[5], text[6]));
  // "#102030" has red 0x10, green 0x20 and blue 0x30 and becomes 0x302010.
  return red | green << 8 | blue << 16;
}

int splitToStringArray(QStringList& parts, const QString& text) {
  int added = 0;
  // "a;;b;" appends "a" and "b" and returns 2; what the list held before stays.
  for (const QString& part : text.split(u';', Qt::SkipEmptyParts)) {
    parts.append(part);
    ++added;
  }
  return added;
}

QString HexToText(const QString& hex) {
  QString text;
  // A last digit without a partner is ignored: "414" gives just "A".
  for (qsizetype i = 0; i + 1 < hex.size(); i += 2) text.append(QChar(HexByte(hex[i], hex[i + 1])));
  return text;
}
