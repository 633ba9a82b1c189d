#pragma once

#include <cstdint>
#include <span>
#include <string>

class FontReader;

// What a font program is, as its first bytes tell.
enum class FontProgramKind : int {
  Type1Pfa = 0,
  Type1Pfb = 1,
  Cff8Bit = 2,
  CffCid = 3,
  TrueType = 4,
  TrueTypeCollection = 5,
  OpenTypeCff8Bit = 6,
  OpenTypeCffCid = 7,
  Unknown = 8,
  Error = 9,  // the file or memory could not be read
};

FontProgramKind identifyFontProgram(FontReader& reader);
// Error when the file does not open.
FontProgramKind identifyFontFile(const std::string& path);
FontProgramKind identifyFontBytes(std::span<const std::uint8_t> bytes);
