#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "engine/core/base/gstring.h"

class RasterFont;

// Names the font a font file was loaded for, so that the engine finds a loaded file again. The three integers
// enter every glyph-cache key of the file, keeping the glyphs of different fonts apart in the engine's one cache.
class RasterFontFileID {
 public:
  virtual ~RasterFontFileID() = default;
  virtual bool matches(const RasterFontFileID& other) const = 0;
  virtual int getRefNum() const { return 0; }
  virtual int getRefGen() const { return 0; }
  virtual int getSubstIdx() const { return 0; }
  // Tells apart the programs that one font object held in turn (0: it never changes).
  virtual std::uint64_t getRevision() const { return 0; }
};

// A font program loaded once, from a file or from memory; every scaled font of it shares it. Immutable after
// loading, so threads share it freely; the back end guards its own library state.
class RasterFontFile : public std::enable_shared_from_this<RasterFontFile> {
 public:
  virtual ~RasterFontFile() = default;
  RasterFontFile(const RasterFontFile&) = delete;
  RasterFontFile& operator=(const RasterFontFile&) = delete;

  // A new scaled font: mat maps glyph space to the device (y downwards), textMat is the text matrix it serves.
  virtual std::shared_ptr<RasterFont> makeFont(const std::array<double, 4>& mat,
                                               const std::array<double, 4>& textMat) = 0;

  const RasterFontFileID& getID() const { return *id_; }
  // The font program's bytes when loaded from memory, else the file name.
  const GString& getSource() const { return fontSource_; }
  bool isFromMemory() const { return fromMemory_; }

 protected:
  RasterFontFile(std::unique_ptr<RasterFontFileID> id, GString fontSource, bool fromMemory)
      : id_(std::move(id)), fontSource_(std::move(fontSource)), fromMemory_(fromMemory) {}

 private:
  std::unique_ptr<RasterFontFileID> id_;
  GString fontSource_;
  bool fromMemory_;
};
