#pragma once

#include <memory>
#include <optional>

#include "book/annots/objects/annotation.h"

// The default subject of a type: string 3500 + the type code, empty when the tables have none.
QString DefaultAnnotSubject(int type);

// An object with a shape rectangle (corners in the order received) and a line width: the rectangle, the ellipse, the
// free text, the stamp, the redaction and the file attachment share these operations. rect holds the ordered shape
// once made or read; SetShapeRect changes the shape only.
class CVeltoShapeAnnot : public CVeltoAnnotation {
 public:
  void SetShapeRect(double x1, double y1, double x2, double y2) override { shapeRect = {x1, y1, x2, y2}; }
  DRect GetShapeRect() const override { return shapeRect; }
  double GetLineWidth() const override { return lineWidth; }
  void SetLineWidth(double width) override { lineWidth = width; }
  bool Offset(double dx, double dy) override;
  void DrawHandles(AnnotationBook& book, QPainter& painter) override;

  // The window rectangle of the shape, corners ordered.
  QRect ShapeWindowRect(AnnotationBook& book) const;
  // The band test of the shape's outline: a handle code (8 for no handle) when the point lies in the band around the
  // outline, or anywhere when the shape is too small to have a middle; nothing elsewhere.
  std::optional<int> HitTestBand(AnnotationBook& book, QPoint point) const;
  // The shape read back from a record: shape and width from the class element, rect the ordered shape.
  bool ReadShape(const XmlNode& annotation, std::string_view elementName);

  DRect shapeRect;
  double lineWidth = 1.0;

 protected:
  // A width of 0.1 point or less becomes 1.
  static double UsableWidth(double width) { return width <= 0.1 ? 1.0 : width; }
  void PlaceShape(double x1, double y1, double x2, double y2);
};

// An outlined rectangle with an optional fill (subtype Square).
class CVeltoRectangleAnnot : public CVeltoShapeAnnot {
 public:
  static std::unique_ptr<CVeltoRectangleAnnot> Create(double x1, double y1, double x2, double y2, double lineWidth);
  CVeltoRectangleAnnot(double x1, double y1, double x2, double y2, double lineWidth);

  void Draw(AnnotationBook& book, QPainter& painter, const QRect* dest, int rotation, bool printing) override;
  int HitTest(AnnotationBook& book, QPoint point) override;
  void DrawFrame(AnnotationBook& book, QPainter& painter, const QRect* frame) override;
  bool HasEditHandles() const override { return true; }
  bool HasFillColor() const override { return true; }
  bool HasLineStyle() const override { return true; }
  void WriteXML(const XmlNode& document, const XmlNode& element) override;
  int ReadXML(const XmlNode& element) override;

 protected:
  // The ordered window (or device) rectangle through the shape's corners.
  QRect OutlineRect(AnnotationBook& book, const QRect* dest, int rotation, bool printing) const;
  void DrawOutline(AnnotationBook& book, QPainter& painter, const QRect* dest, int rotation, bool printing,
                   bool ellipse) const;
};

// An outlined ellipse inscribed in its shape rectangle, with an optional fill (subtype Circle).
class CVeltoEllipseAnnot : public CVeltoRectangleAnnot {
 public:
  static std::unique_ptr<CVeltoEllipseAnnot> Create(double x1, double y1, double x2, double y2, double lineWidth);
  CVeltoEllipseAnnot(double x1, double y1, double x2, double y2, double lineWidth);

  void Draw(AnnotationBook& book, QPainter& painter, const QRect* dest, int rotation, bool printing) override;
  int HitTest(AnnotationBook& book, QPoint point) override;
  void DrawFrame(AnnotationBook& book, QPainter& painter, const QRect* frame) override;
  void WriteXML(const XmlNode& document, const XmlNode& element) override;
  int ReadXML(const XmlNode& element) override;
};
