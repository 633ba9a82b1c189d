#include "toolkit/grids/image_edit/image_edit_tools.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "toolkit/controls/colour/color_ref.h"
#include "toolkit/core/theme/draw/bitmap_functions.h"

namespace velto::toolkit::image_edit {

namespace {

// Outlined shapes come in five pen widths, 1 to 5 pixels, outlined only and then filled, for each figure.
constexpr int kShapePens = 5;

// The nibs in the order the brush and line tools run through them.
enum class Nib { kCircle, kSquare, kSlash, kBackslash };

// Brush tools come in every nib at four sizes each, line tools at three: 2, 4 and 6 pixels, and for brushes last
// the editor's own brush size. Slanted nibs reach 1, 2 or 3 pixels at those steps.
constexpr int kBrushSizes = 4;
constexpr int kLineSizes = 3;
constexpr int kCustomSizeStep = 3;
constexpr int kFixedSizes[] = {2, 4, 6};

struct BrushKind {
  Nib nib;
  int step;  // the size step, kCustomSizeStep for the editor's brush size
};

BrushKind brushKindOf(int tool) {
  const bool line = tool >= kToolLineFirst;
  const int index = tool - (line ? kToolLineFirst : kToolBrushFirst);
  const int sizes = line ? kLineSizes : kBrushSizes;
  return {static_cast<Nib>(index / sizes), index % sizes};
}

// A slanted nib's reach, not its size, follows the size step; a custom brush without a size of its own is large.
int baseSize(BrushKind kind, int customSize) {
  if (kind.step == kCustomSizeStep && customSize > 0) return customSize;
  const bool slanted = kind.nib == Nib::kSlash || kind.nib == Nib::kBackslash;
  return kind.step == kCustomSizeStep || slanted ? kFixedSizes[2] : kFixedSizes[kind.step];
}

// The reach of a slanted nib: 1 to 3 by the size step, half the brush size (at least 1) for the custom ones.
int nibReach(BrushKind kind, int base) {
  if (kind.step == kCustomSizeStep) return std::max(1, base / 2);
  return kind.step + 1;
}

void setPixel(QImage& image, int x, int y, QRgb colour) {
  if (x < 0 || y < 0 || x >= image.width() || y >= image.height()) return;
  reinterpret_cast<QRgb*>(image.scanLine(y))[x] = colour;
}

void drawNib(QImage& image, Nib nib, int x, int y, int size, int reach, QRgb colour) {
  switch (nib) {
    case Nib::kSquare:
      for (int dy = 0; dy < size; ++dy)
        for (int dx = 0; dx < size; ++dx) setPixel(image, x - size / 2 + dx, y - size / 2 + dy, colour);
      break;
    case Nib::kSlash:
      for (int i = -reach; i <= reach; ++i) setPixel(image, x + i, y - i, colour);
      break;
    case Nib::kBackslash:
      for (int i = -reach; i <= reach; ++i) setPixel(image, x + i, y + i, colour);
      break;
    case Nib::kCircle:
      break;
  }
}

// Steps along the longer axis of the segment, one pixel a step, the other coordinate in proportion.
void stepNibs(QImage& image, Nib nib, QPoint from, QPoint to, int size, int reach, QRgb colour) {
  const int dx = to.x() - from.x(), dy = to.y() - from.y();
  const int length = std::max(std::abs(dx), std::abs(dy));
  if (length == 0) {
    drawNib(image, nib, from.x(), from.y(), size, reach, colour);
    return;
  }
  QPoint previous = from;
  for (int i = 0; i <= length; ++i) {
    const QPoint at(from.x() + dx * i / length, from.y() + dy * i / length);
    // A slanted nib that moves diagonally leaves a gap beside it: one more nib fills it.
    if (i > 0 && nib != Nib::kSquare && at.x() != previous.x() && at.y() != previous.y())
      drawNib(image, nib, at.x(), previous.y(), size, reach, colour);
    drawNib(image, nib, at.x(), at.y(), size, reach, colour);
    previous = at;
  }
}

void penLine(QImage& image, const QColor& colour, QPoint from, QPoint to, int width) {
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing, false);
  const QPointF a(from.x() + 0.5, from.y() + 0.5), b(to.x() + 0.5, to.y() + 0.5);
  if (from == to || width <= 1) {
    if (width <= 1) {
      p.setPen(QPen(colour, 1));
      p.drawLine(from, to);
      return;
    }
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawEllipse(a, width / 2.0, width / 2.0);
    return;
  }
  p.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.drawLine(a, b);
}

QRect spanning(QPoint a, QPoint b) { return QRect(a, b).normalized(); }

}  // namespace

int changeKindOfTool(int tool) {
  if (tool == kToolFloodFill) return 4;
  if (tool == kToolPencil) return 5;
  if (tool >= kToolBrushFirst && tool <= kToolBrushLast) return 6;
  if (tool >= kToolSprayFirst && tool <= kToolSprayLast) return 7;
  if (tool >= kToolLineFirst && tool <= kToolLineLast) return 8;
  if (tool >= kToolShapeFirst && tool < kToolSolidShapeFirst) {
    // Rectangles, rounded rectangles and ellipses, each outlined and then filled.
    static constexpr int kinds[] = {9, 10, 12, 13, 15, 16};
    return kinds[(tool - kToolShapeFirst) / kShapePens];
  }
  if (tool >= kToolSolidShapeFirst && tool <= kToolShapeLast) return 11 + (tool - kToolSolidShapeFirst) * 3;
  return 0;
}

QRect paintBrushLine(QImage& image, int tool, const QColor& colour, QPoint from, QPoint to, int customSize) {
  const BrushKind kind = brushKindOf(tool);
  const int base = baseSize(kind, customSize);
  const QRgb rgb = colour.rgb();
  if (kind.nib == Nib::kCircle) {
    const bool lineTool = tool >= kToolLineFirst;
    penLine(image, colour, from, to, lineTool ? base / 2 : base);
    // The thinnest round line would leave out its end pixel.
    if (tool == kToolLineFirst) setPixel(image, to.x(), to.y(), rgb);
  } else {
    stepNibs(image, kind.nib, from, to, base, nibReach(kind, base), rgb);
  }
  return spanning(from, to).adjusted(-base - 1, -base - 1, base + 1, base + 1);
}

QRect paintPencilLine(QImage& image, const QColor& colour, QPoint from, QPoint to) {
  penLine(image, colour, from, to, 1);
  setPixel(image, from.x(), from.y(), colour.rgb());
  setPixel(image, to.x(), to.y(), colour.rgb());
  return spanning(from, to);
}

QRect paintShape(QImage& image, int tool, const QColor& outline, const QColor& fill, QPoint from, QPoint to) {
  const QRect r = spanning(from, to);
  const bool solid = tool >= kToolSolidShapeFirst;
  const int index = tool - kToolShapeFirst;
  const int family =
      solid ? tool - kToolSolidShapeFirst : index / (2 * kShapePens);  // 0 rectangle, 1 rounded, 2 ellipse
  const bool filled = solid || (index / kShapePens) % 2 == 1;
  const int pen = solid ? 0 : index % kShapePens + 1;
  auto path = [family](const QRectF& box) {
    QPainterPath p;
    if (box.width() <= 0 || box.height() <= 0) return p;
    if (family == 0)
      p.addRect(box);
    else if (family == 1)
      p.addRoundedRect(box, box.width() / 4, box.height() / 4);
    else
      p.addEllipse(box);
    return p;
  };
  const QRectF outer(r.x(), r.y(), r.width(), r.height());
  const QRectF inner = outer.adjusted(pen, pen, -pen, -pen);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setPen(Qt::NoPen);
  if (pen > 0) {
    QPainterPath ring = path(outer);
    ring.addPath(path(inner));
    ring.setFillRule(Qt::OddEvenFill);
    p.fillPath(ring, solid ? fill : outline);
  }
  if (filled) p.fillPath(path(pen > 0 ? inner : outer), fill);
  return r;
}

bool floodFill(QImage& image, QPoint seed, QRgb colour) {
  if (!image.rect().contains(seed)) return false;
  const QRgb target = image.pixel(seed);
  colour |= 0xFF000000u;
  if ((target | 0xFF000000u) == colour) return false;
  const int w = image.width(), h = image.height();
  auto row = [&image](int y) { return reinterpret_cast<QRgb*>(image.scanLine(y)); };
  std::vector<QPoint> pending{seed};
  while (!pending.empty()) {
    const QPoint p = pending.back();
    pending.pop_back();
    QRgb* line = row(p.y());
    if (line[p.x()] != target) continue;
    int left = p.x(), right = p.x();
    while (left > 0 && line[left - 1] == target) --left;
    while (right + 1 < w && line[right + 1] == target) ++right;
    std::fill(line + left, line + right + 1, colour);
    // Every run of the area's colour above and below the filled run gets one seed.
    for (int ny : {p.y() - 1, p.y() + 1}) {
      if (ny < 0 || ny >= h) continue;
      const QRgb* next = row(ny);
      for (int x = left; x <= right; ++x)
        if (next[x] == target && (x == left || next[x - 1] != target)) pending.emplace_back(x, ny);
    }
  }
  return true;
}

void stampImage(QImage& target, const QImage& content, const QRect& rect, std::uint32_t keyColorRef) {
  if (content.isNull() || rect.isEmpty()) return;
  QPainter p(&target);
  if (keyColorRef == 0xFFFFFFFFu)
    p.drawImage(rect, content);
  else
    stat_TransparentBltEmulation(p, rect, content, content.rect(), fromColorRef(keyColorRef));
}

void fillArea(QImage& image, const QRect& rect, const QColor& colour) {
  QPainter p(&image);
  p.fillRect(rect, colour);
}

}  // namespace velto::toolkit::image_edit
