#pragma once

#include <memory>
#include <mutex>
#include <set>
#include <vector>

#include "engine/core/object/object.h"
#include "engine/graphics/font/gfxfont/gfx_font_dict.h"
#include "engine/graphics/oplist/gfx_op_list_cache.h"
#include "engine/graphics/state/gfx_caches.h"
#include "engine/graphics/state/gfx_object_cache.h"

class XRef;
class OCGs;
class GfxXObject;
class GfxExtGState;
class GfxResources;

// Every per-document cache of parsed graphics resources. The cross-reference table owns it, so that it ends with
// the document; each cache has its own lock.
struct GfxDocCaches {
  // First, so that it outlives the forms whose destructors take their lists out of it.
  GfxOpListCache opLists;
  GfxCaches gfx;
  GfxObjectCache<GfxXObject> xObjects{52};
  GfxObjectCache<GfxExtGState> extGStates{324};
  GfxFontCache fonts;

  GfxDocCaches() = default;
  GfxDocCaches(const GfxDocCaches&) = delete;
  GfxDocCaches& operator=(const GfxDocCaches&) = delete;
  ~GfxDocCaches() { clear(); }

  // The table's caches, made at the first call.
  static GfxDocCaches* of(XRef* xref);
  // Drops every entry, and what every resource dictionary of the document has parsed: that breaks the cycles that
  // forms, patterns and fonts listed in their own resources make.
  void clear();
  // Remembers a resource dictionary of the document for clear().
  void track(const std::shared_ptr<GfxResources>& resources);

 private:
  std::mutex resourcesLock_;
  std::vector<std::weak_ptr<GfxResources>> resources_;  // guarded by resourcesLock_
};

// What the resource parsers need of a document: where references resolve, the caches (null: nothing is cached),
// the optional content, and the table itself for its lock and its base stream's state (null in tests).
struct GfxDocContext {
  RefResolver* xref = nullptr;
  GfxDocCaches* caches = nullptr;
  OCGs* ocgs = nullptr;
  XRef* table = nullptr;

  static GfxDocContext of(XRef* xref);
  GfxCaches* gfxCaches() const { return caches ? &caches->gfx : nullptr; }
  // False while the document's data is incomplete (a download failed to deliver a block): what is built then
  // must not be kept.
  bool canCache() const;
};

// The cache key of a value: a reference's or an edited object's number and generation, else (-1, -1).
Ref gfxObjectKey(const Object& value);

// Marks an object as being parsed on this thread for the guard's lifetime, so that an object reached again
// through its own resources, masks or groups is refused instead of parsed without end. Parsing runs on one
// thread under the document lock, so the set is per thread.
class GfxParseGuard {
 public:
  explicit GfxParseGuard(Ref key);
  ~GfxParseGuard();
  GfxParseGuard(const GfxParseGuard&) = delete;
  GfxParseGuard& operator=(const GfxParseGuard&) = delete;
  // False when the object is already being parsed further up.
  bool entered() const { return entered_; }

 private:
  Ref key_;
  bool entered_ = false;
};
