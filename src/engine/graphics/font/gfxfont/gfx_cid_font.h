#pragma once

#include <memory>
#include <vector>

#include "engine/graphics/font/gfxfont/gfx_font.h"

// A composite (Type 0) font: a CMap turns its bytes into CIDs, with widths and vertical metrics per CID.
class GfxCIDFont final : public GfxFont {
 public:
  static std::shared_ptr<GfxFont> make(RefResolver* xref, std::string_view tag, Ref id, std::optional<GString> name,
                                       GfxFontType type, Ref embeddedRef, const Dict& fontDict);
  // A simple font whose bytes are GBK-coded Chinese text (see GfxFont::makeFont): the Adobe-GB1 collection through
  // the GBK-EUC-H CMap, each character as wide as the Widths of its bytes. Null when that CMap is not installed.
  static std::shared_ptr<GfxFont> makeForGBKText(std::string_view tag, Ref id, std::optional<GString> name,
                                                 const Dict& fontDict);

  bool isCIDFont() const override { return true; }
  int getWMode() const override { return cmap_ ? cmap_->getWMode() : 0; }
  int getNextChar(std::span<const std::uint8_t> bytes, std::uint32_t& code, std::span<char32_t> u, int& uLength,
                  double& dx, double& dy, double& ox, double& oy) const override;

  // The CID's metrics; true when an explicit width or vertical metric applies.
  bool getCharMetrics(std::uint32_t cid, double& dx, double& dy, double& ox, double& oy) const;
  std::shared_ptr<const CMap> getCMap() const { return cmap_; }
  const GString& getCollection() const { return collection_; }
  const std::vector<int>& getCIDToGID() const { return cidToGID_; }

 private:
  struct WidthRange {
    std::uint32_t first, last;
    double width;
  };
  struct VerticalRange {
    std::uint32_t first, last;
    double height, originX, originY;
  };

  using GfxFont::GfxFont;
  bool build(RefResolver* xref, const Dict& fontDict);
  bool buildForGBKText(const Dict& fontDict);
  void readUnicode(const Dict& fontDict);
  void readCIDToGID(const Dict& descendant);
  void readWidths(const Dict& descendant);
  void readVerticalMetrics(const Dict& descendant);
  std::optional<GfxFontLoc> locateSubstitute() const override;
  // A standard font chosen by the descriptor's flags, its glyphs reached through the ToUnicode map; nothing
  // without that map.
  std::optional<GfxFontLoc> locateUnicodeSubstitute() const;

  GString collection_;
  std::shared_ptr<const CMap> cmap_;
  bool unicodeByCode_ = false;  // the map is indexed by character code rather than by CID
  double defaultWidth_ = 1.0;
  double defaultHeight_ = -1.0;
  double defaultOriginY_ = 0.880;
  std::vector<WidthRange> widths_;
  std::vector<VerticalRange> verticals_;
  std::vector<int> cidToGID_;
  std::vector<double> byteWidths_;  // a simple font's Widths, by byte; empty for a Type 0 font
};

// The CMap of a Type 0 font's Encoding: a predefined name, or an embedded stream (which may use another by
// UseCMap). Null, after a report, when it cannot be had.
std::shared_ptr<const CMap> parseEncodingCMap(RefResolver* xref, const Object& encoding, const GString& collection);
