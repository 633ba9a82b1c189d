#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/object/ref.h"
#include "engine/render/device/type3_font_cache.h"

class GfxState;

// The caches of rendered Type 3 glyphs that an output device keeps, one per font and transformation, most recently
// used first. Belongs to one device.
class T3FontCaches {
 public:
  static constexpr std::size_t kMaxCaches = 8;

  // The position of the cache of (font, matrix), or -1.
  int find(Ref fontID, const std::array<double, 4>& matrix) const;
  const std::shared_ptr<T3FontCache>& at(int i) const { return caches_[static_cast<std::size_t>(i)]; }
  // Moves the cache at i to the front and answers it.
  std::shared_ptr<T3FontCache> promote(int i);
  // Puts a new cache in front; with kMaxCaches already, the least recently used goes. A glyph still drawing keeps
  // its own reference, so dropping a cache here frees nothing in use.
  void add(std::shared_ptr<T3FontCache> cache);
  void clear() { caches_.clear(); }

 private:
  std::vector<std::shared_ptr<T3FontCache>> caches_;
};

// The Type 3 glyphs whose content streams are running, the innermost last, with what their d0 or d1 decided. A
// glyph declared with d1 and drawn into a bitmap of its own holds the tag it fills and the cache it goes into, so
// glyphs nested inside it can neither free the cache nor take over the tag, and the tag is stored only once filled.
// Each device keeps in Saved what it puts back when the glyph ends: the drawing surface the glyph replaced.
template <typename Saved>
class T3GlyphStack {
 public:
  struct Glyph {
    std::uint32_t code = 0;
    std::shared_ptr<T3FontCache> cache;
    std::unique_ptr<T3FontCacheTag> tag;  // the glyph being drawn into a bitmap, or null
    bool cacheable = false;               // the tag goes into the cache when the glyph ends
    bool haveWidth = false;               // d0 or d1 was seen
    bool coverageOnly = false;            // inside a d1 glyph: colour operators no longer apply
    Saved saved;
  };

  // A glyph whose content the interpreter is about to run. Inside a glyph that is a shape only, every glyph it
  // shows is one too.
  Glyph& begin(std::uint32_t code, std::shared_ptr<T3FontCache> cache) {
    Glyph glyph;
    glyph.code = code;
    glyph.cache = std::move(cache);
    glyph.coverageOnly = coverageOnly();
    glyphs_.push_back(std::move(glyph));
    return glyphs_.back();
  }

  // d0: the glyph paints in its own colours.
  void declareD0() {
    if (!glyphs_.empty()) glyphs_.back().haveWidth = true;
  }
  // d1: from here on the glyph is a shape painted in the colour of the text that shows it. Answers the glyph, or
  // null when there is none or it declared itself before.
  Glyph* declareD1() {
    if (glyphs_.empty() || glyphs_.back().haveWidth) return nullptr;
    Glyph& glyph = glyphs_.back();
    glyph.haveWidth = true;
    glyph.coverageOnly = true;
    return &glyph;
  }

  // A d1 box without area (all zeros, as some writers put) bounds nothing: such a glyph draws straight onto the
  // page, still in the colour of the text, rather than into a bitmap that would cut it away.
  static bool boundsNothing(double llx, double lly, double urx, double ury) { return llx == urx || lly == ury; }

  // Makes glyph draw into a coverage bitmap of w x h pixels whose top-left pixel lies at (x, y) from its origin.
  static void startBitmap(Glyph& glyph, std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h, bool aa,
                          bool cacheable) {
    auto tag = std::make_unique<T3FontCacheTag>();
    tag->code = static_cast<std::uint16_t>(glyph.code);
    tag->glyph.x = static_cast<int>(-x);
    tag->glyph.y = static_cast<int>(-y);
    tag->glyph.w = static_cast<int>(w);
    tag->glyph.h = static_cast<int>(h);
    tag->glyph.aa = aa;
    glyph.tag = std::move(tag);
    glyph.cacheable = cacheable;
  }

  // Takes the innermost glyph off the stack; false when there is none.
  bool end(Glyph& out) {
    if (glyphs_.empty()) return false;
    out = std::move(glyphs_.back());
    glyphs_.pop_back();
    return true;
  }
  // Stores a glyph whose bitmap is filled in its cache, when it may go there.
  static void keep(Glyph& glyph) {
    if (glyph.cacheable && glyph.tag) glyph.cache->insert(std::move(*glyph.tag));
  }

  bool coverageOnly() const { return !glyphs_.empty() && glyphs_.back().coverageOnly; }
  // Some glyph is drawing into a bitmap of its own, so what is drawn now lands there.
  bool drawingIntoBitmap() const {
    for (const Glyph& g : glyphs_)
      if (g.tag) return true;
    return false;
  }
  // Ends the glyphs a broken content stream left open, innermost first, handing each to restore.
  template <typename Restore>
  void unwind(Restore restore) {
    Glyph glyph;
    while (end(glyph)) restore(glyph);
  }
  void clear() { glyphs_.clear(); }

 private:
  std::vector<Glyph> glyphs_;
};

// The device extent of the user-space rectangle (x0, y0)..(x1, y1) under the state's CTM.
void type3DeviceExtent(const GfxState& state, double x0, double y0, double x1, double y1, double& xMin, double& yMin,
                       double& xMax, double& yMax);
