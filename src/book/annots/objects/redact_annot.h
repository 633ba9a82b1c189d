#pragma once

#include <memory>

#include "book/annots/objects/shape_annots.h"
#include "engine/core/base/gstring.h"

// An area whose content is to be removed (subtype Redact): before it is applied, a red border with a half-clear
// yellow fill; it carries the mark that replaces the content once applied.
class CVeltoRedactAnnot : public CVeltoShapeAnnot {
 public:
  CVeltoRedactAnnot(double x1, double y1, double x2, double y2);

  int HitTest(AnnotationBook& book, QPoint point) override;
  bool HasEditHandles() const override { return true; }
  bool HasBlackmark() const override { return true; }
  bool HasFillColor() const override { return true; }
  bool HasLineStyle() const override { return true; }
  int CopyFrom(const CVeltoAnnotation* other) override;
  void WriteXML(const XmlNode& document, const XmlNode& element) override;
  int ReadXML(const XmlNode& element) override;

  void SetOverlayText(const QString& text) { overlayText = text; }
  QString GetOverlayText() const { return overlayText; }

  // 0x00BBGGRR or -1 for none.
  int markColor = -1;
  std::uint32_t markTextColor = 0;
  // Points; 0 is automatic.
  double markFontSize = 0;
  QString overlayText = QStringLiteral("X");
  bool repeat = true;
};

std::unique_ptr<CVeltoRedactAnnot> newRedactAnnot(double x1, double y1, double x2, double y2);

// A text box (subtype FreeText): border, fill, text colour, size and font; the typewriter variant has neither border
// nor fill. The text is the contents, drawn by the entry's appearance.
class CVeltoFreeTextAnnot : public CVeltoShapeAnnot {
 public:
  static std::unique_ptr<CVeltoFreeTextAnnot> Create(bool typewriter, double x1, double y1, double x2, double y2,
                                                     double lineWidth);
  CVeltoFreeTextAnnot(bool typewriter, double x1, double y1, double x2, double y2, double lineWidth);

  void Draw(AnnotationBook& book, QPainter& painter, const QRect* dest, int rotation, bool printing) override;
  int HitTest(AnnotationBook& book, QPoint point) override;
  void DrawFrame(AnnotationBook& book, QPainter& painter, const QRect* frame) override;
  bool HasEditHandles() const override { return true; }
  bool HasFont() const override { return true; }
  bool HasFillColor() const override { return !typewriter; }
  bool HasLineStyle() const override { return !typewriter; }
  int GetVariant() const override { return typewriter ? 1 : 0; }
  int CopyFrom(const CVeltoAnnotation* other) override;
  void WriteXML(const XmlNode& document, const XmlNode& element) override;
  int ReadXML(const XmlNode& element) override;

  // A null name keeps the one there is.
  void SetFontName(const GString* font);

  bool typewriter;
  std::uint32_t textColor = 0;
  double fontSize = 12.0;
  // None: the entry's default font.
  std::optional<GString> fontName;
};
