/*
 * Places, draws, hit-tests and stores sticky notes, and sets up and hit-tests file attachments. A
 * sticky note keeps its position twice: the page rectangle that Draw tests against the clip, and
 * an anchor with an icon size, from which the hit test and the frame get their window rectangle.
 * Offset moves both together, and the record carries both.
 */
#include "book/annots/objects/icon_annots.h"

#include <QPainter>

#include "book/annots/objects/annotation_record.h"
#include "book/core/context/annotation_book.h"
#include "book/core/xml/xml_doc.h"
#include "book/layout/geometry/pixel_math.h"

//----- Sticky note

std::unique_ptr<CVeltoStickyNoteAnnot> CVeltoStickyNoteAnnot::Create(double x, double y) {
  return std::make_unique<CVeltoStickyNoteAnnot>(x, y);
}

CVeltoStickyNoteAnnot::CVeltoStickyNoteAnnot(double x, double y) : anchorX(x), anchorY(y) {
  type = annot_type::kStickyNote;
  opacity = 100;
  color = 0xFFFF;
  subject = DefaultAnnotSubject(type);
  rect = {x, y, x + 36, y + 36};
}

QRect CVeltoStickyNoteAnnot::IconWindowRect(AnnotationBook& book) const {
  const QPoint anchor = book.PageToWindowPoint(page, static_cast<float>(anchorX), static_cast<float>(anchorY));
  const double resolution = book.DeviceResolution();
  // The size is added in window pixels at the device resolution, so it does not follow the view's
  // zoom. The casts drop fractions: 20 points at 96 per inch are 26.67 pixels and become 26.
  const QPoint far =
      anchor + QPoint(static_cast<int>(iconWidth * resolution / 72), static_cast<int>(iconHeight * resolution / 72));
  return OrderedRect(anchor, far);
}

int CVeltoStickyNoteAnnot::GetIconRect(AnnotationBook& book, QRect* iconRect) {
  if (iconRect) *iconRect = IconWindowRect(book);
  return 1;
}

int CVeltoStickyNoteAnnot::HitTest(AnnotationBook& book, QPoint point) {
  // The answer is inside or a miss, with no corner or edge codes, so a hit never names a resize
  // handle.
  return Inflated(IconWindowRect(book), kHandleReach).contains(point) ? annot_hit::kInside : annot_hit::kMiss;
}

void CVeltoStickyNoteAnnot::DrawFrame(AnnotationBook& book, QPainter& painter, const QRect*) {
  painter.drawRect(Inflated(IconWindowRect(book), 3));
}

void CVeltoStickyNoteAnnot::Draw(AnnotationBook& book, QPainter& painter, const QRect*, int, bool) {
  const QPoint corner = book.PageToWindowPoint(page, static_cast<float>(rect.x1), static_cast<float>(rect.y2));
  const double scale = book.DeviceResolution() / 72.0;
  // Adding 0.5 rounds positive sizes to the nearest pixel: 25 points at 100 per inch are 34.7
  // pixels and become 35.
  const QPoint far = corner + QPoint(TruncatePixel((rect.x2 - rect.x1) * scale + 0.5),
                                     TruncatePixel((rect.y2 - rect.y1) * scale + 0.5));
  if (!MeetsClip(painter, OrderedRect(corner, far))) return;
  DrawAppearance(book, painter);
}

bool CVeltoStickyNoteAnnot::Offset(double dx, double dy) {
  if (!IsMovable()) return false;
  // The rectangle and the anchor must move by the same amount, or the hit area and frame would
  // part from the drawn note.
  DRectOffset(rect, dx, dy);
  anchorX += dx;
  anchorY += dy;
  return true;
}

void CVeltoStickyNoteAnnot::WriteXML(const XmlNode& document, const XmlNode& annotation) {
  CVeltoAnnotation::WriteXML(document, annotation);
  const XmlNode note = AppendElement(document, annotation, "StickyNote");
  CXMLElement element(note);
  element.SetAttrDouble("x", anchorX);
  element.SetAttrDouble("y", anchorY);
  CXMLElement icon(AppendElement(document, note, "Icon"));
  icon.SetAttrLong("sq", iconNumber);
  icon.SetAttrLong("hotspotX", hotSpotX);
  icon.SetAttrLong("hotspotY", hotSpotY);
  icon.SetAttrLong("w", iconWidth);
  icon.SetAttrLong("h", iconHeight);
}

int CVeltoStickyNoteAnnot::ReadXML(const XmlNode& annotation) {
  // The common part has to be read first, because the branch without a note element works from the
  // rectangle it fills.
  const int result = CVeltoAnnotation::ReadXML(annotation);
  const XmlNode note = annotation.ChildElement("StickyNote");
  if (!note) {
    // A record without its note element (one written by another program) still says where the note is: its box.
    const DRect box = OrderedDRect(rect);
    // A box of 100,200,136,236 gives the anchor (100, 236) and an icon of 36 by 36; fractions of
    // the size are dropped.
    anchorX = box.x1;
    anchorY = box.y2;
    iconWidth = static_cast<int>(box.x2 - box.x1);
    iconHeight = static_cast<int>(box.y2 - box.y1);
    return result;
  }
  const CXMLElement element(note);
  anchorX = element.GetAttrDouble("x");
  anchorY = element.GetAttrDouble("y");
  // Without an "Icon" child the icon number, hot spot and size keep their present values.
  if (const XmlNode node = note.ChildElement("Icon")) {
    const CXMLElement icon(node);
    iconNumber = static_cast<int>(icon.GetAttrInt("sq"));
    hotSpotX = static_cast<int>(icon.GetAttrInt("hotspotX"));
    hotSpotY = static_cast<int>(icon.GetAttrInt("hotspotY"));
    iconWidth = static_cast<int>(icon.GetAttrInt("w"));
    iconHeight = static_cast<int>(icon.GetAttrInt("h"));
  }
  return result;
}

//----- File attachment

std::unique_ptr<CVeltoFileAttachAnnot> CVeltoFileAttachAnnot::Create(double x1, double y1, double x2, double y2) {
  return std::make_unique<CVeltoFileAttachAnnot>(x1, y1, x2, y2);
}

CVeltoFileAttachAnnot::CVeltoFileAttachAnnot(double x1, double y1, double x2, double y2) {
  type = annot_type::kFileAttachment;
  PlaceShape(x1, y1, x2, y2);
  lineWidth = 0;
  // Red is the low byte of the colour, so 255 is pure red.
  color = 255;
  opacity = 100;
  subject = DefaultAnnotSubject(type);
}

int CVeltoFileAttachAnnot::HitTest(AnnotationBook& book, QPoint point) {
  // The rectangle is grown before the test so that a point up to 5 pixels outside the edge still
  // gets to HitTestBand. When that has no answer, the point counts as inside.
  if (!Inflated(WindowRect(book), kHandleReach).contains(point)) return annot_hit::kMiss;
  return HitTestBand(book, point).value_or(annot_hit::kInside);
}
