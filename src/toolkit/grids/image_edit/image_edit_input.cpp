/*
 * Turns mouse, key and timer events into edits of the current state. The Qt handlers reduce a
 * mouse event to flags and a window point; OnMouseButton starts or finishes an action and
 * OnMouseMove carries it on, with the point mapped to image pixels through zoom, scroll position
 * and origin. A drag is either a stroke, marked by strokeActive_ and draggedTool_, or a drag of
 * the selection or a handle, marked by handleDrag_. Selection and handle drags push a history
 * state first, and figures and resized selections are redrawn from previousState() at every step.
 * EndTracking resets these shared fields.
 */
#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimerEvent>
#include <algorithm>
#include <cmath>
#include <numbers>

#include "toolkit/grids/image_edit/image_edit_tools.h"
#include "toolkit/grids/image_edit/image_edit_wnd.h"

// Mouse and key input of the image editor: the tools' strokes, the selection's moves and the resize handles.
namespace velto::toolkit {

using namespace image_edit;

namespace {

// Rounds towards minus infinity, where C++ division rounds towards zero. For -1 and 4, q is 0 with
// a remainder and the signs differ, so the result is -1; for -4 and 4 there is no remainder and q
// stays -1.
int floorDiv(int a, int b) {
  const int q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

bool isBrushTool(int tool) { return tool >= kToolPencil && tool <= kToolBrushLast; }
bool isFigureTool(int tool) { return tool >= kToolLineFirst && tool <= kToolShapeLast; }

// Indexed by handle number, clockwise from the top left corner as in CalcHandleRects; the ninth is
// the four-way move cursor. UpdateCursor uses handleDrag_ itself as the index, so a drag number
// must stay below 9.
constexpr std::array<Qt::CursorShape, 9> kHandleCursors = {
    Qt::SizeFDiagCursor, Qt::SizeVerCursor,   Qt::SizeBDiagCursor, Qt::SizeHorCursor, Qt::SizeFDiagCursor,
    Qt::SizeVerCursor,   Qt::SizeBDiagCursor, Qt::SizeHorCursor,   Qt::SizeAllCursor};

}  // namespace

// One handle wide, which leaves room for the handles that CalcHandleRects puts just outside the
// picture.
int CExtImageEditWnd::margin() const { return (style_ & kMargin) ? GetHandleSize().width() : 0; }

QRect CExtImageEditWnd::scrollClient() const { return const_cast<CExtImageEditWnd*>(this)->GetScrollClientRect(); }

// The result is in content coordinates, before scrolling. With kCentre half of the spare room is
// added: a client width of 400, a total width of 214 and a margin of 7 give 7 + 93 = 100. A
// picture larger than the view gets no negative shift.
QPoint CExtImageEditWnd::imageOrigin() const {
  const int m = margin();
  QPoint origin(m, m);
  if (style_ & kCentre) {
    const QSize client = scrollClient().size();
    const QSize total = QueryTotalSize();
    origin.rx() += std::max(0, (client.width() - total.width()) / 2);
    origin.ry() += std::max(0, (client.height() - total.height()) / 2);
  }
  return origin;
}

QRect CExtImageEditWnd::zoomedImageRect() const {
  return QRect(imageOrigin(), QSize(currentState().width * zoom_, currentState().height * zoom_));
}

QRect CExtImageEditWnd::contentRect(const QRect& imageRect) const {
  return QRect(imageOrigin() + imageRect.topLeft() * zoom_, imageRect.size() * zoom_);
}

QSize CExtImageEditWnd::GetHandleSize() const { return {7, 7}; }

// Neither the origin nor the scroll position enters here. The division truncates towards zero, so
// -3 at zoom 4 gives 0, while ClientToImage takes an offset of -3 to -1. Either pointer may be
// null.
void CExtImageEditWnd::ScaleDown(int* x, int* y) const {
  if (x) *x /= zoom_;
  if (y) *y /= zoom_;
}

void CExtImageEditWnd::ScaleUp(int* x, int* y) const {
  if (x) *x *= zoom_;
  if (y) *y *= zoom_;
}

// The inner std::max holds the upper bound at 0 for an empty state, since std::clamp needs a low
// bound no higher than the high one. The result is then (0, 0), which is no pixel of the picture.
QPoint CExtImageEditWnd::clampToImage(QPoint point) const {
  return {std::clamp(point.x(), 0, std::max(0, currentState().width - 1)),
          std::clamp(point.y(), 0, std::max(0, currentState().height - 1))};
}

// The colour that fills the place a selection leaves: the background colour for the left button, the foreground
// colour for the right one, the other one when that is none.
ColorRef CExtImageEditWnd::vacatedFill(unsigned flags) const {
  const bool right = (flags & kRightButton) != 0;
  const ColorRef first = right ? foreColor_ : backColor_;
  return first != kNoColor ? first : (right ? backColor_ : foreColor_);
}

// Adding the scroll position gives content coordinates, and taking off the origin makes them
// relative to the picture. At zoom 4, with the origin at 7 and no scrolling, client x 6 gives -1,
// x 7 to 10 give pixel 0 and x 11 gives pixel 1.
QPoint CExtImageEditWnd::ClientToImage(QPoint point, bool clamp) {
  const QPoint at = point + GetScrollPosition() - imageOrigin();
  // Rounding down, so the window pixels just left of or above the image lie outside it at every zoom.
  QPoint image(floorDiv(at.x(), zoom_), floorDiv(at.y(), zoom_));
  return clamp ? clampToImage(image) : image;
}

QPoint CExtImageEditWnd::ImageToClient(QPoint point, bool clamp) {
  if (clamp) point = clampToImage(point);
  return point * zoom_ + imageOrigin() - GetScrollPosition();
}

// Both corners are inclusive, so an image pixel that the rectangle only touches counts as well:
// client x 2 to 9 at zoom 4, with the origin at 0 and no scrolling, covers pixels 0 to 2.
QRect CExtImageEditWnd::ClientRectToImage(const QRect& rect, bool clamp) {
  const QPoint a = ClientToImage(rect.topLeft(), clamp);
  const QPoint b = ClientToImage(rect.bottomRight(), clamp);
  return QRect(a, b).normalized();
}

// The size is scaled instead of mapping the second corner, because a corner maps to the start of
// its pixel and the last one would lose zoom_ - 1 window pixels. Clamping moves the corner and
// leaves the size whole.
QRect CExtImageEditWnd::ImageRectToClient(const QRect& rect, bool clamp) {
  const QPoint a = ImageToClient(rect.topLeft(), clamp);
  return QRect(a, rect.size() * zoom_);
}

QSize CExtImageEditWnd::QueryTotalSize() const {
  const int m = 2 * margin();
  return {currentState().width * zoom_ + m, currentState().height * zoom_ + m};
}

// A page is cut to whole zoomed pixels: 103 client pixels at zoom 4 make a page of 100. A
// direction in which everything fits has page 0.
QSize CExtImageEditWnd::QueryPageSize(int) const {
  const QSize client = scrollClient().size();
  const QSize total = QueryTotalSize();
  return {total.width() <= client.width() ? 0 : client.width() / zoom_ * zoom_,
          total.height() <= client.height() ? 0 : client.height() / zoom_ * zoom_};
}

QSize CExtImageEditWnd::QueryLineSize(int) const { return {zoom_, zoom_}; }

// Refused while a stroke is active, so the wheel doesn't shift the picture under the pointer in
// mid-stroke.
bool CExtImageEditWnd::HandleMouseWheel(unsigned flags, int delta, QPoint point) {
  if ((style_ & kNoWheel) || strokeActive_) return false;
  if (flags & kControlKey) {
    SetZoom(zoom_ + (delta < 0 ? 1 : -1), true);
    return true;
  }
  return CExtScrollWnd::HandleMouseWheel(flags, delta, point);
}

// Each output pointer may be null. The tables hold one entry per spray tool, so the spray range
// can't exceed three tools; the first gives radius 4 and 5 dots. Other tools get 0 for both, and
// sprayTick puts down nothing at radius 0.
void CExtImageEditWnd::GetSprayParameters(int* timerId, int* period, int tool, int* radius, int* dots) const {
  if (timerId) *timerId = kSprayTimerId;
  if (period) *period = kSprayPeriodMs;
  static constexpr int radii[] = {4, 7, 13}, counts[] = {5, 10, 20};
  const bool spray = tool >= kToolSprayFirst && tool <= kToolSprayLast;
  if (radius) *radius = spray ? radii[tool - kToolSprayFirst] : 0;
  if (dots) *dots = spray ? counts[tool - kToolSprayFirst] : 0;
}

// The control key has two meanings: it stretches the picture when the picture itself is resized,
// and makes the background colour transparent when a selection is. If backColor_ is kNoColor, the
// second has no effect.
void CExtImageEditWnd::ReadModifierKeys(unsigned flags, bool imageMode, bool* stretch, bool* halftone,
                                        ColorRef* transparent, ColorRef* background) const {
  if (background) *background = backColor_;
  if (stretch) *stretch = imageMode && (flags & kControlFlag);
  if (halftone) *halftone = (flags & kShiftFlag) != 0;
  if (transparent) *transparent = (!imageMode && (flags & kControlFlag)) ? backColor_ : kNoColor;
}

// Handles lie wholly outside the rectangle, numbered clockwise from the top left corner. For a
// left edge of 50 and a width of 100, the left ones start at 43, the middle ones at 43 + 53 = 96
// and the right ones at 43 + 107 = 150, the first column past the rectangle.
std::array<QRect, 8> CExtImageEditWnd::CalcHandleRects(const QRect& rect) const {
  std::array<QRect, 8> r{};
  if (rect.isEmpty()) return r;
  const QSize hs = GetHandleSize();
  const QRect topLeft(rect.left() - hs.width(), rect.top() - hs.height(), hs.width(), hs.height());
  const int across = rect.width() + hs.width(), down = rect.height() + hs.height();
  const QRect topCentre = topLeft.translated(across / 2, 0), topRight = topLeft.translated(across, 0);
  r[0] = topLeft;
  r[1] = topCentre;
  r[2] = topRight;
  r[3] = topRight.translated(0, down / 2);
  r[4] = topRight.translated(0, down);
  r[5] = topCentre.translated(0, down);
  r[6] = topLeft.translated(0, down);
  r[7] = topLeft.translated(0, down / 2);
  return r;
}

// Without a selection the handles belong to the picture itself, provided that the margin, frame
// and resizable styles are all set and the editor is not read-only.
bool CExtImageEditWnd::isImageMode(const QRect& rect) const {
  return rect.isEmpty() && (style_ & (kMargin | kFrame | kResizable)) == (kMargin | kFrame | kResizable) && !readOnly();
}

// Takes a window point and returns 0 to 7 for a handle, -2 for the inside of a selection and -1
// for nothing, so a caller that wants a handle tests for 0 or more. The cursor is written only on
// a hit.
int CExtImageEditWnd::HitTestHandles(int x, int y, const QRect& rect, Qt::CursorShape* cursor) {
  const bool imageMode = isImageMode(rect);
  if (rect.isEmpty() && !imageMode) return -1;
  const QRect window =
      ImageRectToClient(imageMode ? QRect(0, 0, currentState().width, currentState().height) : rect, false);
  const QPoint p(x, y);
  if (!imageMode && window.contains(p)) {
    if (cursor) *cursor = Qt::SizeAllCursor;
    return -2;
  }
  const auto handles = CalcHandleRects(window);
  for (int i = 0; i < 8; ++i) {
    // The picture's top left corner stays at (0, 0), so only the right, lower right and lower
    // handles can be taken.
    if (imageMode && (i < 3 || i > 5)) continue;
    if (handles[static_cast<std::size_t>(i)].contains(p)) {
      if (cursor) *cursor = kHandleCursors[static_cast<std::size_t>(i)];
      return i;
    }
  }
  return -1;
}

bool CExtImageEditWnd::UpdateCursor() {
  const QPoint at = mapFromGlobal(QCursor::pos());
  if (!rect().contains(at)) return false;
  Qt::CursorShape shape = Qt::CrossCursor;
  if (readOnly()) {
    shape = Qt::ArrowCursor;
  } else if (handleDrag_ >= 0) {
    // Taken from the drag and not from a hit test, since the pointer may run off the handle while
    // it is dragged.
    shape = kHandleCursors[static_cast<std::size_t>(handleDrag_)];
  } else if (!strokeActive_) {
    Qt::CursorShape hit = Qt::CrossCursor;
    if (HitTestHandles(at.x(), at.y(), currentState().selectionRect, &hit) != -1) shape = hit;
  }
  setCursor(shape);
  return true;
}

ColorRef CExtImageEditWnd::strokeColour(unsigned flags) const {
  return (flags & kRightButton) ? backColor_ : foreColor_;
}

// The growth counts image pixels and is widened by the zoom: 1 at zoom 4 adds 4 window pixels on
// each side.
void CExtImageEditWnd::invalidateImageRect(const QRect& imageRect, int grow) {
  update(ImageRectToClient(imageRect.adjusted(-grow, -grow, grow, grow), false));
}

unsigned CExtImageEditWnd::mouseFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) const {
  unsigned flags = 0;
  if (buttons & Qt::LeftButton) flags |= kLeftButton;
  if (buttons & Qt::RightButton) flags |= kRightButton;
  if (buttons & Qt::MiddleButton) flags |= kMiddleButton;
  if (modifiers & Qt::ShiftModifier) flags |= kShiftFlag;
  if (modifiers & Qt::ControlModifier) flags |= kControlFlag;
  return flags;
}

void CExtImageEditWnd::mousePressEvent(QMouseEvent* event) {
  heldButtons_ = event->buttons();
  FocusOnClick();
  const QPoint p = event->position().toPoint();
  OnMouseButton(true, mouseFlags(event->button(), event->modifiers()), p.x(), p.y());
}

void CExtImageEditWnd::mouseReleaseEvent(QMouseEvent* event) {
  heldButtons_ = event->buttons();
  const QPoint p = event->position().toPoint();
  // buttons() no longer contains the button just released, so it is added; otherwise OnMouseButton
  // could see no button and return before it reaches EndTracking.
  OnMouseButton(false, mouseFlags(event->buttons() | event->button(), event->modifiers()), p.x(), p.y());
}

void CExtImageEditWnd::mouseMoveEvent(QMouseEvent* event) {
  heldButtons_ = event->buttons();
  const QPoint p = event->position().toPoint();
  OnMouseMove(mouseFlags(event->buttons(), event->modifiers()), p.x(), p.y());
  if (!event->buttons()) UpdateCursor();
}

// Tries a press against the selection and the handles before any tool gets it, and returns true
// once it has dealt with the press.
bool CExtImageEditWnd::pressOnSelection(unsigned, QPoint image, int x, int y) {
  ImageEditData& s = currentState();
  if (!s.selectionRect.isEmpty() && s.selectionRect.contains(image)) {
    FocusOnClick();
    // A resize changes the rectangle but leaves the floating content at its old size, so the
    // content is brought to the selection's size when a move begins.
    if (!s.floating.isNull() && s.floating.size() != s.selectionRect.size())
      s.floating = s.floating.scaled(s.selectionRect.size());
    if (s.floating.isNull()) s.floating = s.image.copy(s.selectionRect);
    if (s.floating.isNull()) {
      EndTracking(false);
      return true;
    }
    s.floatingWidth = s.floating.width();
    s.floatingHeight = s.floating.height();
    handleDrag_ = kMoveHandle;
    anchor_ = image;
    // The content has to be lifted before this push, since copyForHistory hands it on to the new
    // state.
    PushHistory(kChangeSelectionMoved);
    strokePushed_ = true;
    return true;
  }
  const int handle = HitTestHandles(x, y, s.selectionRect, nullptr);
  if (handle < 0) return false;
  const bool imageMode = s.selectionRect.isEmpty();
  // With the bit off, paintImage doesn't draw the content as floating; during a resize it is
  // stamped into the image instead. Clearing it before the push keeps it out of the new state as
  // well.
  s.selection &= ~ImageEditData::kFloating;
  FocusOnClick();
  PushHistory(imageMode ? kChangeImageSize : kChangeSelectionSize);
  strokePushed_ = true;
  ImageEditData& now = currentState();
  if (now.floating.isNull()) {
    // In image mode this keeps the whole picture as it was before the drag, and each step of the
    // resize starts from it.
    now.floating = imageMode ? now.image : now.image.copy(now.selectionRect);
    now.floatingWidth = now.floating.width();
    now.floatingHeight = now.floating.height();
  }
  if (now.floating.isNull()) {
    EndTracking(true);
    return true;
  }
  handleDrag_ = handle;
  return true;
}

// EndTracking comes first because it clears the very fields set below it. strokePoints_ then holds
// the fixed start in front and the latest point at the back, and draggedTool_ keeps the stroke's
// tool even if tool_ changes meanwhile.
void CExtImageEditWnd::startStroke(unsigned flags, QPoint point) {
  if (strokeActive_) return;
  EndTracking(false);
  strokePoints_ = {point, point};
  strokeActive_ = true;
  strokeButtons_ = flags & (kLeftButton | kRightButton);
  draggedTool_ = tool_;
  lastFigure_ = QRect();
  // With kind 0 no state is pushed and strokePushed_ stays false, which leaves EndTracking nothing
  // to take back.
  const int kind = changeKindOfTool(tool_);
  if (kind != 0) {
    PushHistory(kind);
    strokePushed_ = true;
  }
  if (tool_ == kToolSelect) CommitSelection();
  if (tool_ == kToolSelect || tool_ == kToolZoom) {
    rubberBand_ = QRect(point, point);
    DrawRubberBand();
    repaint();
  } else if (tool_ >= kToolNoneFirst && tool_ <= kToolNoneLast) {
    repaint();
  } else if (tool_ >= kToolSprayFirst && tool_ <= kToolSprayLast) {
    int period = kSprayPeriodMs;
    GetSprayParameters(nullptr, &period, tool_, nullptr, nullptr);
    sprayTimer_ = startTimer(period);
  }
}

// A release finishes the running action. A press goes to the selection and the handles first, then
// to the tools that work with one click, and last to a stroke.
bool CExtImageEditWnd::OnMouseButton(bool down, unsigned flags, int x, int y) {
  if (readOnly()) {
    EndTracking(false);
    return false;
  }
  if (!(flags & (kLeftButton | kRightButton))) return false;
  const QPoint image = ClientToImage(QPoint(x, y), false);
  if (!down) {
    if (handleDrag_ >= 0 && currentState().selectionRect.isEmpty()) {
      CommitSelection();
    } else if (draggedTool_ == kToolSelect || draggedTool_ == kToolZoom) {
      update();
      const QRect band = rubberBand_;
      if (draggedTool_ == kToolZoom) {
        // A mere click leaves a band of 1 by 1 pixels, too small to zoom to.
        if (band.width() >= 2 && band.height() >= 2) zoomToFit(band);
      } else {
        // The old selection is committed before the new rectangle overwrites it, and the state is
        // fetched after that.
        CommitSelection();
        ImageEditData& s = currentState();
        s.selectionRect = band;
        s.selection |= ImageEditData::kFreshSelection;
        OnSelectionChanged(band, true);
        // Cleared before repaint(), which paints at once: PaintContents leaves out the selection's
        // frame and draws the rubber band for as long as the stroke counts as active.
        strokeActive_ = false;
        repaint();
      }
    } else if (!isBrushTool(draggedTool_) && !isFigureTool(draggedTool_) &&
               !(draggedTool_ >= kToolSprayFirst && draggedTool_ <= kToolSprayLast)) {
      repaint();
    }
    EndTracking(false);
    return true;
  }
  // Comes before the test for the inside of the picture, because the handles lie outside their
  // rectangle.
  if (pressOnSelection(flags, image, x, y)) return true;
  const ImageEditData& s = currentState();
  const bool inside = QRect(0, 0, s.width, s.height).contains(image);
  if (!strokeActive_ && !inside) return false;
  if (tool_ == kToolZoom && (flags & kRightButton)) {
    SetZoom(zoom_ - 1, true);
    return true;
  }
  FocusOnClick();
  const bool right = (flags & kRightButton) != 0;
  if (tool_ == kToolColorPicker) {
    const ColorRef picked = toColorRef(QColor(s.image.pixel(image)));
    right ? SetBackColor(picked) : SetForeColor(picked);
    // The picker serves a single click and then gives way to the earlier tool.
    tool_ = previousTool_;
    UpdateCursor();
    return true;
  }
  if (tool_ == kToolFloodFill) {
    const ColorRef colour = strokeColour(flags);
    if (colour == kNoColor) return true;
    // The comparison below forces the alpha byte to full on both sides, so that it can't make
    // equal colours differ: 0x00112233 and 0xFF112233 count as the same.
    const QRgb rgb = colourOf(colour).rgb();
    // Filling an area with its own colour changes nothing, so it leaves no state behind either.
    if ((s.image.pixel(image) | 0xFF000000u) == (rgb | 0xFF000000u)) return true;
    PushHistory(changeKindOfTool(kToolFloodFill));
    // The push has made a new state current, so the fill goes to currentState() and not to s.
    floodFill(currentState().image, image, rgb);
    update();
    return true;
  }
  startStroke(flags, image);
  // Moves to the same point at once, so a click without a drag is painted too.
  if (isBrushTool(tool_)) OnMouseMove(flags, x, y);
  UpdateCursor();
  return true;
}

void CExtImageEditWnd::moveSelection(unsigned flags, QPoint image) {
  ImageEditData& s = currentState();
  const ImageEditData* before = previousState();
  const QRect old = s.selectionRect;
  QRect moved = old.translated(image - anchor_);
  // At least one pixel of the selection stays on the image.
  moved.moveLeft(std::clamp(moved.left(), 1 - moved.width(), s.width - 1));
  moved.moveTop(std::clamp(moved.top(), 1 - moved.height(), s.height - 1));
  // The anchor follows the shift actually made, not the pointer, so a selection stopped at the
  // edge waits until the pointer is back. With width 10, left 0 and the anchor at 5, a pointer at
  // -20 gives left -9 and anchor -4; at -10 nothing moves, and at -3 left becomes -8.
  anchor_ += moved.topLeft() - old.topLeft();
  if (moved == old) return;
  // The fresh bit is looked up in the previous state, since copyForHistory drops it from the new
  // one. kVacatedFilled in the current state keeps later steps of the same drag from filling
  // again.
  const bool firstMove =
      before && (before->selection & ImageEditData::kFreshSelection) && !(s.selection & ImageEditData::kVacatedFilled);
  if (firstMove) {
    const ColorRef fill = vacatedFill(flags);
    if (fillOnFirstMove_ && fill != kNoColor) {
      s.vacatedRect = old;
      fillArea(s.image, old, colourOf(fill));
    } else {
      stampImage(s.image, s.floating, moved, floatingTransparent_);
    }
    s.selection |= ImageEditData::kVacatedFilled;
  }
  s.selection |= ImageEditData::kFloating;
  s.selectionRect = moved;
  OnSelectionChanged(moved, true);
  repaint();
}

void CExtImageEditWnd::resizeWithHandle(unsigned flags, QPoint image) {
  ImageEditData& s = currentState();
  const bool imageMode = s.selectionRect.isEmpty();
  QRect r = imageMode ? QRect(0, 0, s.width, s.height) : s.selectionRect;
  // Right and bottom are exclusive edges, and a moved edge stops one pixel short of its opposite,
  // so the size never drops below 1 by 1. On handle 3 of a picture 100 wide, a pointer at x 60
  // gives width 60, and one at x -5 gives max(-5, 1) = 1.
  int left = r.left(), top = r.top(), right = r.left() + r.width(), bottom = r.top() + r.height();
  const int h = handleDrag_;
  if (h == 0 || h == 6 || h == 7) left = std::min(image.x(), right - 1);
  if (h == 2 || h == 3 || h == 4) right = std::max(image.x(), left + 1);
  if (h == 0 || h == 1 || h == 2) top = std::min(image.y(), bottom - 1);
  if (h == 4 || h == 5 || h == 6) bottom = std::max(image.y(), top + 1);
  const QRect to(left, top, right - left, bottom - top);
  bool stretch = false, halftone = false;
  ColorRef transparent = kNoColor, background = backColor_;
  ReadModifierKeys(flags, imageMode, &stretch, &halftone, &transparent, &background);
  if (imageMode) {
    if (to.size() == QSize(s.width, s.height)) return;
    QImage resized;
    // Both ways start from the content kept at the press, not from the last step's result, so
    // scaling losses don't add up and pixels cut off come back when the picture is drawn larger
    // again.
    if (stretch) {
      resized = s.floating.scaled(to.size(), Qt::IgnoreAspectRatio,
                                  halftone ? Qt::SmoothTransformation : Qt::FastTransformation);
    } else {
      resized = QImage(to.size(), QImage::Format_RGB32);
      resized.fill(background == kNoColor ? Qt::white : colourOf(background));
      stampImage(resized, s.floating, QRect(QPoint(0, 0), s.floating.size()), kNoColor);
    }
    s.attach(resized.convertToFormat(QImage::Format_RGB32));
    Redraw();
    return;
  }
  if (to == s.selectionRect) return;
  const ImageEditData* before = previousState();
  if (!before) return;
  // Goes back to the picture from before the drag; otherwise the content stamped at the previous
  // step would remain.
  s.image = before->image;
  if (fillOnFirstResize_ && (before->selection & ImageEditData::kFreshSelection)) {
    const ColorRef fill = vacatedFill(flags);
    if (fill != kNoColor) fillArea(s.image, before->selectionRect, colourOf(fill));
  }
  stampImage(s.image, s.floating, to, transparent != kNoColor ? transparent : floatingTransparent_);
  s.selectionRect = to;
  OnSelectionChanged(to, true);
  repaint();
}

// Draws the figure afresh from the start point onto the picture from before the stroke, so its
// earlier sizes leave no trace. The old figure's area is invalidated as well as the new one, to
// wipe it from the window.
void CExtImageEditWnd::dragFigure(unsigned flags, QPoint image) {
  ImageEditData& s = currentState();
  const ImageEditData* before = previousState();
  if (!before) return;
  if (!lastFigure_.isNull()) invalidateImageRect(lastFigure_, 30);
  s.image = before->image;
  const QPoint start = strokePoints_.front();
  const bool right = (flags & kRightButton) != 0;
  QRect touched;
  if (draggedTool_ <= kToolLineLast) {
    touched = paintBrushLine(s.image, draggedTool_, colourOf(strokeColour(flags)), start, image, brushSize_);
  } else {
    const QColor outline = colourOf(right ? backColor_ : foreColor_);
    QColor fill = colourOf(right ? foreColor_ : backColor_);
    // Solid shapes fill with the outline's colour.
    if (draggedTool_ >= kToolSolidShapeFirst) fill = outline;
    touched = paintShape(s.image, draggedTool_, outline, fill, start, image);
  }
  lastFigure_ = touched;
  invalidateImageRect(touched, 30);
  NotifyRectChanged(start.x(), start.y(), image.x(), image.y());
}

void CExtImageEditWnd::dragBand(QPoint image) {
  if (draggedTool_ == kToolSelect) image = clampToImage(image);
  // Kept as a copy, because back() is overwritten below while the old point still gives the
  // direction of the drag.
  const QPoint last = strokePoints_.back();
  if (image == last) return;
  strokePoints_.back() = image;
  update();
  DrawRubberBand();
  // Lies one image pixel further in the direction of the drag, so the view is asked to scroll
  // ahead of the pointer: a move from (10, 5) to (12, 5) gives (13, 5).
  const QPoint ahead(image.x() + (image.x() > last.x()   ? 1
                                  : image.x() < last.x() ? -1
                                                         : 0),
                     image.y() + (image.y() > last.y()   ? 1
                                  : image.y() < last.y() ? -1
                                                         : 0));
  ScrollToPoint(ImageToClient(ahead, false));
}

bool CExtImageEditWnd::OnMouseMove(unsigned flags, int x, int y) {
  if (readOnly()) {
    EndTracking(false);
    return false;
  }
  if (!(flags & (kLeftButton | kRightButton)) || (draggedTool_ < 0 && handleDrag_ < 0)) return false;
  const QPoint image = ClientToImage(QPoint(x, y), false);
  // Tested before the resize branch, which takes any other number from 0 up.
  if (handleDrag_ == kMoveHandle) {
    moveSelection(flags, image);
    return true;
  }
  if (handleDrag_ >= 0) {
    resizeWithHandle(flags, image);
    return true;
  }
  if (!strokeActive_) return false;
  ImageEditData& s = currentState();
  const QPoint last = strokePoints_.back();
  if (draggedTool_ == kToolSelect || draggedTool_ == kToolZoom) {
    dragBand(image);
  } else if (draggedTool_ == kToolPencil) {
    invalidateImageRect(paintPencilLine(s.image, colourOf(strokeColour(flags)), last, image), 1);
    strokePoints_.back() = image;
  } else if (isBrushTool(draggedTool_)) {
    invalidateImageRect(paintBrushLine(s.image, draggedTool_, colourOf(strokeColour(flags)), last, image, brushSize_),
                        30);
    strokePoints_.back() = image;
  } else if (draggedTool_ >= kToolSprayFirst && draggedTool_ <= kToolSprayLast) {
    // Only the point is noted; sprayTick puts down the dots, so spraying goes on while the pointer
    // rests.
    strokePoints_.back() = image;
  } else if (isFigureTool(draggedTool_)) {
    strokePoints_.back() = image;
    dragFigure(flags, image);
  }
  return true;
}

void CExtImageEditWnd::sprayTick() {
  // The buttons are checked on each tick too, so spraying stops once they are up even if no
  // release has ended the stroke.
  if (!(heldButtons_ & (Qt::LeftButton | Qt::RightButton))) {
    killTimer(sprayTimer_);
    sprayTimer_ = 0;
    EndTracking(false);
    return;
  }
  int radius = 0, dots = 0;
  GetSprayParameters(nullptr, nullptr, draggedTool_, &radius, &dots);
  if (radius <= 0 || strokePoints_.empty()) return;
  const ColorRef colour = (heldButtons_ & Qt::LeftButton) ? foreColor_ : backColor_;
  if (colour == kNoColor) return;
  QImage& image = currentState().image;
  const QPoint centre = strokePoints_.back();
  const QRgb rgb = colourOf(colour).rgb();
  for (int i = 0; i < dots; ++i) {
    // The distance runs from 0 to radius - 1 and the angle takes one of 1024 steps round the
    // circle. As the distances are spread evenly, the dots lie denser near the centre.
    const int distance = static_cast<int>(random_() % static_cast<unsigned>(radius));
    const double angle = static_cast<double>(random_() % 1024) * 2 * std::numbers::pi / 1024;
    const QPoint at(centre.x() + static_cast<int>(distance * std::cos(angle)),
                    centre.y() + static_cast<int>(distance * std::sin(angle)));
    // The non-const scanLine() detaches the image first, so pixels shared with an earlier state
    // stay as they are. The cast needs 32-bit pixels, the format that attach converts to.
    if (image.rect().contains(at)) reinterpret_cast<QRgb*>(image.scanLine(at.y()))[at.x()] = rgb;
  }
  invalidateImageRect(QRect(centre, QSize(1, 1)), radius + 1);
  repaint();
}

void CExtImageEditWnd::timerEvent(QTimerEvent* event) {
  if (event->timerId() == sprayTimer_ && sprayTimer_ != 0) {
    sprayTick();
    return;
  }
  CExtScrollWnd::timerEvent(event);
}

void CExtImageEditWnd::fitZoomStep(int step) {
  zoom_ = std::clamp(zoom_ + step, 1, kMaxZoom);
  UpdateScrollBars();
}

// Scrolls by the least amount. A point exactly at the far edge counts as visible, so a caller can
// pass the position one past a rectangle's last pixel.
void CExtImageEditWnd::makeContentPointVisible(QPoint contentPoint) {
  const QRect client = scrollClient();
  QPoint to = GetScrollPosition();
  if (contentPoint.x() < to.x()) to.setX(contentPoint.x());
  if (contentPoint.x() > to.x() + client.width()) to.setX(contentPoint.x() - client.width());
  if (contentPoint.y() < to.y()) to.setY(contentPoint.y());
  if (contentPoint.y() > to.y() + client.height()) to.setY(contentPoint.y() - client.height());
  if (to != GetScrollPosition()) ScrollToPosition(to);
}

// Looks for the largest zoom at which the band and the margins fit the view. A band of 100 by 20
// in a view of 350 by 300 without margins goes from zoom 1 up to 4, where 400 is too wide, and
// back to 3. Updates are off meanwhile, so the steps between aren't painted.
void CExtImageEditWnd::zoomToFit(const QRect& band) {
  const QRect client = scrollClient();
  const int m = margin();
  auto fits = [&](bool heightOnly) {
    const QSize zoomed = band.size() * zoom_ + QSize(2 * m, 2 * m);
    return zoomed.height() <= client.height() && (heightOnly || zoomed.width() <= client.width());
  };
  setUpdatesEnabled(false);
  bool steppedDown = false;
  while (!fits(false) && zoom_ > 1) {
    fitZoomStep(-1);
    steppedDown = true;
  }
  if (!steppedDown && fits(false)) {
    while (zoom_ < kMaxZoom && fits(true) && fits(false)) fitZoomStep(+1);
    if (!fits(false)) fitZoomStep(-1);
  }
  // The far corner is brought in first and the near one last, so a band larger than the view still
  // shows its top left corner.
  makeContentPointVisible(contentRect(band).bottomRight() + QPoint(1, 1));
  makeContentPointVisible(contentRect(band).topLeft());
  setUpdatesEnabled(true);
  Redraw();
}

// With revert set, the state pushed by the drag is taken back; without it, what was drawn stays.
// endingTracking_ makes calls that come back in from the steps below return at once.
void CExtImageEditWnd::EndTracking(bool revert) {
  if (endingTracking_) return;
  endingTracking_ = true;
  if (sprayTimer_ != 0) {
    killTimer(sprayTimer_);
    sprayTimer_ = 0;
  }
  const bool ended = strokeActive_ || handleDrag_ >= 0 || draggedTool_ >= 0;
  // Saved before the reset, and the reset comes before StepHistory and Redraw, so that they find
  // no drag under way.
  const bool pushed = strokePushed_;
  strokeActive_ = false;
  strokePushed_ = false;
  strokePoints_.clear();
  handleDrag_ = -1;
  draggedTool_ = -1;
  lastFigure_ = QRect();
  // Only a stroke that left a state behind has anything to take back.
  if (revert && pushed) {
    StepHistory(1);
  } else if (ended) {
    Redraw();
  }
  if (tool_ == kToolColorPicker) tool_ = previousTool_;
  UpdateCursor();
  OnSelectionChanged(currentState().selectionRect, false);
  // Cleared after the notice, so the vacated area is still set while OnSelectionChanged runs.
  currentState().vacatedRect = QRect();
  endingTracking_ = false;
}

bool CExtImageEditWnd::event(QEvent* event) {
  // The editor's own keys win over the window's shortcuts while it has the focus.
  if (event->type() == QEvent::ShortcutOverride) {
    auto* key = static_cast<QKeyEvent*>(event);
    const bool plain = (key->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier)) == 0;
    if (key->key() == Qt::Key_Escape || (key->key() == Qt::Key_Delete && plain)) {
      // Accepting the override makes Qt deliver the key as an ordinary press, which keyPressEvent
      // then handles; the key tests in the two methods have to agree.
      event->accept();
      return true;
    }
  }
  return CExtScrollWnd::event(event);
}

void CExtImageEditWnd::keyPressEvent(QKeyEvent* event) {
  const bool plain = (event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier)) == 0;
  if (event->key() == Qt::Key_Escape) {
    CancelAction();
    return;
  }
  if (event->key() == Qt::Key_Delete && plain) {
    DeleteSelection();
    return;
  }
  CExtScrollWnd::keyPressEvent(event);
}

void CExtImageEditWnd::resizeEvent(QResizeEvent* event) {
  // The drag's points belong to the old layout, so it ends before the base class takes the new
  // size, and keeps what it has drawn.
  EndTracking(false);
  CExtScrollWnd::resizeEvent(event);
}

void CExtImageEditWnd::moveEvent(QMoveEvent* event) {
  EndTracking(false);
  CExtScrollWnd::moveEvent(event);
}

void CExtImageEditWnd::focusOutEvent(QFocusEvent* event) {
  EndTracking(false);
  CExtScrollWnd::focusOutEvent(event);
}

void CExtImageEditWnd::contextMenuEvent(QContextMenuEvent* event) {
  // A menu asked for by the right button comes with the press itself here; the right button's stroke goes on.
  if (event->reason() != QContextMenuEvent::Mouse) EndTracking(false);
  CExtScrollWnd::contextMenuEvent(event);
}

}  // namespace velto::toolkit
