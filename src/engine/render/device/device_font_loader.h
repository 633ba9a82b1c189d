#pragma once

#include <array>
#include <memory>
#include <optional>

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
  std::shared_ptr<RasterFontFile> loadFallbackFile(const GfxFont& font);

  // Text larger than this many pixels is not drawn (also a guard against absurd matrices).
  static bool fontTooLarge(GfxState* state);
  // The font size, horizontal scaling and text matrix as one matrix, narrowed for a substitute whose glyphs are
  // wider than the document's widths.
  static std::array<double, 4> fontTextMatrix(GfxState* state, const RasterFontFile* file);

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
