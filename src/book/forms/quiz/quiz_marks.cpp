/*
 * Paints copied marks into a bitmap that may hold only part of a page image. DrawQuizMarks takes
 * the entries in order, so later marks lie over earlier ones: a pair line goes to DrawPairLines,
 * while any other entry is located by Placed and then drawn by DrawWidgetMark. Rectangles stay in
 * page space until QuizPageToPixels turns them into pixels of the whole page image; subtracting
 * the top left of frame.drawn then gives bitmap pixels.
 */
#include "book/forms/quiz/quiz_marks.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPen>
#include <algorithm>
#include <cmath>

#include "book/forms/quiz/marker_shapes.h"

namespace {

// The alphas below 255 let the page show through the marks.
const QColor kMarkRed(255, 0, 0, 200);
const QColor kTextRed(255, 0, 0, 128);
const QColor kFoundBlue(0, 0, 255, 200);
constexpr int kCircleCheckStyle = 7;

QPointF Centre(const DRect& r) { return {(r.x1 + r.x2) / 2, (r.y1 + r.y2) / 2}; }

// Touching edges count as meeting, so the flat span of a level or upright line passes too. Both
// rectangles need ordered corners.
bool Meets(const DRect& a, const DRect& b) { return a.x1 <= b.x2 && b.x1 <= a.x2 && a.y1 <= b.y2 && b.y1 <= a.y2; }

// The rectangle in the bitmap's pixels, or none when it lies outside the page or the drawn part.
std::optional<QRectF> Placed(const QuizPageFrame& frame, const DRect& rect) {
  DRect around = frame.box;
  DRectInflate(around, 2 * frame.scale, 2 * frame.scale);
  if (!Meets(rect, around)) return std::nullopt;
  const QRectF pixels = QuizPageToPixels(frame, rect);
  // QRectF::isNull needs both width and height to be zero: it catches the empty result of an odd
  // rotation and a single point, but lets a level or upright line through.
  if (pixels.isNull()) return std::nullopt;
  // Two spare pixels on each side keep a mark whose stroke reaches past its rectangle into the
  // drawn part.
  if (!pixels.toAlignedRect().adjusted(-2, -2, 2, 2).intersects(frame.drawn)) return std::nullopt;
  // With a drawn part that starts at (100, 50), a rectangle at page pixel (120, 80) lands at (20,
  // 30) in the bitmap.
  return pixels.translated(-frame.drawn.topLeft());
}

void DrawAnswerText(QPainter& painter, const QRectF& rect, const QString& text) {
  QFont font;
  font.setStyleHint(QFont::SansSerif);
  font.setFamily(QStringLiteral("sans-serif"));
  font.setItalic(true);
  font.setPixelSize(std::max(1, static_cast<int>(0.8 * rect.height())));
  const QSizeF measured = QFontMetricsF(font).size(Qt::TextSingleLine, text);
  // The text only shrinks, by the tighter of the two ratios. In a rectangle of 100 by 20 the size
  // starts at 16; a text measured 200 wide and 19 high gives the factor 0.5 and the size 8. The
  // size stays at least 1 because QFont refuses a pixel size of 0.
  if (measured.width() > rect.width() || measured.height() > rect.height()) {
    const double factor = std::min(rect.width() / measured.width(), rect.height() / measured.height());
    font.setPixelSize(std::max(1, static_cast<int>(font.pixelSize() * factor)));
  }
  painter.setFont(font);
  painter.setPen(kTextRed);
  painter.drawText(rect, Qt::AlignCenter | Qt::TextSingleLine, text);
}

void DrawSpotQuestion(QPainter& painter, const QRectF& rect, const QuizMark& mark, double scale) {
  auto withAlpha = [&](QColor c) {
    c.setAlpha(mark.alpha);
    return c;
  };
  if (mark.fillColor) painter.fillRect(rect, withAlpha(*mark.fillColor));
  if (mark.borderColor) {
    // The border scales with the image but stays at least one pixel wide: 2 at scale 0.25 would be
    // 0.5 and becomes 1.
    painter.setPen(QPen(withAlpha(*mark.borderColor), std::max(1.0, mark.borderWidth * scale)));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(rect);
  }
  if (mark.state == 1) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(withAlpha(mark.foundColor));
    painter.drawEllipse(rect.adjusted(2, 2, -2, -2));
  }
}

void DrawWidgetMark(QPainter& painter, const QRectF& rect, const QuizMark& mark, double scale) {
  const QuizMarkerShapes& shapes = QuizMarkerShapes::Get();
  const bool spot = mark.kind == QuizKind::kSpotDifference;
  // DrawSpotQuestion can leave a filled brush behind, which would otherwise fill the ellipses of
  // the entries after it.
  painter.setBrush(Qt::NoBrush);
  if (mark.question && spot) {
    DrawSpotQuestion(painter, rect, mark, scale);
  } else if (mark.question) {
    // The initial state -1 draws nothing here, while a spot question above shows its box in any
    // state.
    if (mark.state != 0 && mark.state != 1) return;
    const auto shape = mark.state == 1 ? QuizMarkerShapes::Shape::kRing : QuizMarkerShapes::Shape::kCross;
    painter.fillPath(shapes.FittedInto(shape, rect), kMarkRed);
  } else if (spot) {
    if (mark.state != 0 && mark.state != 1) return;
    painter.setPen(QPen(mark.state == 1 ? kFoundBlue : kMarkRed, 3));
    painter.drawEllipse(rect);
  } else if (mark.state >= 0) {
    // A text takes precedence over the circle and the check, in state 0 as well as 1. State 0
    // without a text draws nothing.
    if (!mark.text.isEmpty()) {
      DrawAnswerText(painter, rect, mark.text);
    } else if (mark.state == 1 && mark.checkStyle == kCircleCheckStyle) {
      painter.setPen(QPen(kTextRed, 2));
      painter.drawEllipse(rect);
    } else if (mark.state == 1) {
      painter.fillPath(shapes.FittedInto(QuizMarkerShapes::Shape::kCheck, rect), kTextRed);
    }
  }
}

void DrawLine(QPainter& painter, const QuizPageFrame& frame, const DRect& from, const DRect& to, const QColor& colour,
              int width) {
  const QPointF a = Centre(from), b = Centre(to);
  const DRect span{std::min(a.x(), b.x()), std::min(a.y(), b.y()), std::max(a.x(), b.x()), std::max(a.y(), b.y())};
  // The span of the whole line is tested, so a line that crosses the drawn part with both ends
  // outside it is kept. When both centres coincide the span is a point and nothing is drawn.
  if (!Placed(frame, span)) return;
  // Each centre is converted as a rectangle without size, so the page's rotation applies to it and
  // its top left is the point itself.
  const QRectF p = QuizPageToPixels(frame, DRect{a.x(), a.y(), a.x(), a.y()});
  const QRectF q = QuizPageToPixels(frame, DRect{b.x(), b.y(), b.x(), b.y()});
  painter.setPen(QPen(colour, width * frame.scale, Qt::SolidLine, Qt::RoundCap));
  painter.drawLine(p.topLeft() - frame.drawn.topLeft(), q.topLeft() - frame.drawn.topLeft());
}

void DrawPairLines(QPainter& painter, const QuizPageFrame& frame, const QuizMarkEntry& entry) {
  const QuizMark& mark = entry.mark;
  const int targets = static_cast<int>(mark.targets.size());
  // The reader's line comes first and the right one over it in red. The index checks also cover
  // -1, which means no line.
  if (mark.chosenTarget >= 0 && mark.chosenTarget < targets) {
    DrawLine(painter, frame, entry.rect, mark.targets[static_cast<std::size_t>(mark.chosenTarget)], mark.lineColor,
             mark.lineWidth);
  }
  if (mark.state >= 0 && mark.state < targets) {
    DrawLine(painter, frame, entry.rect, mark.targets[static_cast<std::size_t>(mark.state)], kMarkRed, mark.lineWidth);
  }
}

}  // namespace

QRectF QuizPageToPixels(const QuizPageFrame& frame, const DRect& rect) {
  const DRect& b = frame.box;
  const double s = frame.scale;
  QPointF p, q;
  // The remainder of a negative number is negative in C++, so 360 is added: -90 becomes 270.
  switch (((frame.rotation % 360) + 360) % 360) {
    case 0:
      // Page y grows upwards and pixel y downwards, so heights count from the top of the box. At
      // scale 2, in a box from (0, 0) with its top at 800, the corner (10, 700) becomes (20, 200).
      p = {s * (rect.x1 - b.x1), s * (b.y2 - rect.y1)};
      q = {s * (rect.x2 - b.x1), s * (b.y2 - rect.y2)};
      break;
    case 90:
      // A quarter turn swaps the axes: page y gives pixel x, and page x gives pixel y.
      p = {s * (rect.y1 - b.y1), s * (rect.x1 - b.x1)};
      q = {s * (rect.y2 - b.y1), s * (rect.x2 - b.x1)};
      break;
    case 180:
      p = {s * (b.x2 - rect.x1), s * (rect.y1 - b.y1)};
      q = {s * (b.x2 - rect.x2), s * (rect.y2 - b.y1)};
      break;
    case 270:
      p = {s * (b.y2 - rect.y1), s * (b.x2 - rect.x1)};
      q = {s * (b.y2 - rect.y2), s * (b.x2 - rect.x2)};
      break;
    default:
      return {};
  }
  // The flips above can put either corner first, so the result is ordered here.
  return QRectF(p, q).normalized();
}

void DrawQuizMarks(QPainter& painter, const QuizPageFrame& frame, const std::vector<QuizMarkEntry>& entries) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  for (const QuizMarkEntry& entry : entries) {
    // A pair line is not tested by its widget's rectangle, since it can cross the drawn part while
    // the widget lies outside it.
    if (entry.mark.pairLine) {
      DrawPairLines(painter, frame, entry);
    } else if (const auto rect = Placed(frame, entry.rect)) {
      DrawWidgetMark(painter, *rect, entry.mark, frame.scale);
    }
  }
  painter.restore();
}
