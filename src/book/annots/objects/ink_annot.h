#pragma once

#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "book/annots/objects/annotation.h"

// A point of two doubles, as ink strokes and polyline vertices keep them.
struct TFPoint {
  double x = 0, y = 0;
};

// Freehand drawing (subtype Ink): strokes of page-space points, drawn as smooth curves through their midpoints.
class CVeltoInkAnnot : public CVeltoAnnotation {
 public:
  static std::unique_ptr<CVeltoInkAnnot> Create(std::span<const TFPoint> points);
  explicit CVeltoInkAnnot(std::span<const TFPoint> points);

  void Draw(AnnotationBook& book, QPainter& painter, const QRect* dest, int rotation, bool printing) override;
  // 0x10001 + 0x10000 x stroke + point for a point, 8 for a segment.
  int HitTest(AnnotationBook& book, QPoint point) override;
  void DrawFrame(AnnotationBook& book, QPainter& painter, const QRect* frame) override;
  bool HasEditHandles() const override { return true; }
  void SetShapeRect(double x1, double y1, double x2, double y2) override;
  DRect GetShapeRect() const override { return GetStrokeBounds(); }
  bool HasLineStyle() const override { return true; }
  double GetLineWidth() const override { return lineWidth; }
  void SetLineWidth(double width) override { lineWidth = width; }
  bool Offset(double dx, double dy) override;
  void WriteXML(const XmlNode& document, const XmlNode& element) override;
  int ReadXML(const XmlNode& element) override;

  // 0, adding nothing, for no points.
  int AddStroke(std::span<const TFPoint> points);
  void RecalcRect();
  void RemoveAllStrokes() { strokes.clear(); }
  // The bounds of every point, zeros without any.
  DRect GetStrokeBounds() const;

  double lineWidth = 1.0;
  std::vector<std::vector<TFPoint>> strokes;
};

// An open polyline of vertices drawn with straight segments. Its endings are kept but not drawn.
class CVeltoPolylineAnnot : public CVeltoAnnotation {
 public:
  // Records of this version or later read as polylines; earlier ones of type 4 were ink.
  static constexpr int kPolylineVersion = 3;

  explicit CVeltoPolylineAnnot(std::span<const TFPoint> points);

  void Draw(AnnotationBook& book, QPainter& painter, const QRect* dest, int rotation, bool printing) override;
  // 0x10001 + index for a vertex, 8 for a segment.
  int HitTest(AnnotationBook& book, QPoint point) override;
  void DrawFrame(AnnotationBook& book, QPainter& painter, const QRect* frame) override;
  bool HasEditHandles() const override { return true; }
  void SetShapeRect(double x1, double y1, double x2, double y2) override;
  DRect GetShapeRect() const override;
  bool HasLineStyle() const override { return true; }
  bool HasLineEndings() const override { return true; }
  double GetLineWidth() const override { return lineWidth; }
  void SetLineWidth(double width) override { lineWidth = width; }
  bool Offset(double dx, double dy) override;
  void WriteXML(const XmlNode& document, const XmlNode& element) override;
  int ReadXML(const XmlNode& element) override;

  // Vertex i, or nothing outside the count.
  std::optional<TFPoint> GetVertex(int index) const;
  // rect becomes the bounds of the vertices; unchanged without any.
  void RecalcRect();

  double lineWidth = 1.0;
  std::vector<TFPoint> vertices;
};
