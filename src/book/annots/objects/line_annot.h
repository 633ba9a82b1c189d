#pragma once

#include <QPainterPath>
#include <functional>
#include <memory>

#include "book/annots/objects/annotation.h"
#include "engine/core/geometry/point.h"

// The outline of one line ending in page space: the points in order, whether it closes, and whether the points are
// cubic Bezier arcs (start, then three points per arc) rather than a polyline.
struct LineEndingShape {
  std::vector<DPoint> points;
  bool closed = false;
  bool curves = false;
};
// The named ending at (x1, y1) of the segment, scaled; no points for an empty or unknown name.
LineEndingShape LineEndingOutline(const QString& ending, double scale, const DRect& segment);

// A straight line between two end points, with an optional ending shape at each end (subtype Line). The only class
// whose end points are dragged: the hit test answers annot_hit::kFirstPoint and kSecondPoint for them.
class CVeltoLineAnnot : public CVeltoAnnotation {
 public:
  static std::unique_ptr<CVeltoLineAnnot> Create(double x1, double y1, double x2, double y2, double lineWidth);
  CVeltoLineAnnot(double x1, double y1, double x2, double y2, double lineWidth);

  void Draw(AnnotationBook& book, QPainter& painter, const QRect* dest, int rotation, bool printing) override;
  int HitTest(AnnotationBook& book, QPoint point) override;
  void DrawFrame(AnnotationBook& book, QPainter& painter, const QRect* frame) override;
  void DrawHandles(AnnotationBook& book, QPainter& painter) override;
  bool HasEditHandles() const override { return true; }
  void SetShapeRect(double x1, double y1, double x2, double y2) override { linePoints = {x1, y1, x2, y2}; }
  DRect GetShapeRect() const override { return linePoints; }
  double GetLineWidth() const override { return lineWidth; }
  void SetLineWidth(double width) override { lineWidth = width; }
  bool Offset(double dx, double dy) override;
  bool HasLineStyle() const override { return true; }
  bool HasLineEndings() const override { return true; }
  // Reshaped through its end points, never resized.
  bool IsResizable() const override { return false; }
  bool HasPointHandles() const override { return true; }
  void WriteXML(const XmlNode& document, const XmlNode& element) override;
  int ReadXML(const XmlNode& element) override;

  // The segment as drawn: each end with a closed ending ("Square", "Circle", "Diamond", "ClosedArrow") pulled back
  // along the line by the scale, so that the ending's outline meets the line's end.
  DRect DrawnSegment() const;
  // The scale of the endings: the line width, or 1 without one.
  double EndingScale() const { return lineWidth > 0 ? lineWidth : 1.0; }
  // Adds the outline of the named ending at (x1, y1), turned by the segment towards (x2, y2) and scaled, to the
  // path, through the page-to-window (or device) mapping.
  static void AddLineEndingPath(QPainterPath& path, const QString& ending, double scale, const DRect& segment,
                                const std::function<QPoint(double, double)>& map);

  // The start (x1, y1) and end (x2, y2) in page space.
  DRect linePoints;
  double lineWidth = 1.0;
};
