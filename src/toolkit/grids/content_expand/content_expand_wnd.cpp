#include "toolkit/grids/content_expand/content_expand_wnd.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <QWindow>
#include <array>
#include <vector>

#include "toolkit/core/dialog/memory_dc.h"
#include "toolkit/core/theme/colour/system_colours.h"
#include "toolkit/core/theme/draw/bitmap_functions.h"
#include "toolkit/core/theme/glyph/glyph.h"
#include "toolkit/core/theme/holder/paint_manager_holder.h"
#include "toolkit/core/theme/paint_manager/paint_manager.h"

namespace velto::toolkit {

namespace {

// Owned copies of cells drawn by a rule.
CExtPaintManagerGlyph drawnGlyph(int width, int height, bool (*on)(int x, int y)) {
  std::vector<std::uint32_t> cells(static_cast<std::size_t>(width * height));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      cells[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)] =
          on(x, y) ? 1 : 0;
  CExtPaintManagerGlyph glyph;
  glyph.CopyFrom(CExtPaintManagerGlyph(width, height, 2, cells.data()));
  return glyph;
}

CExtPaintManagerGlyph turned(const CExtPaintManagerGlyph& glyph, int angle) {
  CExtPaintManagerGlyph copy;
  copy.CopyRotated(glyph, angle);
  return copy;
}

struct ExpandGlyphs {
  std::array<CExtPaintManagerGlyph, 8> glyphs;  // 8 to 15
  ExpandGlyphs() {
    // The top end of a vertical marker: a head pointing down at the line, with a short stem.
    CExtPaintManagerGlyph top =
        drawnGlyph(12, 11, [](int x, int y) { return y < 6 ? x >= y && x <= 11 - y : x == 5 || x == 6; });
    // The top-left corner arrow: a shaft from the corner and a head pointing at the item's corner.
    CExtPaintManagerGlyph corner = drawnGlyph(12, 12, [](int x, int y) {
      const bool head = x >= 5 && y >= 5 && x + y >= 16;
      const bool shaft = x - y <= 1 && y - x <= 1 && x <= 9 && y <= 9;
      return head || shaft;
    });
    glyphs[1] = std::move(top);          // 9
    glyphs[0] = turned(glyphs[1], 180);  // 8: the bottom end points up
    glyphs[2] = turned(glyphs[1], 90);   // 10: the right end points left
    glyphs[3] = turned(glyphs[1], 270);  // 11: the left end points right
    glyphs[6] = std::move(corner);       // 14 top-left
    glyphs[7] = turned(glyphs[6], 90);   // 15 top-right
    glyphs[4] = turned(glyphs[6], 180);  // 12 bottom-right
    glyphs[5] = turned(glyphs[6], 270);  // 13 bottom-left
  }
};

QRegion glyphRegion(int number, int x, int y) {
  return stat_BuildRegionFromPixels(contentExpandGlyph(number)).translated(x, y);
}

QRegion dot(QPoint centre) { return QRegion(QRect(centre.x() - 2, centre.y() - 2, 4, 4), QRegion::Ellipse); }

}  // namespace

const CExtPaintManagerGlyph& contentExpandGlyph(int number) {
  static const ExpandGlyphs table;
  if (number < 8 || number > 15) number = 8;
  return table.glyphs[static_cast<std::size_t>(number - 8)];
}

CExtContentExpandWnd::CExtContentExpandWnd() : QWidget(nullptr) { reset(); }

CExtContentExpandWnd::~CExtContentExpandWnd() {
  if (grabbing_) releaseMouse();
}

int CExtContentExpandWnd::mouseActivateAnswer() const {
  if (!(options_ & kMouseActivateAnswer)) return 0;
  const int value = static_cast<int>((options_ & kMouseActivateMask) >> 24);
  return value >= 1 && value <= 4 ? value : 0;
}

void CExtContentExpandWnd::reset() {
  disconnect(ownerGone_);
  state_ &= ~unsigned(kShown | kVerticalMarker);
  dropTarget_.reset();
  itemRect_ = QRect();
  shapeRect_ = QRect();
  owner_ = nullptr;
  options_ = kDefaultOptions;
  decoration_ = QRegion();
  windowRegion_ = QRegion();
  itemRegion_ = QRegion();
  decorationBrush_ = QBrush();
  backdrop_ = QPixmap();
}

void CExtContentExpandWnd::buildShape() {
  // The item rectangle relative to the popup, before the decorations grow the popup around it.
  QRect outer(QPoint(0, 0), itemRect_.size());
  QRect inner = outer;
  decoration_ = QRegion();
  if (options_ & kContentMode) {
    if (options_ & kArrowHeads) {
      outer.adjust(-12, -12, 12, 12);
      const int w = outer.width(), h = outer.height();
      const QPoint o = outer.topLeft();
      decoration_ = glyphRegion(14, o.x(), o.y()) + glyphRegion(15, o.x() + w - 12, o.y()) +
                    glyphRegion(13, o.x(), o.y() + h - 12) + glyphRegion(12, o.x() + w - 12, o.y() + h - 12);
    }
    if (options_ & kDotted) {
      if (!(options_ & kArrowHeads)) outer.adjust(-2, -2, 2, 2);
      if (2 * outer.width() + 2 * outer.height() > 6) {
        for (int x = inner.left() + 4; x < inner.right() + 1; x += 8)
          decoration_ += dot({x, inner.top()}) + dot({x, inner.bottom() + 1});
        for (int y = inner.top() + (inner.height() % 8) / 2; y < inner.bottom() + 1; y += 8)
          decoration_ += dot({inner.left(), y}) + dot({inner.right() + 1, y});
      }
    }
  } else {
    const bool vertical = itemRect_.width() == 0;
    if (vertical) state_ |= kVerticalMarker;
    if (options_ & kArrowHeads) {
      if (vertical) {
        outer.adjust(-6, -12, 6, 12);
        decoration_ =
            glyphRegion(9, outer.left(), outer.top()) + glyphRegion(8, outer.left(), outer.top() + outer.height() - 11);
      } else {
        outer.adjust(-12, -6, 12, 6);
        decoration_ = glyphRegion(11, outer.left(), outer.top()) +
                      glyphRegion(10, outer.left() + outer.width() - 11, outer.top());
      }
    }
    if (options_ & kDotted) {
      if (!(options_ & kArrowHeads)) {
        if (vertical)
          outer.adjust(-1, 0, 2, 0);
        else
          outer.adjust(0, -1, 0, 2);
      }
      const int length = vertical ? inner.height() : inner.width();
      for (int along = (length % 8) / 2; along < length; along += 8)
        decoration_ += vertical ? dot({inner.left(), inner.top() + along}) : dot({inner.left() + along, inner.top()});
    }
  }
  // Everything moves so that the popup's own origin is its top-left corner.
  const QPoint shift = -outer.topLeft();
  decoration_.translate(shift);
  inner.translate(shift);
  shapeRect_ = inner;
  itemRect_ = QRect(itemRect_.topLeft() - shift, outer.size());
  itemRegion_ = QRegion(inner);
  if (options_ & kContentMode) {
    windowRegion_ = itemRegion_ + decoration_;
    if (options_ & kCutOutItem) windowRegion_ -= itemRegion_;
  } else {
    windowRegion_ = decoration_;
  }
}

bool CExtContentExpandWnd::Popup(const QRect& itemRect, QWidget* owner, unsigned options, OleDropTarget* dropSource,
                                 bool redirectToOwner) {
  if (state_ & kShown) Dismiss();
  state_ |= kShown;
  owner_ = owner;
  options_ = options;
  itemRect_ = owner ? QRect(owner->mapToGlobal(itemRect.topLeft()), itemRect.size()) : itemRect;
  buildShape();
  Qt::WindowFlags flags = Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus |
                          Qt::NoDropShadowWindowHint;
  if (options_ & kTransparent) flags |= Qt::WindowTransparentForInput;
  // The popup stays out of the owner's children: its holder owns it, and an owner that is deleted while the popup
  // shows only takes it down. It still stands over the owner's window.
  setParent(nullptr, flags);
  if (owner)
    ownerGone_ = connect(owner, &QObject::destroyed, this, [this] {
      owner_ = nullptr;
      Dismiss();
    });
  setAttribute(Qt::WA_ShowWithoutActivating);
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_NoSystemBackground);
  setFocusPolicy(Qt::NoFocus);
  setGeometry(itemRect_.isEmpty() ? QRect(itemRect_.topLeft(), itemRect_.size().expandedTo(QSize(1, 1))) : itemRect_);
  create();
  if (!windowHandle() && !testAttribute(Qt::WA_WState_Created)) {
    Dismiss();
    return false;
  }
  if (owner && windowHandle() && owner->window()->windowHandle())
    windowHandle()->setTransientParent(owner->window()->windowHandle());
  setMask(windowRegion_);
  if (dropSource)
    dropTarget_ = std::make_unique<CExtRedirectOleDropTarget>(dropSource, redirectToOwner ? owner : nullptr, this);
  show();
  if (!(options_ & kNoCapture)) {
    grabMouse();
    grabbing_ = true;
  }
  return true;
}

void CExtContentExpandWnd::Dismiss() {
  if (testAttribute(Qt::WA_WState_Created)) {
    if ((options_ & kInvalidateOwner) && owner_) owner_->update();
    if (grabbing_) {
      releaseMouse();
      grabbing_ = false;
    }
    dropTarget_.reset();
    hide();
    destroy(true, true);
  }
  reset();
}

void CExtContentExpandWnd::paintEvent(QPaintEvent*) {
  if (options_ == 0) return;
  QPainter target(this);
  const QRect client = rect();
  unsigned flags = CExtMemoryDC::kUseMemory;
  if (!(options_ & kInvalidateOwner)) flags |= CExtMemoryDC::kFillBackground;
  if (options_ & kStartFromWindow) flags |= CExtMemoryDC::kCopyTarget;
  CExtMemoryDC memory(&target, &client, flags);
  QPainter* dc = memory.painter();
  if (!dc) return;
  if ((options_ & kContentMode) && !(options_ & kCutOutItem)) {
    if (!SendItemContentPaintRequest(owner_, *dc, shapeRect_))
      dc->fillRect(client, g_PaintManager()->GetColor(sys_color::kBtnFace, this));
  }
  if (!decoration_.isEmpty()) {
    if (decorationBrush_.style() == Qt::NoBrush) decorationBrush_ = QBrush(QColor(255, 0, 0));
    dc->save();
    dc->setClipRegion(decoration_);
    dc->fillRect(client, decorationBrush_);
    dc->restore();
  }
}

bool CExtContentExpandWnd::forward(QEvent* event, unsigned option) {
  if (!owner_ || !(options_ & option)) return false;
  QPointer<QWidget> owner = owner_;
  bool accepted = false;
  if (event->type() == QEvent::Wheel) {
    auto* e = static_cast<QWheelEvent*>(event);
    const QPointF at = owner->mapFromGlobal(e->globalPosition());
    QWheelEvent copy(at, e->globalPosition(), e->pixelDelta(), e->angleDelta(), e->buttons(), e->modifiers(),
                     e->phase(), e->inverted());
    QApplication::sendEvent(owner, &copy);
    accepted = copy.isAccepted();
  } else {
    auto* e = static_cast<QMouseEvent*>(event);
    const QPointF at = owner->mapFromGlobal(e->globalPosition());
    QMouseEvent copy(e->type(), at, e->globalPosition(), e->button(), e->buttons(), e->modifiers());
    QApplication::sendEvent(owner, &copy);
    accepted = copy.isAccepted();
  }
  const unsigned options = options_;
  if (!(options & kStayAfterForward)) Dismiss();
  if (options & kDefaultAfterForward) return false;
  event->setAccepted((options & kAnswerOwnerResult) ? accepted : true);
  return true;
}

namespace {

unsigned buttonOption(Qt::MouseButton button, unsigned left, unsigned middle, unsigned right) {
  switch (button) {
    case Qt::LeftButton:
      return left;
    case Qt::MiddleButton:
      return middle;
    case Qt::RightButton:
      return right;
    default:
      return 0;
  }
}

}  // namespace

void CExtContentExpandWnd::mousePressEvent(QMouseEvent* event) {
  if (!forward(event, buttonOption(event->button(), kForwardLeftDown, kForwardMiddleDown, kForwardRightDown)))
    QWidget::mousePressEvent(event);
}

void CExtContentExpandWnd::mouseReleaseEvent(QMouseEvent* event) {
  if (!forward(event, buttonOption(event->button(), kForwardLeftUp, kForwardMiddleUp, kForwardRightUp)))
    QWidget::mouseReleaseEvent(event);
}

void CExtContentExpandWnd::mouseDoubleClickEvent(QMouseEvent* event) {
  if (!forward(event, buttonOption(event->button(), kForwardLeftDouble, kForwardMiddleDouble, kForwardRightDouble)))
    QWidget::mouseDoubleClickEvent(event);
}

void CExtContentExpandWnd::mouseMoveEvent(QMouseEvent* event) {
  if (!forward(event, kForwardMove)) QWidget::mouseMoveEvent(event);
}

void CExtContentExpandWnd::wheelEvent(QWheelEvent* event) {
  if (!forward(event, kForwardWheel)) QWidget::wheelEvent(event);
}

}  // namespace velto::toolkit
