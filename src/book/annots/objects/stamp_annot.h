#pragma once

#include <memory>

#include "book/annots/objects/shape_annots.h"

// A picture on a page (subtype Stamp): a rubber stamp, an image stamp, a sticker or a piece of a drag-and-drop
// exercise. The picture is the entry's appearance image, drawn turned, scaled and faded by the stamp's own transform,
// which the exercise layer and sticker animations change as they run.
class CVeltoStampAnnot : public CVeltoShapeAnnot {
 public:
  static std::unique_ptr<CVeltoStampAnnot> Create(double x1, double y1, double x2, double y2, double lineWidth);
  CVeltoStampAnnot(double x1, double y1, double x2, double y2, double lineWidth);

  void DrawAppearance(AnnotationBook& book, QPainter& painter) override;
  int HitTest(AnnotationBook& book, QPoint point) override;
  void DrawHandles(AnnotationBook& book, QPainter& painter) override { CVeltoAnnotation::DrawHandles(book, painter); }
  bool HasEditHandles() const override { return true; }
  bool IsResizable() const override { return !dragPiece && !drawsItself; }
  void WriteXML(const XmlNode& document, const XmlNode& element) override;
  int ReadXML(const XmlNode& element) override;

  // Degrees, percent, percent, percent.
  int stampRotation = 0;
  int stampScaleX = 100;
  int stampScaleY = 100;
  int stampAlpha = 100;
  // The pivot of scaling and turning, in percent of the picture's width and height.
  int pivotX = 50;
  int pivotY = 50;
  QString stampName;
  // The turn of a drag-and-drop piece, which its hit test follows, about its hot spot (low byte x percent, next
  // byte y percent; negative: the middle).
  int pieceAngle = 0;
  int hotSpot = -1;
  QString imageFile;

 private:
  // The window rectangle of rect, corners ordered.
  QRect PictureRect(AnnotationBook& book) const;
  // The zoom for the appearance image, or nothing when the stamp is too large or too small to draw.
  std::optional<int> ImageZoom(AnnotationBook& book, const QRect& window) const;
};
