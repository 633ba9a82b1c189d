#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "engine/render/fontengine/engine/raster_font_engine.h"

class GfxFont;
enum class GfxFontType : int;
class GfxState;
struct Ref;
class XRef;

// Font loading that both output devices share, so that a document's fonts show the same glyphs on screen and in
// print: both devices keep their files in the one font engine under the font dictionary's number.
class DeviceFontLoader {
 public:
  DeviceFontLoader(RasterFontEngine& engine, XRef* xref) : engine_(engine), xref_(xref) {}

  // The font's program from the engine, else loaded from where the font says; null after a report.
  std::shared_ptr<RasterFontFile> loadFontFile(const GfxFont& font);
  // The installed file that stands in for characters a substituted composite font lacks; null when there is none.
  // shown is the file the font is drawn with.
  std::shared_ptr<RasterFontFile> loadFallbackFile(const GfxFont& font, const RasterFontFile* shown);

  // Text larger than this many pixels is not drawn (also a guard against absurd matrices).
  static bool fontTooLarge(GfxState* state);
  // The font size, horizontal scaling and text matrix as one matrix, its glyphs widened by widthFactor.
  static std::array<double, 4> fontTextMatrix(GfxState* state, double widthFactor = 1);
  // The horizontal factor that fits a substitute's glyph for the code to the document's width for that code; 1 for
  // a font's own program, and for a code whose width either side does not know.
  static double glyphWidthFactor(GfxState* state, const RasterFontFile* file, std::uint32_t code);

 private:
  // Where a font's program comes from: an installed file or the embedded bytes.
  struct Source {
    GfxFontType type;
    GString bytesOrPath;
    bool fromMemory;
    int faceIndex;
    int substituteIndex;  // the base font a substitute stands in for, or -1
    bool known = true;    // a kind of program the engine loads
  };
  std::optional<Source> locateSource(const GfxFont& font, bool ignoreEmbedded);
  std::shared_ptr<RasterFontFile> loadSource(const GfxFont& font, Source& source, Ref ref);
  std::shared_ptr<RasterFontFile> loadSource(const GfxFont& font, Source& source,
                                             std::unique_ptr<RasterFontFileID>& fileID);

  RasterFontEngine& engine_;
  XRef* xref_;
};

// The variants of the current font whose glyphs are widened or narrowed to the document's widths, by factor; the
// device forgets them when the font changes.
class FittedFonts {
 public:
  void clear() { fonts_.clear(); }
  // The variant for factor, made the first time it is asked for.
  std::shared_ptr<RasterFont> get(double factor, const std::function<std::shared_ptr<RasterFont>()>& make);

 private:
  static constexpr std::size_t kMaxFonts = 32;
  std::vector<std::pair<double, std::shared_ptr<RasterFont>>> fonts_;
};
