#include "engine/core/unicode/pdf_doc_encoding.h"

#include <array>

namespace {

constexpr std::array<char32_t, 256> makeTable() {
  std::array<char32_t, 256> table{};
  for (char32_t c = 0; c < 256; ++c) table[c] = c;
  constexpr char32_t accents[8] = {0x02D8, 0x02C7, 0x02C6, 0x02D9, 0x02DD, 0x02DB, 0x02DA, 0x02DC};
  for (int i = 0; i < 8; ++i) table[24 + i] = accents[i];
  table[127] = 0;
  constexpr char32_t high[32] = {0x2022, 0x2020, 0x2021, 0x2026, 0x2014, 0x2013, 0x0192, 0x2044, 0x2039, 0x203A, 0x2212,
                                 0x2030, 0x201E, 0x201C, 0x201D, 0x2018, 0x2019, 0x201A, 0x2122, 0xFB01, 0xFB02, 0x0141,
                                 0x0152, 0x0160, 0x0178, 0x017D, 0x0131, 0x0142, 0x0153, 0x0161, 0x017E, 0};
  for (int i = 0; i < 32; ++i) table[128 + i] = high[i];
  table[160] = 0x20AC;
  table[173] = 0;
  return table;
}

constexpr std::array<char32_t, 256> kTable = makeTable();

bool isAsciiAlnumOrLineSpace(char32_t v) {
  return (v >= '0' && v <= '9') || (v >= 'A' && v <= 'Z') || (v >= 'a' && v <= 'z') || v == '\t' || v == '\n' ||
         v == '\r';
}

// Scripts of which PDFDocEncoding holds nothing, tested first because CJK text is common and the table search slow.
bool isCjk(char32_t v) {
  const char32_t low = v & 0xFFFF;
  struct Block {
    char32_t first, last;
  };
  constexpr Block blocks[] = {{0x1100, 0x11FF}, {0x2E80, 0x2FDF}, {0x2FF0, 0x2FFF}, {0x3040, 0x30FF},
                              {0x3100, 0x31FF}, {0x3400, 0x4DBF}, {0x4E00, 0x9FCF}, {0xA000, 0xA4CF},
                              {0xAC00, 0xD7AF}, {0xF900, 0xFAFF}, {0xFF00, 0xFFEF}};
  for (const Block& b : blocks) {
    if (low >= b.first && low <= b.last) return true;
  }
  return false;
}

}  // namespace

char32_t pdfDocEncodingToUnicode(std::uint8_t byte) { return kTable[byte]; }

char32_t unicodeToPDFDocEncoding(char32_t value) {
  if (isAsciiAlnumOrLineSpace(value)) return value;
  const char32_t high = value & ~char32_t{0xFF};
  if (isCjk(value)) return high;
  for (char32_t code = 24; code < 256; ++code) {
    if (kTable[code] == value) return high | code;
  }
  return high;
}
