// Point geometry of annotations: QuadPoints, Vertices, L and InkList, moved, scaled, read and replaced.

#include <algorithm>
#include <limits>
#include <utility>

#include "engine/annot/annotation/annot.h"
#include "engine/annot/media/link_rendition.h"
#include "engine/core/xref/xref.h"

namespace {

// Gap between the Rect of a redaction and the area it marks when it has no full quadrilateral. The
// setters add it and the getters subtract it, so both sides must use the same value or the area
// drifts with each read and write.
constexpr double kRedactionInset = 0.75;

// The pairs of a point array, up to the first pair holding a non-number.
std::vector<double> readPairs(const Object& array) {
  std::vector<double> points;
  // The bound drops an unpaired last element, so the result has an even number of values.
  for (int i = 0; i + 1 < array.arrayGetLength(); i += 2) {
    const Object x = array.arrayGet(i), y = array.arrayGet(i + 1);
    if (!x.isNum() || !y.isNum()) break;
    points.push_back(x.getNum());
    points.push_back(y.getNum());
  }
  return points;
}

// The points of the complete quadrilaterals, up to the first one holding a non-number.
std::vector<double> readQuads(const Object& array) {
  std::vector<double> points;
  // A trailing group of fewer than eight numbers is left out: an array of 20 yields two
  // quadrilaterals, 16 values.
  for (int q = 0; q + 8 <= array.arrayGetLength(); q += 8) {
    std::vector<double> quad;
    for (int i = 0; i < 8; ++i) {
      const Object n = array.arrayGet(q + i);
      // Returning here also discards the coordinates already gathered for this quadrilateral, so
      // callers see whole ones only.
      if (!n.isNum()) return points;
      quad.push_back(n.getNum());
    }
    points.insert(points.end(), quad.begin(), quad.end());
  }
  return points;
}

// Every element of a point array as a number, 0 for anything else.
std::vector<double> readNumbers(const Object& array) {
  // Putting 0 in place of a bad element, where readPairs stops, keeps every later coordinate at
  // its own index and the number of points unchanged.
  std::vector<double> points;
  for (int i = 0; i + 1 < array.arrayGetLength(); i += 2) {
    const Object x = array.arrayGet(i), y = array.arrayGet(i + 1);
    points.push_back(x.isNum() ? x.getNum() : 0);
    points.push_back(y.isNum() ? y.getNum() : 0);
  }
  return points;
}

// Coordinates are written back as reals, whatever number type the array held before.
Object realArray(RefResolver* xref, const std::vector<double>& values) {
  Object array = Object::array(xref);
  for (double v : values) array.arrayAdd(Object::real(v));
  return array;
}

// Bounding box grown point by point. The empty flag makes the first point set both corners;
// without it the initial zeros would pull the origin into each box.
struct Box {
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  bool empty = true;

  void add(double x, double y) {
    if (empty) {
      x1 = x2 = x;
      y1 = y2 = y;
      empty = false;
      return;
    }
    x1 = std::min(x1, x);
    x2 = std::max(x2, x);
    y1 = std::min(y1, y);
    y2 = std::max(y2, y);
  }
  void add(const std::vector<double>& points) {
    for (std::size_t i = 0; i + 1 < points.size(); i += 2) add(points[i], points[i + 1]);
  }
};

// Maps points from box onto the rectangle (x1, y1)-(x2, y2); a side of the box of length 0 keeps its scale 1.
struct BoxMapping {
  double sx, sy, bx, by, x1, y1;

  // With a box from 10 to 30 and a target from 100 to 140, sx is 2 and x = 20 maps to (20 - 10) *
  // 2 + 100 = 120. The scale of 1 for a flat side avoids a division by zero; all points on that
  // side then land on the target's lower edge.
  BoxMapping(const Box& box, double nx1, double ny1, double nx2, double ny2)
      : sx(box.x2 == box.x1 ? 1 : (nx2 - nx1) / (box.x2 - box.x1)),
        sy(box.y2 == box.y1 ? 1 : (ny2 - ny1) / (box.y2 - box.y1)),
        bx(box.x1),
        by(box.y1),
        x1(nx1),
        y1(ny1) {}
  void apply(std::vector<double>& points) const {
    for (std::size_t i = 0; i + 1 < points.size(); i += 2) {
      points[i] = (points[i] - bx) * sx + x1;
      points[i + 1] = (points[i + 1] - by) * sy + y1;
    }
  }
};

void translate(std::vector<double>& points, double dx, double dy) {
  for (std::size_t i = 0; i + 1 < points.size(); i += 2) {
    points[i] += dx;
    points[i + 1] += dy;
  }
}

}  // namespace

bool Annot::isTextMarkup() const {
  return isType("Highlight") || isType("Underline") || isType("Squiggly") || isType("StrikeOut");
}

// These kinds hold no point array that this code reads; their points are worked out from the Rect
// and rectMargins.
bool Annot::isRectKind() const {
  return isType("Square") || isType("Circle") || isType("FreeText") || isType("RectScrap");
}

bool Annot::isRedaction() const { return isType("Redact") || isType("Blind"); }

void Annot::writeRect(Dict& dict) const { dict.add("Rect", realArray(xref_, {xMin_, yMin_, xMax_, yMax_})); }

// Distances from the Rect to the drawn shape, in the order left, bottom, right, top: half the
// border width plus the matching RD entry. An unset width counts as 1, for FreeText as 0. A Square
// with width 2 and RD [3 3 3 3] gets 1 + 3 = 4 on each side. With needFourRD, an RD of another
// length is ignored; entries that are not numbers add nothing.
std::array<double, 4> Annot::rectMargins(const Dict& dict, bool needFourRD) const {
  const double width = borderStyle_.width > 0 ? borderStyle_.width : (isType("FreeText") ? 0 : 1);
  std::array<double, 4> m;
  m.fill(width / 2);
  const Object rd = dict.lookup("RD");
  if (rd.isArray() && (!needFourRD || rd.arrayGetLength() == 4)) {
    for (int i = 0; i < 4; ++i) {
      if (const Object n = rd.arrayGet(i); n.isNum()) m[static_cast<std::size_t>(i)] += n.getNum();
    }
  }
  return m;
}

// Room around the points of lines and ink when their Rect is derived: a width of 3 gives 6, no
// width gives 2.
double Annot::lineMargin() const { return borderStyle_.width > 0 ? 2 * borderStyle_.width : 2; }

int Annot::translatePoints(Dict& dict, double dx, double dy) {
  // The array is rebuilt from what readQuads accepts, so incomplete or non-numeric quadrilaterals
  // at its end are gone after a move.
  const auto moveQuads = [&](const Object& quadPoints) {
    std::vector<double> points = readQuads(quadPoints);
    translate(points, dx, dy);
    dict.add("QuadPoints", realArray(xref_, points));
  };
  if (isTextMarkup() || isType("Link") || isType("Screen")) {
    if (const Object q = dict.lookup("QuadPoints"); q.isArray()) moveQuads(q);
  } else if (isType("Polygon") || isType("PolyLine")) {
    if (const Object v = dict.lookup("Vertices"); v.isArray()) {
      std::vector<double> points = readPairs(v);
      translate(points, dx, dy);
      dict.add("Vertices", realArray(xref_, points));
    }
  } else if (isType("Line")) {
    if (const Object l = dict.lookup("L"); l.isArray() && l.arrayGetLength() == 4) {
      std::vector<double> points = readPairs(l);
      // readPairs stops at a non-number, so fewer than four values mean a damaged L. It is then
      // left as it is, while the Rect below still moves.
      if (points.size() == 4) {
        translate(points, dx, dy);
        dict.add("L", realArray(xref_, points));
      }
    }
  } else if (isType("Ink")) {
    if (const Object ink = dict.lookup("InkList"); ink.isArray()) {
      Object strokes = Object::array(xref_);
      for (int i = 0; i < ink.arrayGetLength(); ++i) {
        const Object stroke = ink.arrayGet(i);
        // Entries that are not arrays are left out of the new list, so later strokes may move to a
        // lower index.
        if (!stroke.isArray()) continue;
        std::vector<double> points = readPairs(stroke);
        translate(points, dx, dy);
        strokes.arrayAdd(realArray(xref_, points));
      }
      dict.add("InkList", std::move(strokes));
    }
  } else if (const Object q = dict.lookup("QuadPoints"); q.isArray() && q.arrayGetLength() >= 8) {
    // Redactions too: a Blind left behind would be put back where it was by the next regeneration.
    moveQuads(q);
  }
  // The Rect moves for every kind, also when no point array was found; for a Square or FreeText
  // without QuadPoints this is the whole move.
  xMin_ += dx;
  xMax_ += dx;
  yMin_ += dy;
  yMax_ += dy;
  writeRect(dict);
  return 1;
}

// The target is the rectangle that the points should fill, not the new Rect, which is derived from
// it by adding the margins of the kind. The corners may come in any order. Answers 0 for a kind
// with nothing to scale, for instance a Link without QuadPoints, which falls through to the last
// branch.
int Annot::scalePointsToRect(Dict& dict, double x1, double y1, double x2, double y2) {
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  const std::array<double, 4> saved = {xMin_, yMin_, xMax_, yMax_};
  const auto setBox = [&](const Box& box, double grow) {
    xMin_ = box.x1 - grow;
    yMin_ = box.y1 - grow;
    xMax_ = box.x2 + grow;
    yMax_ = box.y2 + grow;
  };
  // Maps the points onto the new rectangle and answers the box of the result.
  const auto scale = [&](std::vector<double>& points) {
    Box box;
    box.add(points);
    BoxMapping(box, x1, y1, x2, y2).apply(points);
    // The box is measured again because a flat shape does not fill the target: a horizontal line
    // scaled to y from 10 to 50 ends up at y = 10 with no height.
    Box result;
    result.add(points);
    return result;
  };
  const Object quads = dict.lookup("QuadPoints");
  const bool quadKind = isTextMarkup() || isType("Link") || isType("Screen");
  int result = 1;
  if ((quadKind && quads.isArray()) || (isRedaction() && quads.isArray() && quads.arrayGetLength() >= 8)) {
    std::vector<double> points = readQuads(quads);
    if (!points.empty()) setBox(scale(points), 0);
    dict.add("QuadPoints", realArray(xref_, points));
  } else if (isRedaction()) {
    // A redaction without a full quadrilateral is described by its Rect alone: a target from 100
    // to 200 gives a Rect from 99.25 to 200.75. The false marks the box as filled.
    setBox(Box{x1, y1, x2, y2, false}, kRedactionInset);
  } else if (isRectKind()) {
    // Adds the margins that getPoints takes off again, so the shape itself lands on the target:
    // with margins of 4, a target from 10 to 50 gives a Rect from 6 to 54.
    const std::array<double, 4> m = rectMargins(dict, false);
    xMin_ = x1 - m[0];
    yMin_ = y1 - m[1];
    xMax_ = x2 + m[2];
    yMax_ = y2 + m[3];
  } else if (isType("Polygon") || isType("PolyLine")) {
    if (const Object v = dict.lookup("Vertices"); v.isArray() && v.arrayGetLength() > 3) {
      std::vector<double> points = readPairs(v);
      if (points.size() >= 4) {
        setBox(scale(points), 0);
        dict.add("Vertices", realArray(xref_, points));
      }
      const double grow = lineMargin();
      setBox(Box{xMin_, yMin_, xMax_, yMax_, false}, grow);
    }
  } else if (isType("Line")) {
    if (const Object l = dict.lookup("L"); l.isArray() && l.arrayGetLength() == 4) {
      std::vector<double> points = readNumbers(l);
      // With a border width of 1 the margin is 2, so a line scaled to x from 0 to 100 gets a Rect
      // from -2 to 102.
      setBox(scale(points), lineMargin());
      dict.add("L", realArray(xref_, points));
    }
  } else if (isType("Ink")) {
    if (const Object ink = dict.lookup("InkList"); ink.isArray()) {
      std::vector<std::vector<double>> strokes;
      Box box;
      for (int i = 0; i < ink.arrayGetLength(); ++i) {
        if (const Object s = ink.arrayGet(i); s.isArray()) {
          strokes.push_back(readPairs(s));
          box.add(strokes.back());
        }
      }
      // One mapping from the common box serves all strokes and keeps their relative places.
      // Strokes at x 0 to 10 and 10 to 20, scaled to 0 to 40, become 0 to 20 and 20 to 40; a
      // mapping for each stroke would stretch both over the full width.
      const BoxMapping mapping(box, x1, y1, x2, y2);
      Object list = Object::array(xref_);
      Box result;
      for (std::vector<double>& stroke : strokes) {
        mapping.apply(stroke);
        result.add(stroke);
        list.arrayAdd(realArray(xref_, stroke));
      }
      dict.add("InkList", std::move(list));
      // Without any point the result is still the initial zero box, which would move the Rect to
      // the origin.
      if (!result.empty) setBox(result, lineMargin());
    }
  } else {
    result = 0;
  }
  // The dictionary entry is rewritten only when a coordinate really changed.
  if (saved != std::array<double, 4>{xMin_, yMin_, xMax_, yMax_}) writeRect(dict);
  return result;
}

// Points of all subtitles of a Screen's rendition in one flat x, y list. Without a value the
// callers go on to the annotation's own point array; getPointsBBox and getPoints both ask here
// first.
std::optional<std::vector<double>> Annot::subtitlePoints() {
  if (!isType("Screen")) return std::nullopt;
  LinkAction* action = getAdditionalAction();
  // The check of the kind is what makes the static_cast below valid, so it has to come first.
  if (!action || action->getKind() != LinkActionKind::Rendition) return std::nullopt;
  auto* rendition = static_cast<LinkRendition*>(action);
  if (rendition->getNumSubtitles() == 0) return std::nullopt;
  std::vector<double> points;
  for (int i = 0; i < rendition->getNumSubtitles(); ++i) {
    for (const DPoint& p : rendition->getSubtitle(i)->points) {
      points.push_back(p.x);
      points.push_back(p.y);
    }
  }
  return points;
}

// Box around the points themselves, without the margins that the Rect includes. On 0 the four
// outputs are left untouched.
int Annot::getPointsBBox(const Dict& dict, double& x1, double& y1, double& x2, double& y2) {
  std::vector<double> points;
  if (std::optional<std::vector<double>> subtitles = subtitlePoints()) {
    points = std::move(*subtitles);
  } else if (isType("Ink")) {
    const Object ink = dict.lookup("InkList");
    for (int i = 0; i < ink.arrayGetLength(); ++i) {
      const Object stroke = ink.arrayGet(i);
      for (int j = 0; j < stroke.arrayGetLength(); ++j) {
        // Elements that are not numbers are skipped, so the pairs are taken from what is left.
        if (const Object n = stroke.arrayGet(j); n.isNum()) points.push_back(n.getNum());
      }
    }
  } else if (isRectKind()) {
    // Here RD counts only with exactly four entries, whereas getPoints and the setters also take
    // one of another length.
    const std::array<double, 4> m = rectMargins(dict, true);
    points = {xMin_ + m[0], yMin_ + m[1], xMax_ - m[2], yMax_ - m[3]};
  } else {
    const char* key = nullptr;
    if (isTextMarkup() || isType("Link") || isType("Screen") || isRedaction()) key = "QuadPoints";
    if (isType("Line")) key = "L";
    if (isType("PolyLine") || isType("Polygon")) key = "Vertices";
    if (!key) return 0;
    const Object array = dict.lookup(key);
    // Undoes the inset added by the setters: a Rect from 99.25 to 200.75 gives back 100 to 200.
    if (isRedaction() && array.arrayGetLength() < 8) {
      points = {xMin_ + kRedactionInset, yMin_ + kRedactionInset, xMax_ - kRedactionInset, yMax_ - kRedactionInset};
    } else if (array.arrayGetLength() >= 2) {
      for (int j = 0; j < array.arrayGetLength(); ++j) {
        if (const Object n = array.arrayGet(j); n.isNum()) points.push_back(n.getNum());
      }
    }
  }
  Box box;
  box.add(points);
  if (box.empty) return 0;
  x1 = box.x1;
  y1 = box.y1;
  x2 = box.x2;
  y2 = box.y2;
  return 1;
}

// Number of separate point lists: one per InkList entry for Ink, so three entries answer 3 and
// match the indices 0 to 2 of getPoints. A Link or Screen counts only when it has at least one
// full quadrilateral.
int Annot::getPointListCount(const Dict& dict) const {
  if (isType("Ink")) {
    const Object ink = dict.lookup("InkList");
    return ink.isArray() ? ink.arrayGetLength() : 0;
  }
  if (isTextMarkup() || isType("Line") || isType("PolyLine") || isType("Polygon") || isType("Square") ||
      isType("Circle") || isType("RectScrap") || isRedaction()) {
    return 1;
  }
  if (isType("Link") || isType("Screen")) return dict.lookup("QuadPoints").arrayGetLength() >= 8 ? 1 : 0;
  return 0;
}

// Appends to out, leaving its earlier content in place, and returns the number of points, not of
// coordinates. With out null it only counts. The index matters for Ink alone.
int Annot::getPoints(const Dict& dict, int index, std::vector<double>* out) {
  std::vector<double> points;
  if (std::optional<std::vector<double>> subtitles = subtitlePoints()) {
    points = std::move(*subtitles);
  } else if (isType("Ink")) {
    const Object ink = dict.lookup("InkList");
    // The length test must come first: for an empty list the upper bound would be -1, and
    // std::clamp is undefined when it lies below the lower one. With three strokes an index of 7
    // reads the last one.
    if (ink.arrayGetLength() > 0) points = readNumbers(ink.arrayGet(std::clamp(index, 0, ink.arrayGetLength() - 1)));
  } else if (isRectKind()) {
    const std::array<double, 4> m = rectMargins(dict, false);
    // Two opposite corners stand for the whole shape, which is also the form setPoints expects for
    // these kinds.
    points = {xMin_ + m[0], yMin_ + m[1], xMax_ - m[2], yMax_ - m[3]};
  } else if (isRedaction()) {
    const Object q = dict.lookup("QuadPoints");
    if (q.arrayGetLength() >= 8) {
      points = readNumbers(q);
    } else {
      points = {xMin_ + kRedactionInset, yMin_ + kRedactionInset, xMax_ - kRedactionInset, yMax_ - kRedactionInset};
    }
  } else {
    const char* key = nullptr;
    if (isTextMarkup() || isType("Link") || isType("Screen")) key = "QuadPoints";
    if (isType("Line")) key = "L";
    if (isType("PolyLine") || isType("Polygon")) key = "Vertices";
    if (!key) return 0;
    if (const Object array = dict.lookup(key); array.arrayGetLength() >= 2) points = readNumbers(array);
  }
  if (out) out->insert(out->end(), points.begin(), points.end());
  return static_cast<int>(points.size() / 2);
}

// Stores points in the form getPoints returns. Kinds with a point array get only that array and
// keep their Rect; the other branches go through setRect. Answers 0, with nothing changed, when
// the kind or the number of points does not fit.
int Annot::setPoints(Dict& dict, const std::vector<double>& points, bool replace) {
  // Integer division drops an unpaired last value: five values count as two points, and four
  // coordinates are kept.
  const std::size_t count = points.size() / 2;
  std::vector<double> coords(points.begin(), points.begin() + static_cast<std::ptrdiff_t>(count * 2));
  if (isType("Ink")) {
    const Object ink = dict.lookup("InkList");
    Object list = Object::array(xref_);
    // Without replace the existing strokes stay and the new one goes last; with it the new stroke
    // is the only one left.
    if (!replace && ink.isArray()) {
      for (int i = 0; i < ink.arrayGetLength(); ++i) list.arrayAdd(ink.arrayGetNF(i));
    }
    list.arrayAdd(realArray(xref_, coords));
    dict.add("InkList", std::move(list));
    return 1;
  }
  if (isTextMarkup() || isType("Link") || isType("Screen")) {
    dict.add("QuadPoints", realArray(xref_, coords));
    return 1;
  }
  if (isType("Line")) {
    dict.add("L", realArray(xref_, coords));
    return 1;
  }
  if (isType("PolyLine") || isType("Polygon")) {
    dict.add("Vertices", realArray(xref_, coords));
    return 1;
  }
  if (isRectKind() && count >= 2) {
    const std::array<double, 4> m = rectMargins(dict, false);
    // The two corners may be any opposite pair, so they are ordered first; otherwise the margins
    // would be added on the wrong sides. Points after the second are ignored.
    const double ix1 = std::min(coords[0], coords[2]), ix2 = std::max(coords[0], coords[2]);
    const double iy1 = std::min(coords[1], coords[3]), iy2 = std::max(coords[1], coords[3]);
    return setRect(dict, ix1 - m[0], iy1 - m[1], ix2 + m[2], iy2 + m[3]);
  }
  if (isRedaction()) {
    // Four or more points are stored as QuadPoints. Two or three are read as opposite corners of a
    // box: (100, 100) and (200, 150) give a Rect from (99.25, 99.25) to (200.75, 150.75).
    if (count >= 4) {
      dict.add("QuadPoints", realArray(xref_, coords));
      return 1;
    }
    if (count < 2) return 0;
    const double bx1 = std::min(coords[0], coords[2]), bx2 = std::max(coords[0], coords[2]);
    const double by1 = std::min(coords[1], coords[3]), by2 = std::max(coords[1], coords[3]);
    return setRect(dict, bx1 - kRedactionInset, by1 - kRedactionInset, bx2 + kRedactionInset, by2 + kRedactionInset);
  }
  return 0;
}

// Orders the corners before storing them, since the margin arithmetic elsewhere takes xMin_ and
// yMin_ as the lower sides. The members and the dictionary's Rect are updated together and must
// stay equal.
int Annot::setRect(Dict& dict, double x1, double y1, double x2, double y2) {
  xMin_ = std::min(x1, x2);
  xMax_ = std::max(x1, x2);
  yMin_ = std::min(y1, y2);
  yMax_ = std::max(y1, y2);
  writeRect(dict);
  return 1;
}
