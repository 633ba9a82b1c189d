/*
 * Implements two box annotations on top of the shared shape code: the redaction with its
 * replacement mark, and the free text box. Each constructor sets the type, place and default look,
 * and the XML pair stores the base fields first and then the class's own attributes on one shape
 * element. Hit tests reject distant points before asking the shared outline band, and differ in
 * how they treat the middle. Only the free text box draws itself here, and only its border and
 * fill.
 */
#include "book/annots/objects/redact_annot.h"

#include <QPainter>

#include "book/annots/objects/annotation_drawing.h"
#include "book/annots/objects/annotation_record.h"
#include "book/core/context/annotation_book.h"
#include "book/core/xml/xml_doc.h"
#include "engine/core/geometry/number_limits.h"

//----- Redaction

std::unique_ptr<CVeltoRedactAnnot> newRedactAnnot(double x1, double y1, double x2, double y2) {
  return std::make_unique<CVeltoRedactAnnot>(x1, y1, x2, y2);
}

CVeltoRedactAnnot::CVeltoRedactAnnot(double x1, double y1, double x2, double y2) {
  type = annot_type::kRedaction;
  shapeRect = {x1, y1, x2, y2};
  // The shape keeps its corners as given, while rect is ordered and then grown by 1 to leave room
  // for the border.
  rect = OrderedDRect(shapeRect);
  DRectInflate(rect, 1, 1);
  lineWidth = 1.0;
  // Colours are 0x00BBGGRR, so 255 is pure red and 0xFFFF is red plus green, which makes yellow.
  color = 255;
  fillColor = 0xFFFF;
  opacity = 50;
  subject = DefaultAnnotSubject(type);
}

int CVeltoRedactAnnot::HitTest(AnnotationBook& book, QPoint point) {
  // This must come before the band test, which accepts any point when the shape is small.
  if (!Inflated(WindowRect(book), kHandleReach).contains(point)) return annot_hit::kMiss;
  if (const std::optional<int> band = HitTestBand(book, point)) return *band;
  // An unfilled redaction lets clicks in its middle through.
  return fillColor != -1 ? annot_hit::kInside : annot_hit::kMiss;
}

int CVeltoRedactAnnot::CopyFrom(const CVeltoAnnotation* other) {
  // The shared fields are copied whatever the source is; the mark's fields follow only from
  // another redaction. The result is 1 in both cases.
  CVeltoAnnotation::CopyFrom(other);
  // A record read into an object of another class gives it that record's type, so the class decides.
  const auto* redaction = dynamic_cast<const CVeltoRedactAnnot*>(other);
  if (!redaction || other->type != type) return 1;
  markColor = redaction->markColor;
  markTextColor = redaction->markTextColor;
  markFontSize = redaction->markFontSize;
  overlayText = redaction->overlayText;
  repeat = redaction->repeat;
  return 1;
}

void CVeltoRedactAnnot::WriteXML(const XmlNode& document, const XmlNode& annotation) {
  CVeltoAnnotation::WriteXML(document, annotation);
  CXMLElement element(WriteShapeElement(document, annotation, "Redact", lineWidth, shapeRect));
  element.SetAttrString("overlaytext", overlayText);
  element.SetAttrString("blackmarktextcolor", FormatColorTriple(markTextColor));
  element.SetAttrDouble("blackmarkfontsize", markFontSize);
  // Spelt so in every stored record.
  element.SetAttrString("blackmarkclor", FormatFillTriple(markColor));
  element.SetAttrBool("repeat", repeat);
}

int CVeltoRedactAnnot::ReadXML(const XmlNode& annotation) {
  const int result = CVeltoAnnotation::ReadXML(annotation);
  // Without a Redact element the mark keeps its present values and the base result is passed on.
  if (!ReadShape(annotation, "Redact")) return result;
  const CXMLElement element(annotation.ChildElement("Redact"));
  overlayText = element.GetAttrString("overlaytext");
  // Text that does not parse leaves the colour as it was; the mark colour below works the same
  // way.
  if (const auto rgb = ParseColorTriple(element.GetAttrString("blackmarktextcolor"))) {
    markTextColor = ColorFromTriple(*rgb);
  }
  markFontSize = element.GetAttrDouble("blackmarkfontsize");
  if (const auto mark = FillFromTriple(element.GetAttrString("blackmarkclor"))) markColor = *mark;
  repeat = element.GetAttrBool("repeat");
  return result;
}

//----- Free text

std::unique_ptr<CVeltoFreeTextAnnot> CVeltoFreeTextAnnot::Create(bool typewriter, double x1, double y1, double x2,
                                                                 double y2, double lineWidth) {
  return std::make_unique<CVeltoFreeTextAnnot>(typewriter, x1, y1, x2, y2, lineWidth);
}

CVeltoFreeTextAnnot::CVeltoFreeTextAnnot(bool isTypewriter, double x1, double y1, double x2, double y2, double width)
    : typewriter(isTypewriter) {
  type = annot_type::kFreeText;
  PlaceShape(x1, y1, x2, y2);
  // A width of 0 means no border in Draw, so it is stored as given and not raised by UsableWidth
  // as for the rectangle.
  lineWidth = typewriter ? 0 : width;
  color = 255;
  opacity = 100;
  subject = DefaultAnnotSubject(type);
}

void CVeltoFreeTextAnnot::Draw(AnnotationBook& book, QPainter& painter, const QRect* dest, int rotation,
                               bool printing) {
  // Device coordinates need both printing and a destination; printing without one falls back to
  // window coordinates.
  const bool device = printing && dest;
  const QPoint a =
      device ? book.PageToDevicePoint(page, rotation, shapeRect.x1, shapeRect.y1, *dest)
             : book.PageToWindowPoint(page, static_cast<float>(shapeRect.x1), static_cast<float>(shapeRect.y1));
  const QPoint b =
      device ? book.PageToDevicePoint(page, rotation, shapeRect.x2, shapeRect.y2, *dest)
             : book.PageToWindowPoint(page, static_cast<float>(shapeRect.x2), static_cast<float>(shapeRect.y2));
  const QRect box = OrderedRect(a, b);
  // The 5 pixel margin keeps a border that reaches outside the box from being skipped at the edge
  // of the clip.
  if (!MeetsClip(painter, Inflated(box, 5))) return;
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, !printing);
  const int width = PenPixels(book, lineWidth, page, dest, rotation, printing);
  if (fillColor != -1) {
    // The pen is centred on the box edge, so the fill starts at the border's inner side: a pen of
    // 4 insets it by 2. Otherwise two half-clear colours would overlap along the border and show
    // as a darker strip.
    const QRect inside = Inflated(box, -(width / 2));
    painter.fillRect(QRectF(inside.x(), inside.y(), inside.width(), inside.height()),
                     AnnotColor(static_cast<std::uint32_t>(fillColor), opacity));
  }
  // All bits set means no border colour. The width is tested in points because it is what marks
  // the typewriter variant, whose width the constructor sets to 0.
  if (color != 0xFFFFFFFFu && lineWidth > 0) {
    painter.setBrush(Qt::NoBrush);
    painter.setPen(AnnotPen(AnnotColor(color, opacity), width, Qt::RoundCap));
    painter.drawRect(QRectF(box.x(), box.y(), box.width(), box.height()));
  }
  // The text itself is the entry's appearance.
  painter.restore();
}

int CVeltoFreeTextAnnot::HitTest(AnnotationBook& book, QPoint point) {
  if (!Inflated(WindowRect(book), kHandleReach).contains(point)) return annot_hit::kMiss;
  // The whole box hits; its outline band answers the handles.
  return HitTestBand(book, point).value_or(annot_hit::kInside);
}

void CVeltoFreeTextAnnot::DrawFrame(AnnotationBook& book, QPainter& painter, const QRect* frame) {
  // The frame being dragged, when there is one, is drawn in addition to the box at its present
  // place, with the pen and brush the caller has set.
  if (frame) painter.drawRect(*frame);
  painter.drawRect(ShapeWindowRect(book));
}

int CVeltoFreeTextAnnot::CopyFrom(const CVeltoAnnotation* other) {
  CVeltoAnnotation::CopyFrom(other);
  const auto* text = dynamic_cast<const CVeltoFreeTextAnnot*>(other);
  // The cast settles the class and the type comparison the kind; failing either leaves the text
  // settings untouched.
  if (!text || other->type != type) return 1;
  typewriter = text->typewriter;
  textColor = text->textColor;
  fontSize = text->fontSize;
  return 1;
}

void CVeltoFreeTextAnnot::SetFontName(const GString* font) {
  if (font) fontName = *font;
}

void CVeltoFreeTextAnnot::WriteXML(const XmlNode& document, const XmlNode& annotation) {
  // The base part is written first; the element returned by WriteShapeElement then takes the text
  // attributes beside the width and shape.
  CVeltoAnnotation::WriteXML(document, annotation);
  CXMLElement element(WriteShapeElement(document, annotation, "FreeText", lineWidth, shapeRect));
  element.SetAttrBool("typewriter", typewriter);
  element.SetAttrString("textcolor", FormatColorTriple(textColor));
  element.SetAttrDouble("fontsize", fontSize);
}

int CVeltoFreeTextAnnot::ReadXML(const XmlNode& annotation) {
  const int result = CVeltoAnnotation::ReadXML(annotation);
  // A record without a FreeText element changes none of the fields below.
  if (!ReadShape(annotation, "FreeText")) return result;
  const CXMLElement element(annotation.ChildElement("FreeText"));
  typewriter = element.GetAttrBool("typewriter");
  if (const auto rgb = ParseColorTriple(element.GetAttrString("textcolor"))) textColor = ColorFromTriple(*rgb);
  fontSize = HeldSize(element.GetAttrDouble("fontsize"));
  return result;
}
