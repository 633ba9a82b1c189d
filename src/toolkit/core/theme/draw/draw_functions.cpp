/*
 * Builds frames, lines, gradients and marks from solid filled rectangles, so the painter's pen
 * plays no part; only the dither pattern is written straight into an image. Frames, lines and
 * gradient bands go through fillSolid, which drops empty rectangles, so their callers may compute
 * sizes that shrink to zero or below. The gradients place their cuts with mulDiv and use edges
 * whose right and bottom are exclusive. Antialiasing is left as the caller set it; PainterState
 * turns it off.
 */
#include "toolkit/core/theme/draw/draw_functions.h"

#include <cmath>

#include "toolkit/core/theme/colour/colour_math.h"
#include "toolkit/core/theme/colour/system_colours.h"
#include "toolkit/core/theme/draw/rect.h"
#include "toolkit/core/theme/holder/paint_manager_holder.h"

namespace velto::toolkit {

// Adds half the divisor away from zero before dividing, as integer division cuts toward zero: 7 *
// 1 / 2 gives (7 + 1) / 2 = 4, and -7 gives -4. The product is 64-bit; a zero divisor answers -1.
int mulDiv(int a, int b, int c) {
  if (c == 0) return -1;
  const long long n = static_cast<long long>(a) * b;
  const long long half = (c > 0 ? c : -c) / 2;
  return static_cast<int>(((n >= 0) == (c > 0) ? n + half * (c > 0 ? 1 : -1) : n - half * (c > 0 ? 1 : -1)) / c);
}

bool isRectVisible(const QPainter& p, const QRect& r) {
  if (isEmptyRect(r)) return false;
  if (!p.hasClipping()) return true;
  // Tests only the bounds of the clip, so a clip with holes can answer true although nothing gets
  // painted.
  return p.clipBoundingRect().toAlignedRect().intersects(r);
}

void fillSolid(QPainter& p, const QRect& r, const QColor& c) {
  if (!isEmptyRect(r)) p.fillRect(r, c);
}

void draw3dRect(QPainter& p, const QRect& r, const QColor& topLeft, const QColor& bottomRight) {
  const int x = r.x(), y = r.y(), w = r.width(), h = r.height();
  // The top and left lines stop one pixel short, so the top-right and bottom-left corners belong
  // to bottomRight.
  fillSolid(p, QRect(x, y, w - 1, 1), topLeft);
  fillSolid(p, QRect(x, y, 1, h - 1), topLeft);
  fillSolid(p, QRect(x + w - 1, y, 1, h), bottomRight);
  fillSolid(p, QRect(x, y + h - 1, w, 1), bottomRight);
}

void drawRing(QPainter& p, const QRect& r, const QColor& c) { draw3dRect(p, r, c, c); }

void drawHLine(QPainter& p, int x0, int x1, int y, const QColor& c) { fillSolid(p, QRect(x0, y, x1 - x0, 1), c); }

void drawVLine(QPainter& p, int x, int y0, int y1, const QColor& c) { fillSolid(p, QRect(x, y0, 1, y1 - y0), c); }

void setPixel(QPainter& p, int x, int y, const QColor& c) { p.fillRect(QRect(x, y, 1, 1), c); }

void stat_PaintGradientRect(QPainter& p, const QRect& r, const QColor& c1, const QColor& c2, bool vertical, int steps) {
  if (isEmptyRect(r)) return;
  const int extent = vertical ? r.height() : r.width();
  int n = std::min(steps, extent);
  // At 8 bits per pixel or less, narrow bands are made fewer: extent 100 with 256 steps starts at
  // n = 100 and drops to 25.
  if (stat_GetDisplayBitsPerPixel() <= 8 && n > 0 && extent / n < 4) n = extent / 4;
  if (n <= 0) return;
  auto band = [&](int i) {
    // Band 0 is exactly c1 and the last stops one step before c2: from 0 to 200 in 4 bands gives
    // 0, 50, 100, 150.
    return QColor((i * c2.red() + (n - i) * c1.red()) / n, (i * c2.green() + (n - i) * c1.green()) / n,
                  (i * c2.blue() + (n - i) * c1.blue()) / n);
  };
  if (!vertical) {
    int from = r.x();
    for (int i = 0; i < n; ++i) {
      // Each band starts where the previous one ended, and the last ends at the edge itself, so
      // rounding leaves no gap.
      const int to = i == n - 1 ? rightEdge(r) : std::min(rightEdge(r), r.x() + mulDiv(i, r.width(), n) + 1);
      fillSolid(p, fromEdges(from, r.y(), to, bottomEdge(r)), band(i));
      from = to;
    }
  } else {
    int from = bottomEdge(r);
    for (int i = 0; i < n; ++i) {
      const int top = i == n - 1 ? r.y() : std::max(r.y(), bottomEdge(r) - mulDiv(i, r.height(), n) - 1);
      fillSolid(p, fromEdges(r.x(), top, rightEdge(r), from), band(i));
      from = top;
    }
  }
}

void stat_PaintTwoPartGradient(QPainter& p, const QRect& r, const QColor& c1, const QColor& c2, const QColor& c3,
                               bool vertical, int numerator, int denominator, int steps) {
  if (isEmptyRect(r) || denominator == 0) return;
  // Along the gradient direction the first piece runs from the left or top; a vertical gradient paints its first
  // colour at the bottom, so each piece is handed its colours top-first.
  if (vertical) {
    // Height 10 cut at 1/3 puts 3 rows above the split and 7 below. The split is not clamped: a
    // fraction from 0 to 1 keeps both pieces inside r.
    const int split = r.y() + mulDiv(r.height(), numerator, denominator);
    stat_PaintGradientRect(p, fromEdges(r.x(), r.y(), rightEdge(r), split), c2, c1, true, steps);
    stat_PaintGradientRect(p, fromEdges(r.x(), split, rightEdge(r), bottomEdge(r)), c3, c2, true, steps);
  } else {
    const int split = r.x() + mulDiv(r.width(), numerator, denominator);
    stat_PaintGradientRect(p, fromEdges(r.x(), r.y(), split, bottomEdge(r)), c1, c2, false, steps);
    stat_PaintGradientRect(p, fromEdges(split, r.y(), rightEdge(r), bottomEdge(r)), c2, c3, false, steps);
  }
}

QImage stat_CreateDitherBitmap(QColor c1, QColor c2, int cm, int rm, int bcm, int brm, QColor band) {
  if (!c1.isValid()) c1 = systemColor(sys_color::kBtnFace);
  if (!c2.isValid()) c2 = systemColor(sys_color::kBtnHighlight);
  // Must follow the c1 default, so that the band inherits a valid colour.
  if (!band.isValid()) band = c1;
  QImage image(16, 16, QImage::Format_RGB32);
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      QColor c;
      // Bands win over the pattern. With both pattern masks 1 and no bands, even rows start with
      // c1 and odd rows with c2, a checkerboard; masks of 2 give 2 x 2 squares.
      if ((x & bcm) != 0 || (y & brm) != 0)
        c = band;
      else if ((y & rm) ? (x & cm) != 0 : (x & cm) == 0)
        c = c1;
      else
        c = c2;
      image.setPixel(x, y, c.rgb());
    }
  }
  return image;
}

void stat_Draw3dRectCutCorners(QPainter& p, const QRect& r, const QColor& c1, const QColor& c2) {
  const int x = r.x(), y = r.y(), w = r.width(), h = r.height();
  fillSolid(p, QRect(x + 1, y, w - 2, 1), c1);
  fillSolid(p, QRect(x, y + 1, 1, h - 2), c1);
  fillSolid(p, QRect(x + w - 1, y + 1, 1, h - 2), c2);
  fillSolid(p, QRect(x + 1, y + h - 1, w - 2, 1), c2);
}

void stat_DrawDottedLineH(QPainter& p, int xFrom, int xTo, int y, const QColor& c) {
  // Dots fall on even coordinates, so separate lines stay in step: 3 to 8 paints 4 and 6.
  for (int x = xFrom + (xFrom & 1); x < xTo; x += 2) setPixel(p, x, y, c);
}

void stat_DrawDottedLineV(QPainter& p, int x, int yFrom, int yTo, const QColor& c) {
  for (int y = yFrom + (yFrom & 1); y < yTo; y += 2) setPixel(p, x, y, c);
}

void stat_DrawCheckMark(QPainter& p, int x, int y, const QColor& c) {
  const QColor inverted = stat_InvertColor(c);
  // Three columns go down and four go up, each two pixels of c above one inverted pixel, in a 7 x
  // 7 box.
  for (int i = 0; i < 3; ++i) {
    setPixel(p, x + i, y + i + 2, c);
    setPixel(p, x + i, y + i + 3, c);
    setPixel(p, x + i, y + i + 4, inverted);
  }
  for (int i = 0; i < 4; ++i) {
    setPixel(p, x + 3 + i, y + 3 - i, c);
    setPixel(p, x + 3 + i, y + 4 - i, c);
    setPixel(p, x + 3 + i, y + 5 - i, inverted);
  }
}

void stat_DrawRadioDot(QPainter& p, int x, int y, const QColor& c) {
  // A 6-pixel disc drawn as rows, so that it has no blended edge at any pixel ratio.
  static constexpr int kRows[6][2] = {{1, 5}, {0, 6}, {0, 6}, {0, 6}, {0, 6}, {1, 5}};
  auto disc = [&](int ox, int oy, const QColor& colour) {
    for (int row = 0; row < 6; ++row) drawHLine(p, ox + kRows[row][0], ox + kRows[row][1], oy + row, colour);
  };
  // Drawn first, so that the main disc leaves only its lower-right rim showing.
  disc(x + 1, y + 1, stat_InvertColor(c));
  disc(x, y, c);
}

}  // namespace velto::toolkit
