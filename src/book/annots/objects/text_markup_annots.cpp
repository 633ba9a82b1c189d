#include "book/annots/objects/text_markup_annots.h"

#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

#include "book/annots/objects/annotation_drawing.h"
#include "book/annots/objects/annotation_record.h"
#include "book/annots/objects/quad_points.h"
#include "book/annots/objects/shape_annots.h"
#include "book/core/context/annotation_book.h"
#include "book/core/xml/xml_doc.h"
#include "book/layout/geometry/pixel_math.h"
#include "book/layout/selection/text_selection.h"
#include "engine/core/geometry/angle.h"

namespace {

constexpr std::uint32_t kHighlightColor = 1179629;  // red 237, green 255, blue 17

std::array<DPoint, 4> QuadOf(const TWordBox& b) {
  return {DPoint{b.x, b.y}, DPoint{b.x + b.hx, b.y + b.hy}, DPoint{b.x + b.hx + b.vx, b.y + b.hy + b.vy},
          DPoint{b.x + b.vx, b.y + b.vy}};
}

std::array<DPoint, 4> QuadOf(const DRect& r) {
  return {DPoint{r.x1, r.y1}, DPoint{r.x2, r.y1}, DPoint{r.x2, r.y2}, DPoint{r.x1, r.y2}};
}

DRect BoundsOf(const TWordBox& b) { return TransformedRectBounds({b.x, b.y}, {b.hx, b.hy}, {b.vx, b.vy}); }

DPoint Lerp(DPoint a, DPoint b, double t) { return {a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)}; }

QRect WindowRectOf(AnnotationBook& book, int page, const DRect& r) {
  const QRect w = book.PageToWindowRect(page, r.x1, r.y1, r.x2, r.y2);
  return OrderedRect(w.topLeft(), QPoint(w.x() + w.width(), w.y() + w.height()));
}

void WriteRect(const XmlNode& document, const XmlNode& parent, const char* name, const DRect& r) {
  CXMLElement element(AppendElement(document, parent, name));
  WriteRectAttributes(element, r, "x1", "y1", "x2", "y2");
}

std::vector<DRect> ReadRects(const std::vector<XmlNode>& nodes) {
  std::vector<DRect> rects;
  for (const XmlNode& node : nodes) rects.push_back(ReadRectAttributes(CXMLElement(node), "x1", "y1", "x2", "y2"));
  return rects;
}

}  // namespace

double WordBoxHeight(const TWordBox& box) {
  if ((box.vx == 0 && box.vy == 0) || (box.hx == 0 && box.hy == 0)) return 0;
  return std::hypot(box.vx, box.vy);
}

//----- The family

CVeltoTextMarkupAnnot::CVeltoTextMarkupAnnot(int typeCode, std::uint32_t initialColor, int minimumVersion) {
  type = typeCode;
  color = initialColor;
  opacity = 100;
  subject = DefaultAnnotSubject(type);
  version = std::max(version, minimumVersion);
}

void CVeltoTextMarkupAnnot::ClearAreas() {
  legacyRects.clear();
  markLines.clear();
  wordBoxes.clear();
}

void CVeltoTextMarkupAnnot::UniteIntoRect(const DRect& area, bool& first) {
  const DRect ordered = OrderedDRect(area);
  if (first) {
    rect = ordered;
    first = false;
  } else {
    DRectUnion(rect, ordered);
  }
}

void CVeltoTextMarkupAnnot::TakeSelection(const CTextSelection& selection, int x1, int y1, int x2, int y2,
                                          const double* lineOffset) {
  version = 2;
  selectionPoints = {x1, y1, x2, y2};
  bool first = true;
  for (int i = 0; i < selection.GetPieceCount(); ++i) {
    const TextParallelogram& piece = selection.GetRectAt(i);
    const TWordBox box{piece.x, piece.y, piece.ux, piece.uy, piece.wx, piece.wy};
    const bool vertical = selection.GetKindAt(i) == CTextSelection::PieceKind::kVertical;
    const std::array<DPoint, 4> q = OrderQuadPoints(QuadOf(box), vertical);
    const TWordBox ordered{q[2].x, q[2].y, q[0].x - q[2].x, q[0].y - q[2].y, q[3].x - q[2].x, q[3].y - q[2].y};
    wordBoxes.push_back(ordered);
    if (lineOffset) {
      const DPoint from = Lerp(q[2], q[0], *lineOffset), to = Lerp(q[3], q[1], *lineOffset);
      markLines.push_back({from.x, from.y, to.x, to.y});
    }
    UniteIntoRect(BoundsOf(ordered), first);
  }
}

void CVeltoTextMarkupAnnot::RefillMarkedText(AnnotationBook& book) {
  if (!markedText.isEmpty()) return;
  markedText = book.SelectedText(page, selectionPoints[0], selectionPoints[1], selectionPoints[2], selectionPoints[3]);
}

QPoint CVeltoTextMarkupAnnot::Map(AnnotationBook& book, double x, double y, const QRect* dest, int rotation,
                                  bool printing) const {
  if (printing && dest) return book.PageToDevicePoint(page, rotation, x, y, *dest);
  return book.PageToWindowPoint(page, static_cast<float>(x), static_cast<float>(y));
}

float CVeltoTextMarkupAnnot::LineWidthOver(AnnotationBook& book, double points, const QRect* dest, int rotation,
                                           bool printing, bool round) const {
  if (printing && dest) {
    return static_cast<float>(
        TruncatePixel(book.PageToDeviceLength(rotation, static_cast<float>(points), page, *dest) + 0.5f));
  }
  return static_cast<float>(TruncatePixel(ScreenPixels(book, points) + (round ? 0.5f : 0.0f)));
}

void CVeltoTextMarkupAnnot::DrawMarkLine(QPainter& painter, float width, QPoint from, QPoint to,
                                         Qt::PenCapStyle cap) const {
  if (width <= 0) width = 1;
  width = std::min(width, static_cast<float>(kMaxPenPixels));
  const int grow = static_cast<int>(std::ceil(width));
  if (!MeetsClip(painter, Inflated(OrderedRect(from, to), grow))) return;
  QPen pen(AnnotColor(color, opacity), width);
  pen.setCapStyle(cap);
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setPen(pen);
  QPainterPath path;
  path.moveTo(from);
  path.lineTo(to);
  painter.drawPath(path);
  painter.restore();
}

int CVeltoTextMarkupAnnot::HitTest(AnnotationBook& book, QPoint point) {
  if (!Inflated(WindowRect(book), kHandleReach).contains(point)) return annot_hit::kMiss;
  if (UsesLegacyRects()) {
    for (const DRect& r : legacyRects) {
      if (Inflated(WindowRectOf(book, page, r), kHandleReach).contains(point)) return annot_hit::kInside;
    }
    return annot_hit::kMiss;
  }
  for (const TWordBox& box : wordBoxes) {
    if (Inflated(WindowRectOf(book, page, BoundsOf(box)), kHandleReach).contains(point)) return annot_hit::kInside;
  }
  return annot_hit::kMiss;
}

void CVeltoTextMarkupAnnot::DrawFrame(AnnotationBook& book, QPainter& painter, const QRect*) {
  if (UsesLegacyRects()) {
    for (const DRect& r : legacyRects) {
      const QPoint a = book.PageToWindowPoint(page, static_cast<float>(r.x1), static_cast<float>(r.y1));
      const QPoint b = book.PageToWindowPoint(page, static_cast<float>(r.x2), static_cast<float>(r.y2));
      painter.drawRect(QRect(a - QPoint(3, 3), b + QPoint(3, 3)).normalized());
    }
    return;
  }
  for (const TWordBox& box : wordBoxes) {
    const std::array<DPoint, 4> q = QuadOf(box);
    const std::array<double, 8> xy = {q[0].x, q[0].y, q[1].x, q[1].y, q[2].x, q[2].y, q[3].x, q[3].y};
    std::array<QPoint, 4> points;
    book.PageToWindowPoints(page, xy, points);
    painter.drawPolygon(points.data(), 4);
  }
}

void CVeltoTextMarkupAnnot::ReadWordBoxes(const XmlNode& element, bool& first) {
  for (const XmlNode& node : element.SelectNodes("Rects2/Rect2")) {
    const CXMLElement r(node);
    const TWordBox box{r.GetAttrDouble("x1"), r.GetAttrDouble("y1"), r.GetAttrDouble("vx"),
                       r.GetAttrDouble("vy"), r.GetAttrDouble("hx"), r.GetAttrDouble("hy")};
    wordBoxes.push_back(box);
    UniteIntoRect(BoundsOf(box), first);
  }
}

void CVeltoTextMarkupAnnot::ReadLegacyRects(const std::vector<XmlNode>& nodes, bool& first) {
  for (const DRect& r : ReadRects(nodes)) {
    legacyRects.push_back(r);
    UniteIntoRect(r, first);
  }
}

void CVeltoTextMarkupAnnot::WriteWordBoxes(const XmlNode& document, const XmlNode& element) const {
  const XmlNode boxes = AppendElement(document, element, "Rects2");
  for (const TWordBox& box : wordBoxes) {
    CXMLElement r(AppendElement(document, boxes, "Rect2"));
    r.SetAttrDouble("x1", box.x);
    r.SetAttrDouble("y1", box.y);
    r.SetAttrDouble("hx", box.hx);
    r.SetAttrDouble("hy", box.hy);
    r.SetAttrDouble("vx", box.vx);
    r.SetAttrDouble("vy", box.vy);
  }
}

namespace {

XmlNode WriteMarkupElement(const XmlNode& document, const XmlNode& annotation, std::string_view name,
                           const std::array<int, 4>& points) {
  XmlNode element = AppendElement(document, annotation, name);
  CXMLElement attributes(element);
  attributes.SetAttrLong("x1", points[0]);
  attributes.SetAttrLong("y1", points[1]);
  attributes.SetAttrLong("x2", points[2]);
  attributes.SetAttrLong("y2", points[3]);
  return element;
}

void ReadSelectionPoints(const XmlNode& element, std::array<int, 4>& points) {
  const CXMLElement attributes(element);
  points = {static_cast<int>(attributes.GetAttrInt("x1")), static_cast<int>(attributes.GetAttrInt("y1")),
            static_cast<int>(attributes.GetAttrInt("x2")), static_cast<int>(attributes.GetAttrInt("y2"))};
}

void WriteLines(const XmlNode& document, const XmlNode& element, const std::vector<DRect>& lines) {
  const XmlNode parent = AppendElement(document, element, "Lines");
  for (const DRect& line : lines) WriteRect(document, parent, "Line", line);
}

}  // namespace

//----- Highlight

CVeltoHighlightAnnot::CVeltoHighlightAnnot(int minimumVersion)
    : CVeltoTextMarkupAnnot(annot_type::kHighlight, kHighlightColor, minimumVersion) {}

std::unique_ptr<CVeltoHighlightAnnot> CVeltoHighlightAnnot::CreateFromSelection(const CTextSelection& selection, int x1,
                                                                                int y1, int x2, int y2) {
  auto annot = std::make_unique<CVeltoHighlightAnnot>(1);
  annot->TakeSelection(selection, x1, y1, x2, y2, nullptr);
  annot->markedText = QString::fromStdU16String(selection.GetText());
  return annot;
}

void CVeltoHighlightAnnot::DrawHighlightQuad(const std::array<DPoint, 4>& p, AnnotationBook& book, QPainter& painter,
                                             const QRect* dest, int rotation, bool printing) const {
  const double a = std::hypot(p[0].x - p[3].x, p[0].y - p[3].y);
  const double b = std::hypot(p[2].x - p[1].x, p[2].y - p[1].y);
  const double alpha = TAngle::FromVector(p[0].x - p[3].x, p[0].y - p[3].y).angle;
  const double beta = TAngle::FromVector(p[2].x - p[1].x, p[2].y - p[1].y).angle;
  const auto turned = [](DPoint origin, double angle, double x, double y) {
    return DPoint{origin.x + x * std::cos(angle) - y * std::sin(angle),
                  origin.y + x * std::sin(angle) + y * std::cos(angle)};
  };
  const std::array<DPoint, 8> ends = {
      p[3], turned(p[3], alpha, 0.2357 * a, -0.2357 * a), turned(p[3], alpha, 0.7643 * a, -0.2357 * a), p[0],
      p[1], turned(p[1], beta, 0.2357 * b, -0.2357 * b),  turned(p[1], beta, 0.7643 * b, -0.2357 * b),  p[2]};
  std::array<QPoint, 8> m;
  if (printing && dest) {
    for (std::size_t i = 0; i < ends.size(); ++i)
      m[i] = book.PageToDevicePoint(page, rotation, ends[i].x, ends[i].y, *dest);
  } else {
    std::array<double, 16> xy;
    for (std::size_t i = 0; i < ends.size(); ++i) xy[2 * i] = ends[i].x, xy[2 * i + 1] = ends[i].y;
    book.PageToWindowPoints(page, xy, m);
  }
  QRect bounds = OrderedRect(m[0], m[0]);
  for (const QPoint& q : m) bounds = bounds.united(OrderedRect(q, q + QPoint(1, 1)));
  if (!MeetsClip(painter, bounds)) return;
  QPainterPath path;
  path.moveTo(m[0]);
  path.cubicTo(m[1], m[2], m[3]);
  path.lineTo(m[4]);
  path.cubicTo(m[5], m[6], m[7]);
  path.closeSubpath();
  int alphaValue = std::clamp(AnnotAlpha(opacity), 0, 255);
  QColor fill = AnnotColor(color, opacity);
  const bool raster = painter.paintEngine() && painter.paintEngine()->type() == QPaintEngine::Raster;
  if (!printing && !toggleLayer) {
    // Like a marker: the band, white elsewhere, is ANDed onto the page, so it darkens the page and keeps text.
    QImage band(bounds.size(), QImage::Format_RGB32);
    band.fill(Qt::white);
    {
      QPainter onBand(&band);
      onBand.translate(-bounds.topLeft());
      onBand.fillPath(path, fill);
    }
    painter.save();
    painter.setCompositionMode(raster ? QPainter::RasterOp_SourceAndDestination : QPainter::CompositionMode_Multiply);
    painter.drawImage(bounds.topLeft(), band);
    painter.restore();
    return;
  }
  if (toggleLayer) {
    alphaValue = 255;
  } else if (alphaValue > 200) {
    alphaValue = alphaValue * 60 / 100;
  }
  fill.setAlpha(alphaValue);
  painter.fillPath(path, fill);
}

void CVeltoHighlightAnnot::Draw(AnnotationBook& book, QPainter& painter, const QRect* dest, int rotation,
                                bool printing) {
  if (wordBoxes.empty()) {
    for (const DRect& r : legacyRects) DrawHighlightQuad(QuadOf(r), book, painter, dest, rotation, printing);
  } else {
    for (const TWordBox& box : wordBoxes) DrawHighlightQuad(QuadOf(box), book, painter, dest, rotation, printing);
  }
  RefillMarkedText(book);
}

void CVeltoHighlightAnnot::WriteXML(const XmlNode& document, const XmlNode& annotation) {
  CVeltoAnnotation::WriteXML(document, annotation);
  const XmlNode element = WriteMarkupElement(document, annotation, "TextHighlight", selectionPoints);
  if (!wordBoxes.empty()) WriteWordBoxes(document, element);
  for (const DRect& r : legacyRects) WriteRect(document, element, "Rect", r);
}

int CVeltoHighlightAnnot::ReadXML(const XmlNode& annotation) {
  ClearAreas();
  const int result = CVeltoAnnotation::ReadXML(annotation);
  const XmlNode element = annotation.ChildElement("TextHighlight");
  if (!element) return result;
  ReadSelectionPoints(element, selectionPoints);
  bool first = true;
  if (version < 2) {
    ReadLegacyRects(element.SelectNodes("Rect"), first);
  } else {
    ReadWordBoxes(element, first);
  }
  return result;
}

//----- Underline

CVeltoUnderlineAnnot::CVeltoUnderlineAnnot(int minimumVersion)
    : CVeltoTextMarkupAnnot(annot_type::kUnderline, 255, minimumVersion) {}

std::unique_ptr<CVeltoUnderlineAnnot> CVeltoUnderlineAnnot::CreateFromSelection(const CTextSelection& selection, int x1,
                                                                                int y1, int x2, int y2) {
  auto annot = std::make_unique<CVeltoUnderlineAnnot>(1);
  constexpr double kNearBaseline = 0.1;
  annot->TakeSelection(selection, x1, y1, x2, y2, &kNearBaseline);
  annot->markedText = QString::fromStdU16String(selection.GetText());
  return annot;
}

void CVeltoUnderlineAnnot::DrawUnderline(QPainter& painter, float width, QPoint from, QPoint to) const {
  DrawMarkLine(painter, width, from, to, Qt::FlatCap);
}

void CVeltoUnderlineAnnot::Draw(AnnotationBook& book, QPainter& painter, const QRect* dest, int rotation,
                                bool printing) {
  if (wordBoxes.empty()) {
    // Early records: each line entry is the word's rectangle, underlined along its lower edge.
    for (const DRect& r : markLines) {
      const float width = LineWidthOver(book, std::abs(r.y2 - r.y1) / 12, dest, rotation, printing, false);
      DrawUnderline(painter, width, Map(book, r.x1, r.y1, dest, rotation, printing),
                    Map(book, r.x2, r.y1, dest, rotation, printing));
    }
  } else {
    // A box without its line is skipped.
    for (std::size_t i = 0; i < wordBoxes.size() && i < markLines.size(); ++i) {
      const DRect& line = markLines[i];
      const float width = LineWidthOver(book, WordBoxHeight(wordBoxes[i]) / 12, dest, rotation, printing, true);
      DrawUnderline(painter, width, Map(book, line.x1, line.y1, dest, rotation, printing),
                    Map(book, line.x2, line.y2, dest, rotation, printing));
    }
  }
  RefillMarkedText(book);
}

void CVeltoUnderlineAnnot::WriteXML(const XmlNode& document, const XmlNode& annotation) {
  CVeltoAnnotation::WriteXML(document, annotation);
  const XmlNode element = WriteMarkupElement(document, annotation, "TextUnderline", selectionPoints);
  if (!wordBoxes.empty()) WriteWordBoxes(document, element);
  if (!legacyRects.empty()) {
    const XmlNode rects = AppendElement(document, element, "Rects");
    for (const DRect& r : legacyRects) WriteRect(document, rects, "Rect", r);
  }
  WriteLines(document, element, markLines);
}

int CVeltoUnderlineAnnot::ReadXML(const XmlNode& annotation) {
  ClearAreas();
  const int result = CVeltoAnnotation::ReadXML(annotation);
  const XmlNode element = annotation.ChildElement("TextUnderline");
  if (!element) return result;
  ReadSelectionPoints(element, selectionPoints);
  markLines = ReadRects(element.SelectNodes("Lines/Line"));
  bool first = true;
  if (version < 2) {
    ReadLegacyRects(element.SelectNodes("Rects/Rect"), first);
  } else {
    ReadWordBoxes(element, first);
  }
  return result;
}

//----- Strike-out

CVeltoStrikeOutAnnot::CVeltoStrikeOutAnnot(int minimumVersion)
    : CVeltoTextMarkupAnnot(annot_type::kStrikeOut, 255, minimumVersion) {}

std::unique_ptr<CVeltoStrikeOutAnnot> CVeltoStrikeOutAnnot::CreateFromSelection(const CTextSelection& selection, int x1,
                                                                                int y1, int x2, int y2) {
  auto annot = std::make_unique<CVeltoStrikeOutAnnot>(1);
  constexpr double kMiddle = 0.5;
  annot->TakeSelection(selection, x1, y1, x2, y2, &kMiddle);
  return annot;
}

void CVeltoStrikeOutAnnot::DrawStrikeLine(QPainter& painter, float width, QPoint from, QPoint to) const {
  DrawMarkLine(painter, width, from, to, Qt::RoundCap);
}

void CVeltoStrikeOutAnnot::Draw(AnnotationBook& book, QPainter& painter, const QRect* dest, int rotation,
                                bool printing) {
  for (std::size_t i = 0; i < wordBoxes.size() && i < markLines.size(); ++i) {
    const DRect& line = markLines[i];
    const float width = LineWidthOver(book, WordBoxHeight(wordBoxes[i]) / 12, dest, rotation, printing, true);
    DrawStrikeLine(painter, width, Map(book, line.x1, line.y1, dest, rotation, printing),
                   Map(book, line.x2, line.y2, dest, rotation, printing));
  }
}

void CVeltoStrikeOutAnnot::WriteXML(const XmlNode& document, const XmlNode& annotation) {
  CVeltoAnnotation::WriteXML(document, annotation);
  const XmlNode element = WriteMarkupElement(document, annotation, "TextStrikeOut", selectionPoints);
  WriteWordBoxes(document, element);
  WriteLines(document, element, markLines);
}

int CVeltoStrikeOutAnnot::ReadXML(const XmlNode& annotation) {
  ClearAreas();
  const int result = CVeltoAnnotation::ReadXML(annotation);
  const XmlNode element = annotation.ChildElement("TextStrikeOut");
  if (!element) return result;
  ReadSelectionPoints(element, selectionPoints);
  markLines = ReadRects(element.SelectNodes("Lines/Line"));
  bool first = true;
  ReadWordBoxes(element, first);
  return result;
}
