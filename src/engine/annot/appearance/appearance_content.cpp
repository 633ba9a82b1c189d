/*
 * Writes the PDF content operators that generated appearances share: colours, circles, ellipses,
 * line endings and border settings. The drawing methods append to the object's text and paint with
 * whatever colour, width and dash the content has set by then, so those operators must come first.
 * The round shapes are cubic curves built on one control-point constant. Of the shapes, only line
 * endings widen the stored rectangle; a caller that draws circles or ellipses directly has to
 * account for their extent itself.
 */
#include "engine/annot/appearance/appearance_content.h"

#include <algorithm>
#include <cmath>

#include "engine/core/object/object.h"

namespace {

// The control-point distance of a quarter circle drawn as one cubic Bézier curve.
constexpr double kBezierCircle = 0.55228475;

struct Point {
  double x, y;
};

// Rotation into the direction (dx, dy); a zero direction leaves points as they are.
struct Rotation {
  // Cosine and sine of no turn, so that returning {} for a zero length avoids the division below.
  double c = 1, s = 0;

  static Rotation toward(double dx, double dy) {
    const double length = std::hypot(dx, dy);
    if (length == 0) return {};
    return {dx / length, dy / length};
  }
  Point apply(Point p) const { return {c * p.x - s * p.y, s * p.x + c * p.y}; }
};

}  // namespace

void AppearanceContent::writeColor(bool fill, const Object& colors, int adjust) {
  if (!colors.isArray()) return;
  std::vector<double> values;
  const int n = std::min(colors.arrayGetLength(), 4);
  for (int i = 0; i < n; ++i) {
    const Object item = colors.arrayGet(i);
    // A non-number keeps its place as 0; dropping it would change the count and with it the colour
    // space.
    values.push_back(item.isNum() ? item.getNum() : 0);
  }
  writeColor(fill, values, adjust);
}

void AppearanceContent::writeColor(bool fill, std::span<const double> colors, int adjust) {
  // Longer input is cut to four numbers and so written as CMYK.
  const std::size_t n = std::min<std::size_t>(colors.size(), 4);
  if (n != 1 && n != 3 && n != 4) return;
  // More ink is darker, so the sense flips. With adjust +1 a grey of 0.4 becomes 0.7, while an ink
  // value of 0.4 becomes 0.2; both come out lighter.
  if (n == 4) adjust = -adjust;
  double c[4] = {};
  for (std::size_t i = 0; i < n; ++i) {
    c[i] = colors[i];
    if (adjust > 0) c[i] = 0.5 * c[i] + 0.5;
    if (adjust < 0) c[i] = 0.5 * c[i];
  }
  if (n == 4) {
    put("{0:.2f} {1:.2f} {2:.2f} {3:.2f} {4:c}\n", c[0], c[1], c[2], c[3], fill ? 'k' : 'K');
  } else if (n == 3) {
    put("{0:.2f} {1:.2f} {2:.2f} {3:s}\n", c[0], c[1], c[2], fill ? "rg" : "RG");
  } else {
    put("{0:.2f} {1:c}\n", c[0], fill ? 'g' : 'G');
  }
}

void AppearanceContent::curve(double x1, double y1, double x2, double y2, double x3, double y3) {
  put("{0:.2f} {1:.2f} {2:.2f} {3:.2f} {4:.2f} {5:.2f} c\n", x1, y1, x2, y2, x3, y3);
}

void AppearanceContent::drawEllipse(bool stroke, double cx, double cy, double rx, double ry) {
  const double kx = kBezierCircle * rx, ky = kBezierCircle * ry;
  // Starts at the rightmost point and goes counterclockwise in four quarters, ending where it
  // began. Without a paint operator the path stays current for the caller's own.
  put("{0:.2f} {1:.2f} m\n", cx + rx, cy);
  curve(cx + rx, cy + ky, cx + kx, cy + ry, cx, cy + ry);
  curve(cx - kx, cy + ry, cx - rx, cy + ky, cx - rx, cy);
  curve(cx - rx, cy - ky, cx - kx, cy - ry, cx, cy - ry);
  curve(cx + kx, cy - ry, cx + rx, cy - ky, cx + rx, cy);
  if (stroke) put("S\n");
}

void AppearanceContent::drawCircle(bool fill, double cx, double cy, double r) {
  drawEllipse(false, cx, cy, r, r);
  put(fill ? "f\n" : "s\n");
}

void AppearanceContent::drawCircleTopLeft(double cx, double cy, double r) {
  // The half runs from 45 to 225 degrees in two quarter curves. Its ends lie on the diagonal at r2
  // from the centre on both axes, and a and b place the control points on the tangents there: for
  // r = 10, r2 is 7.07, a 3.17 and b 10.98.
  const double r2 = r / std::sqrt(2.0);
  const double a = (1 - kBezierCircle) * r2, b = (1 + kBezierCircle) * r2;
  put("{0:.2f} {1:.2f} m\n", cx + r2, cy + r2);
  curve(cx + a, cy + b, cx - a, cy + b, cx - r2, cy + r2);
  curve(cx - b, cy + a, cx - b, cy - a, cx - r2, cy - r2);
  put("S\n");
}

void AppearanceContent::drawCircleBottomRight(double cx, double cy, double r) {
  // The upper-left half mirrored through the centre: the same distances with opposite signs, so
  // the two halves meet at their ends.
  const double r2 = r / std::sqrt(2.0);
  const double a = (1 - kBezierCircle) * r2, b = (1 + kBezierCircle) * r2;
  put("{0:.2f} {1:.2f} m\n", cx - r2, cy - r2);
  curve(cx - a, cy - b, cx + a, cy - b, cx + r2, cy - r2);
  curve(cx + b, cy - a, cx + b, cy + a, cx + r2, cy + r2);
  put("S\n");
}

void AppearanceContent::extendRect(double x, double y) {
  rect_.xMin = std::min(rect_.xMin, x);
  rect_.xMax = std::max(rect_.xMax, x);
  rect_.yMin = std::min(rect_.yMin, y);
  rect_.yMax = std::max(rect_.yMax, y);
}

void AppearanceContent::drawLineEnding(double x0, double y0, double x1, double y1, bool fill, double lineWidth,
                                       std::string_view name) {
  if (name.empty()) return;
  const double w = lineWidth == 0 ? 1 : lineWidth;
  // The shapes are in units of the line width, with +x pointing from the ending into the line. For
  // a line of width 2 ending at (100, 50) and coming from (200, 50), the arrow's tip lands at
  // (102, 50) and its arms at x = 117.59, y = 59 and 41.
  static constexpr Point kArrow[] = {{8.794, 4.5}, {1, 0}, {8.794, -4.5}};
  static constexpr Point kSlash[] = {{-4.5, -7.79423226812159}, {4.5, 7.79423226812159}};
  static constexpr Point kButt[] = {{-0.5, -3}, {-0.5, 3}};
  static constexpr Point kDiamond[] = {{2.7929, 0}, {0, 2.7929}, {-2.7929, 0}, {0, -2.7929}};
  const Rotation along = Rotation::toward(x1 - x0, y1 - y0);
  const Rotation back = Rotation::toward(x0 - x1, y0 - y1);

  std::span<const Point> shape;
  const Rotation* rotation = nullptr;
  bool closed = false;
  if (name == "OpenArrow" || name == "ClosedArrow" || name == "ROpenArrow" || name == "RClosedArrow") {
    shape = kArrow;
    // The reversed arrows turn the same points the other way, so their arms open away from the
    // line.
    rotation = name[0] == 'R' ? &back : &along;
    closed = name.find("Closed") != std::string_view::npos;
  } else if (name == "Slash") {
    shape = kSlash;
    rotation = &along;
  } else if (name == "Butt") {
    shape = kButt;
    rotation = &along;
  } else if (name == "Diamond") {
    shape = kDiamond;
    // No rotation is set, so the diamond stands upright whatever the line's direction.
    closed = true;
  } else if (name == "Square") {
    put("{0:.3f} {1:.3f} {2:.3f} {3:.3f} re\n", x0 - 3 * w, y0 - 3 * w, 6 * w, 6 * w);
    extendRect(x0 - 3 * w, y0 - 3 * w);
    extendRect(x0 + 3 * w, y0 + 3 * w);
    put(fill ? "b\n" : "s\n");
    return;
  } else if (name == "Circle") {
    drawEllipse(false, x0, y0, 3 * w, 3 * w);
    extendRect(x0 - 3 * w, y0 - 3 * w);
    extendRect(x0 + 3 * w, y0 + 3 * w);
    put(fill ? "b\n" : "s\n");
    return;
  } else {
    // Any other name, "None" included, draws nothing and leaves the rect as it was.
    return;
  }
  bool first = true;
  for (Point p : shape) {
    if (rotation) p = rotation->apply(p);
    const double x = x0 + w * p.x, y = y0 + w * p.y;
    extendRect(x, y);
    put(first ? "{0:.3f} {1:.3f} m\n" : "{0:.3f} {1:.3f} l\n", x, y);
    first = false;
  }
  // Open shapes are only stroked, whatever fill says; "b" and "s" also draw the closing edge.
  put(closed ? (fill ? "b\n" : "s\n") : "S\n");
}

void appendBorderStyle(const AppearanceBorder& border, GString& out) {
  out.appendf("{0:.2f} w\n", border.width > 0 ? border.width : 1.0);
  if (border.style != AppearanceBorder::kDashed) return;
  out.append("[");
  // An empty dash list gives "[] 0 d", which is a solid line.
  for (const double d : border.dash) out.appendf(" {0:.2f}", d);
  out.append("] 0 d\n");
}
