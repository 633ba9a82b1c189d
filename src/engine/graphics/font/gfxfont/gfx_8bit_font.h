#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/graphics/font/gfxfont/gfx_font.h"

class FontProgramTrueType;

// A simple font: one byte per character, a 256-entry encoding of glyph names and a width per code.
class Gfx8BitFont final : public GfxFont {
 public:
  static std::shared_ptr<GfxFont> make(RefResolver* xref, std::string_view tag, Ref id, std::optional<GString> name,
                                       GfxFontType type, Ref embeddedRef, const Dict& fontDict);

  int getNextChar(std::span<const std::uint8_t> bytes, std::uint32_t& code, std::span<char32_t> u, int& uLength,
                  double& dx, double& dy, double& ox, double& oy) const override;

  // The glyph name of each code (empty for none).
  const std::array<std::string, 256>& getEncoding() const { return encoding_; }
  bool hasEncoding() const { return hasEncoding_; }
  double getWidth(std::uint8_t code) const { return widths_[code]; }
  double getMaxCharWidth() const { return maxCharWidth_; }
  const Object& getCharProcs() const { return charProcs_; }
  const Object& getResources() const { return resources_; }

  // The glyph of each code in a TrueType program (-1 where none is known); cmap lookups, then glyph names.
  std::vector<int> getCodeToGIDMap(FontProgramTrueType& program) const;

 private:
  using GfxFont::GfxFont;
  void build(RefResolver* xref, const Dict& fontDict);
  void readBaseEncoding(RefResolver* xref, const Dict& fontDict);
  void readDifferences(const Dict& fontDict);
  void buildUnicode(const Dict& fontDict);
  void readWidths(const Dict& fontDict);
  bool isDingbatFont() const;
  const BuiltinFont* builtinFont() const override { return builtin_; }
  std::optional<GfxFontLoc> locateSubstitute() const override;

  const BuiltinFont* builtin_ = nullptr;
  std::array<std::string, 256> encoding_;
  bool hasEncoding_ = false;
  bool usesMacRoman_ = false;
  std::array<double, 256> widths_{};
  double maxCharWidth_ = 0;
  Object charProcs_;
  Object resources_;
};
