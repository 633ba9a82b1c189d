#pragma once

#include <memory>

#include "book/annots/objects/shape_annots.h"

// A note icon (subtype Text) whose text is the contents, shown in its pop-up. The icon keeps one pixel size at every
// zoom.
class CVeltoStickyNoteAnnot : public CVeltoAnnotation {
 public:
  static std::unique_ptr<CVeltoStickyNoteAnnot> Create(double x, double y);
  CVeltoStickyNoteAnnot(double x, double y);

  void Draw(AnnotationBook& book, QPainter& painter, const QRect* dest, int rotation, bool printing) override;
  int HitTest(AnnotationBook& book, QPoint point) override;
  void DrawFrame(AnnotationBook& book, QPainter& painter, const QRect* frame) override;
  bool Offset(double dx, double dy) override;
  void WriteXML(const XmlNode& document, const XmlNode& element) override;
  int ReadXML(const XmlNode& element) override;
  // The icon's window rectangle into rect when given; answers 1.
  virtual int GetIconRect(AnnotationBook& book, QRect* iconRect);

  // The page-space point of the icon's top-left corner.
  double anchorX, anchorY;
  int hotSpotX = 0, hotSpotY = 0;
  // 0 is the Comment icon.
  int iconNumber = 0;
  // Points at 100 %.
  int iconWidth = 32, iconHeight = 32;

 private:
  QRect IconWindowRect(AnnotationBook& book) const;
};

// The icon of a file embedded in the document (subtype FileAttachment). It moves whatever its flags say.
class CVeltoFileAttachAnnot : public CVeltoShapeAnnot {
 public:
  static std::unique_ptr<CVeltoFileAttachAnnot> Create(double x1, double y1, double x2, double y2);
  CVeltoFileAttachAnnot(double x1, double y1, double x2, double y2);

  int HitTest(AnnotationBook& book, QPoint point) override;
  void DrawHandles(AnnotationBook& book, QPainter& painter) override { CVeltoAnnotation::DrawHandles(book, painter); }
  bool HasEditHandles() const override { return true; }
  bool HasIconType() const override { return true; }
  bool IsMovable() const override { return true; }
  bool IsResizable() const override { return false; }

  // The file's name without folders, and its description.
  QString fileName;
  QString fileNote;
};
