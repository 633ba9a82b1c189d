#pragma once

#include <array>
#include <memory>
#include <vector>

#include "book/annots/objects/annotation.h"
#include "engine/core/geometry/point.h"

class CTextSelection;

// The oriented box of one marked word: origin, the vector across the text line (v) and the one along it (h).
struct TWordBox {
  double x = 0, y = 0;
  double vx = 0, vy = 0;
  double hx = 0, hy = 0;
};

// The length of the vector across the line; 0 when either vector is the zero vector.
double WordBoxHeight(const TWordBox& box);

// What the three text marks share: the points the text was selected between, one box per marked word, the lines of
// underlines and strike-outs, and the word rectangles of early (version 1) records.
class CVeltoTextMarkupAnnot : public CVeltoAnnotation {
 public:
  int HitTest(AnnotationBook& book, QPoint point) override;
  void DrawFrame(AnnotationBook& book, QPainter& painter, const QRect* frame) override;
  // Marks are replaced, never moved or resized.
  bool IsMovable() const override { return false; }
  bool IsResizable() const override { return false; }
  bool Offset(double, double) override { return false; }

  // -1 each when no selection gave them.
  std::array<int, 4> selectionPoints = {-1, -1, -1, -1};
  std::vector<DRect> legacyRects;
  // One per word box (entry i belongs to box i), or per legacy rectangle of an early underline.
  std::vector<DRect> markLines;
  std::vector<TWordBox> wordBoxes;

 protected:
  CVeltoTextMarkupAnnot(int typeCode, std::uint32_t initialColor, int minimumVersion);
  // Takes the selection's pieces as word boxes; lineOffset places each mark line across its box (0.1 for the
  // underline, 0.5 for the strike-out; none for the highlight).
  void TakeSelection(const CTextSelection& selection, int x1, int y1, int x2, int y2, const double* lineOffset);
  // Fills an empty markedText from the page's text between the selection points.
  void RefillMarkedText(AnnotationBook& book);
  // Whether the legacy rectangles stand for the words (the highlight and underline without word boxes).
  bool UsesLegacyRects() const { return wordBoxes.empty() && type != annot_type::kStrikeOut; }
  void ClearAreas();
  void UniteIntoRect(const DRect& area, bool& first);
  // The element's selection points, then its "Rects2/Rect2" word boxes into wordBoxes.
  void ReadWordBoxes(const XmlNode& element, bool& first);
  void ReadLegacyRects(const std::vector<XmlNode>& nodes, bool& first);
  void WriteWordBoxes(const XmlNode& document, const XmlNode& element) const;
  // A line of the width in pixels with these caps between two points.
  void DrawMarkLine(QPainter& painter, float width, QPoint from, QPoint to, Qt::PenCapStyle cap) const;
  // The width of the line over box i: its height / 12 as pixels, rounded.
  float LineWidthOver(AnnotationBook& book, double points, const QRect* dest, int rotation, bool printing,
                      bool round) const;
  QPoint Map(AnnotationBook& book, double x, double y, const QRect* dest, int rotation, bool printing) const;
};

// A marker-like band over each word (subtype Highlight) that darkens the page and never hides its text.
class CVeltoHighlightAnnot : public CVeltoTextMarkupAnnot {
 public:
  explicit CVeltoHighlightAnnot(int minimumVersion);
  static std::unique_ptr<CVeltoHighlightAnnot> CreateFromSelection(const CTextSelection& selection, int x1, int y1,
                                                                   int x2, int y2);

  void Draw(AnnotationBook& book, QPainter& painter, const QRect* dest, int rotation, bool printing) override;
  void WriteXML(const XmlNode& document, const XmlNode& element) override;
  int ReadXML(const XmlNode& element) override;

  // The band over one quadrilateral (page space, corners P0 to P3), with bulging ends.
  void DrawHighlightQuad(const std::array<DPoint, 4>& quad, AnnotationBook& book, QPainter& painter, const QRect* dest,
                         int rotation, bool printing) const;
};

// A line near the baseline of each word (subtype Underline).
class CVeltoUnderlineAnnot : public CVeltoTextMarkupAnnot {
 public:
  explicit CVeltoUnderlineAnnot(int minimumVersion);
  static std::unique_ptr<CVeltoUnderlineAnnot> CreateFromSelection(const CTextSelection& selection, int x1, int y1,
                                                                   int x2, int y2);

  void Draw(AnnotationBook& book, QPainter& painter, const QRect* dest, int rotation, bool printing) override;
  void WriteXML(const XmlNode& document, const XmlNode& element) override;
  int ReadXML(const XmlNode& element) override;
  void DrawUnderline(QPainter& painter, float width, QPoint from, QPoint to) const;
};

// A line through the middle of each word (subtype StrikeOut).
class CVeltoStrikeOutAnnot : public CVeltoTextMarkupAnnot {
 public:
  explicit CVeltoStrikeOutAnnot(int minimumVersion);
  static std::unique_ptr<CVeltoStrikeOutAnnot> CreateFromSelection(const CTextSelection& selection, int x1, int y1,
                                                                   int x2, int y2);

  void Draw(AnnotationBook& book, QPainter& painter, const QRect* dest, int rotation, bool printing) override;
  void WriteXML(const XmlNode& document, const XmlNode& element) override;
  int ReadXML(const XmlNode& element) override;
  void DrawStrikeLine(QPainter& painter, float width, QPoint from, QPoint to) const;
};
