/*
 * Holds the operations shared by objects with a shape rectangle, and the rectangle and ellipse
 * built on them. Two rectangles are kept: shapeRect with the corners as received and rect with
 * them ordered, and placing, moving and reading update both. Drawing and hit testing convert the
 * shape to window pixels on each call, so nothing needs refreshing when the zoom changes. The
 * ellipse derives from the rectangle and reuses its outline drawing, but has its own hit test and
 * XML element.
 */
#include "book/annots/objects/shape_annots.h"

#include <QPainter>
#include <cmath>

#include "book/annots/objects/annotation_drawing.h"
#include "book/annots/objects/annotation_record.h"
#include "book/core/context/annotation_book.h"
#include "book/core/strings/book_strings.h"
#include "engine/core/geometry/line.h"

QString DefaultAnnotSubject(int type) { return BookString(book_string::kAnnotSubjectBase + type); }

//----- Shared shape operations

void CVeltoShapeAnnot::PlaceShape(double x1, double y1, double x2, double y2) {
  shapeRect = {x1, y1, x2, y2};
  rect = OrderedDRect(shapeRect);
}

bool CVeltoShapeAnnot::Offset(double dx, double dy) {
  // A refused move changes neither rectangle, and the caller learns of it from the result.
  if (!IsMovable()) return false;
  DRectOffset(rect, dx, dy);
  DRectOffset(shapeRect, dx, dy);
  return true;
}

QRect CVeltoShapeAnnot::ShapeWindowRect(AnnotationBook& book) const {
  const QRect r = book.PageToWindowRect(page, shapeRect.x1, shapeRect.y1, shapeRect.x2, shapeRect.y2);
  // The far corner is computed by hand because QRect::bottomRight() lies one pixel short of x +
  // width. Ordering also copes with a negative size: x 10 and width -4 give the corners 10 and 6.
  return OrderedRect(r.topLeft(), QPoint(r.x() + r.width(), r.y() + r.height()));
}

void CVeltoShapeAnnot::DrawHandles(AnnotationBook& book, QPainter& painter) {
  DrawResizeHandles(painter, ShapeWindowRect(book));
}

std::optional<int> CVeltoShapeAnnot::HitTestBand(AnnotationBook& book, QPoint point) const {
  const QRect shape = ShapeWindowRect(book);
  const int half = PenPixels(book, lineWidth, page, nullptr, 0, false) / 2;
  // The band reaches further inwards than outwards. With a pen of 4 pixels, half is 2, so inner
  // lies 12 pixels inside the shape and outer 7 pixels outside.
  const QRect inner = Inflated(shape, -(half + 10));
  const QRect outer = Inflated(shape, half + 5);
  // With that pen, a shape under 29 pixels on either side counts as too small. Then even a distant
  // point gets an answer, so callers must first reject points outside the window rectangle.
  if (inner.width() < 5 || inner.height() < 5 || (outer.contains(point) && !inner.contains(point))) {
    const int handle = HitTestHandle(shape, point);
    return handle == annot_hit::kMiss ? annot_hit::kInside : handle;
  }
  return std::nullopt;
}

bool CVeltoShapeAnnot::ReadShape(const XmlNode& annotation, std::string_view elementName) {
  const auto shape = ReadShapeElement(annotation, elementName);
  // Returning before any assignment leaves width, shape and rect as they were when the element is
  // missing.
  if (!shape) return false;
  lineWidth = shape->first;
  shapeRect = shape->second;
  rect = OrderedDRect(shapeRect);
  return true;
}

//----- Rectangle

std::unique_ptr<CVeltoRectangleAnnot> CVeltoRectangleAnnot::Create(double x1, double y1, double x2, double y2,
                                                                   double lineWidth) {
  return std::make_unique<CVeltoRectangleAnnot>(x1, y1, x2, y2, lineWidth);
}

CVeltoRectangleAnnot::CVeltoRectangleAnnot(double x1, double y1, double x2, double y2, double width) {
  type = annot_type::kRectangle;
  subject = DefaultAnnotSubject(type);
  color = 255;
  opacity = 100;
  // A rectangle always gets a visible border: a width of 0 or 0.05 becomes 1.
  lineWidth = UsableWidth(width);
  PlaceShape(x1, y1, x2, y2);
}

QRect CVeltoRectangleAnnot::OutlineRect(AnnotationBook& book, const QRect* dest, int rotation, bool printing) const {
  // Corners are converted one by one and ordered afterwards, since the page's rotation can swap
  // which of them is upper left.
  if (printing && dest) {
    return OrderedRect(book.PageToDevicePoint(page, rotation, shapeRect.x1, shapeRect.y1, *dest),
                       book.PageToDevicePoint(page, rotation, shapeRect.x2, shapeRect.y2, *dest));
  }
  return OrderedRect(book.PageToWindowPoint(page, static_cast<float>(shapeRect.x1), static_cast<float>(shapeRect.y1)),
                     book.PageToWindowPoint(page, static_cast<float>(shapeRect.x2), static_cast<float>(shapeRect.y2)));
}

void CVeltoRectangleAnnot::DrawOutline(AnnotationBook& book, QPainter& painter, const QRect* dest, int rotation,
                                       bool printing, bool ellipse) const {
  const QRect outline = OutlineRect(book, dest, rotation, printing);
  // Tested before save, so the early return leaves the painter's state balanced.
  if (!MeetsClip(painter, Inflated(outline, 5))) return;
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, !printing);
  // Clears whatever brush the caller left, which would otherwise fill the shape.
  painter.setBrush(Qt::NoBrush);
  painter.setPen(AnnotPen(AnnotColor(color, opacity), PenPixels(book, lineWidth, page, dest, rotation, printing),
                          Qt::RoundCap, Qt::RoundJoin));
  // The fill is kept and hit-tested, while the entry's appearance shows it.
  const QRectF box(outline.x(), outline.y(), outline.width(), outline.height());
  if (ellipse) {
    painter.drawEllipse(box);
  } else {
    painter.drawRect(box);
  }
  painter.restore();
}

void CVeltoRectangleAnnot::Draw(AnnotationBook& book, QPainter& painter, const QRect* dest, int rotation,
                                bool printing) {
  DrawOutline(book, painter, dest, rotation, printing, false);
}

int CVeltoRectangleAnnot::HitTest(AnnotationBook& book, QPoint point) {
  if (!Inflated(WindowRect(book), kHandleReach).contains(point)) return annot_hit::kMiss;
  if (const std::optional<int> band = HitTestBand(book, point)) return *band;
  // The condition is the whole "or": either a fill or toggleLayer makes the middle clickable.
  return fillColor != -1 || toggleLayer ? annot_hit::kInside : annot_hit::kMiss;
}

void CVeltoRectangleAnnot::DrawFrame(AnnotationBook& book, QPainter& painter, const QRect* frame) {
  if (frame) painter.drawRect(*frame);
  painter.drawRect(ShapeWindowRect(book));
}

void CVeltoRectangleAnnot::WriteXML(const XmlNode& document, const XmlNode& element) {
  CVeltoAnnotation::WriteXML(document, element);
  WriteShapeElement(document, element, "Rectangle", lineWidth, shapeRect);
}

int CVeltoRectangleAnnot::ReadXML(const XmlNode& element) {
  const int result = CVeltoAnnotation::ReadXML(element);
  // The result is ignored on purpose of the fallback: without the element the present shape stays,
  // and the base result is returned.
  ReadShape(element, "Rectangle");
  return result;
}

//----- Ellipse

std::unique_ptr<CVeltoEllipseAnnot> CVeltoEllipseAnnot::Create(double x1, double y1, double x2, double y2,
                                                               double lineWidth) {
  return std::make_unique<CVeltoEllipseAnnot>(x1, y1, x2, y2, lineWidth);
}

CVeltoEllipseAnnot::CVeltoEllipseAnnot(double x1, double y1, double x2, double y2, double width)
    : CVeltoRectangleAnnot(x1, y1, x2, y2, width) {
  // The rectangle's constructor has already set its own type and subject, so both are replaced
  // here, the type first because the subject is looked up from it.
  type = annot_type::kEllipse;
  subject = DefaultAnnotSubject(type);
}

void CVeltoEllipseAnnot::Draw(AnnotationBook& book, QPainter& painter, const QRect* dest, int rotation, bool printing) {
  DrawOutline(book, painter, dest, rotation, printing, true);
}

int CVeltoEllipseAnnot::HitTest(AnnotationBook& book, QPoint point) {
  if (!Inflated(WindowRect(book), kHandleReach).contains(point)) return annot_hit::kMiss;
  const QRect shape = ShapeWindowRect(book);
  const double w = shape.width(), h = shape.height();
  const int left = shape.x(), top = shape.y(), right = left + shape.width(), bottom = top + shape.height();
  // Halved as a whole number of pixels.
  const int tolerance = PenPixels(book, lineWidth, page, nullptr, 0, false) / 2 + 5;
  double gap;
  // Handled apart because the scaling below divides by both sides.
  if (w == 0 || h == 0) {
    // A flat ellipse is the segment it collapses to.
    gap = TLineSeg(left, top, right, bottom).Distance(point.x(), point.y());
  } else {
    const int cx = (left + right) / 2, cy = (top + bottom) / 2;
    const double dx = point.x() - cx, dy = point.y() - cy;
    // The longer axis is shrunk until the ellipse is a circle as wide as its shorter side. For 200
    // by 100, sx is 2 and the radius 50: a point 90 right of the centre lands at 45, a gap of 5.
    // The gap is in shrunken pixels, so along the longer axis the tolerance covers more of the
    // screen.
    const double sx = h <= w ? w / h : 1.0;
    const double sy = h >= w ? h / w : 1.0;
    const double radius = w * 0.5 / sx;
    gap = std::abs(radius - std::sqrt((dx / sx) * (dx / sx) + (dy / sy) * (dy / sy)));
  }
  if (gap > tolerance) return annot_hit::kMiss;
  const int handle = HitTestHandle(shape, point);
  return handle == annot_hit::kMiss ? annot_hit::kInside : handle;
}

void CVeltoEllipseAnnot::DrawFrame(AnnotationBook& book, QPainter& painter, const QRect* frame) {
  if (frame) painter.drawEllipse(*frame);
  painter.drawEllipse(ShapeWindowRect(book));
}

void CVeltoEllipseAnnot::WriteXML(const XmlNode& document, const XmlNode& element) {
  // Calls the base class directly, as the rectangle's version would add a Rectangle element as
  // well.
  CVeltoAnnotation::WriteXML(document, element);
  WriteShapeElement(document, element, "Ellipse", lineWidth, shapeRect);
}

int CVeltoEllipseAnnot::ReadXML(const XmlNode& element) {
  const int result = CVeltoAnnotation::ReadXML(element);
  ReadShape(element, "Ellipse");
  return result;
}
