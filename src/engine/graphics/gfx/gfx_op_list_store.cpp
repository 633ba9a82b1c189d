// The document's cache of recorded operator lists.

#include "engine/graphics/gfx/gfx_op_recorder.h"
#include "engine/graphics/resources/gfx_doc_context.h"

GfxOpListStore* gfxOpListStore(XRef* xref) {
  GfxDocCaches* caches = GfxDocCaches::of(xref);
  return caches ? &caches->opLists : nullptr;
}
