#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <memory>
#include <mutex>
#include <vector>

#include "engine/render/fontengine/font/raster_font_file.h"

class RasterFTFontEngine;

// A font file holding one FreeType face, shared by every scaled font of the file. The library lets threads load
// glyphs of different faces at once, but one face serves one thread at a time: the face's own lock guards it while
// a glyph or outline is made, and the FreeType engine's lock guards its creation and destruction.
class RasterFTFontFile : public RasterFontFile {
 public:
  RasterFTFontFile(std::shared_ptr<RasterFTFontEngine> engine, std::unique_ptr<RasterFontFileID> id, GString source,
                   bool fromMemory, FT_Face face, std::vector<int> codeToGID, bool trueType, bool type1Family);
  ~RasterFTFontFile() override;

  std::shared_ptr<RasterFont> makeFont(const std::array<double, 4>& mat, const std::array<double, 4>& textMat) override;

  RasterFTFontEngine& getEngine() const { return *engine_; }
  FT_Face getFace() const { return face_; }
  std::mutex& getFaceLock() { return faceMutex_; }
  bool isTrueType() const { return trueType_; }
  bool isType1Family() const { return type1Family_; }
  // The glyph index of a code: through the map when it covers the code, else the code itself.
  int glyphIndex(int code) const;
  // Glyph 0 of a TrueType font read from a file is its missing-glyph box and is never drawn.
  bool skipsCode(int code) const { return trueType_ && !isFromMemory() && glyphIndex(code) == 0; }
  const std::vector<int>& getCodeToGID() const { return codeToGID_; }

 private:
  std::shared_ptr<RasterFTFontEngine> engine_;  // keeps the library alive as long as the face
  FT_Face face_;
  std::mutex faceMutex_;
  std::vector<int> codeToGID_;
  bool trueType_;
  bool type1Family_;
};
