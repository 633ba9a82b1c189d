/*
 * Lays out, paints and operates a scrolling list whose rows follow the quarter turn of its field.
 * Show measures the items, chooses the window rectangle and calls Render, which places the rows
 * and paints them into buffer_; paintEvent copies that image. The mouse, key and timer handlers
 * change top_, current_, anchor_ and the selected flags, then call Render again to make the change
 * visible. Geometry is kept in device pixels and converted with ratio_ where it meets Qt. With
 * combo_ set, a pressed item is reported to the combo; without it, EndEdit reports the end of the
 * edit to the page window.
 */
#include "app/view/editors/tb_list.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWheelEvent>
#include <cmath>

#include "app/view/editors/button_face.h"
#include "app/view/editors/device_pixels.h"
#include "app/view/editors/tb_combo.h"
#include "app/view/page_window/page_window.h"

namespace {

// The fitting set serves while MeasureItems looks for a size, the plain one afterwards, so the
// items keep one common size.
constexpr std::uint32_t kItemFitFlags = TB_Text::kJustify | TB_Text::kFit | TB_Text::kSingleLine | TB_Text::kVCenter;
constexpr std::uint32_t kItemFlags = TB_Text::kJustify | TB_Text::kSingleLine | TB_Text::kVCenter;

// Right and bottom are exclusive: FromEdges(0, 0, 10, 5) is 10 wide, while its QRect::right() is
// 9. The geometry below therefore uses x() + width().
QRect FromEdges(int left, int top, int right, int bottom) { return QRect(left, top, right - left, bottom - top); }

}  // namespace

// The list starts hidden and disabled, and Show changes neither, so both are left to the caller.
// The pixel ratio is read once here; zero or less becomes 1, as sizes are divided by it.
TB_List::TB_List(PageWindow& owner) : QWidget(owner.widget()), owner_(owner) {
  setObjectName(QStringLiteral("TextList"));
  setEnabled(false);
  hide();
  ratio_ = owner.pixelRatio() > 0 ? owner.pixelRatio() : 1.0;
  setFocusPolicy(Qt::StrongFocus);
  font.face = QStringLiteral("돋움");
  font.height = 100;
  font.weight = 600;
  repeat_.setInterval(200);
  connect(&repeat_, &QTimer::timeout, this, [this] { Repeat(); });
}

TB_List::~TB_List() = default;

void TB_List::SetOwnerCombo(TB_Combo* combo) {
  combo_ = combo;
  // A drop-down leaves the focus with its combo. Without a focus of its own a press in it would hand the focus to
  // the page window beneath, which ends the combo's edit; taking it for the combo keeps the focus where it is.
  setFocusPolicy(combo ? Qt::ClickFocus : Qt::StrongFocus);
  setFocusProxy(combo);
  // Tracking delivers moves without a pressed button, which the drop-down needs to highlight the
  // item under the pointer.
  setMouseTracking(combo != nullptr);
}

// Returns the new item's index. Its rectangle stays empty until the next Render.
int TB_List::AddItem(const QString& text, bool selected) {
  items_.push_back(CListItemObj{text, selected, {}});
  return Count() - 1;
}

//----- Geometry

int TB_List::ItemPitch() const {
  // A tiny field's items could round to nothing; positions are divided by the pitch.
  return std::max(1, combo_ ? itemHeight_ + 4 : itemHeight_ + itemHeight_ / 10);
}

// Finds the common text size, the transform of the item texts and the row height in device pixels,
// on which ItemPitch builds. Sizes passed to TB_Text are ten times the font's height: 9 becomes
// 90, and 0 starts from 120 and shrinks to fit.
void TB_List::MeasureItems() {
  EditorFont itemFont = font;
  int size = (font.height != 0 ? std::abs(font.height) : 12) * 10;
  itemFont.height = size;
  EdgeRect layout = layoutRect;
  layout.right = std::max(layout.right, layout.left + 1);
  layout.bottom = std::max(layout.bottom, layout.top + 1);
  itemModel_ = std::make_unique<TB_Text>(kItemFitFlags, itemFont, layout.left, layout.top, layout.right, layout.bottom);
  itemModel_->SetText(std::u32string_view());
  if (font.height == 0) {
    // The size that the longest item needs serves them all.
    for (std::size_t i = 0; i < items_.size(); ++i) {
      itemModel_->SetText(items_[i].text);
      // Fitting starts again from itemFont.height for each item, so the smallest result wins:
      // sizes 120, 85 and 100 give 85.
      size = i == 0 ? itemModel_->FontSize() : std::min(size, itemModel_->FontSize());
    }
  }
  // The flags go first because SetFlags does not lay out, while SetFont does. Without kFit the
  // text also starts at the top of its box, which DrawItems relies on for its origin.
  itemModel_->SetFlags(kItemFlags);
  itemFont.height = size;
  itemModel_->SetFont(&itemFont);
  const int q = Quarter();
  // After an odd quarter turn the text runs along the field's height, so the two extents change
  // places.
  const double dw = q % 2 ? deviceRect.height() : deviceRect.width();
  const double dh = q % 2 ? deviceRect.width() : deviceRect.height();
  // The smaller ratio keeps the whole layout inside the field. A layout of 1000 by 200 in a field
  // of 100 by 40 pixels gives min(0.2, 0.1) = 0.1, so size 120 makes items 12 pixels high.
  const double scale = std::min(dh / (layout.bottom - layout.top), dw / (layout.right - layout.left));
  xform_.Reset();
  xform_.SetRotation(q * M_PI / 2);
  CXForm scaling;
  scaling.eM11 = scaling.eM22 = static_cast<float>(scale);
  xform_.Multiply(scaling);
  itemHeight_ = static_cast<int>(std::lround(size * scale));
}

// Measures the items, sets visibleRows_ and returns the window rectangle in device pixels. A
// list-box list covers its field; a drop-down opens at the side where the turned field has its
// bottom, or opposite when room is short.
QRect TB_List::ComputeWindowRect() {
  MeasureItems();
  const int pitch = ItemPitch();
  const int count = Count();
  const int b2 = 2 * borderWidth;
  const int left = deviceRect.left() - b2, top = deviceRect.top() - b2;
  const int right = deviceRect.left() + deviceRect.width() + b2, bottom = deviceRect.top() + deviceRect.height() + b2;
  const int q = Quarter();
  if (!combo_) {
    visibleRows_ = std::max(1, (q % 2 == 0 ? deviceRect.height() : deviceRect.width()) / pitch);
    return FromEdges(left, top, right, bottom);
  }
  visibleRows_ = std::max(1, count);
  // The four border widths are the two at each end that LayoutItems keeps clear. Ten rows of pitch
  // 16 with border 1 need 164.
  int length = count * pitch + 4 * borderWidth;
  const QSize client = owner_.clientSize();
  // Room on each side of the field: below, left, above, right, in the order of the quarter turns.
  const int room[4] = {client.height() - bottom, left, top, client.width() - right};
  int side = q;
  if (length > room[side]) {
    const int opposite = (q + 2) % 4;
    if (length <= room[opposite]) {
      side = opposite;
    } else {
      // Neither side holds the whole list, so the roomier one gets whole rows, and a tie keeps the
      // preferred side. For a length of 164 with 120 below and 70 above, the list opens below with
      // 120 / 16 = 7 rows and a length of 116.
      side = room[opposite] > room[side] ? opposite : side;
      visibleRows_ = std::max(1, room[side] / pitch);
      length = visibleRows_ * pitch + 4 * borderWidth;
    }
  }
  switch (side) {
    case 0:
      return FromEdges(left, bottom, right, bottom + length);
    case 1:
      return FromEdges(left - length, top, left, bottom);
    case 2:
      return FromEdges(left, top - length, right, top);
    default:
      return FromEdges(right, top, right + length, bottom);
  }
}

// Distance from the side where the first row lies, so hit tests need no case for the rotation. At
// quarter 1 the rows run from right to left: in a window 200 pixels wide, x = 150 gives 50.
int TB_List::AxisOf(QPoint p) const {
  switch (Quarter()) {
    case 0:
      return p.y();
    case 1:
      return width() * ratio_ - p.x();
    case 2:
      return height() * ratio_ - p.y();
    default:
      return p.x();
  }
}

int TB_List::AxisStart(const QRect& r) const {
  const QPoint a = Quarter() == 1   ? QPoint(r.x() + r.width(), r.y())
                   : Quarter() == 2 ? QPoint(r.x(), r.y() + r.height())
                                    : r.topLeft();
  return AxisOf(a);
}

int TB_List::AxisEnd(const QRect& r) const {
  const QPoint b = Quarter() == 1   ? r.topLeft()
                   : Quarter() == 2 ? r.topLeft()
                                    : QPoint(r.x() + r.width(), r.y() + r.height());
  return AxisOf(b);
}

// Rows scrolled out of view get rectangles too: with top_ at 3, item 0 has k = -3 and lies three
// pitches before the first row. HitTest needs these to follow a drag beyond the edges.
void TB_List::LayoutItems() {
  const QRect client(0, 0, static_cast<int>(width() * ratio_), static_cast<int>(height() * ratio_));
  const int b2 = 2 * borderWidth;
  const QRect inner = client.adjusted(b2, b2, -b2, -b2);
  const int pitch = ItemPitch();
  const int l = inner.x(), t = inner.y(), r = inner.x() + inner.width(), b = inner.y() + inner.height();
  for (int i = 0; i < Count(); ++i) {
    const int k = i - top_;
    switch (Quarter()) {
      case 0:
        items_[i].rect = FromEdges(l, t + k * pitch, r, t + (k + 1) * pitch);
        break;
      case 1:
        items_[i].rect = FromEdges(r - (k + 1) * pitch, t, r - k * pitch, b);
        break;
      case 2:
        items_[i].rect = FromEdges(l, b - (k + 1) * pitch, r, b - k * pitch);
        break;
      default:
        items_[i].rect = FromEdges(l + k * pitch, t, l + (k + 1) * pitch, b);
        break;
    }
  }
  // An empty strip contains no point, so HitTest reports none when the whole list is visible.
  upStrip_ = downStrip_ = QRect();
  if (visibleRows_ >= Count()) return;
  const QRect s = client.adjusted(borderWidth, borderWidth, -borderWidth, -borderWidth);
  const int sl = s.x(), st = s.y(), sr = s.x() + s.width(), sb = s.y() + s.height();
  // The bands are top, right, bottom and left, indexed by the quarter turn. The up strip lies
  // where the rows start and the down strip opposite, both on top of the rows.
  const QRect bands[4] = {FromEdges(sl, st, sr, st + kStrip), FromEdges(sr - kStrip, st, sr, sb),
                          FromEdges(sl, sb - kStrip, sr, sb), FromEdges(sl, st, sl + kStrip, sb)};
  upStrip_ = bands[Quarter()];
  downStrip_ = bands[(Quarter() + 2) % 4];
}

//----- Placing and choosing

bool TB_List::Show(int topIndex) {
  top_ = 0;
  current_ = anchor_ = -1;
  drag_ = 0;
  const QRect rect = ComputeWindowRect();
  if (rect.isEmpty()) return false;
  setGeometry(ToLogical(rect));
  // Clamped after ComputeWindowRect, which sets visibleRows_. With 10 items and 4 rows, a wanted
  // top of 8 becomes 6, so the last page is full.
  if (topIndex >= 0 && visibleRows_ < Count()) top_ = std::max(0, std::min(topIndex, Count() - visibleRows_));
  shownTop_ = top_;
  editing_ = true;
  // A hidden widget gets its resize event late, so the picture is drawn here without waiting for
  // it.
  Render();
  return true;
}

// An index of -1 clears the selection and leaves the scroll position. An item out of view is
// brought to the first row, or as near to it as the end of the list allows.
void TB_List::SetCurSel(int index) {
  for (int i = 0; i < Count(); ++i) items_[i].selected = i == index;
  if (visibleRows_ < Count() && index >= 0 && (index < top_ || index >= top_ + visibleRows_)) {
    top_ = std::max(0, std::min(index, Count() - visibleRows_));
  }
  Render();
}

int TB_List::GetFirstSelected() const {
  for (int i = 0; i < Count(); ++i) {
    if (items_[i].selected) return i;
  }
  return -1;
}

std::vector<int> TB_List::GetSelectedItems() const {
  std::vector<int> selected;
  for (int i = 0; i < Count(); ++i) {
    if (items_[i].selected) selected.push_back(i);
  }
  return selected;
}

// With multiple selection this is the top row that brings the first selected item into view, which
// may differ from top_. With 10 items, 4 rows and top_ at 0, a first selection at 8 gives 6, and
// one at 2 gives 0.
int TB_List::GetTopIndex() const {
  if (!multipleSelection) return top_;
  const int first = GetFirstSelected();
  if (first < 0) return 0;
  if (first < top_) return first;
  if (first < top_ + visibleRows_) return top_;
  return std::max(0, std::min(Count() - visibleRows_, first));
}

int TB_List::HitTest(QPoint p) const {
  // The strips cover rows, so a drag ignores them and can reach the rows beneath.
  if (drag_ == 0) {
    if (top_ > 0 && upStrip_.contains(p)) return kUpStrip;
    if (top_ + visibleRows_ < Count() && downStrip_.contains(p)) return kDownStrip;
  }
  const int along = AxisOf(p);
  for (int i = 0; i < Count(); ++i) {
    if (along >= AxisStart(items_[i].rect) && along < AxisEnd(items_[i].rect)) return i;
  }
  // A drag beyond the ends holds on to the first or last item.
  if (drag_ != 0 && Count() > 0) {
    if (along < AxisStart(items_.front().rect)) return 0;
    if (along >= AxisEnd(items_.back().rect)) return Count() - 1;
  }
  return -1;
}

//----- Drawing

void TB_List::Render() {
  if (items_.empty()) return;
  const QSize size(static_cast<int>(width() * ratio_), static_cast<int>(height() * ratio_));
  if (size.isEmpty()) return;
  // Has to precede the painting, which reads these rectangles, as do later hit tests.
  LayoutItems();
  buffer_ = QImage(size, QImage::Format_RGB32);
  QPainter painter(&buffer_);
  painter.fillRect(buffer_.rect(), borderColor);
  const QRect inner = buffer_.rect().adjusted(borderWidth, borderWidth, -borderWidth, -borderWidth);
  painter.fillRect(inner, background);
  painter.setClipRect(inner);
  DrawItems(painter);
  if (visibleRows_ < Count()) {
    if (top_ > 0) DrawStrip(painter, upStrip_, true);
    if (top_ + visibleRows_ < Count()) DrawStrip(painter, downStrip_, false);
  }
  painter.end();
  update();
}

void TB_List::DrawItems(QPainter& painter) {
  // Highlights are filled in a pass of their own, so that one row's fill cannot cover text
  // reaching over from its neighbour.
  for (const CListItemObj& item : items_) {
    if (item.selected) painter.fillRect(item.rect, selectionColor);
  }
  const QTransform base = painter.transform();
  painter.setRenderHint(QPainter::Antialiasing, true);
  for (const CListItemObj& item : items_) {
    if (!item.rect.intersects(buffer_.rect())) continue;
    const QRect& r = item.rect;
    // One pixel inside the corner where the turned text begins.
    const QPoint corners[4] = {r.topLeft() + QPoint(1, 1), QPoint(r.x() + r.width() - 1, r.y() + 1),
                               QPoint(r.x() + r.width() - 1, r.y() + r.height() - 1),
                               QPoint(r.x() + 1, r.y() + r.height() - 1)};
    const QPoint origin = corners[Quarter()];
    // From left to right: turn and scale the text about its own origin, move it to the row's
    // corner, then apply the painter's former transform.
    painter.setTransform(xform_.toTransform() * QTransform::fromTranslate(origin.x(), origin.y()) * base);
    painter.setPen(item.selected ? selectedTextColor : textColor);
    itemModel_->SetText(item.text);
    itemModel_->Draw(painter, 0, 0);
  }
  painter.setTransform(base);
  painter.setRenderHint(QPainter::Antialiasing, false);
  if (current_ >= 0 && current_ < Count()) {
    painter.save();
    // Difference with white inverts the pixels beneath, so the outline takes its colour from what
    // it crosses.
    painter.setCompositionMode(QPainter::CompositionMode_Difference);
    painter.setPen(Qt::white);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(items_[current_].rect.adjusted(0, 0, -1, -1));
    painter.restore();
  }
}

void TB_List::DrawStrip(QPainter& painter, const QRect& strip, bool up) const {
  // The tip points to the list's start (up strip) or end; the strip lies on that side.
  const int side = up ? Quarter() : (Quarter() + 2) % 4;  // 0 top, 1 right, 2 bottom, 3 left
  // With strips 16 pixels deep, the arrow is 10 deep, 3 clear on either side, and 26 across.
  const int half = kStrip - 3;
  const int sx = strip.x(), sy = strip.y(), ex = strip.x() + strip.width(), ey = strip.y() + strip.height();
  const int cx = (sx + ex) / 2, cy = (sy + ey) / 2;
  QPolygon arrow;
  switch (side) {
    case 0:
      arrow << QPoint(cx, sy + 3) << QPoint(cx - half, ey - 3) << QPoint(cx + half, ey - 3);
      break;
    case 1:
      arrow << QPoint(ex - 3, cy) << QPoint(sx + 3, cy - half) << QPoint(sx + 3, cy + half);
      break;
    case 2:
      arrow << QPoint(cx, ey - 3) << QPoint(cx - half, sy + 3) << QPoint(cx + half, sy + 3);
      break;
    default:
      arrow << QPoint(sx + 3, cy) << QPoint(ex - 3, cy - half) << QPoint(ex - 3, cy + half);
      break;
  }
  painter.save();
  painter.setClipping(false);
  DrawButtonFace(painter, strip, up ? QColor(0xf4, 0xf4, 0xf4) : QColor(Qt::white), arrow);
  painter.restore();
}

void TB_List::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (buffer_.isNull()) return;
  // The image is in device pixels, the widget in logical ones: 300 pixels at ratio 1.5 fill 200
  // units.
  painter.drawImage(QRectF(0, 0, buffer_.width() / ratio_, buffer_.height() / ratio_), buffer_);
}

void TB_List::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  Render();
}

QRect TB_List::ToLogical(const QRect& device) const { return DeviceToLogical(device, ratio_); }

QPoint TB_List::ToDevice(QPointF logical) const { return LogicalToDevice(logical, ratio_); }

//----- Mouse

bool TB_List::SelectRange(int from, int to, bool exactly, bool value) {
  // The ends come in either order, as a drag can run back past the anchor. With exactly set, items
  // outside the range are deselected; otherwise they are left alone. The result tells whether a
  // flag changed.
  if (from > to) std::swap(from, to);
  bool changed = false;
  for (int i = 0; i < Count(); ++i) {
    const bool inside = i >= from && i <= to;
    if (!inside && !exactly) continue;
    const bool now = inside ? value : false;
    changed |= items_[i].selected != now;
    items_[i].selected = now;
  }
  return changed;
}

void TB_List::StartRepeat(int direction) {
  repeatDirection_ = direction;
  repeat_.start();
}

void TB_List::Repeat() {
  if (repeatDirection_ < 0 && top_ > 0) {
    --top_;
  } else if (repeatDirection_ > 0 && top_ + visibleRows_ < Count()) {
    ++top_;
  }
  Render();
  if ((repeatDirection_ < 0 && top_ == 0) || (repeatDirection_ > 0 && top_ + visibleRows_ >= Count())) StopRepeat();
}

void TB_List::StopRepeat() {
  repeat_.stop();
  repeatDirection_ = 0;
}

void TB_List::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const int hit = HitTest(ToDevice(event->position()));
  if (hit == kUpStrip || hit == kDownStrip) {
    // HitTest reports a strip just when rows remain that way, so top_ stays in range. The first
    // step comes at once, and the timer adds the rest.
    top_ += hit == kUpStrip ? -1 : 1;
    Render();
    StartRepeat(hit == kUpStrip ? -1 : 1);
    return;
  }
  if (combo_) {
    hide();
    // A press that hits no item, on the border, keeps the combo's value.
    if (hit >= 0) combo_->OnNotify(BookNotification::kListItemChosen, NotifyArg(hit));
    return;
  }
  if (hit < 0) return;
  drag_ = 1;
  current_ = hit;
  const bool shift = event->modifiers() & Qt::ShiftModifier;
  const bool ctrl = event->modifiers() & Qt::ControlModifier;
  // Shift keeps the earlier anchor: anchor 2 and a Shift press on 5 select 2 to 5.
  if (!(multipleSelection && anchor_ >= 0 && shift)) anchor_ = hit;
  if (multipleSelection && ctrl) {
    // The pressed item's former state sets the mode for the whole drag: a selected item makes it
    // deselect, an unselected one makes it select.
    drag_ = items_[hit].selected ? -1 : 1;
    SelectRange(anchor_, hit, false, drag_ > 0);
  } else {
    SelectRange(anchor_, hit, true, true);
  }
  Render();
}

void TB_List::mouseMoveEvent(QMouseEvent* event) {
  const int hit = HitTest(ToDevice(event->position()));
  // The strip codes are negative as well, so moving on a held strip leaves the repeat running;
  // reaching an item ends it.
  if (hit < 0) return;
  StopRepeat();
  if (combo_) {
    if (SelectRange(hit, hit, true, true)) Render();
    return;
  }
  if (drag_ == 0) return;
  if (hit < top_) top_ = hit;
  // The view follows the drag: with 4 rows and top_ at 0, item 6 moves top_ to 3.
  if (hit >= top_ + visibleRows_) top_ = hit - visibleRows_ + 1;
  current_ = hit;
  if (!multipleSelection) {
    SelectRange(hit, hit, true, true);
  } else if (event->modifiers() & Qt::ControlModifier) {
    SelectRange(anchor_, hit, false, drag_ > 0);
  } else {
    SelectRange(anchor_, hit, true, true);
  }
  Render();
}

void TB_List::wheelEvent(QWheelEvent* event) {
  // The wheel belongs to the combo that has the focus, which takes it, so the page does not scroll under its edit.
  if (combo_) return event->accept();
  QWidget::wheelEvent(event);
}

void TB_List::mouseReleaseEvent(QMouseEvent*) {
  drag_ = 0;
  StopRepeat();
}

//----- Keys

bool TB_List::event(QEvent* event) {
  // Accepting the override makes Qt deliver these keys as key presses instead of triggering
  // shortcuts. The list claims them even where keyPressEvent does nothing with them.
  if (event->type() == QEvent::ShortcutOverride && !combo_) {
    auto* key = static_cast<QKeyEvent*>(event);
    switch (key->key()) {
      case Qt::Key_Up:
      case Qt::Key_Down:
      case Qt::Key_Space:
      case Qt::Key_Return:
      case Qt::Key_Enter:
      case Qt::Key_Home:
      case Qt::Key_End:
      case Qt::Key_PageUp:
      case Qt::Key_PageDown:
      case Qt::Key_Left:
      case Qt::Key_Right:
      case Qt::Key_Backspace:
      case Qt::Key_Insert:
      case Qt::Key_Delete:
        key->accept();
        return true;
      default:
        break;
    }
  }
  return QWidget::event(event);
}

void TB_List::ScrollToShow(int item) {
  if (visibleRows_ >= Count()) return;
  if (item < top_) top_ = item;
  if (item >= top_ + visibleRows_) top_ = item - visibleRows_ + 1;
}

// Applies the move of current_ by an arrow key. With multiple selection, Shift extends from the
// anchor and Ctrl moves the outline without selecting.
void TB_List::CurrentChanged(bool shift, bool ctrl) {
  ScrollToShow(current_);
  if (multipleSelection) {
    if (!(shift && anchor_ >= 0)) anchor_ = current_;
    if (!ctrl) SelectRange(anchor_, current_, true, true);
  } else {
    SelectRange(current_, current_, true, true);
  }
  Render();
}

void TB_List::keyPressEvent(QKeyEvent* event) {
  if (combo_) return event->ignore();
  const bool shift = event->modifiers() & Qt::ShiftModifier;
  const bool ctrl = event->modifiers() & Qt::ControlModifier;
  // Show resets current_, so the first arrow key starts from the first selected item. With none
  // selected, Up goes to the last item and Down to the first.
  const int reference = current_ >= 0 ? current_ : GetFirstSelected();
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      StopRepeat();
      // The focus loss caused by hiding finds the list hidden and reports nothing, which leaves
      // the one report to EndEdit below.
      hide();
      EndEdit();
      return;
    case Qt::Key_Up:
      if (Count() == 0) return;
      current_ = reference < 0 ? Count() - 1 : std::max(0, reference - 1);
      return CurrentChanged(shift, ctrl);
    case Qt::Key_Down:
      if (Count() == 0) return;
      current_ = reference < 0 ? 0 : std::min(Count() - 1, reference + 1);
      return CurrentChanged(shift, ctrl);
    case Qt::Key_Space:
      if (multipleSelection && current_ >= 0) {
        if (ctrl) {
          items_[current_].selected = !items_[current_].selected;
        } else {
          SelectRange(current_, current_, true, true);
        }
        Render();
      }
      return;
    default:
      // No search by typed characters.
      return;
  }
}

//----- Focus and the end of an edit

void TB_List::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  editing_ = true;
}

void TB_List::focusOutEvent(QFocusEvent* event) {
  QWidget::focusOutEvent(event);
  StopRepeat();
  // Hidden already: Enter, which reports itself, or an owner that ended the edit.
  const bool ended = isHidden();
  hide();
  if (!combo_ && !ended) EndEdit();
}

bool TB_List::focusNextPrevChild(bool next) {
  // Qt asks the same when the list is hidden with the focus: that is no Tab, and the focus goes back to the page
  // window.
  if (isHidden()) {
    owner_.giveFocus();
    return true;
  }
  if (tabHandler_ && !combo_) tabHandler_(next);
  // Returning true keeps Qt from moving the focus along its own tab chain.
  return true;
}

void TB_List::EndEdit() {
  if (!editing_) return;
  // Cleared before the notification, so a handler that ends the edit again does not send a second
  // one.
  editing_ = false;
  owner_.sendNotify(BookNotification::kEditorClosed, NotifyArg(0));
}
