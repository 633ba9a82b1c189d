/*
 * Two annotations made of page-space points are kept, drawn, hit-tested and stored as XML here:
 * freehand strokes, smoothed into curves, and an open polyline of straight segments. The points
 * are the real shape, while rect holds their bounds and serves as the quick clip test before
 * drawing, so code that changes the points directly has to bring rect up to date with RecalcRect.
 * Drawing sends each point through PointMapper, which picks the printer or the window mapping. Hit
 * tests try the single points before the segments, so that a point can be grabbed where both are
 * in reach.
 */
#include "book/annots/objects/ink_annot.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

#include "book/annots/objects/annotation_drawing.h"
#include "book/annots/objects/annotation_record.h"
#include "book/annots/objects/shape_annots.h"
#include "book/core/context/annotation_book.h"
#include "book/core/xml/xml_doc.h"
#include "engine/core/geometry/line.h"
#include "engine/core/geometry/number_limits.h"

namespace {

// Widens bounds by the points and returns the result. The any flag lives with the caller, so
// several lists can be added up one after another; while it is false the first point replaces
// bounds, which keeps the zeros of an empty rectangle out of the result. Points (10, 20) and (30,
// 5) give {10, 5, 30, 20}.
DRect BoundsOf(const std::vector<TFPoint>& points, DRect bounds, bool& any) {
  for (const TFPoint& p : points) {
    if (!any) {
      bounds = {p.x, p.y, p.x, p.y};
      any = true;
      continue;
    }
    bounds.x1 = std::min(bounds.x1, p.x);
    bounds.y1 = std::min(bounds.y1, p.y);
    bounds.x2 = std::max(bounds.x2, p.x);
    bounds.y2 = std::max(bounds.y2, p.y);
  }
  return bounds;
}

// Each point moved from the old bounds into the new rectangle; an extent of 0 keeps the scale 1.
void FitPoints(std::vector<TFPoint>& points, const DRect& from, double x1, double y1, double x2, double y2) {
  // Bounds of x 10 to 30 fitted into 100 to 140 give a scale of 2, so a point at 20 lands on 120.
  // With x1 and x2 swapped the scale turns negative and the shape is mirrored.
  const double sx = from.x2 != from.x1 ? (x2 - x1) / (from.x2 - from.x1) : 1.0;
  const double sy = from.y2 != from.y1 ? (y2 - y1) / (from.y2 - from.y1) : 1.0;
  for (TFPoint& p : points) p = {x1 + (p.x - from.x1) * sx, y1 + (p.y - from.y1) * sy};
}

// The order of the "Point" elements is the order in which the points are joined, and ReadPoints
// relies on it.
void WritePoints(const XmlNode& document, const XmlNode& parent, const std::vector<TFPoint>& points) {
  for (const TFPoint& p : points) {
    CXMLElement point(AppendElement(document, parent, "Point"));
    point.SetAttrDouble("x", p.x);
    point.SetAttrDouble("y", p.y);
  }
}

std::vector<TFPoint> ReadPoints(const XmlNode& parent) {
  std::vector<TFPoint> points;
  for (const XmlNode& node : parent.SelectNodes("Point")) {
    const CXMLElement point(node);
    points.push_back({point.GetAttrDouble("x"), point.GetAttrDouble("y")});
  }
  return points;
}

// The page-to-window (or device) mapping of a drawing.
struct PointMapper {
  AnnotationBook& book;
  int page;
  // Read only when device is true, so device may be set only together with a destination; both
  // Draw methods ensure this by testing dest.
  const QRect* dest;
  int rotation;
  bool device;
  QPoint operator()(double x, double y) const {
    return device ? book.PageToDevicePoint(page, rotation, x, y, *dest)
                  : book.PageToWindowPoint(page, static_cast<float>(x), static_cast<float>(y));
  }
};

// Whether the drawing of points within rect, inflated by the pen and 5 pixels, meets the clip box.
QRect DrawingBounds(const PointMapper& map, const DRect& rect, int penWidth) {
  // Mapping can swap the corners, for instance when the page is rotated, hence the ordering. In
  // the window case the far corner is built from x + width, because QRect::right() is one pixel
  // less.
  const QRect window = map.device ? OrderedRect(map(rect.x1, rect.y1), map(rect.x2, rect.y2)) : [&] {
    const QRect r = map.book.PageToWindowRect(map.page, rect.x1, rect.y1, rect.x2, rect.y2);
    return OrderedRect(r.topLeft(), QPoint(r.x() + r.width(), r.y() + r.height()));
  }();
  return Inflated(window, penWidth + 5);
}

}  // namespace

//----- Ink

std::unique_ptr<CVeltoInkAnnot> CVeltoInkAnnot::Create(std::span<const TFPoint> points) {
  return std::make_unique<CVeltoInkAnnot>(points);
}

// Version 2 makes WriteXML use the "Ink" form even for a single stroke. Without points there is no
// stroke and rect becomes all zeros.
CVeltoInkAnnot::CVeltoInkAnnot(std::span<const TFPoint> points) {
  type = annot_type::kInk;
  version = 2;
  subject = DefaultAnnotSubject(type);
  color = 255;
  opacity = 100;
  if (!points.empty()) strokes.emplace_back(points.begin(), points.end());
  RecalcRect();
}

// Refusing an empty list keeps empty strokes out, and rect grows with the new stroke at once.
int CVeltoInkAnnot::AddStroke(std::span<const TFPoint> points) {
  if (points.empty()) return 0;
  strokes.emplace_back(points.begin(), points.end());
  RecalcRect();
  return 1;
}

DRect CVeltoInkAnnot::GetStrokeBounds() const {
  DRect bounds;
  bool any = false;
  // The flag is carried from stroke to stroke, so the bounds span all of them and not just the
  // last.
  for (const auto& stroke : strokes) bounds = BoundsOf(stroke, bounds, any);
  return bounds;
}

void CVeltoInkAnnot::RecalcRect() { rect = GetStrokeBounds(); }

// The old bounds are taken once, before any point moves, and shared by all strokes, so these keep
// their places relative to each other. rect itself is not changed here.
void CVeltoInkAnnot::SetShapeRect(double x1, double y1, double x2, double y2) {
  const DRect from = GetStrokeBounds();
  for (auto& stroke : strokes) FitPoints(stroke, from, x1, y1, x2, y2);
}

// rect and the points move by the same amount, so the bounds stay right without a recalculation.
// An annotation that is not movable is left untouched and answers false.
bool CVeltoInkAnnot::Offset(double dx, double dy) {
  if (!IsMovable()) return false;
  DRectOffset(rect, dx, dy);
  for (auto& stroke : strokes) {
    for (TFPoint& p : stroke) p = {p.x + dx, p.y + dy};
  }
  return true;
}

void CVeltoInkAnnot::Draw(AnnotationBook& book, QPainter& painter, const QRect* dest, int rotation, bool printing) {
  const PointMapper map{book, page, dest, rotation, printing && dest != nullptr};
  const int width = PenPixels(book, lineWidth, page, dest, rotation, printing);
  // The test rests on rect and not on the strokes; with an outdated rect a visible drawing could
  // be skipped.
  if (!MeetsClip(painter, DrawingBounds(map, rect, width))) return;
  QPainterPath path;
  for (const auto& stroke : strokes) {
    if (stroke.empty()) continue;
    // A quadratic curve through each point, from midpoint to midpoint, written as a cubic.
    QPointF current = map(stroke[0].x, stroke[0].y);
    path.moveTo(current);
    TFPoint start = stroke[0];
    for (std::size_t i = 1; i < stroke.size(); ++i) {
      const TFPoint q = stroke[i - 1], p = stroke[i];
      // The curve runs through the midpoints, and the stored points in between only steer it. For
      // (0, 0), (6, 0), (6, 6) the second step starts at (3, 0), has q = (6, 0) and mid = (6, 3),
      // and gets the control points (5, 0) and (6, 1). Neighbouring pieces share their direction
      // at each midpoint, which makes the joins smooth.
      const TFPoint mid{(q.x + p.x) / 2, (q.y + p.y) / 2};
      const TFPoint c1{(start.x + 2 * q.x) / 3, (start.y + 2 * q.y) / 3};
      const TFPoint c2{(mid.x + 2 * q.x) / 3, (mid.y + 2 * q.y) / 3};
      current = map(mid.x, mid.y);
      path.cubicTo(map(c1.x, c1.y), map(c2.x, c2.y), current);
      start = mid;
    }
    // The last midpoint lies half a segment before the end of the stroke, so a straight piece
    // covers the rest.
    path.lineTo(map(stroke.back().x, stroke.back().y));
  }
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, !printing);
  painter.setBrush(Qt::NoBrush);
  painter.setPen(AnnotPen(AnnotColor(color, opacity), width, Qt::RoundCap, Qt::RoundJoin));
  painter.drawPath(path);
  painter.restore();
}

int CVeltoInkAnnot::HitTest(AnnotationBook& book, QPoint point) {
  const int width = PenPixels(book, lineWidth, page, nullptr, 0, false);
  // A cheap rectangle test first, so that a distant click does not walk through every point.
  if (!Inflated(WindowRect(book), width + 5).contains(point)) return annot_hit::kMiss;
  int onPage = page;
  const QPointF p = book.WindowToPagePoint(&onPage, point);
  // Five pixels expressed in points, since the comparisons below are made in page space: at a
  // resolution of 144 this is 2.5 points.
  const double reach = 5 * 72.0 / book.ViewResolution();
  for (std::size_t i = 0; i < strokes.size(); ++i) {
    for (std::size_t j = 0; j < strokes[i].size(); ++j) {
      const double dx = strokes[i][j].x - p.x(), dy = strokes[i][j].y - p.y();
      if (dx * dx + dy * dy <= reach * reach) {
        // The first point within reach wins, in stroke order, even if a later one is nearer. Point
        // 4 of stroke 1 answers 0x10001 + 0x10000 + 4 = 0x20005.
        return annot_hit::kFirstPoint + 0x10000 * static_cast<int>(i) + static_cast<int>(j);
      }
    }
  }
  for (const auto& stroke : strokes) {
    for (std::size_t j = 1; j < stroke.size(); ++j) {
      const TLineSeg segment(stroke[j - 1].x, stroke[j - 1].y, stroke[j].x, stroke[j].y);
      // Measured against the straight line between stored points and not against the drawn curve,
      // with ten pixels plus the line width as tolerance. A stroke of one point has no segment and
      // can only be hit through the point test.
      if (segment.Distance(p.x(), p.y()) <= 2 * reach + lineWidth) return annot_hit::kInside;
    }
  }
  return annot_hit::kMiss;
}

namespace {

// The window points of the list, fitted into frame (when given) from the window rectangle of bounds.
QPolygon FramePolygon(AnnotationBook& book, int page, const std::vector<TFPoint>& points, const DRect& bounds,
                      const QRect* frame) {
  QPolygon polygon;
  for (const TFPoint& p : points) {
    polygon << book.PageToWindowPoint(page, static_cast<float>(p.x), static_cast<float>(p.y));
  }
  if (!frame) return polygon;
  // The polygon is moved and stretched from its own window rectangle into the frame. With b at x
  // 50 and 100 wide and a frame at x 10 and 200 wide, a point at x 75 goes to 10 + 25 * 2 = 60. A
  // width or height of 0 keeps the scale 1, which avoids a division by zero.
  const QRect r = book.PageToWindowRect(page, bounds.x1, bounds.y1, bounds.x2, bounds.y2);
  const QRect b = OrderedRect(r.topLeft(), QPoint(r.x() + r.width(), r.y() + r.height()));
  const double sx = b.width() ? static_cast<double>(frame->width()) / b.width() : 1.0;
  const double sy = b.height() ? static_cast<double>(frame->height()) / b.height() : 1.0;
  for (QPoint& q : polygon) {
    q = QPoint(frame->x() + static_cast<int>((q.x() - b.x()) * sx),
               frame->y() + static_cast<int>((q.y() - b.y()) * sy));
  }
  return polygon;
}

}  // namespace

void CVeltoInkAnnot::DrawFrame(AnnotationBook& book, QPainter& painter, const QRect* frame) {
  // One rectangle around all strokes is used for each of them; fitting every stroke by its own
  // bounds would stretch each over the whole frame.
  const DRect bounds = GetShapeRect();
  for (const auto& stroke : strokes) painter.drawPolyline(FramePolygon(book, page, stroke, bounds, frame));
}

void CVeltoInkAnnot::WriteXML(const XmlNode& document, const XmlNode& annotation) {
  // The early form holds just one polyline, so several strokes need version 2. It is raised before
  // the base class writes its part, so that the base call already sees the new number.
  if (version < 2 && strokes.size() > 1) version = 2;
  CVeltoAnnotation::WriteXML(document, annotation);
  if (version > 1 || strokes.size() > 1) {
    const XmlNode ink = AppendElement(document, annotation, "Ink");
    CXMLElement element(ink);
    element.SetAttrDouble("linewidth", lineWidth);
    element.SetAttrLong("polylines", static_cast<long>(strokes.size()));
    for (const auto& stroke : strokes) WritePoints(document, AppendElement(document, ink, "Polyline"), stroke);
    return;
  }
  // The early form: one "Polyline", empty when there is no stroke.
  const XmlNode polyline = AppendElement(document, annotation, "Polyline");
  CXMLElement(polyline).SetAttrDouble("linewidth", lineWidth);
  if (!strokes.empty()) WritePoints(document, polyline, strokes.front());
}

// Replaces the strokes by those of the record. type is set after the base call, so it is ink
// whatever that call left there. An "Ink" element takes precedence over the early "Polyline"; with
// neither, there are no strokes and the line width stays. Polylines without points are dropped,
// and rect is not recalculated from the points.
int CVeltoInkAnnot::ReadXML(const XmlNode& annotation) {
  const int result = CVeltoAnnotation::ReadXML(annotation);
  type = annot_type::kInk;
  RemoveAllStrokes();
  if (const XmlNode ink = annotation.ChildElement("Ink")) {
    lineWidth = HeldSize(CXMLElement(ink).GetAttrDouble("linewidth"));
    for (const XmlNode& polyline : ink.SelectNodes("Polyline")) {
      std::vector<TFPoint> points = ReadPoints(polyline);
      if (!points.empty()) strokes.push_back(std::move(points));
    }
  } else if (const XmlNode polyline = annotation.ChildElement("Polyline")) {
    lineWidth = HeldSize(CXMLElement(polyline).GetAttrDouble("linewidth"));
    std::vector<TFPoint> points = ReadPoints(polyline);
    if (!points.empty()) strokes.push_back(std::move(points));
  }
  return result;
}

//----- Polyline

CVeltoPolylineAnnot::CVeltoPolylineAnnot(std::span<const TFPoint> points) : vertices(points.begin(), points.end()) {
  type = annot_type::kPolyline;
  // A record of a new polyline must read back as one, not as the ink that type 4 once was.
  version = kPolylineVersion;
  subject = DefaultAnnotSubject(type);
  color = 255;
  opacity = 100;
  // RecalcRect leaves rect alone when there are no vertices, so an empty polyline keeps these
  // zeros.
  rect = {};
  RecalcRect();
}

std::optional<TFPoint> CVeltoPolylineAnnot::GetVertex(int index) const {
  // The sign is checked before the cast to an unsigned index, where a negative number would become
  // a huge one.
  if (index < 0 || index >= static_cast<int>(vertices.size())) return std::nullopt;
  return vertices[static_cast<std::size_t>(index)];
}

void CVeltoPolylineAnnot::RecalcRect() {
  if (vertices.empty()) return;
  bool any = false;
  rect = BoundsOf(vertices, {}, any);
}

// Computed from the vertices on each call and not taken from rect, so it is right even straight
// after SetShapeRect.
DRect CVeltoPolylineAnnot::GetShapeRect() const {
  bool any = false;
  return BoundsOf(vertices, {}, any);
}

void CVeltoPolylineAnnot::SetShapeRect(double x1, double y1, double x2, double y2) {
  // GetShapeRect returns its own copy, so the old bounds hold still while FitPoints moves the
  // vertices.
  FitPoints(vertices, GetShapeRect(), x1, y1, x2, y2);
}

bool CVeltoPolylineAnnot::Offset(double dx, double dy) {
  if (!IsMovable()) return false;
  // Moved along with the vertices, so rect stays their bounds.
  DRectOffset(rect, dx, dy);
  for (TFPoint& p : vertices) p = {p.x + dx, p.y + dy};
  return true;
}

void CVeltoPolylineAnnot::Draw(AnnotationBook& book, QPainter& painter, const QRect* dest, int rotation,
                               bool printing) {
  const PointMapper map{book, page, dest, rotation, printing && dest != nullptr};
  const int width = PenPixels(book, lineWidth, page, dest, rotation, printing);
  if (vertices.empty() || !MeetsClip(painter, DrawingBounds(map, rect, width))) return;
  QPolygon polygon;
  for (const TFPoint& p : vertices) polygon << map(p.x, p.y);
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, !printing);
  painter.setBrush(Qt::NoBrush);
  painter.setPen(AnnotPen(AnnotColor(color, opacity), width, Qt::FlatCap, Qt::MiterJoin));
  painter.drawPolyline(polygon);
  painter.restore();
}

// Works in window pixels throughout, unlike the ink, which compares in page space. The vertices
// are converted once for both loops.
int CVeltoPolylineAnnot::HitTest(AnnotationBook& book, QPoint point) {
  const int width = PenPixels(book, lineWidth, page, nullptr, 0, false);
  if (!Inflated(WindowRect(book), width + 5).contains(point)) return annot_hit::kMiss;
  std::vector<QPoint> window;
  for (const TFPoint& p : vertices) {
    window.push_back(book.PageToWindowPoint(page, static_cast<float>(p.x), static_cast<float>(p.y)));
  }
  for (std::size_t i = 0; i < window.size(); ++i) {
    if (HitTestPoint(window[i], point)) return annot_hit::kFirstPoint + static_cast<int>(i);
  }
  for (std::size_t i = 1; i < window.size(); ++i) {
    // Ends on the same pixel leave a segment without direction, and the loop above has already
    // tested both vertices.
    if (window[i] == window[i - 1]) continue;
    const TLineSeg segment(window[i - 1].x(), window[i - 1].y(), window[i].x(), window[i].y());
    // A pen of 2 pixels gives a reach of 12 on either side.
    if (segment.Distance(point.x(), point.y()) <= width + 10) return annot_hit::kInside;
  }
  return annot_hit::kMiss;
}

void CVeltoPolylineAnnot::DrawFrame(AnnotationBook& book, QPainter& painter, const QRect* frame) {
  painter.drawPolyline(FramePolygon(book, page, vertices, GetShapeRect(), frame));
}

void CVeltoPolylineAnnot::WriteXML(const XmlNode& document, const XmlNode& annotation) {
  CVeltoAnnotation::WriteXML(document, annotation);
  // The same element as the early form of ink, so the version in the record is what tells the two
  // apart. It is written even without vertices.
  const XmlNode polyline = AppendElement(document, annotation, "Polyline");
  CXMLElement(polyline).SetAttrDouble("linewidth", lineWidth);
  WritePoints(document, polyline, vertices);
}

// The old vertices go first, so a record without a "Polyline" leaves none, while the line width
// stays as it was. rect is not recalculated from the vertices here.
int CVeltoPolylineAnnot::ReadXML(const XmlNode& annotation) {
  const int result = CVeltoAnnotation::ReadXML(annotation);
  vertices.clear();
  if (const XmlNode polyline = annotation.ChildElement("Polyline")) {
    lineWidth = HeldSize(CXMLElement(polyline).GetAttrDouble("linewidth"));
    vertices = ReadPoints(polyline);
  }
  return result;
}
