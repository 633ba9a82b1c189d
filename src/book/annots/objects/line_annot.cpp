/*
 * A straight line with an optional shape at each end is drawn, hit-tested, moved and stored here.
 * linePoints keeps the two ends in their given order, which carries the direction, while rect is
 * the ordered rectangle around them. For drawing, DrawnSegment first shortens the line where an
 * ending calls for it; the endings are then built from unit templates by LineEndingOutline, turned
 * and scaled in page space, and only after that mapped to pixels. Hit tests, handles and the drag
 * frame use the unshortened linePoints.
 */
#include "book/annots/objects/line_annot.h"

#include <QPainter>
#include <cmath>

#include "book/annots/objects/annotation_drawing.h"
#include "book/annots/objects/annotation_record.h"
#include "book/annots/objects/shape_annots.h"
#include "book/core/context/annotation_book.h"
#include "book/core/xml/xml_doc.h"
#include "engine/core/geometry/angle.h"
#include "engine/core/geometry/line.h"
#include "engine/core/geometry/number_limits.h"

namespace {

// How a template is turned: not at all, along the segment from its first point to its second, or
// the opposite way.
enum class EndingTurn { kNone, kAlong, kAgainst };

struct EndingTemplate {
  const char16_t* name;
  // In units of the scale, with the line's end as the origin. For a shape turned along the
  // segment, positive x runs from the end into the line.
  std::vector<DPoint> points;
  EndingTurn turn;
  bool closed;
  bool curves;
};

// The control point distance for a quarter circle of radius 3 drawn as a cubic curve: 3 * 4/3 *
// (sqrt(2) - 1).
constexpr double kArc = 1.65685425;

const std::vector<EndingTemplate>& EndingTemplates() {
  // Built on the first call and shared afterwards. The two "R" arrows use the points of the plain
  // ones and differ only in the turn, which makes them open away from the line instead of over it.
  static const std::vector<EndingTemplate> templates = {
      {u"OpenArrow", {{8.794, 4.5}, {1, 0}, {8.794, -4.5}}, EndingTurn::kAlong, false, false},
      {u"ClosedArrow", {{8.794, 4.5}, {1, 0}, {8.794, -4.5}}, EndingTurn::kAlong, true, false},
      {u"ROpenArrow", {{8.794, 4.5}, {1, 0}, {8.794, -4.5}}, EndingTurn::kAgainst, false, false},
      {u"RClosedArrow", {{8.794, 4.5}, {1, 0}, {8.794, -4.5}}, EndingTurn::kAgainst, true, false},
      {u"Square", {{-3, -3}, {3, -3}, {3, 3}, {-3, 3}}, EndingTurn::kNone, true, false},
      {u"Circle",
       {{3, 0},
        {3, kArc},
        {kArc, 3},
        {0, 3},
        {-kArc, 3},
        {-3, kArc},
        {-3, 0},
        {-3, -kArc},
        {-kArc, -3},
        {0, -3},
        {kArc, -3},
        {3, -kArc},
        {3, 0}},
       EndingTurn::kNone,
       true,
       true},
      {u"Diamond", {{2.7929, 0}, {0, 2.7929}, {-2.7929, 0}, {0, -2.7929}}, EndingTurn::kNone, true, false},
      {u"Slash", {{-4.5, -7.7942324}, {4.5, 7.7942324}}, EndingTurn::kAlong, false, false},
      {u"Butt", {{-0.5, -3}, {-0.5, 3}}, EndingTurn::kAlong, false, false},
  };
  return templates;
}

// The endings whose outline closes at the line's end, so the line stops short of it.
bool PullsBack(const QString& ending) {
  // "RClosedArrow" is closed as well but lies beyond the end, outside the line, and is not pulled
  // back.
  return ending == u"Square" || ending == u"Circle" || ending == u"Diamond" || ending == u"ClosedArrow";
}

}  // namespace

LineEndingShape LineEndingOutline(const QString& ending, double scale, const DRect& segment) {
  LineEndingShape shape;
  if (ending.isEmpty()) return shape;
  for (const EndingTemplate& t : EndingTemplates()) {
    if (ending != QString::fromUtf16(t.name)) continue;
    const double along = TAngle::FromVector(segment.x2 - segment.x1, segment.y2 - segment.y1).angle;
    const double against = TAngle::FromVector(segment.x1 - segment.x2, segment.y1 - segment.y2).angle;
    // Shapes without a turn get the angle 0, so a square stays parallel to the page axes however
    // the line runs.
    const double angle = t.turn == EndingTurn::kAlong ? along : t.turn == EndingTurn::kAgainst ? against : 0;
    const double c = std::cos(angle), s = std::sin(angle);
    for (const DPoint& q : t.points) {
      // Rotated about the origin, scaled, then moved to the end. For a segment from (10, 10) to
      // (50, 10) and scale 2, the tip (1, 0) of "OpenArrow" lands on (12, 10) and its arms on
      // (27.588, 19) and (27.588, 1).
      shape.points.push_back({segment.x1 + scale * (q.x * c - q.y * s), segment.y1 + scale * (q.x * s + q.y * c)});
    }
    shape.closed = t.closed;
    shape.curves = t.curves;
    break;
  }
  return shape;
}

std::unique_ptr<CVeltoLineAnnot> CVeltoLineAnnot::Create(double x1, double y1, double x2, double y2, double lineWidth) {
  return std::make_unique<CVeltoLineAnnot>(x1, y1, x2, y2, lineWidth);
}

CVeltoLineAnnot::CVeltoLineAnnot(double x1, double y1, double x2, double y2, double width) {
  type = annot_type::kLine;
  subject = DefaultAnnotSubject(type);
  color = 255;
  opacity = 100;
  linePoints = {x1, y1, x2, y2};
  // A width of 0.1 or less, including zero and negative ones, becomes 1; 0.2 is kept. SetLineWidth
  // does not apply this rule.
  lineWidth = width <= 0.1 ? 1.0 : width;
  // linePoints keeps the direction of the line and rect does not: a line from (50, 10) to (20, 40)
  // has the rect {20, 10, 50, 40}.
  rect = OrderedDRect(linePoints);
}

// Both the ends and their bounds have to move, or the clip and hit tests would look in the old
// place.
bool CVeltoLineAnnot::Offset(double dx, double dy) {
  if (!IsMovable()) return false;
  DRectOffset(rect, dx, dy);
  DRectOffset(linePoints, dx, dy);
  return true;
}

DRect CVeltoLineAnnot::DrawnSegment() const {
  // A copy is shortened, so the stored ends stay put. A line from (0, 0) to (100, 0) of width 2
  // with a "Circle" at its start is drawn from x 2 to 100.
  DRect segment = linePoints;
  const double scale = EndingScale();
  const double dx = linePoints.x2 - linePoints.x1, dy = linePoints.y2 - linePoints.y1;
  // Pulled back along the line whichever way it runs.
  if (PullsBack(lineEndings[0])) {
    const double along = TAngle::FromVector(dx, dy).angle;
    segment.x1 += std::cos(along) * scale;
    segment.y1 += std::sin(along) * scale;
  }
  if (PullsBack(lineEndings[1])) {
    // The direction comes from linePoints and not from the copy, so a pull at the first end has no
    // influence on the second.
    const double against = TAngle::FromVector(-dx, -dy).angle;
    segment.x2 += std::cos(against) * scale;
    segment.y2 += std::sin(against) * scale;
  }
  return segment;
}

void CVeltoLineAnnot::AddLineEndingPath(QPainterPath& path, const QString& ending, double scale, const DRect& segment,
                                        const std::function<QPoint(double, double)>& map) {
  const LineEndingShape shape = LineEndingOutline(ending, scale, segment);
  if (shape.points.empty()) return;
  std::vector<QPointF> points;
  for (const DPoint& p : shape.points) points.emplace_back(map(p.x, p.y));
  path.moveTo(points.front());
  if (shape.curves) {
    // The start point is followed by groups of three: two control points and an end. The 13 points
    // of the circle give four arcs, at i = 1, 4, 7 and 10.
    for (std::size_t i = 1; i + 2 < points.size(); i += 3) {
      path.cubicTo(points[i], points[i + 1], points[i + 2]);
    }
  } else {
    for (std::size_t i = 1; i < points.size(); ++i) path.lineTo(points[i]);
  }
  // Adds the side back to the first point; a square lists four corners, so only three sides are
  // drawn before this.
  if (shape.closed) path.closeSubpath();
}

void CVeltoLineAnnot::Draw(AnnotationBook& book, QPainter& painter, const QRect* dest, int rotation, bool printing) {
  // The device mapping dereferences dest, so it is chosen only when there is one.
  const bool device = printing && dest;
  // Printed lines follow the destination's mapping, as every other shape does.
  const std::function<QPoint(double, double)> map = [&](double x, double y) {
    return device ? book.PageToDevicePoint(page, rotation, x, y, *dest)
                  : book.PageToWindowPoint(page, static_cast<float>(x), static_cast<float>(y));
  };
  const QRect bounds = device ? OrderedRect(map(rect.x1, rect.y1), map(rect.x2, rect.y2)) : WindowRect(book);
  if (!MeetsClip(painter, Inflated(bounds, 5))) return;
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, !printing);
  // Without a brush, closed endings are drawn as outlines and not filled.
  painter.setBrush(Qt::NoBrush);
  painter.setPen(AnnotPen(AnnotColor(color, opacity), PenPixels(book, lineWidth, page, dest, rotation, printing),
                          Qt::FlatCap, Qt::MiterJoin));
  // The endings below use this shortened segment too, so they sit where the drawn line stops.
  const DRect segment = DrawnSegment();
  QPainterPath path;
  path.moveTo(map(segment.x1, segment.y1));
  path.lineTo(map(segment.x2, segment.y2));
  painter.drawPath(path);
  const double scale = EndingScale();
  if (!lineEndings[0].isEmpty()) {
    QPainterPath start;
    AddLineEndingPath(start, lineEndings[0], scale, segment, map);
    painter.drawPath(start);
  }
  if (!lineEndings[1].isEmpty()) {
    QPainterPath end;
    // The ends are swapped because an ending is placed at the first point of its segment and
    // turned towards the second; this way the shape at the end faces back to the start.
    AddLineEndingPath(end, lineEndings[1], scale, DRect{segment.x2, segment.y2, segment.x1, segment.y1}, map);
    painter.drawPath(end);
  }
  painter.restore();
}

int CVeltoLineAnnot::HitTest(AnnotationBook& book, QPoint point) {
  if (!Inflated(WindowRect(book), kHandleReach).contains(point)) return annot_hit::kMiss;
  // The full line is tested, not the shortened one, so the points that can be grabbed are where
  // DrawHandles puts the handles.
  const QPoint p1 = book.PageToWindowPoint(page, static_cast<float>(linePoints.x1), static_cast<float>(linePoints.y1));
  const QPoint p2 = book.PageToWindowPoint(page, static_cast<float>(linePoints.x2), static_cast<float>(linePoints.y2));
  const int width = PenPixels(book, lineWidth, page, nullptr, 0, false);
  const double distance = TLineSeg(p1.x(), p1.y(), p2.x(), p2.y()).Distance(point.x(), point.y());
  // The distance in pixels to the segment is checked before the ends, so a click has to be near
  // the line to reach either of them.
  if (distance > width + 10) return annot_hit::kMiss;
  // When the line is so short that both ends are within reach, the start wins.
  if (HitTestPoint(p1, point)) return annot_hit::kFirstPoint;
  if (HitTestPoint(p2, point)) return annot_hit::kSecondPoint;
  return annot_hit::kInside;
}

// The frame rectangle is ignored: the outline follows the line's current ends.
void CVeltoLineAnnot::DrawFrame(AnnotationBook& book, QPainter& painter, const QRect*) {
  painter.drawLine(book.PageToWindowPoint(page, static_cast<float>(linePoints.x1), static_cast<float>(linePoints.y1)),
                   book.PageToWindowPoint(page, static_cast<float>(linePoints.x2), static_cast<float>(linePoints.y2)));
}

void CVeltoLineAnnot::DrawHandles(AnnotationBook& book, QPainter& painter) {
  DrawHandle(painter,
             book.PageToWindowPoint(page, static_cast<float>(linePoints.x1), static_cast<float>(linePoints.y1)));
  DrawHandle(painter,
             book.PageToWindowPoint(page, static_cast<float>(linePoints.x2), static_cast<float>(linePoints.y2)));
}

void CVeltoLineAnnot::WriteXML(const XmlNode& document, const XmlNode& annotation) {
  CVeltoAnnotation::WriteXML(document, annotation);
  const XmlNode line = AppendElement(document, annotation, "Line");
  CXMLElement(line).SetAttrDouble("linewidth", lineWidth);
  // Start first, then end. ReadXML assigns the points by position, so swapping them would turn the
  // line round.
  for (const auto& [x, y] : {std::pair{linePoints.x1, linePoints.y1}, std::pair{linePoints.x2, linePoints.y2}}) {
    CXMLElement point(AppendElement(document, line, "Point"));
    point.SetAttrDouble("x", x);
    point.SetAttrDouble("y", y);
  }
}

int CVeltoLineAnnot::ReadXML(const XmlNode& annotation) {
  const int result = CVeltoAnnotation::ReadXML(annotation);
  const XmlNode line = annotation.ChildElement("Line");
  // Without a "Line" element the ends, the width and the rect from the base call stay as they are.
  if (!line) return result;
  lineWidth = HeldSize(CXMLElement(line).GetAttrDouble("linewidth"));
  const std::vector<XmlNode> points = line.SelectNodes("Point");
  // Each end is replaced only if its point exists; a record with one point changes the start and
  // keeps the previous end.
  if (points.size() > 0) {
    linePoints.x1 = CXMLElement(points[0]).GetAttrDouble("x");
    linePoints.y1 = CXMLElement(points[0]).GetAttrDouble("y");
  }
  if (points.size() > 1) {
    linePoints.x2 = CXMLElement(points[1]).GetAttrDouble("x");
    linePoints.y2 = CXMLElement(points[1]).GetAttrDouble("y");
  }
  // Derived from the ends just read, replacing whatever rect the base call left.
  rect = OrderedDRect(linePoints);
  return result;
}
