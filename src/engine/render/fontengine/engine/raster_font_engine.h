#pragma once

#include <array>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "engine/render/fontengine/cache/raster_glyph_cache.h"
#include "engine/render/fontengine/font/raster_font.h"
#include "engine/render/fontengine/font/raster_font_file.h"
#include "engine/render/fontengine/freetype/ft_font_engine.h"

// One per open document: loads font programs once, keeps the most recently used font files and scaled fonts, and
// owns the glyph cache that every font of the document renders through. Devices and rendering threads share it
// through a shared pointer; the mutex guards both caches (the FreeType lock is taken inside it, the glyph cache's
// never together with it). Loading a font program holds only the FreeType engine's lock, so that threads finding
// fonts already loaded do not wait for it; two threads loading one font at once both keep a working file.
class RasterFontEngine {
 public:
  static constexpr int kFontFileCacheSize = 32;
  static constexpr int kFontCacheSize = 64;

  // disableHinting is accepted for the settings' sake: each glyph's hinting follows from its font's kind.
  RasterFontEngine(bool enableFreeType, bool disableHinting, bool antialias);
  ~RasterFontEngine();
  RasterFontEngine(const RasterFontEngine&) = delete;
  RasterFontEngine& operator=(const RasterFontEngine&) = delete;

  // A loaded file whose id matches, or null.
  std::shared_ptr<RasterFontFile> getFontFile(const RasterFontFileID& id);

  // On success the file owns the id and a memory font's bytes (moved out of the arguments); on failure both stay
  // the caller's. All answer null without FreeType.
  std::shared_ptr<RasterFontFile> loadType1Font(std::unique_ptr<RasterFontFileID>& id, GString& source, bool fromMemory,
                                                std::span<const std::string> encoding,
                                                const CharCodeToUnicode* toUnicode);
  std::shared_ptr<RasterFontFile> loadCIDFont(std::unique_ptr<RasterFontFileID>& id, GString& source, bool fromMemory);
  std::shared_ptr<RasterFontFile> loadOpenTypeCFFFont(std::unique_ptr<RasterFontFileID>& id, GString& source,
                                                      bool fromMemory, std::vector<int> codeToGID = {});
  std::shared_ptr<RasterFontFile> loadTrueTypeFont(std::unique_ptr<RasterFontFileID>& id, GString& source,
                                                   int faceIndex, bool fromMemory, std::vector<int> codeToGID = {});
  std::vector<int> makeUnicodeCodeToGIDMap(const GString& source, int faceIndex, bool fromMemory,
                                           const CharCodeToUnicode* toUnicode, std::span<const std::string> names);

  // The scaled font of file for a text matrix under the rasterizer's current matrix (its first four entries).
  std::shared_ptr<RasterFont> getFont(const std::shared_ptr<RasterFontFile>& file, const std::array<double, 4>& textMat,
                                      const std::array<double, 6>& ctm);

  const std::shared_ptr<RasterGlyphCache>& getGlyphCache() const { return glyphCache_; }
  bool hasFreeType() const { return ftEngine_ != nullptr; }

 private:
  std::shared_ptr<RasterFontFile> remember(std::shared_ptr<RasterFontFile> file);
  void pushFontFile(std::shared_ptr<RasterFontFile> file);

  std::mutex mutex_;
  std::array<std::shared_ptr<RasterFontFile>, kFontFileCacheSize> fontFileCache_;  // most recently used first
  std::array<std::shared_ptr<RasterFont>, kFontCacheSize> fontCache_;              // most recently used first
  std::shared_ptr<RasterFTFontEngine> ftEngine_;
  std::shared_ptr<RasterGlyphCache> glyphCache_;
};
