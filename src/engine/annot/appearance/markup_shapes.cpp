/*
 * Turns the geometry stored in markup and link annotations into path operators in the job's
 * content stream. Colours and line style are written before a path is begun, since PDF allows no
 * such operators between a path's construction and its painting. Where the extent follows from the
 * points, the content's rectangle is set to their bounds first and only then widened, for bulging
 * highlight ends or for the stroke's width. Coordinates are written as stored, so bounds and path
 * share one space. Input too short to form a shape leaves no visible mark.
 */
#include <algorithm>
#include <array>
#include <cmath>

#include "engine/annot/appearance/annot_icons.h"
#include "engine/annot/appearance/appearance_job.h"

namespace {

struct Point {
  double x, y;
};

Point operator+(Point a, Point b) { return {a.x + b.x, a.y + b.y}; }
Point operator-(Point a, Point b) { return {a.x - b.x, a.y - b.y}; }
Point operator*(double s, Point p) { return {s * p.x, s * p.y}; }

// Quadrilaterals of QuadPoints: upper left, upper right, lower left, lower right, as stored files order them.
struct Quad {
  Point p1, p2, p3, p4;
};

// An incomplete group at the end is dropped: 20 numbers give two quadrilaterals and the last four
// are ignored.
std::vector<Quad> readQuads(const AppearanceJob& job) {
  const std::vector<double> v = readNumbers(job.lookup("QuadPoints"));
  std::vector<Quad> quads;
  for (std::size_t i = 0; i + 8 <= v.size(); i += 8) {
    quads.push_back({{v[i], v[i + 1]}, {v[i + 2], v[i + 3]}, {v[i + 4], v[i + 5]}, {v[i + 6], v[i + 7]}});
  }
  return quads;
}

// An odd last number is dropped, so five numbers give two points.
std::vector<Point> readPoints(const Object& array) {
  const std::vector<double> v = readNumbers(array);
  std::vector<Point> points;
  for (std::size_t i = 0; i + 2 <= v.size(); i += 2) points.push_back({v[i], v[i + 1]});
  return points;
}

// Tells the caller which painting operator fits the colours written; with both false there is
// nothing to paint with.
struct ShapePaints {
  bool fill, stroke;
};

// Sets the interior colour (IC) as the fill and the colour (C) with the border style as the stroke, for those the
// annotation has.
ShapePaints writeShapePaints(AppearanceJob& job) {
  AppearanceContent& c = job.content;
  ShapePaints paints{false, false};
  if (job.hasItems("IC")) {
    c.writeColor(true, job.lookup("IC"), 0);
    paints.fill = true;
  }
  // C is tested for presence only; the colour written is the one the job already holds.
  if (job.hasItems("C")) {
    appendBorderStyle(job.border, c.text());
    c.put("{0:.2f} {1:.2f} {2:.2f} RG\n", job.r, job.g, job.b);
    paints.stroke = true;
  }
  return paints;
}

// Needs at least one point, since the first one starts the box; callers check for empty input
// beforehand.
AppearanceRect boundsOf(std::span<const Point> points) {
  AppearanceRect box{points[0].x, points[0].y, points[0].x, points[0].y};
  for (const Point& p : points) {
    box.xMin = std::min(box.xMin, p.x);
    box.yMin = std::min(box.yMin, p.y);
    box.xMax = std::max(box.xMax, p.x);
    box.yMax = std::max(box.yMax, p.y);
  }
  return box;
}

// Works on the rectangle as it stands, so it belongs after setRect, which would replace the
// margin.
void grow(AppearanceJob& job, double by) {
  AppearanceRect rect = job.content.rect();
  job.content.setRect({rect.xMin - by, rect.yMin - by, rect.xMax + by, rect.yMax + by});
}

// The distance of p from the line through a and b.
double distanceFromLine(Point p, Point a, Point b) {
  const Point d = b - a;
  const double length = std::hypot(d.x, d.y);
  // Two equal points define no line; the distance to that point is used and the division by zero
  // avoided.
  if (length == 0) return std::hypot(p.x - a.x, p.y - a.y);
  // The cross product is base times height. For a = (0, 0), b = (10, 0) and p = (3, -4) it is -40,
  // and 40 / 10 gives 4.
  return std::fabs(d.x * (p.y - a.y) - d.y * (p.x - a.x)) / length;
}

// Counter-clockwise about the origin, with the angle in radians.
Point rotate(Point p, double angle) {
  return {std::cos(angle) * p.x - std::sin(angle) * p.y, std::sin(angle) * p.x + std::cos(angle) * p.y};
}

// The most zigzag steps one quadrilateral draws; a longer baseline is drawn with longer steps.
constexpr int kMaxSquiggleSteps = 2000;

// Draws a zigzag along the bottom edge, from p3 towards p4; h is the quadrilateral's height, from
// which stroke width and step are scaled.
void drawSquiggle(AppearanceJob& job, const Quad& q, double h) {
  AppearanceContent& content = job.content;
  const Point d = q.p4 - q.p3;
  const double length = std::hypot(d.x, d.y);
  // A quadrilateral of no height or no length has no baseline to follow.
  if (!(h > 0) || !(length > 0) || !std::isfinite(h) || !std::isfinite(length)) return;
  content.put("{0:.2f} {1:.2f} {2:.2f} RG\n", job.r, job.g, job.b);
  // A height of 12 gives a stroke width of about 0.25.
  content.put("{0:.2f} w\n", 0.0634375 * h / 3);
  // Round joins and caps keep the sharp turns of the zigzag from growing spikes.
  content.put("1 j 1 J\n");
  // The step is a fraction of the baseline. With h = 12 and length = 200 it is 1.5225 / 200, about
  // 0.0076, or 132 steps in all. The lower bound takes over once the baseline is longer than
  // 253.75 times the height.
  const double step = std::max(0.126875 * h / length, 1.0 / kMaxSquiggleSteps);
  // The two factors differ by 0.126875, the same share of the height as one step takes along the
  // baseline, so on an upright quadrilateral the strokes run at 45 degrees while the step limit is
  // not in force.
  const Point lower = q.p3 + 0.00484375 * (q.p1 - q.p3);
  const Point upper = q.p3 + 0.13171875 * (q.p1 - q.p3);
  content.put("{0:.3f} {1:.3f} m\n", lower.x, lower.y);
  // Each pass draws one stroke up and one down, so the zigzag ends on the lower line and may run a
  // little past the end: the 132 steps above stop at t = 1.005.
  for (double t = 0; t < 1;) {
    t += step;
    const Point a = upper + t * d;
    content.put("{0:.3f} {1:.3f} l\n", a.x, a.y);
    t += step;
    const Point b = lower + t * d;
    content.put("{0:.3f} {1:.3f} l\n", b.x, b.y);
  }
  content.put("S\n");
}

void drawHighlight(AppearanceJob& job, const Quad& q) {
  AppearanceContent& c = job.content;
  c.put("{0:.3f} {1:.3f} {2:.3f} rg\n", job.r, job.g, job.b);
  const Object subject = job.lookup("Subj");
  const bool flat = job.request.toggleLayer || (subject.isString() && subject.getString() == "TEST.TOGGLELAYER");
  if (flat) {
    // The corners are stored row by row, so the path takes p1, p3, p4, p2 to go round the edge
    // without crossing itself.
    c.put("{0:.3f} {1:.3f} m\n", q.p1.x, q.p1.y);
    c.put("{0:.3f} {1:.3f} l\n", q.p3.x, q.p3.y);
    c.put("{0:.3f} {1:.3f} l\n", q.p4.x, q.p4.y);
    c.put("{0:.3f} {1:.3f} l\n", q.p2.x, q.p2.y);
    c.put("f\n");
    return;
  }
  // Rounded ends: each side bulges outwards by a third of its length.
  const Point left = q.p3 - q.p1, right = q.p2 - q.p4;
  // The left side is followed downwards and the right side upwards, so the same negative offset
  // across the side points outwards at both ends.
  const double a = std::hypot(left.x, left.y), angleA = std::atan2(left.y, left.x);
  const double b = std::hypot(right.x, right.y), angleB = std::atan2(right.y, right.x);
  // For a left side from (0, 30) down to (0, 0), a is 30 and the angle -90 degrees, which puts the
  // control points at (-7.07, 22.93) and (-7.07, 7.07).
  const Point c1 = q.p1 + rotate({0.2357 * a, -0.2357 * a}, angleA);
  const Point c2 = q.p1 + rotate({0.7643 * a, -0.2357 * a}, angleA);
  const Point c3 = q.p4 + rotate({0.2357 * b, -0.2357 * b}, angleB);
  const Point c4 = q.p4 + rotate({0.7643 * b, -0.2357 * b}, angleB);
  // A Bézier curve stays within the hull of its control points, so covering these covers the
  // bulge. The rectangle must already hold the corners, as drawTextMarkup sees to.
  for (const Point& p : {c1, c2, c3, c4}) c.extendRect(p.x, p.y);
  c.put("{0:.3f} {1:.3f} m\n", q.p1.x, q.p1.y);
  c.put("{0:.3f} {1:.3f} {2:.3f} {3:.3f} {4:.3f} {5:.3f} c\n", c1.x, c1.y, c2.x, c2.y, q.p3.x, q.p3.y);
  c.put("{0:.3f} {1:.3f} l\n", q.p4.x, q.p4.y);
  c.put("{0:.3f} {1:.3f} {2:.3f} {3:.3f} {4:.3f} {5:.3f} c\n", c3.x, c3.y, c4.x, c4.y, q.p2.x, q.p2.y);
  c.put("f\n");
}

}  // namespace

// Any subtype other than Highlight, Squiggly and Underline is drawn as a line through the middle.
// Without a complete quadrilateral neither content nor rectangle changes.
void drawTextMarkup(AppearanceJob& job, std::string_view subtype) {
  const std::vector<Quad> quads = readQuads(job);
  if (quads.empty()) return;
  std::vector<Point> corners;
  for (const Quad& q : quads) corners.insert(corners.end(), {q.p1, q.p2, q.p3, q.p4});
  // Set once for all quadrilaterals before any is drawn; setting it later would discard what
  // drawHighlight adds.
  job.content.setRect(boundsOf(corners));
  AppearanceContent& c = job.content;
  for (const Quad& q : quads) {
    // Measured square to the top edge, so the height is right for slanted text too.
    const double h = distanceFromLine(q.p3, q.p1, q.p2);
    if (subtype == "Highlight") {
      drawHighlight(job, q);
    } else if (subtype == "Squiggly") {
      drawSquiggle(job, q, h);
    } else {
      c.put("{0:.2f} {1:.2f} {2:.2f} RG\n", job.r, job.g, job.b);
      c.put("{0:.2f} w\n", 0.0634375 * h);
      const bool under = subtype == "Underline";
      // An underline runs a tenth of the way up the sides, a strike joins their middles. For sides
      // from y = 100 to 112 that is 101.2 and 106.
      const Point from = under ? q.p3 + 0.1 * (q.p1 - q.p3) : 0.5 * (q.p1 + q.p3);
      const Point to = under ? q.p4 + 0.1 * (q.p2 - q.p4) : 0.5 * (q.p2 + q.p4);
      c.put("{0:.3f} {1:.3f} m\n", from.x, from.y);
      c.put("{0:.3f} {1:.3f} l\n", to.x, to.y);
      c.put("S\n");
    }
  }
}

void drawInk(AppearanceJob& job) {
  AppearanceContent& c = job.content;
  appendBorderStyle(job.border, c.text());
  c.put("{0:.2f} {1:.2f} {2:.2f} RG\n", job.r, job.g, job.b);
  const Object list = job.lookup("InkList");
  std::vector<std::vector<Point>> strokes;
  for (int i = 0; i < list.arrayGetLength(); ++i) {
    std::vector<Point> stroke = readPoints(list.arrayGet(i));
    // Empty strokes are dropped here, because the loop below reads the first point of each.
    if (!stroke.empty()) strokes.push_back(std::move(stroke));
  }
  // Without the request flag the annotation keeps its rectangle, and the margin at the end is left
  // out as well.
  if (job.request.recomputeRect && !strokes.empty()) {
    std::vector<Point> all;
    for (const auto& s : strokes) all.insert(all.end(), s.begin(), s.end());
    c.setRect(boundsOf(all));
  }
  c.put("1 j 1 J ");
  for (const auto& stroke : strokes) {
    c.put("{0:.1f} {1:.1f} m\n", stroke[0].x, stroke[0].y);
    // The point the curve has reached so far, which is where the next segment starts.
    Point middle0 = stroke[0];
    for (std::size_t i = 1; i < stroke.size(); ++i) {
      const Point prev = stroke[i - 1], cur = stroke[i];
      // The last point is reached by a straight line, since the curves end at the middle of a
      // segment. A stroke of two points is therefore one line.
      if (i + 1 == stroke.size()) {
        c.put("{0:.1f} {1:.1f} l\n", cur.x, cur.y);
      } else if (stroke.size() >= 3) {
        // Smooth through the middles of the segments, with the points as the pull.
        const Point middle = 0.5 * (prev + cur);
        // This is the cubic form of a quadratic curve with prev as its control point. For (0, 0),
        // (6, 6), (12, 0), (18, 6) the second curve starts at (3, 3), has controls (5, 5) and (7,
        // 5) and ends at (9, 3).
        const Point c1 = (1.0 / 3) * (2.0 * prev + middle0), c2 = (1.0 / 3) * (2.0 * prev + middle);
        c.put("{0:.1f} {1:.1f} {2:.1f} {3:.1f} {4:.1f} {5:.1f} c\n", c1.x, c1.y, c2.x, c2.y, middle.x, middle.y);
        middle0 = middle;
      }
    }
  }
  // One operator paints all strokes, which were gathered as subpaths of a single path.
  c.put("S\n");
  if (job.request.recomputeRect) grow(job, 2 * job.bw);
}

void drawPolygon(AppearanceJob& job, bool closed) {
  AppearanceContent& c = job.content;
  const auto [fill, stroke] = writeShapePaints(job);
  // An open line has no inside, so an interior colour alone does not draw it; the colour still
  // matters for its endings below.
  if (!stroke && !(closed && fill)) return;
  const Object vertices = job.lookup("Vertices");
  // Colours may already be in the content at this point; without a path they paint nothing.
  if (readNumbers(vertices).size() < 4) return;
  const std::vector<Point> points = readPoints(vertices);
  if (points.size() < 2) return;
  c.setRect(boundsOf(points));
  for (std::size_t i = 0; i < points.size(); ++i) {
    c.put(i == 0 ? "{0:.3f} {1:.3f} m\n" : "{0:.3f} {1:.3f} l\n", points[i].x, points[i].y);
  }
  if (closed) {
    // An interior colour without a border colour fills only, as squares and circles do.
    c.put(fill && stroke ? "b\n" : fill ? "f\n" : "s\n");
  } else {
    c.put("S\n");
    const Object ends = job.lookup("LE");
    // Both entries have to be names, otherwise neither end is decorated.
    if (ends.arrayGetLength() == 2 && ends.arrayGet(0).isName() && ends.arrayGet(1).isName()) {
      const Point a = points[0], a2 = points[1];
      const Point z = points.back(), z2 = points[points.size() - 2];
      // Each ending gets its own vertex followed by the neighbouring one, so the pair for the far
      // end runs backwards into the line.
      c.drawLineEnding(a.x, a.y, a2.x, a2.y, fill, job.bw, ends.arrayGet(0).getName());
      c.drawLineEnding(z.x, z.y, z2.x, z2.y, fill, job.bw, ends.arrayGet(1).getName());
    }
  }
  grow(job, 2 * job.bw);
}

// Without a colour nothing at all is written. An L array that is not exactly four numbers leaves
// only colour and style, and the rectangle stays as it was.
void drawLine(AppearanceJob& job) {
  AppearanceContent& c = job.content;
  if (!job.hasItems("C")) return;
  appendBorderStyle(job.border, c.text());
  c.put("{0:.2f} {1:.2f} {2:.2f} RG\n", job.r, job.g, job.b);
  const Object l = job.lookup("L");
  const std::vector<double> v = readNumbers(l);
  if (l.arrayGetLength() != 4 || v.size() != 4) return;
  double x1 = v[0], y1 = v[1], x2 = v[2], y2 = v[3];
  const Point ends[2] = {{x1, y1}, {x2, y2}};
  c.setRect(boundsOf(ends));
  const Object le = job.lookup("LE");
  if (le.arrayGetLength() != 2) {
    c.put("{0:.3f} {1:.3f} m\n", x1, y1);
    c.put("{0:.3f} {1:.3f} l\n", x2, y2);
    c.put("S\n");
  } else {
    bool fill = false;
    if (job.hasItems("IC")) {
      c.writeColor(true, job.lookup("IC"), 0);
      fill = true;
    }
    // A line of zero width still needs a measure for its endings, so 1 stands in.
    const double w = job.border.width > 0 ? job.border.width : 1;
    const Object first = le.arrayGet(0), second = le.arrayGet(1);
    const std::string_view start = first.isName() ? std::string_view(first.getName()) : std::string_view();
    const std::string_view end = second.isName() ? std::string_view(second.getName()) : std::string_view();
    auto solid = [](std::string_view name) {
      return name == "Square" || name == "Circle" || name == "Diamond" || name == "ClosedArrow";
    };
    const double length = std::hypot(x2 - x1, y2 - y1);
    // Equal end points have no direction; zeros here avoid the division and leave the ends where
    // they are.
    const double cosine = length > 0 ? (x2 - x1) / length : 0, sine = length > 0 ? (y2 - y1) / length : 0;
    const double dx = x2 - x1, dy = y2 - y1;
    // A filled ending would otherwise have the line's butt show through its point.
    if (solid(start)) {
      if (dx > 0) x1 += w * cosine;
      if (dy > 0) y1 += w * sine;
    }
    if (solid(end)) {
      if (dx > 0) x2 -= w * cosine;
      if (dy > 0) y2 -= w * sine;
    }
    c.put("{0:.3f} {1:.3f} m\n", x1, y1);
    c.put("{0:.3f} {1:.3f} l\n", x2, y2);
    c.put("S\n");
    c.drawLineEnding(x1, y1, x2, y2, fill, w, start);
    c.drawLineEnding(x2, y2, x1, y1, fill, w, end);
  }
  grow(job, job.bw);
}

void drawSquareOrCircle(AppearanceJob& job, bool circle) {
  AppearanceContent& c = job.content;
  const auto [fill, stroke] = writeShapePaints(job);
  if (!fill && !stroke) return;
  // Half the stroke width keeps the outline inside the rectangle: with bw = 2 and no RD, a side
  // from 0 to 100 is drawn from 1 to 99. Entries of RD that are not numbers add nothing.
  double inset[4] = {job.bw / 2, job.bw / 2, job.bw / 2, job.bw / 2};
  if (const Object rd = job.lookup("RD"); rd.isArray()) {
    for (int i = 0; i < 4 && i < rd.arrayGetLength(); ++i) {
      if (const Object v = rd.arrayGet(i); v.isNum()) inset[i] += v.getNum();
    }
  }
  const AppearanceRect& rect = c.rect();
  const double x0 = rect.xMin + inset[0], y0 = rect.yMin + inset[1];
  const double x1 = rect.xMax - inset[2], y1 = rect.yMax - inset[3];
  if (circle) {
    c.drawEllipse(false, (x0 + x1) / 2, (y0 + y1) / 2, (x1 - x0) / 2, (y1 - y0) / 2);
  } else {
    c.put("{0:.3f} {1:.3f} {2:.3f} {3:.3f} re\n", x0, y0, x1 - x0, y1 - y0);
  }
  // At least one of the two is set here, so the last case means fill alone.
  c.put(fill && stroke ? "b\n" : stroke ? "s\n" : "f\n");
}

void drawCaret(AppearanceJob& job) {
  appendIconAppearance("Caret", job.r, job.g, job.b, job.content.text());
  std::array<double, 4> box;
  getAnnotIconBBox("Caret", box.data());
  job.bbox = box;
  const std::vector<double> v = readNumbers(job.lookup("QuadPoints"));
  // Only a single complete quadrilateral gives a direction; otherwise the caret stays upright with
  // the icon's own box.
  if (v.size() != 8) return;
  // The angle of the edge from the third to the fourth corner, the text's baseline. Corners (0, 0)
  // and (0, 10) give 90 degrees.
  const double t = std::atan2(v[7] - v[5], v[6] - v[4]);
  if (t == 0) return;
  const double cs = std::cos(t), sn = std::sin(t);
  std::vector<Point> corners;
  for (const Point& p : {Point{box[0], box[1]}, Point{box[2], box[1]}, Point{box[0], box[3]}, Point{box[2], box[3]}}) {
    corners.push_back({cs * p.x - sn * p.y, sn * p.x + cs * p.y});
  }
  // The form's box has to follow the turn or the caret would be clipped. A box of 20 by 10 at the
  // origin, turned by 90 degrees, spans -10 to 0 and 0 to 20.
  const AppearanceRect turned = boundsOf(corners);
  job.bbox = std::array<double, 4>{turned.xMin, turned.yMin, turned.xMax, turned.yMax};
  // The icon is already in the content, so the turn goes in front of it; the Q appended below
  // closes the same q.
  job.content.text().insert(0, formatString("q {0:.4f} {1:.4f} {2:.4f} {3:.4f} 0 0 cm\n", cs, sn, -sn, cs));
  job.content.put(" Q ");
}

void drawLink(AppearanceJob& job) {
  if (!(job.border.width > 0)) return;
  AppearanceContent& c = job.content;
  const AppearanceRect rect = c.rect();
  const double half = job.border.width / 2;
  appendBorderStyle(job.border, c.text());
  c.put("{0:.2f} {1:.2f} {2:.2f} RG\n", job.r, job.g, job.b);
  const bool underline = job.border.style == AppearanceBorder::kUnderline;
  const Object quadPoints = job.lookup("QuadPoints");
  // Without a complete quadrilateral the annotation's own rectangle is framed, moved in by half
  // the border width so that the stroke stays inside.
  if (quadPoints.arrayGetLength() < 8) {
    c.put("0 J\n");
    if (underline) {
      c.put("{0:.3f} {1:.3f} m {2:.3f} {3:.3f} l\n", rect.xMin, rect.yMin + half, rect.xMax, rect.yMin + half);
      c.put("S\n");
    } else {
      c.put("{0:.3f} {1:.3f} {2:.3f} {3:.3f} re\n", rect.xMin + half, rect.yMin + half, rect.width() - 2 * half,
            rect.height() - 2 * half);
      c.put("s\n");
    }
    return;
  }
  for (int i = 0; i + 8 <= quadPoints.arrayGetLength(); i += 8) {
    double v[8];
    for (int k = 0; k < 8; ++k) {
      const Object item = quadPoints.arrayGet(i + k);
      // A coordinate that is not a number falls back to the rectangle's left or lower edge, so the
      // other seven keep their places.
      v[k] = item.isNum() ? item.getNum() : (k % 2 == 0 ? rect.xMin : rect.yMin);
    }
    c.put("0 J\n");
    if (underline) {
      c.put("{0:.3f} {1:.3f} m {2:.3f} {3:.3f} l\n", v[0], v[1], v[2], v[3]);
      c.put("S\n");
      continue;
    }
    // Files store the corners in either order; going round the centre frames the quadrilateral in both.
    std::array<Point, 4> corners = {Point{v[0], v[1]}, Point{v[2], v[3]}, Point{v[4], v[5]}, Point{v[6], v[7]}};
    const Point centre = 0.25 * (corners[0] + corners[1] + corners[2] + corners[3]);
    // Sorting by angle starts at the lower left and goes counter-clockwise. (0, 1), (1, 1), (0,
    // 0), (1, 0) become (0, 0), (1, 0), (1, 1), (0, 1), a frame without a crossing.
    std::sort(corners.begin(), corners.end(), [&](Point a, Point b) {
      return std::atan2(a.y - centre.y, a.x - centre.x) < std::atan2(b.y - centre.y, b.x - centre.x);
    });
    c.put("{0:.3f} {1:.3f} m {2:.3f} {3:.3f} l\n", corners[0].x, corners[0].y, corners[1].x, corners[1].y);
    c.put("{0:.3f} {1:.3f} l {2:.3f} {3:.3f} l\n", corners[2].x, corners[2].y, corners[3].x, corners[3].y);
    c.put("s\n");
  }
}
