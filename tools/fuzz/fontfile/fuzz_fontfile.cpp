// Feeds arbitrary bytes to every font-program reader: identification, TrueType (cmaps and glyph names), Type 1,
// CFF, and the name-table reader.

#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/compose/truetype/truetype_file.h"
#include "engine/graphics/font/fontfile/font_program_kind.h"
#include "engine/graphics/font/fontfile/font_program_truetype.h"
#include "engine/graphics/font/fontfile/font_program_type1.h"
#include "engine/graphics/font/fontfile/font_program_type1c.h"
#include "engine/graphics/font/fontfile/font_reader.h"

// Each reader gets the same bytes whatever the identification found, so the parsers also meet data
// of the wrong kind.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  identifyFontBytes(bytes);
  std::size_t pos = 0;
  // Yields bytes as 0 to 255 and -1 at the end, so a 0xFF byte is not taken for the end.
  ForwardFontReader forward([&] { return pos < size ? data[pos++] : -1; });
  identifyFontProgram(forward);

  if (auto tt = FontProgramTrueType::make(bytes, size > 0 ? data[0] % 3 : 0)) {
    for (int i = 0; i < tt->getNumCmaps(); ++i) {
      // The codes reach from 0 past the 16-bit range to the largest 32-bit value; 0xF041 is where
      // symbol fonts commonly put 0x41.
      for (std::uint32_t code : {0u, 0x20u, 0x41u, 0xFFu, 0x3042u, 0xF041u, 0x1F600u, 0xFFFFFFFFu}) {
        tt->mapCodeToGID(i, code);
      }
    }
    // Only entry 65 holds a name, so the lookup meets both a name and null entries.
    const char* names[256] = {};
    names[65] = "A";
    tt->readPostTable(names);
    tt->readPostTable();
    tt->mapNameToGID("A");
    tt->getCIDToGIDMap();
  }
  auto t1 = FontProgramType1::make(bytes);
  t1->getName();
  t1->getEncoding();
  t1->getFontMatrix();
  if (auto cff = FontProgramType1C::make(bytes)) cff->getCIDToGIDMap();
  if (auto names = TrueTypeFile::fromBytes(bytes, 1)) {
    // Asks for the Windows family name in US English, then the Macintosh PostScript name.
    names->getNameString(3, 1, 0x409, 1);
    names->getNameString(1, 0, 0, 6);
  }
  return 0;
}
