#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "engine/core/base/gstring.h"

class Object;

// A rectangle of default user space; min is never above max once normalised.
struct AppearanceRect {
  double xMin = 0, yMin = 0, xMax = 0, yMax = 0;

  double width() const { return xMax - xMin; }
  double height() const { return yMax - yMin; }
  friend bool operator==(const AppearanceRect&, const AppearanceRect&) = default;
};

// An annotation's border as appearance content needs it (ISO 32000-1, 12.5.4).
struct AppearanceBorder {
  enum Style : int { kSolid = 0, kDashed = 1, kBeveled = 2, kInset = 3, kUnderline = 4 };

  int style = kSolid;
  double width = 1;
  std::vector<double> dash;
  double r = 0, g = 0, b = 0;
};

// The content text of a generated appearance as it is built, with the rectangle that grows to cover what was
// drawn. Numbers are written by the engine's format engine, so the text never depends on the locale.
class AppearanceContent {
 public:
  explicit AppearanceContent(const AppearanceRect& rect = {}) : rect_(rect) {}

  GString& text() { return text_; }
  const GString& text() const { return text_; }
  const AppearanceRect& rect() const { return rect_; }
  void setRect(const AppearanceRect& rect) { rect_ = rect; }

  template <typename... Args>
  AppearanceContent& put(std::string_view format, const Args&... args) {
    text_.appendf(format, args...);
    return *this;
  }

  // A colour operator from the array's first numbers (1 grey, 3 RGB, 4 CMYK; 0 or 2 write nothing). adjust +1
  // lightens, -1 darkens; CMYK takes the opposite sense, since its numbers are ink.
  void writeColor(bool fill, const Object& colors, int adjust);
  void writeColor(bool fill, std::span<const double> colors, int adjust);

  // A full circle, filled or stroked.
  void drawCircle(bool fill, double cx, double cy, double r);
  // The upper-left and lower-right halves, stroked: the light and dark edges of a round bevel.
  void drawCircleTopLeft(double cx, double cy, double r);
  void drawCircleBottomRight(double cx, double cy, double r);
  // A full ellipse; painted only with stroke set, else the caller paints.
  void drawEllipse(bool stroke, double cx, double cy, double rx, double ry);

  // The named ending (ISO 32000-1, table 176) at (x0, y0) for a line that comes from (x1, y1); grows the rect.
  void drawLineEnding(double x0, double y0, double x1, double y1, bool fill, double lineWidth, std::string_view name);

  // Widens the rect to hold the point.
  void extendRect(double x, double y);

 private:
  void curve(double x1, double y1, double x2, double y2, double x3, double y3);

  GString text_;
  AppearanceRect rect_;
};

// The border's width and dash as content: "w" (a width of 0 or less is written as 1) and, for a dashed border, "d".
void appendBorderStyle(const AppearanceBorder& border, GString& out);
