/*
 * Maps between PDFDocEncoding bytes and UTF-16 units through one table of 256 entries built at
 * compile time. Decoding is an index into it; encoding answers common characters directly and
 * searches the table for the rest.
 */
#include "engine/core/text/pdf_doc_encoding.h"

#include <array>

namespace {

// 0x18 to 0x1F: spacing accents.
constexpr std::array<char16_t, 8> kAccents = {0x02d8, 0x02c7, 0x02c6, 0x02d9, 0x02dd, 0x02db, 0x02da, 0x02dc};

// 0x80 to 0xA0.
constexpr std::array<char16_t, 33> kHigh = {
    0x2022, 0x2020, 0x2021, 0x2026, 0x2014, 0x2013, 0x0192, 0x2044, 0x2039, 0x203a, 0x2212,
    0x2030, 0x201e, 0x201c, 0x201d, 0x2018, 0x2019, 0x201a, 0x2122, 0xfb01, 0xfb02, 0x0141,
    0x0152, 0x0160, 0x0178, 0x017d, 0x0131, 0x0142, 0x0153, 0x0161, 0x017e, 0x0000, 0x20ac,
};

constexpr std::array<char16_t, 256> makeTable() {
  std::array<char16_t, 256> table{};
  // Each code first stands for itself, and the steps below overwrite the exceptions, so they must
  // come after. The zero in kHigh falls on 0x9F (0x80 + 31).
  for (int code = 0; code < 256; ++code) table[code] = static_cast<char16_t>(code);
  for (int i = 0; i < 8; ++i) table[0x18 + i] = kAccents[i];
  table[0x7f] = 0;
  for (int i = 0; i < 33; ++i) table[0x80 + i] = kHigh[i];
  table[0xad] = 0;
  return table;
}

constexpr std::array<char16_t, 256> kTable = makeTable();

}  // namespace

char16_t pdfDocEncodingToUnicode(std::uint8_t code) { return kTable[code]; }

std::uint8_t unicodeToPDFDocEncoding(char16_t unit) {
  if ((unit >= u'a' && unit <= u'z') || (unit >= u'A' && unit <= u'Z') || (unit >= u'0' && unit <= u'9') ||
      unit == u'\t' || unit == u'\n' || unit == u'\r') {
    return static_cast<std::uint8_t>(unit);
  }
  // Without this, the search would find the zero entry of an undefined code and return 0x7F.
  if (unit == 0) return 0;
  // Starts at 0x18, so other control characters find no code. U+20AC is found at 0xA0, while
  // U+00A0 is not found and gives 0.
  for (int code = 24; code < 256; ++code) {
    if (kTable[code] == unit) return static_cast<std::uint8_t>(code);
  }
  return 0;
}
