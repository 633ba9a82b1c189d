#include "engine/render/fontengine/freetype/ft_font_file.h"

#include <mutex>

#include "engine/render/fontengine/freetype/ft_font.h"
#include "engine/render/fontengine/freetype/ft_font_engine.h"

RasterFTFontFile::RasterFTFontFile(std::shared_ptr<RasterFTFontEngine> engine, std::unique_ptr<RasterFontFileID> id,
                                   GString source, bool fromMemory, FT_Face face, std::vector<int> codeToGID,
                                   bool trueType, bool type1Family)
    : RasterFontFile(std::move(id), std::move(source), fromMemory),
      engine_(std::move(engine)),
      face_(face),
      codeToGID_(std::move(codeToGID)),
      trueType_(trueType),
      type1Family_(type1Family) {}

RasterFTFontFile::~RasterFTFontFile() {
  std::lock_guard lock(engine_->getLock());
  FT_Done_Face(face_);
}

int RasterFTFontFile::glyphIndex(int code) const {
  if (code >= 0 && static_cast<std::size_t>(code) < codeToGID_.size())
    return codeToGID_[static_cast<std::size_t>(code)];
  return code;
}

std::shared_ptr<RasterFont> RasterFTFontFile::makeFont(const std::array<double, 4>& mat,
                                                       const std::array<double, 4>& textMat) {
  auto self = std::static_pointer_cast<RasterFTFontFile>(shared_from_this());
  return std::make_shared<RasterFTFont>(std::move(self), mat, textMat);
}
