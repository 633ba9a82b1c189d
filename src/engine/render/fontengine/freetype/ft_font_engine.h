#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <array>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "engine/core/base/gstring.h"
#include "engine/graphics/font/cmap/char_code_to_unicode.h"
#include "engine/render/fontengine/font/raster_font_file.h"

class RasterFTFontFile;

// The FreeType library of one font engine and the loaders that open font programs with it. The mutex is held
// while a face is opened or closed, which the library does not allow on two threads at once; glyphs of an open
// face are made under the face's own lock (RasterFTFontFile). Both are innermost locks of font handling.
class RasterFTFontEngine : public std::enable_shared_from_this<RasterFTFontEngine> {
 public:
  // Null when the library cannot start.
  static std::shared_ptr<RasterFTFontEngine> create(bool aa);
  ~RasterFTFontEngine();
  RasterFTFontEngine(const RasterFTFontEngine&) = delete;
  RasterFTFontEngine& operator=(const RasterFTFontEngine&) = delete;

  // Type 1, Type 1C and OpenType fonts with 8-bit CFF outlines; encoding holds 256 glyph names (empty for none).
  std::shared_ptr<RasterFontFile> loadType1Font(std::unique_ptr<RasterFontFileID>& id, GString& source, bool fromMemory,
                                                std::span<const std::string> encoding,
                                                const CharCodeToUnicode* toUnicode);
  std::shared_ptr<RasterFontFile> loadCIDFont(std::unique_ptr<RasterFontFileID>& id, GString& source, bool fromMemory);
  std::shared_ptr<RasterFontFile> loadOpenTypeCFFFont(std::unique_ptr<RasterFontFileID>& id, GString& source,
                                                      bool fromMemory, std::vector<int> codeToGID);
  std::shared_ptr<RasterFontFile> loadTrueTypeFont(std::unique_ptr<RasterFontFileID>& id, GString& source,
                                                   int faceIndex, bool fromMemory, std::vector<int> codeToGID);
  // A map from codes to the glyphs of the face's Unicode character map, through the glyph names or toUnicode, or
  // the codes themselves taken as Unicode; empty when the face cannot be opened or has no Unicode map.
  std::vector<int> makeUnicodeCodeToGIDMap(const GString& source, int faceIndex, bool fromMemory,
                                           const CharCodeToUnicode* toUnicode, std::span<const std::string> names);

  // Another face of a loaded program, for a file whose faces are all busy; null on failure.
  FT_Face openFace(const GString& source, int faceIndex, bool fromMemory) {
    std::lock_guard lock(mutex_);
    return openFaceLocked(source, faceIndex, fromMemory);
  }

  bool isAntialiased() const { return aa_; }
  std::mutex& getLock() { return mutex_; }

 private:
  RasterFTFontEngine(FT_Library library, bool aa);
  // Call with the lock held; null on failure.
  FT_Face openFaceLocked(const GString& source, int faceIndex, bool fromMemory);
  std::shared_ptr<RasterFontFile> makeFile(std::unique_ptr<RasterFontFileID>& id, GString& source, bool fromMemory,
                                           int faceIndex, FT_Face face, std::vector<int> codeToGID, bool trueType,
                                           bool type1Family);

  std::mutex mutex_;
  FT_Library library_;
  bool aa_;
  bool useCIDs_;
};
