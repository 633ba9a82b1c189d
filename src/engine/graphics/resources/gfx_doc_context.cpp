/*
 * Ties the caches of parsed graphics resources to a document's cross-reference table and stops
 * parsers from recursing without end. GfxDocContext::of() gathers what a parser needs,
 * gfxObjectKey() gives the key under which an object is cached and guarded, and canCache() says
 * whether a result may be kept.
 */
#include "engine/graphics/resources/gfx_doc_context.h"

#include "engine/core/stream/stream.h"
#include "engine/core/xref/xref.h"
#include "engine/graphics/resources/gfx_ext_gstate.h"
#include "engine/graphics/resources/gfx_resources.h"
#include "engine/graphics/resources/gfx_xobject.h"

namespace {

struct GfxDocCachesAttachment : XRefAttachment {
  GfxDocCaches caches;
};

thread_local std::set<Ref> parsesInProgress;

}  // namespace

GfxDocCaches* GfxDocCaches::of(XRef* xref) {
  if (!xref) return nullptr;
  auto* attachment = xref->graphicsCaches([] { return std::make_unique<GfxDocCachesAttachment>(); });
  return &static_cast<GfxDocCachesAttachment*>(attachment)->caches;
}

void GfxDocCaches::track(const std::shared_ptr<GfxResources>& resources) {
  std::lock_guard lock(resourcesLock_);
  // Dictionaries already gone are swept out at each call, so the vector does not grow without
  // bound.
  std::erase_if(resources_, [](const std::weak_ptr<GfxResources>& r) { return r.expired(); });
  resources_.push_back(resources);
}

void GfxDocCaches::clear() {
  // Recorded lists hold fonts, forms and patterns, so they go first.
  opLists.clear();
  std::vector<std::weak_ptr<GfxResources>> tracked;
  {
    std::lock_guard lock(resourcesLock_);
    // Swapped out so that the dictionaries are cleared without the lock held, and track() can be
    // called meanwhile.
    tracked.swap(resources_);
  }
  for (const auto& weak : tracked) {
    if (auto resources = weak.lock()) resources->clear();
  }
  xObjects.clear();
  extGStates.clear();
  gfx.clear();
}

GfxDocContext GfxDocContext::of(XRef* xref) {
  GfxDocContext context;
  context.xref = xref;
  context.caches = GfxDocCaches::of(xref);
  context.ocgs = xref ? xref->getOCGs() : nullptr;
  context.table = xref;
  return context;
}

bool GfxDocContext::canCache() const {
  if (!table || !table->getBaseStream()) return true;
  return table->getBaseStream()->getErrorCode() == 0;
}

Ref gfxObjectKey(const Object& value) {
  if (value.isRef()) return value.getRef();
  if (value.isEditObj()) return value.getEditObj()->getRef();
  return Ref{-1, -1};
}

GfxParseGuard::GfxParseGuard(Ref key) : key_(key) {
  if (key.num <= 0) {
    entered_ = true;  // direct objects cannot lead back to themselves
    key_ = Ref{-1, -1};
    return;
  }
  entered_ = parsesInProgress.insert(key).second;
}

GfxParseGuard::~GfxParseGuard() {
  // A refused guard must leave the key alone: erasing it would end the mark of the outer guard,
  // which is still parsing that object.
  if (entered_ && key_.num > 0) parsesInProgress.erase(key_);
}
