#include "engine/annot/link/link.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/annot/action/entry_values.h"
#include "engine/annot/action/link_actions.h"
#include "engine/annot/media/link_media.h"
#include "engine/annot/media/link_rendition.h"
#include "engine/annot/media/multimedia_file.h"
#include "engine/annot/media/rich_media.h"
#include "engine/core/base/error.h"

namespace {

// Twice the signed area of the triangle a b c.
double cross(double ax, double ay, double bx, double by, double cx, double cy) {
  return (bx - ax) * (cy - ay) - (by - ay) * (cx - ax);
}

// Below this, twice a triangle's area counts as none.
constexpr double kFlat = 1e-9;

// Whether the triangle of corners i, j, k of the quadrilateral has an area.
bool hasArea(const Link::Quad& q, int i, int j, int k) {
  return std::abs(cross(q[2 * i], q[2 * i + 1], q[2 * j], q[2 * j + 1], q[2 * k], q[2 * k + 1])) > kFlat;
}

// Whether (x, y) lies in the triangle or on its edges.
bool inTriangle(const Link::Quad& q, int i, int j, int k, double x, double y) {
  const double d1 = cross(q[2 * i], q[2 * i + 1], q[2 * j], q[2 * j + 1], x, y);
  const double d2 = cross(q[2 * j], q[2 * j + 1], q[2 * k], q[2 * k + 1], x, y);
  const double d3 = cross(q[2 * k], q[2 * k + 1], q[2 * i], q[2 * i + 1], x, y);
  const bool negative = d1 < -kFlat || d2 < -kFlat || d3 < -kFlat;
  const bool positive = d1 > kFlat || d2 > kFlat || d3 > kFlat;
  return !(negative && positive);
}

// The convex hull of four points is the union of the triangles of any three of them, whatever order the file gives
// the corners in.
constexpr int kTriangles[4][3] = {{0, 1, 2}, {0, 1, 3}, {0, 2, 3}, {1, 2, 3}};

bool isDegenerate(const Link::Quad& q) {
  for (const auto& t : kTriangles) {
    if (hasArea(q, t[0], t[1], t[2])) return false;
  }
  return true;
}

bool inHull(const Link::Quad& q, double x, double y) {
  for (const auto& t : kTriangles) {
    if (hasArea(q, t[0], t[1], t[2]) && inTriangle(q, t[0], t[1], t[2], x, y)) return true;
  }
  return false;
}

// Screen quadrilaterals are kept as P2 P3 P1 P0 of the file's P0 P1 P2 P3.
Link::Quad screenOrder(const std::array<DPoint, 4>& p) {
  return {p[2].x, p[2].y, p[3].x, p[3].y, p[1].x, p[1].y, p[0].x, p[0].y};
}

std::unique_ptr<LinkAction> fileAttachmentOf(const Dict& annot) {
  const Object spec = annot.lookup("FS");
  if (!spec.isDict()) return nullptr;
  auto file = std::make_unique<MultimediaFile>(std::nullopt, spec, annot.lookupNF("FS"));
  if (!file->isOk() || !file->hasEmbeddedStream()) return nullptr;
  return std::make_unique<LinkFileAttachment>(std::move(file));
}

}  // namespace

Link::Link(const Dict& annot, int pageNum, Ref annotRef) : annotRef_(annotRef) {
  if (!readRect(annot)) return;
  const Object subtype = annot.lookup("Subtype");
  if (subtype.isName("Link")) {
    parseLink(annot, annotRef);
  } else if (subtype.isName("RichMedia")) {
    if (const Object content = annot.lookup("RichMediaContent"); content.isDict()) {
      action_ = parseRichMediaContent(content, annotRef);
    }
  } else if (subtype.isName("Movie")) {
    const Object movie = annot.lookup("Movie");
    const Object activation = annot.lookup("A");
    if (movie.isDict() && (!activation.isBool() || activation.getBool())) {
      action_ = parseMovieAction(movie, annotRef, std::nullopt);
    }
  } else if (subtype.isName("Sound")) {
    if (const Object sound = annot.lookup("Sound"); sound.isStream()) {
      action_ = parseSoundAction(sound, annot.lookupNF("Sound"), annotRef);
    }
  } else if (subtype.isName("Screen")) {
    parseScreen(annot, pageNum, annotRef);
  } else if (subtype.isName("FileAttachment")) {
    action_ = fileAttachmentOf(annot);
  }
  // Actions the system cannot run make no link.
  if (action_ && (action_->getKind() == LinkActionKind::Unknown || !action_->isOk())) action_.reset();
  if (!action_) quads_.clear();
}

bool Link::readRect(const Dict& annot) {
  const Object rect = annot.lookup("Rect");
  if (!rect.isArray()) {
    error(errSyntaxError, -1, "Annotation rectangle is wrong type");
    return false;
  }
  double v[4];
  for (int i = 0; i < 4; ++i) {
    const Object n = rect.arrayGet(i);
    if (!n.isNum()) {
      error(errSyntaxError, -1, "Bad annotation rectangle");
      return false;
    }
    v[i] = n.getNum();
  }
  x1_ = std::min(v[0], v[2]);
  x2_ = std::max(v[0], v[2]);
  y1_ = std::min(v[1], v[3]);
  y2_ = std::max(v[1], v[3]);
  return true;
}

void Link::parseLink(const Dict& annot, Ref annotRef) {
  const Object action = annot.lookup("A");
  if (action.isNull()) {
    if (const Object dest = annot.lookup("Dest"); !dest.isNull()) action_ = makeLinkGoTo(dest);
  } else {
    action_ = LinkAction::parseAction(action, annot.lookupNF("A"), annotRef, 0);
  }
  readLinkQuads(annot.lookup("QuadPoints"));
}

// A link's quadrilaterals are cut to its rectangle.
void Link::readLinkQuads(const Object& quadPoints) {
  if (quadPoints.arrayGetLength() < 8) return;
  const int count = quadPoints.arrayGetLength() / 8;
  quads_.resize(static_cast<std::size_t>(count));
  for (int i = 0; i < count * 8; ++i) {
    const Object n = quadPoints.arrayGet(i);
    const bool isX = i % 2 == 0;
    double value = isX ? x1_ : y1_;
    if (n.isNum()) value = isX ? std::clamp(n.getNum(), x1_, x2_) : std::clamp(n.getNum(), y1_, y2_);
    quads_[static_cast<std::size_t>(i / 8)][static_cast<std::size_t>(i % 8)] = value;
  }
}

void Link::parseScreen(const Dict& annot, int pageNum, Ref annotRef) {
  if (const Object action = annot.lookup("A"); action.isDict()) {
    action_ = LinkAction::parseAction(action, annot.lookupNF("A"), annotRef, 0);
  }
  if (const Object additional = annot.lookup("AA"); additional.isDict()) {
    for (const char* trigger : {"U", "D"}) {
      if (action_) break;
      if (const Object a = additional.dictLookup(trigger); a.isDict()) {
        action_ = LinkAction::parseAction(a, additional.dictLookupNF(trigger), annotRef, 0);
      }
    }
  }
  auto* rendition = action_ && action_->isOk() && action_->getKind() == LinkActionKind::Rendition
                        ? static_cast<LinkRendition*>(action_.get())
                        : nullptr;
  if (!rendition || rendition->getNumSubtitles() == 0) {
    readScreenQuads(annot.lookup("QuadPoints"));
    return;
  }
  // A rendition with subtitles is hit where its subtitles are shown.
  for (int i = 0; i < rendition->getNumSubtitles(); ++i) {
    MediaSubtitleInfo& subtitle = *rendition->getSubtitle(i);
    subtitle.page = pageNum;
    for (std::size_t p = 0; p + 4 <= subtitle.points.size(); p += 4) {
      const std::array<DPoint, 4> corners = {subtitle.points[p], subtitle.points[p + 1], subtitle.points[p + 2],
                                             subtitle.points[p + 3]};
      quads_.push_back(screenOrder(corners));
    }
  }
}

// A number missing from a screen quadrilateral is taken from the one before it.
void Link::readScreenQuads(const Object& quadPoints) {
  if (quadPoints.arrayGetLength() < 8) return;
  const int count = quadPoints.arrayGetLength() / 8;
  std::array<double, 8> previous{};
  for (int q = 0; q < count; ++q) {
    for (int i = 0; i < 8; ++i) {
      const Object n = quadPoints.arrayGet(q * 8 + i);
      if (n.isNum()) previous[static_cast<std::size_t>(i)] = n.getNum();
    }
    std::array<DPoint, 4> corners;
    for (int c = 0; c < 4; ++c) corners[static_cast<std::size_t>(c)] = {previous[2 * c], previous[2 * c + 1]};
    quads_.push_back(screenOrder(corners));
  }
}

bool Link::inRect(double x, double y) const {
  if (x < x1_ || x > x2_ || y < y1_ || y > y2_) return false;
  return inQuads(x, y);
}

// A quadrilateral is hit anywhere in the convex hull of its corners. When every quadrilateral is flat, the link is
// hit in its whole rectangle.
bool Link::inQuads(double x, double y) const {
  bool anyArea = false;
  for (const Quad& q : quads_) {
    if (isDegenerate(q)) continue;
    anyArea = true;
    if (inHull(q, x, y)) return true;
  }
  return !anyArea;
}
