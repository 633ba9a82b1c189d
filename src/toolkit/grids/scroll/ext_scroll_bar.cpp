/*
 * Lays a scroll bar out along one side of its parent and paints it, on request, through an
 * off-screen buffer. AdjustCornerReserve marks which end gives up a corner square, so it has to
 * run before OnSizeParent for the reserve to count. OnSizeParent cuts a strip from the shared
 * layout record, trims the marked corner, makes room for the buddy windows and sets the geometry.
 * Bars handed the same record stack inwards, because a later bar sees only what the earlier ones
 * left free.
 */
#include "toolkit/grids/scroll/ext_scroll_bar.h"

#include <QEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionSlider>

#include "toolkit/core/dialog/memory_dc.h"

namespace velto::toolkit {

int scrollBarExtent(const QWidget* widget) {
  const QStyle* style = widget ? widget->style() : nullptr;
  // With no widget there is no style to ask, and 16 pixels are used.
  return style ? style->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, widget) : 16;
}

CExtScrollBar::CExtScrollBar(Qt::Orientation orientation, QWidget* parent) : QScrollBar(orientation, parent) {
  // Sending the default bits through the setter turns them into widget attributes, which the
  // member initialiser alone does not do.
  setOptions(options_);
  readMetrics();
}

void CExtScrollBar::setOptions(unsigned options) {
  // Only the low eight bits are kept: 0x122 is stored as 0x22.
  options_ = options & 0xFF;
  setAttribute(Qt::WA_DeleteOnClose, (options_ & kDeleteWhenClosed) != 0);
  // Qt does not erase the background of an opaque widget, so the attribute goes with the buffered
  // path, which asks for a background fill.
  setAttribute(Qt::WA_OpaquePaintEvent, (options_ & kBufferedPaint) != 0);
}

void CExtScrollBar::readMetrics() {
  hBarHeight_ = scrollBarExtent(this);
  vBarWidth_ = scrollBarExtent(this);
}

int CExtScrollBar::GetOrientation() const {
  // An explicit side wins over the style bits. Otherwise the top-left bit is tested first, so a
  // horizontal bar with both bits sits at the top; with neither bit, bars go to the bottom or the
  // right.
  if (orientation_ != kFromStyle) return orientation_;
  const bool vertical = orientation() == Qt::Vertical;
  if (!vertical && (alignStyle_ & kAlignTopLeft)) return kTop;
  if (!vertical && (alignStyle_ & kAlignBottomRight)) return kBottom;
  if (vertical && (alignStyle_ & kAlignTopLeft)) return kLeft;
  return vertical ? kRight : kBottom;
}

namespace {

// The sibling that directly follows the widget in its parent's child order.
QWidget* nextSibling(const QWidget* widget) {
  const QWidget* parent = widget->parentWidget();
  if (!parent) return nullptr;
  bool found = false;
  for (QObject* child : parent->children()) {
    auto* w = qobject_cast<QWidget*>(child);
    // Children that are not widgets are passed over, so a plain object between two bars does not
    // separate them.
    if (!w) continue;
    if (found) return w;
    found = w == widget;
  }
  return nullptr;
}

}  // namespace

void CExtScrollBar::AdjustCornerReserve(CExtScrollBar* other) {
  if (!other || nextSibling(this) != other) return;
  // Both bars lose their old reserve before the visibility test, so hiding either one gives the
  // corner back. Only this bar can then gain a reserve, which keeps the pair from both giving up
  // the same square.
  options_ &= ~unsigned(kReserveCornerBefore | kReserveCornerAfter);
  other->options_ &= ~unsigned(kReserveCornerBefore | kReserveCornerAfter);
  if ((options_ & kNeverReserveCorner) || !isVisibleTo(parentWidget()) || !other->isVisibleTo(other->parentWidget()))
    return;
  const int a = GetOrientation(), b = other->GetOrientation();
  const bool aAcross = a == kTop || a == kBottom, aAlong = a == kLeft || a == kRight;
  // A bottom bar followed by a right bar gets kReserveCornerAfter and stops short of the vertical
  // bar's strip.
  if ((aAcross && b == kLeft) || (aAlong && b == kTop)) options_ |= kReserveCornerBefore;
  if ((aAcross && b == kRight) || (aAlong && b == kBottom)) options_ |= kReserveCornerAfter;
}

QRect CExtScrollBar::takeStrip(BarLayoutRecord& record) const {
  QRect bar = record.remaining;
  switch (GetOrientation()) {
    case kTop:
      // QRect edges are inclusive, hence the ones: with free rows 0 to 99 and a height of 16, the
      // bar gets 0 to 15 and 16 to 99 stay free.
      bar.setBottom(bar.top() + hBarHeight_ - 1);
      record.remaining.setTop(record.remaining.top() + hBarHeight_);
      record.total.rheight() += hBarHeight_;
      break;
    case kBottom:
      bar.setTop(bar.bottom() - hBarHeight_ + 1);
      record.remaining.setBottom(record.remaining.bottom() - hBarHeight_);
      record.total.rheight() += hBarHeight_;
      break;
    case kLeft:
      bar.setRight(bar.left() + vBarWidth_ - 1);
      record.remaining.setLeft(record.remaining.left() + vBarWidth_);
      record.total.rwidth() += vBarWidth_;
      break;
    default:
      bar.setLeft(bar.right() - vBarWidth_ + 1);
      record.remaining.setRight(record.remaining.right() - vBarWidth_);
      record.total.rwidth() += vBarWidth_;
      break;
  }
  // The corner square a crossing bar keeps.
  if (isHorizontalSide()) {
    // Only the bar shrinks here; the record has already given up the full strip.
    if (options_ & kReserveCornerBefore) bar.setLeft(bar.left() + vBarWidth_);
    if (options_ & kReserveCornerAfter) bar.setRight(bar.right() - vBarWidth_);
  } else {
    if (options_ & kReserveCornerBefore) bar.setTop(bar.top() + hBarHeight_);
    if (options_ & kReserveCornerAfter) bar.setBottom(bar.bottom() - hBarHeight_);
  }
  return bar;
}

void CExtScrollBar::fitBuddies(QRect& bar, Buddy& before, Buddy& after) const {
  // The bar keeps room for its two arrows at least; a buddy that leaves less is hidden instead.
  const bool horizontal = isHorizontalSide();
  const int arrows = 2 * (horizontal ? hBarHeight_ : vBarWidth_);
  // The after window is placed first and wins when space is short. A bar from 0 to 199 that is 16
  // high needs 32 for arrows; a 20 wide window starts at 180, fits, and the bar now ends at 179.
  if (after.window && !after.keepHidden) {
    if (horizontal) {
      after.rect.moveTopRight(QPoint(bar.right(), bar.top()));
      after.room = bar.left() + arrows < after.rect.left();
      if (after.room) {
        bar.setRight(after.rect.left() - 1);
        after.rect.setHeight(bar.height());
      }
    } else {
      after.rect.moveBottomLeft(QPoint(bar.left(), bar.bottom()));
      after.room = bar.top() + arrows < after.rect.top();
      if (after.room) {
        bar.setBottom(after.rect.top() - 1);
        after.rect.setWidth(bar.width());
      }
    }
  }
  if (before.window && !before.keepHidden) {
    before.rect.moveTopLeft(bar.topLeft());
    if (horizontal) {
      // Measured against the already shortened bar: a 20 wide window ends at 19, below 179 - 32 =
      // 147, so the bar starts at 20.
      before.room = before.rect.right() < bar.right() - arrows;
      if (before.room) {
        bar.setLeft(bar.left() + before.rect.width());
        before.rect.setHeight(bar.height());
      }
    } else {
      before.room = before.rect.bottom() < bar.bottom() - arrows;
      if (before.room) {
        bar.setTop(bar.top() + before.rect.height());
        before.rect.setWidth(bar.width());
      }
    }
  }
}

int CExtScrollBar::OnSizeParent(BarLayoutRecord& record) {
  if (!(options_ & kTakePartInLayout) || !isVisibleTo(parentWidget())) return 0;
  QRect bar = takeStrip(record);
  // A query ends here, with the strip charged to the record but no window touched.
  if (!record.move) return 0;
  Buddy buddies[2] = {{before_, (options_ & kKeepBeforeHidden) != 0, true, QRect()},
                      {after_, (options_ & kKeepAfterHidden) != 0, true, QRect()}};
  for (Buddy& b : buddies)
    if (b.window && !b.keepHidden) b.rect = b.window->geometry();
  fitBuddies(bar, buddies[0], buddies[1]);
  setGeometry(bar);
  for (Buddy& b : buddies) {
    if (!b.window) continue;
    if ((b.keepHidden && b.window->isVisible()) || !b.room) {
      b.window->hide();
    } else if (!b.keepHidden && b.rect != b.window->geometry()) {
      b.window->setGeometry(b.rect);
      b.window->show();
    }
  }
  return 0;
}

void CExtScrollBar::paintEvent(QPaintEvent* event) {
  if (!(options_ & kBufferedPaint)) {
    QScrollBar::paintEvent(event);
    return;
  }
  QPainter target(this);
  const QRect client = rect();
  // Declared after the target painter, the buffer is destroyed before it, while that painter is
  // still active.
  CExtMemoryDC memory(&target, &client, CExtMemoryDC::kUseMemory | CExtMemoryDC::kFillBackground);
  QStyleOptionSlider option;
  initStyleOption(&option);
  style()->drawComplexControl(QStyle::CC_ScrollBar, &option, memory.painter(), this);
}

bool CExtScrollBar::event(QEvent* event) {
  // The metrics are read again once the window really exists with its style.
  if (event->type() == QEvent::Polish) readMetrics();
  return QScrollBar::event(event);
}

void CExtScrollBar::changeEvent(QEvent* event) {
  // The base class handles the change first, then the thickness is read under the new style or
  // font.
  QScrollBar::changeEvent(event);
  if (event->type() == QEvent::StyleChange || event->type() == QEvent::FontChange) readMetrics();
}

}  // namespace velto::toolkit
