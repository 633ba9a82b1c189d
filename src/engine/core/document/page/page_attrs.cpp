/*
 * Works out the attributes of one page tree node from its dictionary and from its parent's
 * finished attributes. The constructor copies what is inherited, then lets the dictionary override
 * it. The boxes depend on each other in order: the media box is the fallback for the crop box, and
 * the crop box for the bleed, trim and art boxes. Clipping is a separate step that the caller asks
 * for.
 */
#include "engine/core/document/page/page_attrs.h"

#include <algorithm>
#include <cmath>

namespace {

// The size of a page without a MediaBox anywhere in its tree: US Letter.
constexpr PDFRectangle kDefaultMediaBox{0, 0, 612, 792};
constexpr PDFRectangle kEmptyPageBox{0, 0, 50, 50};

// The remainder keeps the sign of rotate, so -90 needs 360 added and gives 270; 450 gives 90. An
// angle such as 45 stays as it is.
int normalizeRotation(int rotate) {
  rotate %= 360;
  return rotate < 0 ? rotate + 360 : rotate;
}

}  // namespace

PageAttrs::PageAttrs()
    : mediaBox_(kEmptyPageBox),
      cropBox_(kEmptyPageBox),
      bleedBox_(kEmptyPageBox),
      trimBox_(kEmptyPageBox),
      artBox_(kEmptyPageBox),
      lastModified_(Object::null()),
      boxColorInfo_(Object::null()),
      group_(Object::null()),
      metadata_(Object::null()),
      pieceInfo_(Object::null()),
      separationInfo_(Object::null()),
      resources_(Object::null()),
      vp_(Object::null()),
      vp0_(Object::null()),
      measure_(Object::null()) {}

PageAttrs::PageAttrs(const PageAttrs* parent, const Dict& dict) {
  if (parent) {
    mediaBox_ = parent->mediaBox_;
    cropBox_ = parent->cropBox_;
    haveCropBox_ = parent->haveCropBox_;
    rotate_ = parent->rotate_;
    resources_ = parent->resources_;
  } else {
    mediaBox_ = kDefaultMediaBox;
    resources_ = Object::null();
  }

  // A media box of no width or height counts as missing, so the page keeps the one it inherits, or US Letter.
  if (PDFRectangle media; readBox(dict, "MediaBox", media) && media.x2 > media.x1 && media.y2 > media.y1)
    mediaBox_ = media;
  if (readBox(dict, "CropBox", cropBox_)) haveCropBox_ = true;
  // Without a crop box, a parent's cropBox_ is just its media box; the flag keeps that copy from
  // reaching a kid with another media box.
  if (!haveCropBox_) cropBox_ = mediaBox_;
  bleedBox_ = trimBox_ = artBox_ = cropBox_;
  readBox(dict, "BleedBox", bleedBox_);
  readBox(dict, "TrimBox", trimBox_);
  readBox(dict, "ArtBox", artBox_);

  if (const Object rotate = dict.lookup("Rotate"); rotate.isInt()) rotate_ = rotate.getInt();
  rotate_ = normalizeRotation(rotate_);

  lastModified_ = dict.lookup("LastModified");
  boxColorInfo_ = dict.lookup("BoxColorInfo");
  group_ = dict.lookup("Group");
  metadata_ = dict.lookup("Metadata");
  pieceInfo_ = dict.lookup("PieceInfo");
  separationInfo_ = dict.lookup("SeparationInfo");
  if (Object resources = dict.lookup("Resources"); resources.isDict()) resources_ = std::move(resources);

  vp_ = dict.lookup("VP");
  vp0_ = Object::null();
  measure_ = Object::null();
  if (vp_.isArray()) {
    vp0_ = vp_.arrayGet(0);
    if (vp0_.isDict()) measure_ = vp0_.dictLookup("Measure");
  }
}

// Writes box only after all four numbers passed, so a bad entry leaves the caller's fallback.
// Corners may come in either order: [612 792 0 0] gives 0, 0, 612, 792.
bool PageAttrs::readBox(const Dict& dict, const char* key, PDFRectangle& box) {
  const Object value = dict.lookup(key);
  if (!value.isArray() || value.arrayGetLength() != 4) return false;
  double v[4];
  for (int i = 0; i < 4; ++i) {
    const Object item = value.arrayGet(i);
    if (!item.isNum() || !std::isfinite(item.getNum())) return false;
    v[i] = item.getNum();
  }
  box = {std::min(v[0], v[2]), std::min(v[1], v[3]), std::max(v[0], v[2]), std::max(v[1], v[3])};
  return true;
}

// A box wholly outside collapses onto the edge: x from 700 to 800 against a media box ending at
// 612 becomes 612 to 612.
void PageAttrs::clipBoxes() {
  cropBox_.clipTo(mediaBox_);
  bleedBox_.clipTo(mediaBox_);
  trimBox_.clipTo(mediaBox_);
  artBox_.clipTo(mediaBox_);
}
