#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <memory>
#include <mutex>
#include <vector>

#include "engine/render/fontengine/font/raster_font_file.h"

class RasterFTFontEngine;

// One face of a font file lent to a thread, which holds the face's lock until the lease ends.
class RasterFTFaceLease {
 public:
  RasterFTFaceLease(std::unique_lock<std::mutex> lock, FT_Face face) : lock_(std::move(lock)), face_(face) {}
  FT_Face get() const { return face_; }

 private:
  std::unique_lock<std::mutex> lock_;
  FT_Face face_;
};

// A font file holding FreeType faces of one font program, shared by every scaled font of the file. The library
// lets threads load glyphs of different faces at once, but a face serves one thread at a time; so that threads
// drawing the same font do not queue for it, the file opens further faces of the program, up to kMaxFaces, when
// every face it has is busy. Each face has its own lock; the FreeType engine's lock guards opening and closing.
class RasterFTFontFile : public RasterFontFile {
 public:
  static constexpr std::size_t kMaxFaces = 4;

  RasterFTFontFile(std::shared_ptr<RasterFTFontEngine> engine, std::unique_ptr<RasterFontFileID> id, GString source,
                   bool fromMemory, int faceIndex, FT_Face face, std::vector<int> codeToGID, bool trueType,
                   bool type1Family);
  ~RasterFTFontFile() override;

  std::shared_ptr<RasterFont> makeFont(const std::array<double, 4>& mat, const std::array<double, 4>& textMat) override;

  RasterFTFontEngine& getEngine() const { return *engine_; }
  // The first face, for what loading fixed (metrics, box, units per em); glyphs are made through borrowFace.
  FT_Face getFace() const { return primary_; }
  // A face no other thread is using, waiting for one only when kMaxFaces are open and busy.
  RasterFTFaceLease borrowFace();
  bool isTrueType() const { return trueType_; }
  bool isType1Family() const { return type1Family_; }
  // The glyph index of a code: through the map when it covers the code, else the code itself.
  int glyphIndex(int code) const;
  // Glyph 0 of a TrueType font read from a file is its missing-glyph box and is never drawn.
  bool skipsCode(int code) const { return trueType_ && !isFromMemory() && glyphIndex(code) == 0; }
  const std::vector<int>& getCodeToGID() const { return codeToGID_; }

 private:
  struct FaceSlot {
    explicit FaceSlot(FT_Face f) : face(f) {}
    FT_Face face;
    std::mutex mutex;
  };

  std::shared_ptr<RasterFTFontEngine> engine_;  // keeps the library alive as long as the faces
  int faceIndex_;
  FT_Face primary_;
  std::mutex slotsMutex_;                         // guards slots_ and nextSlot_
  std::vector<std::unique_ptr<FaceSlot>> slots_;  // the first holds the primary face
  std::size_t nextSlot_ = 0;
  std::vector<int> codeToGID_;
  bool trueType_;
  bool type1Family_;
};
