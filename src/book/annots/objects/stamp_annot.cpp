/*
 * Draws and hit-tests a stamp, a picture stretched over its rectangle. Drawing runs in stages: the
 * window rectangle is found, a zoom is chosen that keeps the picture's size in bounds, the
 * appearance is fetched at that zoom, and its corners are turned, scaled and painted. The zoom
 * affects only the resolution of the fetched image, since the corners decide where it lands. The
 * XML record holds the path of the picture file beside the shape.
 */
#include "book/annots/objects/stamp_annot.h"

#include <QPainter>
#include <cmath>

#include "book/annots/objects/annotation_drawing.h"
#include "book/annots/objects/annotation_record.h"
#include "book/core/context/annotation_book.h"
#include "book/core/xml/xml_doc.h"
#include "book/layout/geometry/pixel_math.h"
#include "engine/core/geometry/angle.h"
#include "engine/core/geometry/matrix.h"

namespace {

// Larger pictures than this many units at the zoom are not drawn.
constexpr double kMaxStampUnits = 10240;
// Windows covering more pixels than this get their appearance at a reduced zoom.
constexpr double kAppearancePixels = 1048576.0;

// The picture's upper-left, upper-right and lower-left corners on the window for the view's rotation.
std::array<QPointF, 3> RotatedCorners(const QRect& r, int rotation) {
  const double left = r.x(), top = r.y(), right = r.x() + r.width(), bottom = r.y() + r.height();
  // Adding 360 brings negative angles into range, so -90 is treated as 270. Angles that are no
  // quarter turn are drawn upright.
  switch ((rotation % 360 + 360) % 360) {
    case 90:
      return {QPointF(right, top), QPointF(right, bottom), QPointF(left, top)};
    case 180:
      return {QPointF(right, bottom), QPointF(left, bottom), QPointF(right, top)};
    case 270:
      return {QPointF(left, bottom), QPointF(left, top), QPointF(right, bottom)};
    default:
      return {QPointF(left, top), QPointF(right, top), QPointF(left, bottom)};
  }
}

}  // namespace

std::unique_ptr<CVeltoStampAnnot> CVeltoStampAnnot::Create(double x1, double y1, double x2, double y2,
                                                           double lineWidth) {
  return std::make_unique<CVeltoStampAnnot>(x1, y1, x2, y2, lineWidth);
}

CVeltoStampAnnot::CVeltoStampAnnot(double x1, double y1, double x2, double y2, double width) {
  type = annot_type::kStamp;
  PlaceShape(x1, y1, x2, y2);
  lineWidth = UsableWidth(width);
  color = 255;
  opacity = 100;
  subject = DefaultAnnotSubject(type);
}

QRect CVeltoStampAnnot::PictureRect(AnnotationBook& book) const {
  // Unlike other objects, a stamp keeps to its rectangle at every zoom whatever NoZoom says.
  const QRect r = book.PageToWindowRect(page, rect.x1, rect.y1, rect.x2, rect.y2);
  return OrderedRect(r.topLeft(), QPoint(r.x() + r.width(), r.y() + r.height()));
}

std::optional<int> CVeltoStampAnnot::ImageZoom(AnnotationBook& book, const QRect& window) const {
  int zoom = ZoomPercent(book);
  const double width = rect.x2 - rect.x1, height = rect.y2 - rect.y1;
  // Measured from the page rectangle; the limits below use the window's real pixels.
  if (std::abs(zoom * width / 100) > kMaxStampUnits || std::abs(zoom * height / 100) > kMaxStampUnits) {
    return std::nullopt;
  }
  const int w = window.width(), h = window.height();
  if (w > kMaxStampUnits || h > kMaxStampUnits) {
    // The divisor is a whole number and at least 1 here, as one side exceeds the limit: 25000
    // pixels give 2 and halve the zoom.
    zoom = static_cast<int>(zoom / (std::max(w, h) / static_cast<int>(kMaxStampUnits)));
  } else if (static_cast<double>(w) * h > kAppearancePixels) {
    // A window of 2048 by 1024 has twice the allowed pixels, so a zoom of 100 becomes 50.
    zoom = static_cast<int>(zoom / (static_cast<double>(w) * h / kAppearancePixels));
  }
  // Reducing the zoom can leave less than one pixel on a side, and then there is nothing to fetch.
  if (zoom < 1 || TruncatePixel(zoom * width / 100) < 1 || TruncatePixel(zoom * height / 100) < 1) {
    return std::nullopt;
  }
  return zoom;
}

void CVeltoStampAnnot::DrawAppearance(AnnotationBook& book, QPainter& painter) {
  const QRect window = PictureRect(book);
  const std::optional<int> zoom = ImageZoom(book, window);
  // These tests come first so that no appearance is fetched for a stamp that will not show.
  if (!zoom || stampAlpha < 1) return;
  const SharedImage image = FetchAppearance(book, *zoom);
  if (!image || image->isNull()) return;
  const int rotation = book.ViewRotation();
  std::array<QPointF, 3> corners = RotatedCorners(window, rotation);
  const bool transformed = stampRotation != 0 || stampScaleX != 100 || stampScaleY != 100;
  // An upright, opaque, untransformed stamp needs no corner work and is painted straight into its
  // rectangle.
  if (!transformed && rotation % 360 == 0 && stampAlpha >= 100) {
    painter.drawImage(window, *image);
    return;
  }
  if (transformed) {
    // The pivot is given in percent along the picture's own edges, so it follows the view's
    // rotation; 50 and 50 is the centre.
    const QPointF pivot =
        corners[0] + pivotX / 100.0 * (corners[1] - corners[0]) + pivotY / 100.0 * (corners[2] - corners[0]);
    TAngle angle;
    angle.SetDegrees(stampRotation);
    TMatrix2 m = MakeRotationMatrix(angle.angle);
    if (stampScaleX != 100 || stampScaleY != 100) {
      // The scale replaces the plain rotation set above, which is multiplied in again only if
      // there is one.
      m = TMatrix2{stampScaleX / 100.0, 0, 0, stampScaleY / 100.0};
      if (stampRotation != 0) m.Multiply(MakeRotationMatrix(angle.angle));
    }
    for (QPointF& p : corners) {
      // Corners are taken relative to the pivot and put back afterwards, so the pivot itself stays
      // in place.
      const DPoint moved = TransformPoint(p.x() - pivot.x(), p.y() - pivot.y(), m);
      p = pivot + QPointF(moved.x, moved.y);
    }
  }
  painter.save();
  // Multiplied with the painter's own opacity so that the caller's setting still counts: 0.5 at 40
  // percent gives 0.2.
  if (stampAlpha < 100) painter.setOpacity(painter.opacity() * stampAlpha / 100.0);
  DrawImageInParallelogram(painter, *image, corners[0], corners[1], corners[2]);
  painter.restore();
}

int CVeltoStampAnnot::HitTest(AnnotationBook& book, QPoint point) {
  const QRect window = PictureRect(book);
  if (dragPiece && pieceAngle != 0) {
    // The hot spot packs two percentages, x in the low byte and y in the next: 0x321E is 30 across
    // and 50 down. A negative value means the centre.
    const int hx = hotSpot < 0 ? 50 : (hotSpot & 0xFF), hy = hotSpot < 0 ? 50 : ((hotSpot >> 8) & 0xFF);
    const int cx = window.x() + hx * window.width() / 100, cy = window.y() + hy * window.height() / 100;
    TAngle angle;
    // Turning the point back by the piece's angle lets the upright rectangle be tested, both here
    // and in the band test below.
    angle.SetDegrees(-pieceAngle);
    const DPoint turned = TransformPoint(point.x() - cx, point.y() - cy, MakeRotationMatrix(angle.angle));
    point = QPoint(cx + static_cast<int>(std::lround(turned.x)), cy + static_cast<int>(std::lround(turned.y)));
  }
  if (!Inflated(window, kHandleReach).contains(point)) return annot_hit::kMiss;
  // The whole stamp hits; its outline band answers the handles.
  return HitTestBand(book, point).value_or(annot_hit::kInside);
}

void CVeltoStampAnnot::WriteXML(const XmlNode& document, const XmlNode& annotation) {
  CVeltoAnnotation::WriteXML(document, annotation);
  const XmlNode stamp = WriteShapeElement(document, annotation, "Stamp", lineWidth, shapeRect);
  // The path sits in a child element of its own, which ReadXML looks up under the same names.
  CXMLElement(AppendElement(document, stamp, "ImgFile")).SetAttrString("Filepath", imageFile);
}

int CVeltoStampAnnot::ReadXML(const XmlNode& annotation) {
  const int result = CVeltoAnnotation::ReadXML(annotation);
  const XmlNode node = annotation.ChildElement("Stamp");
  if (!node) return result;
  ReadShape(annotation, "Stamp");
  // Without an ImgFile element the present path is kept.
  if (const XmlNode file = node.ChildElement("ImgFile")) imageFile = CXMLElement(file).GetAttrString("Filepath");
  return result;
}
