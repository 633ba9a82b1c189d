// Images in the content rewriter: image XObjects are named again and their use recorded for the job, inline images
// are written again with the samples under erase areas cleared.
#include <algorithm>
#include <cmath>
#include <vector>

#include "book/editing/rewrite/xobj_scan_areas.h"
#include "book/editing/rewrite/xobj_scan_output_dev.h"
#include "engine/compose/context/doc_edit.h"
#include "engine/compose/import/import_support.h"
#include "engine/core/base/error.h"
#include "engine/core/document/pdf_doc.h"
#include "engine/core/edit/edit_obj.h"
#include "engine/core/stream/stream.h"
#include "engine/core/writer/velto_writer.h"
#include "engine/core/xref/xref.h"
#include "engine/graphics/color/gfx_image_color_map.h"
#include "engine/graphics/resources/gfx_xobject.h"
#include "engine/graphics/state/gfx_state.h"
#include "engine/render/rasterizer/triangle/raster_triangle.h"

namespace {

// The samples an inline image may claim at most. Its data are written again whole, blank where they end early, so
// a claim far beyond what it carries would otherwise fill memory.
constexpr std::int64_t kMaxInlineImageBytes = std::int64_t{256} << 20;
// Pixel coordinates of erase areas are kept within this, far outside any image, so that they fit an int.
constexpr double kMaxPixelCoordinate = 1 << 28;

// Sets the bits [from, to) of a row to one or to zero.
void setBits(std::span<std::uint8_t> row, std::int64_t from, std::int64_t to, bool one) {
  to = std::min<std::int64_t>(to, static_cast<std::int64_t>(row.size()) * 8);
  for (std::int64_t bit = std::max<std::int64_t>(from, 0); bit < to;) {
    const std::size_t byte = static_cast<std::size_t>(bit / 8);
    if (bit % 8 == 0 && to - bit >= 8) {
      row[byte] = one ? 0xFF : 0;
      bit += 8;
      continue;
    }
    const unsigned flag = 0x80u >> (bit % 8);
    row[byte] = static_cast<std::uint8_t>(one ? row[byte] | flag : row[byte] & ~flag);
    ++bit;
  }
}

// The pixel triangles of erase areas given in an image's unit square, (0, 0) at its lower-left corner.
std::vector<RasterTriangle> pixelTriangles(const std::vector<TQuad>& hits, int width, int height) {
  std::vector<RasterTriangle> triangles;
  auto pixel = [](double v) { return static_cast<int>(std::clamp(v, -kMaxPixelCoordinate, kMaxPixelCoordinate)); };
  auto px = [&](const DPoint& p) { return pixel(width * p.x + 0.5); };
  auto py = [&](const DPoint& p) { return pixel(height * (1 - p.y) + 0.5); };
  for (const TQuad& q : hits) {
    triangles.emplace_back(px(q.p0), py(q.p0), px(q.p1), py(q.p1), px(q.p2), py(q.p2));
    triangles.emplace_back(px(q.p2), py(q.p2), px(q.p3), py(q.p3), px(q.p0), py(q.p0));
  }
  return triangles;
}

}  // namespace

void XObjScanOutputDev::drawImageXObject(GfxState* state, GfxImageXObject* image) {
  // Optional content counts as visible while rewriting, so an image hidden by a layer keeps its place.
  if (!image) return;
  recordImageUse(state, *image);
}

void XObjScanOutputDev::recordImageUse(GfxState* state, GfxImageXObject& image) {
  XObjScanUsage* usage = image.getKey().num > 0 ? xobjects_.lookup(image.getKey().num) : nullptr;
  const Matrix& ctm = state->getCTM();
  const bool written = suppressed_ == 0 && !scopes_.empty();
  std::vector<TQuad> hits = usage ? areas_->imageEraseHits(ctm) : std::vector<TQuad>();
  const bool hit = !hits.empty();
  GString name = written ? scope().doName : GString();
  if (hit && written && options_.copyErasedImages) {
    // Without a copy the blanking would reach every drawing of the image; the original then keeps it whole.
    if (XObjScanUsage* copy = copyImageForDrawing(*usage, name)) usage = copy;
  }
  if (usage) {
    for (TQuad& quad : hits) usage->eraseHits.push_back(quad);
    ++usage->useCount;
  }
  if (!written) return;
  writeDo(name);
  addDrawn();
  if (!usage) return;
  const std::optional<Matrix> inverse = invertMatrix(ctm);
  if (!inverse) return;
  DRect clip{state->getClipXMin(), state->getClipYMin(), state->getClipXMax(), state->getClipYMax()};
  DRectInflate(clip, 1, 1);
  DRect seen = transformRectBounds(clip, *inverse);
  DRectIntersect(seen, DRect{0, 0, 1, 1});
  if (seen.x2 > seen.x1 && seen.y2 > seen.y1) {
    if (usage->visibleUses == 0) {
      usage->visibleBox = seen;
    } else {
      DRectUnion(usage->visibleBox, seen);
    }
    ++usage->visibleUses;
  }
  const DRect& box = usage->visibleBox;
  const bool partlySeen = box.x2 - box.x1 < 1 || box.y2 - box.y1 < 1;
  if (!usage->colorMap && !image.imageMask && (hit || partlySeen)) {
    usage->colorMap = image.colorMap;
    if (image.hasSMask && image.maskImage) usage->softMaskColorMap = image.maskImage->colorMap;
  }
}

XObjScanUsage* XObjScanOutputDev::copyImageForDrawing(const XObjScanUsage& original, GString& name) {
  XRef* xref = doc_ ? doc_->getXRef() : nullptr;
  if (!xref) return nullptr;
  const Object image = xref->fetch(original.num, original.gen);
  auto* made = dynamic_cast<XEditObj*>(context_.duplicateStream(image).getEditObj());
  if (!made) return nullptr;
  // The masks are blanked with the image: the copy carries copies of them too.
  std::vector<XEditObj*> objects = {made};
  Object value = made->currentValue();
  for (const char* key : {"SMask", "Mask"}) {
    const Object mask = image.streamGetDict()->lookup(key);
    if (!mask.isStream()) continue;
    auto* madeMask = dynamic_cast<XEditObj*>(context_.duplicateStream(mask).getEditObj());
    if (!madeMask) {
      for (XEditObj* object : objects) writer_.deleteObject(object->num, object->gen);
      return nullptr;
    }
    objects.push_back(madeMask);
    value.streamGetDict()->set(key, Object::editObj(madeMask));
  }
  replaceObjectValue(*made, std::move(value));
  // Made for this page: a page that fails takes them away again with its new forms.
  pageForms_.insert(pageForms_.end(), objects.begin(), objects.end());
  auto usage = std::make_unique<XObjScanUsage>(made->num, made->gen, true);
  XObjScanUsage* record = usage.get();
  xobjects_.add(made->num, std::move(usage));
  name = nameNewXObject("Im", made);
  return record;
}

void XObjScanOutputDev::writeDo(const GString& name) {
  noteName("XObject", name.view());
  out().putName(name.view());
  out().putString(" Do\n");
}

void XObjScanOutputDev::drawImage(GfxState* state, const Object& image, int width, int height,
                                  const GfxImageColorMap& colorMap, std::span<const int> maskColors, bool inlineImg) {
  (void)maskColors;
  if (!inlineImg && !image.isStream()) return;
  writeInlineImage(state, image, width, height, colorMap.getNumPixelComps(), colorMap.getBits(), false);
}

void XObjScanOutputDev::drawImageMask(GfxState* state, const Object& image, int width, int height, bool invert,
                                      bool inlineImg) {
  if (!inlineImg && !image.isStream()) return;
  // A stencil mask paints where its samples are 0 (1 when inverted): blank is the other value.
  writeInlineImage(state, image, width, height, 1, 1, !invert);
}

void XObjScanOutputDev::writeInlineImage(GfxState* state, const Object& image, int width, int height, int components,
                                         int bits, bool blankIsOne) {
  Stream* stream = image.getStream();
  if (!stream || width <= 0 || height <= 0) return;
  const std::int64_t rowBits = static_cast<std::int64_t>(width) * components * bits;
  const std::size_t rowSize = static_cast<std::size_t>((rowBits + 7) / 8);
  const bool tooLarge = static_cast<double>(rowSize) * height > static_cast<double>(kMaxInlineImageBytes);
  if (tooLarge && suppressed_ == 0 && !scopes_.empty()) {
    // It cannot be written again: the page keeps its content.
    error(errSyntaxError, -1, "Inline image of {0:d} x {1:d} samples is too large to rewrite", width, height);
    fail();
  }
  const bool dropped =
      tooLarge || suppressed_ > 0 || scopes_.empty() || !isRectVisible(0, 0, 1, 1, RectKind::Image, nullptr, state);
  if (dropped) {
    // The data must still be read, so that the content goes on behind it.
    stream->reset();
    for (int row = 0; row < height; ++row) {
      if (stream->discardChars(static_cast<std::int64_t>(rowSize)) < static_cast<std::int64_t>(rowSize)) break;
    }
    stream->close();
    return;
  }
  const std::vector<RasterTriangle> triangles = pixelTriangles(areas_->imageEraseHits(state->getCTM()), width, height);

  XBuffer& buffer = out();
  buffer.putString("BI\n");
  if (const Dict* dict = stream->getDict()) {
    for (int i = 0; i < dict->getLength(); ++i) {
      const std::string_view key = dict->getKey(i);
      // The data after ID are the decoded samples, so no filter is named and no length of the encoded data;
      // Inline is the lexer's own marker.
      if (key == "Filter" || key == "F" || key == "Inline" || key == "DecodeParms" || key == "DP" || key == "L" ||
          key == "Length") {
        continue;
      }
      buffer.putName(key);
      valueWriter_->writeValue(buffer, dict->getValNF(i), true);
      buffer.putChar('\n');
    }
  }
  buffer.putString("ID\n");
  stream->reset();
  std::vector<std::uint8_t> row(rowSize);
  for (int y = 0; y < height; ++y) {
    const int got = stream->getBlock(row);
    // Data that end early give short rows; the rest of the image is written blank.
    std::fill(row.begin() + std::max(got, 0), row.end(), blankIsOne ? 0xFF : 0);
    for (const RasterTriangle& triangle : triangles) {
      int left = 0, right = 0;
      if (!triangle.getSpan(y, left, right)) continue;
      const int from = std::clamp(left, 0, width);
      const int end = std::clamp(right + 1, 0, width);
      if (from < end) {
        setBits(row, static_cast<std::int64_t>(from) * components * bits,
                static_cast<std::int64_t>(end) * components * bits, blankIsOne);
      }
    }
    buffer.putData(row);
  }
  stream->close();
  buffer.putString("\nEI\n");
  addDrawn();
}
