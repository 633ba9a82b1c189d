/*
 * Shows the pressed look of a link while the pointer is over it. The constructor reads the look,
 * border and quadrilaterals from the annotation and fixes the area in window pixels; followPointer
 * then switches inside_, a change invalidates the area, and paint() draws the look. After a normal
 * end the look stays until the tracker is destroyed.
 */
#include "app/view/trackers/link_tracker.h"

#include <QImage>
#include <QPen>
#include <span>

#include "app/view/link_layer/link_region.h"
#include "app/view/page_window/page_window.h"
#include "book/annots/list/annot_list.h"
#include "book/core/facade/pdf_book.h"
#include "engine/annot/link/link.h"

namespace {

// How far the pushed picture moves, and the grey of a pushed quadrilateral's edge.
constexpr int kPushShift = 2;
const QColor kPushedEdge(200, 200, 200);

}  // namespace

CLinkTracker::CLinkTracker(PageWindow& window, CPDFBook* book, const Link& link, int page)
    : BookTracker(window, book), page_(page) {
  if (book == nullptr) return;
  const LinkAction* action = link.getAction();
  // Comes first because the steps below may clear the mode it reads and build the area from its
  // quadrilaterals.
  readAnnotation(link.getAnnotRef().num);
  // A media link plays its clip at once; a pressed look would only flicker.
  if (action != nullptr && action->getKind() == LinkActionKind::Rendition) mode_.clear();
  windowRect_ =
      book->Coords().PageToWindowRect(page, link.getX1(), link.getY1(), link.getX2(), link.getY2()).normalized();
  quadArea_ = QuadArea(quads_);
  invalidate();
}

CLinkTracker::~CLinkTracker() {
  // The look goes with the tracker.
  if (inside_) {
    // Cleared before the invalidation, so that the paint it causes draws no look.
    inside_ = false;
    invalidate();
  }
}

void CLinkTracker::readAnnotation(int annotNumber) {
  CPDFAnnotList* list = book()->GetAnnotList();
  if (annotNumber <= 0 || list == nullptr) return;
  const ScopedPageSelection selection(list, page_);
  if (const int i = selection ? list->FindByObjNum(annotNumber) : -1; i >= 0) {
    // A link without an H entry gets the PDF default I, invert; N matches no branch in paint() and
    // shows nothing.
    mode_ = list->GetNameEntry(i, "H").value_or(GString("I")).str();
    borderWidth_ = static_cast<int>(list->GetBorderWidth(i));
    std::vector<double> xy;
    const int count = list->GetPoints(i, 0, xy);
    // Four points make a quadrilateral, so of 10 points 8 are used. The resize after the loop
    // drops a partial one when xy holds fewer numbers than count calls for.
    const int usable = count / 4 * 4;
    for (int p = 0; p < usable && 2 * p + 1 < static_cast<int>(xy.size()); ++p) {
      quads_.push_back(
          book()->Coords().PageToWindowPoint(page_, static_cast<float>(xy[2 * p]), static_cast<float>(xy[2 * p + 1])));
    }
    quads_.resize(quads_.size() / 4 * 4);
  }
}

void CLinkTracker::followPointer(QPoint /*previous*/) {
  const QPoint p = pointer();
  // With quadrilaterals, the gap between two lines of a link does not count as inside, though the
  // rectangle covers it.
  setInside(windowRect_.contains(p) && (quads_.empty() || quadArea_.contains(p)));
}

void CLinkTracker::onTrackingEnded() {
  if (cancelled()) setInside(false);
}

void CLinkTracker::setInside(bool inside) {
  if (inside == inside_) return;
  inside_ = inside;
  invalidate();
}

void CLinkTracker::invalidate() const {
  // Wide enough for the border and the pushed shift: a border of 3 gives 3 + 2 + 2 = 7 pixels.
  const int margin = std::max(borderWidth_, 1) + kPushShift + 2;
  window().invalidateClient(windowRect_.adjusted(-margin, -margin, margin, margin));
}

void CLinkTracker::paint(QPainter& painter) const {
  if (!inside_ || mode_.empty()) return;
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, false);
  if (mode_ == "O") {
    painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    painter.setBrush(Qt::NoBrush);
    QPen pen(Qt::white, std::max(borderWidth_, 1));
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    if (quads_.empty()) {
      // The pen is centred on its path, so the path moves in by half the width: with a border of
      // 4, a link 100 wide gets its path from 2 to 97 and the line stays within the rectangle.
      const int half = borderWidth_ / 2;
      painter.drawRect(windowRect_.adjusted(half, half, -half - 1, -half - 1));
    } else {
      painter.drawPath(quadArea_);
    }
  } else if (mode_ == "I") {
    // XOR with white inverts the pixels below.
    painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    if (quads_.empty()) {
      painter.drawRect(windowRect_);
    } else {
      painter.drawPath(quadArea_);
    }
  } else if (mode_ == "P") {
    paintPushed(painter);
  }
  painter.restore();
}

void CLinkTracker::paintPushed(QPainter& painter) const {
  if (!quads_.empty()) {
    // The lower and left edges of each quadrilateral, in the order its corners are listed.
    painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(kPushedEdge, 2));
    QPainterPath edges;
    for (std::size_t i = 0; i + 4 <= quads_.size(); i += 4) {
      edges.moveTo(quads_[i + 2]);
      edges.lineTo(quads_[i + 3]);
      edges.lineTo(quads_[i]);
    }
    painter.drawPath(edges);
    return;
  }
  const QRect interior = windowRect_.adjusted(borderWidth_, borderWidth_, -borderWidth_, -borderWidth_);
  if (interior.width() <= kPushShift || interior.height() <= kPushShift) return;
  // The picture under the link as painted so far, moved down and right inside its own frame.
  if (auto* image = dynamic_cast<QImage*>(painter.device())) {
    // A copy is needed because source and target overlap. The clip cuts off what is pushed past
    // the interior, and the restore in paint() lifts it. On a device that is no QImage just the
    // frame is drawn.
    const QImage picture = image->copy(interior);
    painter.setClipRect(interior);
    painter.drawImage(interior.topLeft() + QPoint(kPushShift, kPushShift), picture);
  }
  const int l = interior.left(), t = interior.top(), r = interior.right(), b = interior.bottom();
  painter.setPen(QPen(Qt::black, 1));
  painter.drawPolyline(QPolygon({QPoint(l, b), QPoint(l, t), QPoint(r, t)}));
  painter.drawPolyline(QPolygon({QPoint(l + 1, b - 1), QPoint(l + 1, t + 1), QPoint(r - 1, t + 1)}));
  // Drawn last, so the corners shared with the dark edges end up white.
  painter.setPen(QPen(Qt::white, 1));
  painter.drawPolyline(QPolygon({QPoint(l, b), QPoint(r, b), QPoint(r, t)}));
}
