// The document's cache of recorded operator lists.

#include "engine/graphics/gfx/gfx_op_recorder.h"

GfxOpListStore* gfxOpListStore(XRef* xref) {
  (void)xref;
  return nullptr;
}
