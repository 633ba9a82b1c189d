// Drawing a page turn: the page that the turn uncovers, the shadows along the fold and the turned page's back.

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <cmath>
#include <numbers>

#include "book/core/prefs/view_preferences.h"
#include "book/layout/drawing/center_shadow.h"
#include "book/layout/drawing/image_drawing.h"
#include "book/layout/images/book_page_images.h"
#include "book/layout/pageturn/page_turn_tool.h"
#include "book/layout/tags/book_tags.h"

namespace {

const QColor kNearWhite(255, 255, 250);
const QColor kOutline(150, 150, 150, 80);
// Within this many pixels an image's own size is taken for the slot's.
constexpr int kSizeSlack = 4;

QPainterPath PathOf(const std::vector<QPointF>& points) {
  QPainterPath path;
  path.addPolygon(QPolygonF(QList<QPointF>(points.begin(), points.end())));
  path.closeSubpath();
  return path;
}

// The image's size as drawn into a slot of the given size: its own where it is within the slack.
QSizeF DrawnSize(const QImage& image, QSizeF slot, int rotation) {
  // Each side is decided by itself after a quarter turn has swapped them. In a slot 600 wide, an
  // image 598 wide keeps its size and is not rescaled, while one of 590 is stretched to 600.
  QSizeF own = image.size();
  if ((rotation / 90) % 2 != 0) own.transpose();
  return {std::fabs(own.width() - slot.width()) <= kSizeSlack ? own.width() : slot.width(),
          std::fabs(own.height() - slot.height()) <= kSizeSlack ? own.height() : slot.height()};
}

// With y growing downwards the angle increases clockwise, the same sense as QPainter::rotate.
double DegreesOf(QPointF v) { return std::atan2(v.y(), v.x()) * 180 / std::numbers::pi; }

}  // namespace

// With turned set this is the half whose corner was grabbed: the right or lower half for the right
// corner, the left or upper half for the left one. Otherwise it is the half across the spine.
QRectF CPageTurnTool::RealPage(bool turned) const {
  const QRectF r = realRect_;
  const bool first = turned == (GetCorner() == kTurnLeftCorner);
  if (stacked_) {
    const double middle = r.top() + r.height() / 2;
    return first ? QRectF(r.left(), r.top(), r.width(), middle - r.top())
                 : QRectF(r.left(), middle, r.width(), r.bottom() - middle);
  }
  const double middle = r.left() + r.width() / 2;
  return first ? QRectF(r.left(), r.top(), middle - r.left(), r.height())
               : QRectF(middle, r.top(), r.right() - middle, r.height());
}

// The order matters: the back side is painted over the part of the first shadow that reaches onto
// the flap, and the second shadow then darkens the flap itself. Without an uncovered area nothing
// is drawn.
void CPageTurnTool::Draw(QPainter& painter, const BookPageImages& images, BookTags& tags, int backPage,
                         int revealedPage, bool revealedExists, const QColor& background) {
  if (uncovered_.empty()) return;
  const ViewPreferences& prefs = ViewPreferences::instance();
  painter.save();
  const QRectF d = RealPage(true);
  DrawUncovered(painter, images, tags, d, revealedPage, revealedExists, background);
  const bool leftInSingle = GetCorner() == kTurnLeftCorner && form_ == 1;
  const bool shadows = style_ != TurnStyle::kWholePage && prefs.pageTurnDrawShadow;
  const double length = std::hypot(foldEnd2_.x() - foldEnd1_.x(), foldEnd2_.y() - foldEnd1_.y());
  const int s = prefs.pageTurnShadowSize;
  if (shadows && !leftInSingle) {
    painter.save();
    painter.setClipRect(d, Qt::IntersectClip);
    // The band starts 50 pixels before the fold and ends 50 after it, so a slanted fold is still
    // covered up to the clip at the page's edge. With a shadow size of 30 it lies from -3 to 27
    // across the fold, mostly on the uncovered side.
    DrawShadow(painter, -s / 10, -50, length + 100, 0);
    painter.restore();
  }
  DrawBackSide(painter, images, d, backPage);
  if (shadows && !flap_.empty()) {
    painter.save();
    painter.setClipPath(PathOf(flap_), Qt::IntersectClip);
    // The counterpart on the flap: a size of 30 gives -27 to 3, turned by 180 degrees so that the
    // gradient runs the other way, and a fifth of the fold's length is added at both ends.
    DrawShadow(painter, s / 10 - s, -0.2 * length, static_cast<int>(1.4 * length), 2);
    painter.restore();
  }
  painter.restore();
}

void CPageTurnTool::DrawUncovered(QPainter& painter, const BookPageImages& images, BookTags& tags, const QRectF& d,
                                  int revealedPage, bool exists, const QColor& background) {
  SharedImage image = revealedPage >= 1 ? images.GetNearestPageImage(revealedPage) : nullptr;
  if (image) {
    painter.save();
    painter.setClipPath(PathOf(uncovered_), Qt::IntersectClip);
    const QSizeF size = DrawnSize(*image, d.size(), rotation_);
    // In a side-by-side spread a narrower image keeps to the spine, which is the right edge of the
    // left page and the left edge of the right page.
    const double x = GetCorner() == kTurnLeftCorner ? d.right() - size.width() : d.left();
    const double y = d.top() + (d.height() - size.height()) / 2;
    const QRect target = QRectF(QPointF(x, y), size).toRect();
    DrawImageFitted(painter, *image, target, rotation_);
    // Tags follow the page given to SetRevealedPage, not the parameter; until that is called the
    // member is 0 and none are drawn.
    if (revealedPage_ > 0) {
      const TagEdge edge = GetCorner() == kTurnLeftCorner ? TagEdge::kLeft : TagEdge::kRight;
      tags.DrawTagsOfPages(painter, target, revealedPage_, revealedPage_, revealedPage_, edge);
    }
    painter.restore();
    return;
  }
  // Without an image, a whole-page turn and a left-corner turn in the single-page form leave what
  // is already painted there.
  if (style_ == TurnStyle::kWholePage || (GetCorner() == kTurnLeftCorner && form_ == 1)) return;
  painter.fillPath(PathOf(uncovered_), exists ? kNearWhite : background);
}

void CPageTurnTool::DrawShadow(QPainter& painter, double offset, double start, double length, int direction) {
  // A frame on the fold: its y axis runs along the fold from its first end, its x axis towards the page that the
  // turn uncovers, so the gradient's dark edge lies on the fold.
  const QPointF along = foldEnd2_ - foldEnd1_;
  const double n = std::hypot(along.x(), along.y());
  if (n <= 0 || length <= 0) return;
  QPointF normal(-along.y() / n, along.x() / n);
  // The last uncovered point is the page's resting corner, which shows the side the normal has to
  // point to.
  const QPointF corner = uncovered_.empty() ? foldEnd1_ : uncovered_.back();
  const QPointF toCorner = corner - foldEnd1_;
  // For a vertical fold the normal starts as (1, 0). That suits the right corner; for the left one
  // the product is negative and it becomes (-1, 0).
  if (normal.x() * toCorner.x() + normal.y() * toCorner.y() < 0) normal = -normal;
  painter.save();
  painter.translate(foldEnd1_);
  // Columns map along the normal, rows along the fold.
  painter.setTransform(QTransform(normal.x(), normal.y(), along.x() / n, along.y() / n, 0, 0), true);
  const QImage& shadow = GetCenterShadowImage();
  const QRect band(0, 20, shadow.width(), shadow.height() - 40);
  const int size = ViewPreferences::instance().pageTurnShadowSize;
  DrawImageFitted(painter, shadow, QRectF(offset, start, size, length).toRect(), direction * 90, band);
  painter.restore();
}

// Without a page image the flap is a plain sheet with an outline. Otherwise the painter is moved
// to the dragged corner and turned with the page's outer edge, so the image can be placed as if
// the page lay straight.
void CPageTurnTool::DrawBackSide(QPainter& painter, const BookPageImages& images, const QRectF& d, int backPage) {
  if (flap_.empty()) return;
  const ViewPreferences& prefs = ViewPreferences::instance();
  SharedImage image = prefs.pageTurnShowBackSide && backPage >= 1 ? images.GetNearestPageImage(backPage) : nullptr;
  const QPainterPath flap = PathOf(flap_);
  if (!image) {
    painter.fillPath(flap, kNearWhite);
    painter.strokePath(flap, QPen(kOutline, 1));
    return;
  }
  const bool clipped = style_ != TurnStyle::kWholePage;
  painter.save();
  if (clipped) painter.setClipPath(flap, Qt::IntersectClip);
  const double w0 = d.width(), h0 = d.height();
  const QSizeF size = DrawnSize(*image, d.size(), rotation_);
  const double w = size.width(), h = size.height();
  painter.translate(dragReal_);
  const QPointF toOuter = outer_ - dragReal_;
  QRectF rect;
  if (!stacked_) {
    const bool vertical = std::fabs(foldEnd1_.x() - foldEnd2_.x()) < 0.5;
    // On an unturned page the outer edge points straight up, at -90 degrees, so adding 90 gives no
    // turn. An edge pointing right, at 0, turns the image by 90.
    if (!vertical) painter.rotate(DegreesOf(toOuter) + 90);
    const double y = -h0 + std::trunc((h0 - h) / 2);
    // The image touches the spine side of the page: with a slot of 300 and an image of 280 it
    // spans 20 to 300 from a right corner and -300 to -20 from a left one.
    rect = GetCorner() == kTurnLeftCorner ? QRectF(-w0, y, w, h) : QRectF(w0 - w, y, w, h);
  } else {
    const bool horizontal = std::fabs(foldEnd1_.y() - foldEnd2_.y()) < 0.5;
    // In a stacked spread the resting outer edge points left, at 180 degrees, so another 180 makes
    // a full circle.
    if (!horizontal) painter.rotate(DegreesOf(toOuter) + 180);
    rect = GetCorner() == kTurnLeftCorner ? QRectF(-w0, -h0 + std::trunc((h0 - h) / 2), w, h)
                                          : QRectF(-w, std::trunc((h0 - h) / 2), w, h);
  }
  DrawImageFitted(painter, *image, rect.toRect(), rotation_);
  painter.restore();
  // The flap is in the real frame, so its outline has to wait until the shift, turn and clip are
  // undone.
  painter.strokePath(flap, QPen(kOutline, clipped ? 2 : 1));
}
