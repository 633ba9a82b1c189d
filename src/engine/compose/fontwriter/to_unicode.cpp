// The ToUnicode CMap of an embedded font, whose codes are glyph indexes (ISO 32000-1, 9.10.3).
#include <algorithm>
#include <vector>

#include "engine/compose/fontwriter/font_entry.h"
#include "engine/compose/fontwriter/text_direction.h"
#include "engine/core/base/format.h"

std::string toUnicodeCMapText(const std::map<std::uint32_t, std::uint32_t>& unicodeToGlyph) {
  // One mapping, or a range of glyphs from glyph to lastGlyph whose Unicode values run on from unicode.
  struct Record {
    std::uint32_t glyph, unicode, lastGlyph;
  };
  std::vector<Record> records;
  for (const auto& [u, g] : unicodeToGlyph) records.push_back({g & 0xFFFF, u & 0xFFFF, g & 0xFFFF});
  std::stable_sort(records.begin(), records.end(), [](const Record& a, const Record& b) { return a.glyph < b.glyph; });
  // A run maps glyphs whose offsets from its first glyph equal their Unicode offsets, within one Unicode high byte.
  std::vector<Record> singles, ranges;
  for (std::size_t i = 0; i < records.size();) {
    const Record& first = records[i];
    std::size_t k = i + 1;
    while (k < records.size() && records[k].glyph - first.glyph == records[k].unicode - first.unicode &&
           (records[k].unicode >> 8) == (first.unicode >> 8)) {
      ++k;
    }
    if (k - i == 1) {
      singles.push_back(first);
    } else {
      ranges.push_back({first.glyph, first.unicode, records[k - 1].glyph});
    }
    i = k;
  }
  std::string text =
      "/CIDInit /Procset findresource begin\n12 dict begin\nbegincmap\n/CMapType 2 def\n"
      "1 begincodespacerange\n<0000><ffff>\nendcodespacerange\n";
  for (std::size_t i = 0; i < singles.size(); ++i) {
    if (i % 100 == 0) appendFormatted(text, "{0:d} beginbfchar\n", std::min<std::size_t>(100, singles.size() - i));
    text += "<" + hexCode(singles[i].glyph, 4, true) + "><" + hexCode(singles[i].unicode, 4, true) + ">\n";
    if (i % 100 == 99 || i + 1 == singles.size()) text += "endbfchar\n";
  }
  for (std::size_t i = 0; i < ranges.size(); ++i) {
    if (i % 100 == 0) appendFormatted(text, "{0:d} beginbfrange\n", std::min<std::size_t>(100, ranges.size() - i));
    text += "<" + hexCode(ranges[i].glyph, 4, false) + "><" + hexCode(ranges[i].lastGlyph, 4, false) + "><" +
            hexCode(ranges[i].unicode, 4, false) + ">\n";
    if (i % 100 == 99 || i + 1 == ranges.size()) text += "endbfrange\n";
  }
  text += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
  return text;
}
