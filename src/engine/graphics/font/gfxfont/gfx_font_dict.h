#pragma once

#include <atomic>
#include <list>
#include <memory>
#include <mutex>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/object/ref.h"
#include "engine/graphics/font/gfxfont/gfx_font.h"

// A document's fonts by identity, most recently used last, so that pages share them. Its lock guards it.
class GfxFontCache {
 public:
  // Each font costs this much of the size budget.
  static constexpr std::size_t kFontCost = 172;

  std::shared_ptr<GfxFont> lookup(Ref id);
  void add(std::shared_ptr<GfxFont> font);
  // Forgets the font of that identity (its dictionary was rewritten), so that the next use loads it afresh.
  void remove(Ref id);
  // 0 leaves a limit unset.
  void setLimits(std::size_t maxCount, std::size_t maxBytes);
  std::size_t size();

 private:
  void evict(std::vector<std::shared_ptr<GfxFont>>& evicted);

  std::mutex mutex_;
  std::list<std::shared_ptr<GfxFont>> fonts_;  // least recently used first
  std::unordered_map<Ref, std::list<std::shared_ptr<GfxFont>>::iterator> index_;
  std::size_t maxCount_ = 0;
  std::size_t maxBytes_ = 0;
};

// The fonts of a resource dictionary, by their resource names.
class GfxFontDict {
 public:
  // fontDictRef is the reference of the resource dictionary itself, when it has one: direct fonts inside it get
  // identities from it.
  GfxFontDict(RefResolver* xref, GfxFontCache* cache, Ref fontDictRef, const Dict& fonts);

  // The first font whose tag is the name; null when none.
  std::shared_ptr<GfxFont> lookup(std::string_view tag) const;
  int getNumFonts() const { return static_cast<int>(fonts_.size()); }
  std::shared_ptr<GfxFont> getFont(int i) const { return fonts_[static_cast<std::size_t>(i)]; }

  // The identity given to a font written directly in a resource dictionary: from the dictionary's reference and
  // the font's position when the reference is known, otherwise from a process-wide counter. The two forms take
  // separate generations, so they never collide.
  static Ref directFontID(Ref fontDictRef, int position);

 private:
  std::vector<std::shared_ptr<GfxFont>> fonts_;
};
