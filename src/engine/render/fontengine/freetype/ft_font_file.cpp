/*
 * Lends the FreeType faces of one font program to threads and creates the scaled fonts that use
 * them. borrowFace tries the open faces, then opens another, then waits, and the lease it returns
 * holds that face's lock. The list of faces grows but does not shrink before the destructor.
 */
#include "engine/render/fontengine/freetype/ft_font_file.h"

#include <mutex>

#include "engine/render/fontengine/freetype/ft_font.h"
#include "engine/render/fontengine/freetype/ft_font_engine.h"

namespace {

// Every font of a file renders at the same character size, its scale carried by the matrices (RasterFTFont).
void prepareFace(FT_Face face) { FT_Set_Char_Size(face, 65536, 65536, 72, 72); }

}  // namespace

RasterFTFontFile::RasterFTFontFile(std::shared_ptr<RasterFTFontEngine> engine, std::unique_ptr<RasterFontFileID> id,
                                   GString source, bool fromMemory, int faceIndex, FT_Face face,
                                   std::vector<int> codeToGID, bool trueType, bool type1Family)
    : RasterFontFile(std::move(id), std::move(source), fromMemory),
      engine_(std::move(engine)),
      faceIndex_(faceIndex),
      primary_(face),
      codeToGID_(std::move(codeToGID)),
      trueType_(trueType),
      type1Family_(type1Family) {
  prepareFace(face);
  slots_.push_back(std::make_unique<FaceSlot>(face));
}

RasterFTFontFile::~RasterFTFontFile() {
  // Closing faces needs the engine's lock, so the last reference to a file must not be dropped
  // while holding it.
  std::lock_guard lock(engine_->getLock());
  for (const auto& slot : slots_) FT_Done_Face(slot->face);
}

RasterFTFaceLease RasterFTFontFile::borrowFace() {
  FaceSlot* wait;
  {
    std::lock_guard guard(slotsMutex_);
    for (const auto& slot : slots_) {
      // Trying rather than waiting matters here: a blocking lock would hold slotsMutex_ and stop
      // other threads from finding a free face.
      std::unique_lock lock(slot->mutex, std::try_to_lock);
      if (lock.owns_lock()) return {std::move(lock), slot->face};
    }
    if (slots_.size() < kMaxFaces) {
      // If no further face can be opened, the code falls through and waits for an existing one.
      if (FT_Face face = engine_->openFace(getSource(), faceIndex_, isFromMemory())) {
        prepareFace(face);
        slots_.push_back(std::make_unique<FaceSlot>(face));
        return {std::unique_lock(slots_.back()->mutex), face};
      }
    }
    // Waiters take turns over the faces, so that none stands behind every other.
    wait = slots_[nextSlot_++ % slots_.size()].get();
  }
  // slotsMutex_ is released before this blocking wait. The pointer stays valid even if slots_
  // grows meanwhile, because the vector holds pointers to the slots rather than the slots
  // themselves.
  return {std::unique_lock(wait->mutex), wait->face};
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
