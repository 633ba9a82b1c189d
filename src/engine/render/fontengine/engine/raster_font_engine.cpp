/*
 * Finds or creates font files and scaled fonts, holding both in fixed arrays ordered by last use.
 * The load methods delegate to the FreeType engine and pass what it returns through remember,
 * which files it under the mutex. getFont then turns a file and two matrices into a scaled font,
 * attached to the shared glyph cache. A file stays reachable through its cached fonts even after
 * its own slot is gone.
 */
#include "engine/render/fontengine/engine/raster_font_engine.h"

#include <algorithm>
#include <cmath>

namespace {

// Moves slot i of a most-recently-used array to the front.
template <typename T, std::size_t N>
void moveToFront(std::array<T, N>& cache, std::size_t i) {
  // Only slots 0 to i shift, so the others keep their relative order: i = 2 turns A B C D into C A
  // B D.
  std::rotate(cache.begin(), cache.begin() + static_cast<std::ptrdiff_t>(i),
              cache.begin() + static_cast<std::ptrdiff_t>(i) + 1);
}

// Puts value at the front, dropping the least recently used entry.
template <typename T, std::size_t N>
void pushFront(std::array<T, N>& cache, T value) {
  // The last slot wraps round to the front and is overwritten there, which releases its reference.
  // Until the array has filled up that slot is null, so nothing is dropped.
  std::rotate(cache.begin(), cache.end() - 1, cache.end());
  cache[0] = std::move(value);
}

}  // namespace

RasterFontEngine::RasterFontEngine(bool enableFreeType, bool /*disableHinting*/, bool antialias)
    : glyphCache_(std::make_shared<RasterGlyphCache>()) {
  // Without FreeType this pointer stays null, and every load method then answers null.
  if (enableFreeType) ftEngine_ = RasterFTFontEngine::create(antialias);
}

RasterFontEngine::~RasterFontEngine() {
  // Fonts before files before the library: the files' faces belong to it (each file also keeps it alive).
  for (auto& font : fontCache_) font.reset();
  for (auto& file : fontFileCache_) file.reset();
  ftEngine_.reset();
}

std::shared_ptr<RasterFontFile> RasterFontEngine::getFontFile(const RasterFontFileID& id) {
  std::lock_guard lock(mutex_);
  for (std::size_t i = 0; i < fontFileCache_.size(); ++i) {
    if (fontFileCache_[i] && fontFileCache_[i]->getID().matches(id)) {
      moveToFront(fontFileCache_, i);
      return fontFileCache_[0];
    }
  }
  // A file pushed out of the file cache lives on in the fonts made of it.
  for (const auto& font : fontCache_) {
    // This scan costs no load: a match is put back in the file cache, so the next request finds it
    // in the first loop.
    if (font && font->getFontFile()->getID().matches(id)) {
      pushFontFile(font->getFontFile());
      return fontFileCache_[0];
    }
  }
  return nullptr;
}

// The caller must already hold mutex_. It is not recursive, so locking here would deadlock
// getFontFile and remember.
void RasterFontEngine::pushFontFile(std::shared_ptr<RasterFontFile> file) {
  pushFront(fontFileCache_, std::move(file));
}

std::shared_ptr<RasterFontFile> RasterFontEngine::remember(std::shared_ptr<RasterFontFile> file) {
  // A failed load is not filed, since a null entry would push a usable file out of the last slot.
  if (!file) return file;
  // The load has already finished when this lock is taken, because it ran as the argument of the
  // call. Lookups are therefore held up only for the insertion.
  std::lock_guard lock(mutex_);
  pushFontFile(file);
  return file;
}

std::shared_ptr<RasterFontFile> RasterFontEngine::loadType1Font(std::unique_ptr<RasterFontFileID>& id, GString& source,
                                                                bool fromMemory, std::span<const std::string> encoding,
                                                                const CharCodeToUnicode* toUnicode) {
  if (!ftEngine_) return nullptr;
  return remember(ftEngine_->loadType1Font(id, source, fromMemory, encoding, toUnicode));
}

std::shared_ptr<RasterFontFile> RasterFontEngine::loadCIDFont(std::unique_ptr<RasterFontFileID>& id, GString& source,
                                                              bool fromMemory) {
  if (!ftEngine_) return nullptr;
  return remember(ftEngine_->loadCIDFont(id, source, fromMemory));
}

std::shared_ptr<RasterFontFile> RasterFontEngine::loadOpenTypeCFFFont(std::unique_ptr<RasterFontFileID>& id,
                                                                      GString& source, bool fromMemory,
                                                                      std::vector<int> codeToGID) {
  if (!ftEngine_) return nullptr;
  return remember(ftEngine_->loadOpenTypeCFFFont(id, source, fromMemory, std::move(codeToGID)));
}

std::shared_ptr<RasterFontFile> RasterFontEngine::loadTrueTypeFont(std::unique_ptr<RasterFontFileID>& id,
                                                                   GString& source, int faceIndex, bool fromMemory,
                                                                   std::vector<int> codeToGID) {
  if (!ftEngine_) return nullptr;
  return remember(ftEngine_->loadTrueTypeFont(id, source, faceIndex, fromMemory, std::move(codeToGID)));
}

std::vector<int> RasterFontEngine::makeUnicodeCodeToGIDMap(const GString& source, int faceIndex, bool fromMemory,
                                                           const CharCodeToUnicode* toUnicode,
                                                           std::span<const std::string> names) {
  if (!ftEngine_) return {};
  return ftEngine_->makeUnicodeCodeToGIDMap(source, faceIndex, fromMemory, toUnicode, names);
}

std::shared_ptr<RasterFont> RasterFontEngine::getFont(const std::shared_ptr<RasterFontFile>& file,
                                                      const std::array<double, 4>& textMat,
                                                      const std::array<double, 6>& ctm) {
  if (!file) return nullptr;
  const std::array<double, 4>& t = textMat;
  // This is the text matrix times the linear part of ctm, with the y results negated because glyph
  // bitmaps run downwards. For textMat {12, 0, 0, 12} and ctm {2, 0, 0, -2, ...} it gives a scale
  // of 24 on both axes.
  std::array<double, 4> mat = {t[0] * ctm[0] + t[1] * ctm[2], -(t[0] * ctm[1] + t[1] * ctm[3]),
                               t[2] * ctm[0] + t[3] * ctm[2], -(t[2] * ctm[1] + t[3] * ctm[3])};
  // A collapsed or non-finite transformation never reaches the back end.
  const double det = std::fabs(mat[0] * mat[3] - mat[1] * mat[2]);
  // The comparison is negated so that a NaN determinant fails it too; infinity passes it and is
  // caught by isfinite. A uniform scale of 0.05 has determinant 0.0025 and is replaced as well.
  if (!(det >= 0.01) || !std::isfinite(det)) mat = {0.01, 0, 0, 0.01};
  // Held from the search to the insertion, so two threads asking for the same new font get one
  // object rather than two.
  std::lock_guard lock(mutex_);
  for (std::size_t i = 0; i < fontCache_.size(); ++i) {
    // The matrices must be exactly equal, and the file must be the same object, not merely one
    // with a matching id.
    if (fontCache_[i] && fontCache_[i]->matches(*file, mat, textMat)) {
      moveToFront(fontCache_, i);
      return fontCache_[0];
    }
  }
  std::shared_ptr<RasterFont> font = file->makeFont(mat, textMat);
  if (!font) return nullptr;
  // Attached before the font enters the cache and the lock is released, so no other thread sees it
  // without its final glyph box and cache.
  font->attachGlyphCache(glyphCache_);
  pushFront(fontCache_, font);
  return font;
}
