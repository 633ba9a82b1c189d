// How the editor shows its model: the scale and quarter turns from layout units to pixels, the conversions both
// ways, the caret's place and the scroll bar for long multi-line text.
#include <QApplication>
#include <QScrollBar>
#include <QStyle>
#include <cmath>

#include "app/view/editors/tb_edit.h"
#include "app/view/page_window/page_window.h"

namespace {

int CentreOf(int a, int b) { return (a + b) / 2; }

}  // namespace

// Only the size of the rectangle reaches the model, whose layout always starts at 0,0. The scale
// must be set before UpdateTransform, which builds the matrix from it. SetDeviceRect and
// SetRotation pass through here too, so they also drop the frame modes.
void TB_Edit::SetLayoutRect(int left, int top, int right, int bottom) {
  frame_ = tight_ = false;
  caretOn_ = false;
  // A tiny field's rectangle may come out empty; the scale divides by its extents.
  const int lw = std::max(1, right - left), lh = std::max(1, bottom - top);
  const double dw = deviceRect_.width(), dh = deviceRect_.height();
  // The smaller ratio wins, so the whole layout fits: 100 x 20 units in 200 x 60 pixels give
  // min(2, 3) = 2. After an odd number of quarter turns the layout's width runs along the device's
  // height, so the extents swap.
  scale_ = (quarterTurns_ % 2 == 0) ? std::min(dw / lw, dh / lh) : std::min(dw / lh, dh / lw);
  model_.SetLayoutRect({0, 0, right - left, bottom - top});
  model_.Layout();
  UpdateTransform();
  update();
  caretOn_ = true;
  // The scroll bar lies beside the field: it follows a field that moved or turned.
  if (activeBar_) UpdateScrollBars();
  if (isVisible()) UpdateCaret(false);
}

void TB_Edit::SetDeviceRect(const QRect& rect) {
  deviceRect_ = rect;
  // This drops any strip for a scroll bar; SetLayoutRect below restores it through
  // UpdateScrollBars when a bar is active.
  MoveToDeviceRect(0, 0);
  const EdgeRect& r = model_.LayoutRect();
  SetLayoutRect(r.left, r.top, r.right, r.bottom);
}

void TB_Edit::SetRotation(int degrees) {
  // Whole quarter turns in 0..3, also for negative angles: -90 gives 270 / 90 = 3, and -450 gives
  // -1, which the added 4 turns into 3. Angles between quarters are truncated, so 45 gives 0.
  quarterTurns_ = (((degrees + 360) / 90) % 4 + 4) % 4;
  const EdgeRect& r = model_.LayoutRect();
  SetLayoutRect(r.left, r.top, r.right, r.bottom);
}

void TB_Edit::SetHotRect(const EdgeRect& rect) {
  // Converted once, with the transform and scroll of this moment; a later change of geometry does
  // not move the hot area, so set it after the geometry.
  const EdgeRect d = ModelRectToDevice(rect);
  hotRect_ = QRect(QPoint(d.left, d.top), QPoint(d.right - 1, d.bottom - 1));
}

void TB_Edit::MoveToDeviceRect(int stripRight, int stripBottom) {
  // The strip widens only the widget. deviceRect_ stays the field itself, and scale, alignment and
  // caret limits are computed from it.
  const QRect device = deviceRect_.adjusted(0, 0, stripRight, stripBottom);
  setGeometry(ToLogical(device));
}

void TB_Edit::UpdateTransform() {
  xform_.Reset();
  if (scale_ != 1.0 || quarterTurns_ != 0) {
    xform_.SetRotation(quarterTurns_ * M_PI / 2);
    CXForm scale;
    scale.eM11 = scale.eM22 = static_cast<float>(scale_);
    xform_.Multiply(scale);
  }
  // The turned and scaled box is measured before the offsets are chosen, because they are assigned
  // and not added. With a box 40 pixels high in a field of 60, top, centre and bottom give an eDy
  // of 0, 10 and 20.
  const EdgeRect& r = model_.LayoutRect();
  const QPoint a = xform_.Apply(r.left, r.top), b = xform_.Apply(r.right, r.bottom);
  const int minx = std::min(a.x(), b.x()), maxx = std::max(a.x(), b.x());
  const int miny = std::min(a.y(), b.y()), maxy = std::max(a.y(), b.y());
  const int dw = deviceRect_.width(), dh = deviceRect_.height();
  const int cx = CentreOf(0, dw) - CentreOf(minx, maxx), cy = CentreOf(0, dh) - CentreOf(miny, maxy);
  const std::uint32_t flags = model_.Flags();
  // 0 start, 1 centre, 2 end of the text's own directions.
  const int h = (flags & TB_Text::kRight) ? 2 : (flags & TB_Text::kCenter) ? 1 : 0;
  const int v = (flags & TB_Text::kBottom) ? 2 : (flags & TB_Text::kVCenter) ? 1 : 0;
  const int toLeft = -minx, toRight = dw - maxx, toTop = -miny, toBottom = dh - maxy;
  const auto pick = [](int which, int start, int centre, int end) {
    return which == 0 ? start : which == 1 ? centre : end;
  };
  // Alignment follows the text, not the screen: after one quarter turn a line starts at the
  // device's top and the first line lies at its right edge, so h picks eDy and v picks eDx, with
  // "top" meaning toRight.
  switch (quarterTurns_) {
    case 0:
      xform_.eDx = pick(h, toLeft, cx, toRight);
      xform_.eDy = pick(v, toTop, cy, toBottom);
      break;
    case 1:
      xform_.eDy = pick(h, toTop, cy, toBottom);
      xform_.eDx = pick(v, toRight, cx, toLeft);
      break;
    case 2:
      xform_.eDx = pick(h, toRight, cx, toLeft);
      xform_.eDy = pick(v, toBottom, cy, toTop);
      break;
    default:
      xform_.eDy = pick(h, toBottom, cy, toTop);
      xform_.eDx = pick(v, toLeft, cx, toRight);
      break;
  }
}

EdgeRect TB_Edit::ModelRectToDevice(EdgeRect r) const {
  // The scroll is kept in layout units, so it comes off before scaling; DeviceToModel adds it back
  // after its inverse.
  r.left -= scrollX_;
  r.right -= scrollX_;
  r.top -= scrollY_;
  r.bottom -= scrollY_;
  if (quarterTurns_ == 0) {
    if (scale_ != 1.0) {
      const auto sx = [this](int x) { return static_cast<int>(x * scale_) + static_cast<int>(xform_.eDx); };
      const auto sy = [this](int y) { return static_cast<int>(y * scale_) + static_cast<int>(xform_.eDy); };
      return {sx(r.left), sy(r.top), sx(r.right), sy(r.bottom)};
    }
    const int dx = static_cast<int>(xform_.eDx), dy = static_cast<int>(xform_.eDy);
    return {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
  }
  // A turn can swap the corners, so the edges are sorted again to keep left <= right and top <=
  // bottom.
  const QPoint a = xform_.Apply(r.left, r.top), b = xform_.Apply(r.right, r.bottom);
  return {std::min(a.x(), b.x()), std::min(a.y(), b.y()), std::max(a.x(), b.x()), std::max(a.y(), b.y())};
}

QPoint TB_Edit::DeviceToModel(QPoint p) const {
  if (quarterTurns_ == 0) {
    // An empty device rectangle makes the scale 0; the point is then answered unchanged instead of
    // being divided by it.
    if (scale_ == 0) return p;
    if (scale_ == 1.0) return QPoint(p.x() - int(xform_.eDx) + scrollX_, p.y() - int(xform_.eDy) + scrollY_);
    return QPoint(static_cast<int>((p.x() - xform_.eDx) / scale_) + scrollX_,
                  static_cast<int>((p.y() - xform_.eDy) / scale_) + scrollY_);
  }
  return xform_.InverseApplyInt(p.x(), p.y()) + QPoint(scrollX_, scrollY_);
}

QRect TB_Edit::GetTextBoundsDevice() const {
  const EdgeRect bounds = (frame_ || tight_) ? model_.GetBounds(tight_) : model_.LayoutRect();
  const EdgeRect d = ModelRectToDevice(bounds);
  return QRect(QPoint(d.left, d.top), QPoint(d.right - 1, d.bottom - 1));
}

void TB_Edit::InvalidateAround(const QRect* rect, int dx, int dy) {
  // A given rectangle is in editor pixels and must be moved to the page window's; deviceRect_ is
  // there already.
  QRect area = rect ? rect->translated(deviceRect_.topLeft()) : deviceRect_;
  const int margin = (frame_ || tight_) ? 2 * borderWidth_ : 0;
  area.adjust(-dx - margin, -dy - margin, dx + margin, dy + margin);
  owner_.invalidateClient(area);
}

//----- The caret

QRect TB_Edit::GetCaretRect() const {
  EdgeRect cell = model_.CharRect(model_.Caret());
  // The caret is the leading edge of its character's cell, without width. After the transform the
  // thin side is the width or, in a field turned sideways, the height; that side is widened to two
  // pixels around the edge, so 40 becomes 39..41.
  cell.right = cell.left;
  EdgeRect d = ModelRectToDevice(cell);
  if (d.right - d.left < 2) {
    d.left -= 1;
    d.right = d.left + 2;
  } else if (d.bottom - d.top < 2) {
    d.top -= 1;
    d.bottom = d.top + 2;
  }
  return QRect(d.left, d.top, d.right - d.left, d.bottom - d.top);
}

bool TB_Edit::IsMultiLineScrollable() const {
  return !(model_.Flags() & TB_Text::kSingleLine) && !(model_.Flags() & TB_Text::kFit);
}

int TB_Edit::ScrollLimit() const {
  const EdgeRect& r = model_.LayoutRect();
  return std::max(0, model_.Extent() - (r.bottom - r.top));
}

void TB_Edit::UpdateCaret(bool ensureVisible) {
  if (!isVisible() || caretHeight_ <= 0) return;
  const EdgeRect& r = model_.LayoutRect();
  const int height = r.bottom - r.top;
  if (ensureVisible && IsMultiLineScrollable() && model_.Extent() > height && activeBar_) {
    const EdgeRect cell = model_.CharRect(model_.Caret());
    const int lead = model_.FontSize() * 2 / 10;
    if (cell.top < scrollY_ || cell.bottom > scrollY_ + height) {
      // The target leaves a fifth of the font size beyond the caret. With font size 10, height 100
      // and a cell at 110..122, it is 122 - 100 + 2 = 24.
      const int target = cell.top < scrollY_ ? cell.top - lead : cell.bottom - height + lead;
      const int limit = ScrollLimit();
      const int position = std::clamp(ScrollReversed() ? limit - target : target, 0, limit);
      if (position != activeBar_->value()) {
        // Without the blocker OnScrollBar would call UpdateCaret again from inside this one;
        // scrollY_ is therefore set by hand.
        const QSignalBlocker block(activeBar_);
        activeBar_->setValue(position);
        scrollY_ = ScrollReversed() ? limit - position : position;
        update();
      }
    }
  }
  QRect caret = GetCaretRect();
  const QRect client(QPoint(0, 0), deviceRect_.size());
  if (caret.height() > caret.width()) {
    if (caret.left() < client.left()) caret.moveLeft(client.left());
    if (caret.right() > client.right()) caret.moveRight(client.right());
  } else {
    if (caret.top() < client.top()) caret.moveTop(client.top());
    if (caret.bottom() > client.bottom()) caret.moveBottom(client.bottom());
  }
  // The old place is repainted before caretRect_ is overwritten, or the old caret would stay on
  // screen.
  update(ToLogical(caretRect_.adjusted(-1, -1, 1, 1)));
  caretRect_ = caret;
  // Kept at 1 or more, since 0 stands for an editor without focus.
  caretHeight_ = std::max(1, caret.height());
  caretOn_ = true;
  update(ToLogical(caretRect_.adjusted(-1, -1, 1, 1)));
  if (hasFocus()) QGuiApplication::inputMethod()->update(Qt::ImCursorRectangle);
}

//----- Scrolling

void TB_Edit::UpdateScrollBars() {
  const EdgeRect& r = model_.LayoutRect();
  const int height = r.bottom - r.top;
  // Text that fits, or an editor without focus, has no bar: the widget shrinks back to the field
  // and the scroll returns to the start.
  if (!IsMultiLineScrollable() || model_.Extent() <= height || caretHeight_ <= 0) {
    if (activeBar_) activeBar_->hide();
    activeBar_ = nullptr;
    MoveToDeviceRect(0, 0);
    if (scrollX_ != 0 || scrollY_ != 0) update();
    scrollX_ = scrollY_ = 0;
    return;
  }
  const int strip = static_cast<int>(style()->pixelMetric(QStyle::PM_ScrollBarExtent) * ratio_);
  const bool vertical = quarterTurns_ % 2 == 0;
  // A reference to the member, so that a bar created here is kept and used again after later
  // turns.
  QScrollBar*& bar = vertical ? vbar_ : hbar_;
  if (!bar) {
    bar = new QScrollBar(vertical ? Qt::Vertical : Qt::Horizontal, this);
    bar->setFocusPolicy(Qt::NoFocus);
    bar->setCursor(Qt::ArrowCursor);
    connect(bar, &QScrollBar::valueChanged, this, [this](int position) { OnScrollBar(position); });
  }
  if (activeBar_ && activeBar_ != bar) activeBar_->hide();
  activeBar_ = bar;
  const int dw = deviceRect_.width(), dh = deviceRect_.height();
  MoveToDeviceRect(vertical ? strip : 0, vertical ? 0 : strip);
  bar->setGeometry(ToLogical(vertical ? QRect(dw, 0, strip, dh) : QRect(0, dh, dw, strip)));
  const int limit = ScrollLimit();
  // setRange may clamp the bar's value and report it; OnScrollBar would then overwrite scrollY_
  // before it is read below.
  const QSignalBlocker block(bar);
  bar->setRange(0, limit);
  bar->setPageStep(std::max(1, height));
  bar->setSingleStep(std::max(1, LineStep()));
  const int scroll = std::clamp(scrollY_, 0, limit);
  // Where later lines lie further left or up, the bar runs against the text: with a limit of 200,
  // a scroll of 50 puts it at 150.
  const int position = ScrollReversed() ? limit - scroll : scroll;
  if (scroll != scrollY_ || bar->value() != position) update();
  scrollY_ = scroll;
  bar->setValue(position);
  bar->show();
}

// The position is the bar's value, which differs from scrollY_ when the bar is reversed. Answers
// false when nothing moved.
bool TB_Edit::ScrollTo(int position) {
  if (!activeBar_) return false;
  const int limit = ScrollLimit();
  position = std::clamp(position, 0, limit);
  if (position == activeBar_->value()) return false;
  activeBar_->setValue(position);  // OnScrollBar follows
  return true;
}

void TB_Edit::OnScrollBar(int position) {
  const int limit = ScrollLimit();
  scrollY_ = ScrollReversed() ? limit - position : position;
  update();
  // Passing true would scroll straight back to the caret and undo the user's scrolling.
  UpdateCaret(false);
}

//----- The mouse's claim

bool TB_Edit::ClaimsPoint(QPoint device) const {
  if (!frame_ && !tight_) return true;
  const int grow = 2 * borderWidth_;
  if (hotRect_.adjusted(-grow, -grow, grow, grow).contains(device)) return true;
  // A tight box without a frame takes the mouse only in the hot area.
  if (!frame_) return false;
  const QPoint m = DeviceToModel(device);
  // The margin is in device pixels but the bounds are in layout units: 4 pixels at scale 2 are 2
  // units.
  const int g = scale_ > 0 ? static_cast<int>(grow / scale_) : grow;
  EdgeRect b = model_.GetBounds(tight_);
  b = {b.left - g, b.top - g, b.right + g, b.bottom + g};
  if (tight_) return b.contains(m.x(), m.y());
  // With a frame alone the box follows the text only vertically, so any x at the text's height
  // counts.
  return m.y() >= b.top && m.y() <= b.bottom;
}
