/*
 * Parses one annotation dictionary into the fields that drawing and editing work on, and draws the
 * annotation from them. The constructor reads Subtype and Rect first, since later readers ask for
 * the type and link quadrilaterals fall back on the rectangle; a failure in either clears ok_.
 * Drawing copies the fields under the document lock, tests the copy against flags, layer and
 * output, then hands Gfx either a link's border or the stored appearance. An annotation that keeps
 * its size under zoom gets a replacement rectangle computed from the current transformation first.
 */
#include "engine/annot/annotation/annot.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/base/error.h"
#include "engine/core/document/pdf_doc.h"
#include "engine/core/geometry/number_limits.h"
#include "engine/core/optcontent/oc_membership.h"
#include "engine/core/optcontent/ocgs.h"
#include "engine/core/xref/xref.h"
#include "engine/graphics/gfx/annot_border.h"
#include "engine/graphics/gfx/gfx.h"
#include "engine/graphics/state/gfx_state.h"

namespace {

bool isLinkKindSubtype(std::string_view subtype) {
  return subtype == "Link" || subtype == "Screen" || subtype == "Movie" || subtype == "Sound" || subtype == "RichMedia";
}

}  // namespace

Annot::Annot(Ref ref, PDFDoc* doc, const Dict& dict, int pageNum, bool skipActions)
    : doc_(doc), xref_(doc ? doc->getXRef() : nullptr), ref_(ref), pageNum_(pageNum) {
  if (const Object subtype = dict.lookup("Subtype"); subtype.isName()) {
    type_ = GString(subtype.getName());
  } else {
    error(errSyntaxError, -1, "Missing 'Subtype' entry in annotation dictionary");
    ok_ = false;
  }
  readRect(dict);
  const Object flags = dict.lookup("F");
  flags_ = flags.isInt() ? flags.getInt() : 0;
  opacity_ = getOpacity(dict);
  readBorderStyle(dict);
  if (ok_ && isType("Link")) readLinkQuads(dict);
  readAppearance(dict);
  if (const Object oc = dict.lookupNF("OC"); !oc.isNull() && doc_ && doc_->getOptionalContent()) {
    ocMembership_ = doc_->getOptionalContent()->getMembership(oc);
  }
  // setSystemFlags dereferences type_, which is empty when Subtype was missing, so a failed record
  // has to leave before it.
  if (!ok_) return;
  setSystemFlags(dict);
  if (!skipActions) loadActions(dict);
}

Annot::~Annot() = default;

void Annot::readRect(const Dict& dict) {
  const Object rect = dict.lookup("Rect");
  // A wrong item count fails the whole record, while a single item that is not a number merely
  // counts as 0.
  if (!rect.isArray() || rect.arrayGetLength() != 4) {
    error(errSyntaxError, -1, "Bad bounding box for annotation");
    ok_ = false;
    return;
  }
  double v[4];
  for (int i = 0; i < 4; ++i) {
    const Object n = rect.arrayGet(i);
    v[i] = n.isNum() ? HeldCoordinate(n.getNum()) : 0;
  }
  // The two corners may come in either order: [200 750 100 700] is held as 100, 700 to 200, 750.
  xMin_ = std::min(v[0], v[2]);
  xMax_ = std::max(v[0], v[2]);
  yMin_ = std::min(v[1], v[3]);
  yMax_ = std::max(v[1], v[3]);
}

void Annot::readBorderStyle(const Dict& dict) {
  // readAnnotBorderStyle returns a style without quadrilaterals, so the ones held so far are moved
  // aside and put back; otherwise a reload would strip them from a link.
  std::vector<std::array<double, 8>> quads = std::move(borderStyle_.quads);
  borderStyle_ = readAnnotBorderStyle(dict);
  borderStyle_.quads = std::move(quads);
}

void Annot::reloadBorderStyle(const Dict& dict) { readBorderStyle(dict); }

void Annot::readLinkQuads(const Dict& dict) {
  const Object quadPoints = dict.lookup("QuadPoints");
  if (!quadPoints.isArray() || quadPoints.arrayGetLength() < 8) return;
  // Integer division keeps whole groups of eight: 19 numbers give 2 quadrilaterals and the last 3
  // are ignored.
  const int count = quadPoints.arrayGetLength() / 8;
  borderStyle_.quads.assign(static_cast<std::size_t>(count), {});
  for (int i = 0; i < count * 8; ++i) {
    const Object n = quadPoints.arrayGet(i);
    // Even positions hold x and odd ones y, so a bad item takes the lower edge of its own axis.
    // Item 13 lands in quadrilateral 1 at position 5, its y3, and would fall back to yMin_.
    const double fallback = i % 2 == 0 ? xMin_ : yMin_;
    borderStyle_.quads[static_cast<std::size_t>(i / 8)][static_cast<std::size_t>(i % 8)] =
        n.isNum() ? n.getNum() : fallback;
  }
}

void Annot::readAppearance(const Dict& dict) {
  const Object ap = dict.lookup("AP");
  // AS decides the state. Without it, an N dictionary with exactly one entry gives that entry's
  // key; with several entries the initial "Off" stays.
  if (const Object as = dict.lookup("AS"); as.isName()) {
    appearanceState_ = GString(as.getName());
  } else if (ap.isDict()) {
    if (const Object n = ap.dictLookup("N"); n.isDict() && n.dictGetLength() == 1) {
      appearanceState_ = GString(n.dictGetKey(0));
    }
  }
  if (!ap.isDict()) return;
  const Object n = ap.dictLookup("N");
  // N is either a dictionary of appearances by state or the appearance itself. The lookups leave
  // the reference unresolved because only a reference is kept here; a state with no entry leaves
  // the appearance unset.
  const Object chosen = n.isDict() ? n.getDict()->lookupNF(appearanceState_.view()) : ap.dictLookupNF("N");
  if (chosen.isIndirect()) appearance_ = chosen;
}

void Annot::setSystemFlags(const Dict& dict) {
  if (isType("Popup")) flags_ |= kFlagNotDrawn;
  // A text note with IRT is a reply and is not drawn. It also counts as a reply comment unless
  // State is a string.
  if (isType("Text") && !dict.lookupNF("IRT").isNull()) {
    flags_ |= kFlagNotDrawn;
    if (!dict.lookup("State").isString()) flags_ |= kFlagReplyComment;
  }
  if (isLinkKindSubtype(type_->view())) flags_ |= kFlagLinkKind;
  if (isType("Stamp") && dict.lookup("Name").isName("Velto_Link_Background")) flags_ |= kFlagLinkKind;
}

// The old table is destroyed here, and with it the actions getAdditionalAction handed out, so such
// pointers must be fetched again after a reload.
int Annot::loadActions(const Dict& dict) {
  actions_ = std::make_unique<AnnotActionTable>();
  valueText_.reset();
  valueTextAlert_ = 0;
  return actions_->load(dict, type_ ? type_->view() : std::string_view(), ref_, pageNum_);
}

LinkAction* Annot::getAdditionalAction(std::string_view trigger) { return actions_ ? actions_->get(trigger) : nullptr; }

void Annot::draw(Gfx* gfx, bool printing, bool ignoreNoZoom, bool single) const {
  // The editing operations change these under the document lock while render workers draw, so a drawing takes
  // its own copy under that lock.
  if (xref_) xref_->lock();
  const int flags = flags_;
  const double opacity = opacity_;
  const double xMin = xMin_, yMin = yMin_, xMax = xMax_, yMax = yMax_;
  const Object appearance = appearance_;
  const bool link = isType("Link");
  // Only the link branch uses the style, so other subtypes take a default one and copy no dash or
  // quadrilateral vectors under the lock.
  const AnnotBorderStyle style = link ? borderStyle_ : AnnotBorderStyle();
  if (xref_) xref_->unlock();

  if (flags & kFlagHidden) return;
  // Printing requires the Print bit, while the screen only requires NoView to be clear: flags 0x24
  // print but do not show, and flags 0 show but do not print.
  if (printing ? !(flags & kFlagPrint) : (flags & kFlagNoView) != 0) return;
  if (ocMembership_ && !ocMembership_->isVisible()) return;
  if (flags & (kFlagNotDrawn | kFlagFiltered)) return;
  // Printing, or drawing one annotation alone, still draws here what the book otherwise draws
  // itself.
  if (!single && !printing && (flags & kFlagDrawnByBook)) return;

  if (link) {
    // Links draw their border, never an appearance: books put link faces on separate stamps.
    if (style.transparent) return;
    AnnotBorder border;
    border.style = style.type;
    border.width = style.width;
    border.dash = style.dash;
    border.red = style.r;
    border.green = style.g;
    border.blue = style.b;
    border.shapes = style.quads;
    gfx->drawAnnot(Object::null(), &border, false, xMin, yMin, xMax, yMax);
    return;
  }
  if (!appearance.isIndirect() && !appearance.isStream()) return;
  // A constant opacity of 0 hides the annotation whatever its appearance holds.
  if (!(opacity > 0)) return;
  if (!(flags & kFlagNoZoom) || ignoreNoZoom) {
    gfx->drawAnnot(appearance, nullptr, false, xMin, yMin, xMax, yMax, opacity);
    return;
  }
  double x0, y0, x1, y1;
  noZoomRect(*gfx, printing, {xMin, yMin, xMax, yMax}, x0, y0, x1, y1);
  const bool rotateFlag = gfx->getState()->getRotate() > 0 && (flags & kFlagNoRotate);
  gfx->drawAnnot(appearance, nullptr, rotateFlag, x0, y0, x1, y1, opacity);
}

// A NoZoom annotation keeps its size in device units whatever the zoom: one point of its Rect becomes one device
// unit, anchored at its top-left corner.
void Annot::noZoomRect(const Gfx& gfx, bool printing, const std::array<double, 4>& rect, double& xMinOut,
                       double& yMinOut, double& xMaxOut, double& yMaxOut) {
  const auto [xMin, yMin, xMax, yMax] = rect;
  const GfxState& state = *gfx.getState();
  const auto& m = state.getCTM();
  const double a = m[0], b = m[1], c = m[2], d = m[3], e = m[4], f = m[5];
  // The inverse of the CTM, needed because the size is set in device units but Gfx takes the
  // rectangle in user space.
  const double det = 1 / (a * d - b * c);
  const double ia = d * det, ib = -b * det, ic = -c * det, id = a * det, ie = (c * f - d * e) * det,
               iff = (b * e - a * f) * det;
  // With CTM [2 0 0 -2 0 1600] and Rect 100 700 120 720, the top-left corner maps to device (200,
  // 160). Adding 20 to each gives (220, 180), which maps back to (110, 710), so the result is 100
  // 710 110 720: half the size at zoom 2.
  const double dx = a * xMin + c * yMax + e, dy = b * xMin + d * yMax + f;
  const double x0 = ia * dx + ic * dy + ie, y0 = ib * dx + id * dy + iff;
  const double dx1 = dx + (xMax - xMin), dy1 = dy + (yMax - yMin);
  double x1 = ia * dx1 + ic * dy1 + ie, y1 = ib * dx1 + id * dy1 + iff;
  double w = x1 - x0, h = y1 - y0;
  if (printing) {
    // On paper a point has to cover HDPI / 72 device units; at 144 dpi both sides double.
    w *= state.getHDPI() / 72;
    h *= state.getHDPI() / 72;
    x1 = x0 + w;
    y1 = y0 + h;
  }
  // The height is negative when the CTM flips y, as in the usual page view, so the lower corner is
  // picked again and the sizes are taken as absolute values.
  xMinOut = std::min(x0, x1);
  yMinOut = std::min(y0, y1);
  xMaxOut = xMinOut + std::fabs(w);
  yMaxOut = yMinOut + std::fabs(h);
}
