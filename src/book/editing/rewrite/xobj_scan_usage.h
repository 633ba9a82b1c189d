#pragma once

#include <memory>
#include <vector>

#include "book/annots/geometry/quad.h"
#include "engine/core/base/ghash.h"
#include "engine/core/geometry/rect.h"
#include "engine/core/object/object.h"

class GfxImageColorMap;
class Page;
class XRef;

// How one XObject or font was used while a rewriting job ran over the pages: how often it was drawn and, for an
// image, which part of it was seen and which erase areas fell on it. The job deletes what nothing uses and
// re-encodes the images that were hit or only partly seen. Owned by the job's tables; one thread.
struct XObjScanUsage {
  XObjScanUsage(int num, int gen, bool isImage) : num(num), gen(gen), isImage(isImage) {}

  int num = 0;
  int gen = 0;
  // Images: drawings by Do that were not hidden; forms: drawings that ended; fonts: selections written before
  // surviving text, and strings shown while output was suppressed.
  int useCount = 0;
  bool isImage = false;
  // Drawings of an image whose visible part was not empty.
  int visibleUses = 0;
  // The part of the image's unit square (origin at its lower-left corner) that was seen.
  DRect visibleBox{0, 0, 1, 1};
  // Erase areas that met the image, in its unit square.
  std::vector<TQuad> eraseHits;
  // Taken when the image will need re-encoding.
  std::shared_ptr<GfxImageColorMap> colorMap;
  std::shared_ptr<GfxImageColorMap> softMaskColorMap;
};

// Usage records by object number.
using XObjScanUsageTable = GIntHash<std::unique_ptr<XObjScanUsage>>;

// Registers a record for every font and XObject that a page can reach through its resources, inherited ones
// included, down through forms and transparency groups at any depth. Objects already in a table are skipped.
void collectPageResources(XObjScanUsageTable& xobjects, XObjScanUsageTable& fonts, XRef* xref, Page& page);
// The same for a resource dictionary (fetched or not) as a form or a page carries it.
void collectResources(XObjScanUsageTable& xobjects, XObjScanUsageTable& fonts, XRef* xref, const Object& resources);
