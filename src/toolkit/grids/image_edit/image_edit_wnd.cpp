/*
 * Carries out the editor's whole-picture operations (resizing, deleting, cutting, pasting, undo
 * and redo) on a list of picture states. The list runs from newest to oldest, and current_ picks
 * the state that is shown and edited. Edits such as deleting or pasting first check that they can
 * go ahead, then call PushHistory, which puts a fresh copy at index 0, and only then change that
 * copy, so the entry behind it keeps the earlier picture for undo. A selection may float above the
 * picture until CommitSelection stamps it in, which is why tool changes and deletions go through
 * that method.
 */
#include "toolkit/grids/image_edit/image_edit_wnd.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <algorithm>

#include "toolkit/core/theme/draw/bitmap_functions.h"
#include "toolkit/grids/image_edit/image_edit_tools.h"

namespace velto::toolkit {

using namespace image_edit;

CExtImageEditWnd::CExtImageEditWnd() : CExtScrollWnd(nullptr) {
  // currentState() indexes this list unchecked, so it must hold at least one entry at all times,
  // even without a picture.
  history_.emplace_back();
  setCursor(Qt::CrossCursor);
  setMouseTracking(true);
}

CExtImageEditWnd::~CExtImageEditWnd() = default;

bool CExtImageEditWnd::Create(QWidget* parent, unsigned editorStyle, const QRect& rect, bool tabStop, bool visible,
                              int id, const QString& title) {
  if (created_) return false;
  created_ = true;
  style_ = editorStyle;
  if (tabStop) style_ |= kFocusOnClick;
  id_ = id;
  setParent(parent);
  setLayoutDirection(Qt::LeftToRight);
  setFocusPolicy(tabStop ? Qt::StrongFocus : Qt::ClickFocus);
  setWindowTitle(title);
  setGeometry(rect);
  setVisible(visible);
  return true;
}

void CExtImageEditWnd::Reset() {
  // Tracking and selection are settled first, while current_ still points into the full list.
  EndTracking(false);
  CommitSelection();
  history_.resize(1);
  history_.front().clear();
  tool_ = previousTool_ = 0;
  draggedTool_ = -1;
  zoom_ = 1;
  strokeActive_ = false;
  strokePoints_.clear();
  current_ = 0;
  handleDrag_ = -1;
  created_ = false;
}

int CExtImageEditWnd::SetBrushSize(int size) { return std::exchange(brushSize_, size); }

bool CExtImageEditWnd::IsImageEmpty() const { return currentState().isEmpty(); }

QSize CExtImageEditWnd::GetImageSize() const { return {currentState().width, currentState().height}; }

// Older states sit at higher indexes, so the state before the current one is at current_ + 1; null
// when the current one is the oldest.
const ImageEditData* CExtImageEditWnd::previousState() const {
  const std::size_t next = static_cast<std::size_t>(current_) + 1;
  return next < history_.size() ? &history_[next] : nullptr;
}

QImage CExtImageEditWnd::GetSelectionBitmap(bool requireSelection, bool copy) {
  ImageEditData& s = currentState();
  if (s.isEmpty()) return {};
  QImage result;
  if (!s.selectionRect.isEmpty()) {
    // The pixels are lifted once and kept, so later calls return the same floating content. The
    // picture itself is not changed and no history entry is made.
    if (s.floating.isNull()) {
      s.floating = s.image.copy(s.selectionRect);
      s.floatingWidth = s.floating.width();
      s.floatingHeight = s.floating.height();
    }
    result = s.floating;
  } else if (!requireSelection) {
    result = s.image;
  }
  return copy ? result.copy() : result;
}

void CExtImageEditWnd::fillDeleted(const QRect& area, bool redraw) {
  ImageEditData& s = currentState();
  if (backColor_ != kNoColor) fillArea(s.image, area, colourOf(backColor_));
  if (!redraw) return;
  if (style_ & kFrame) {
    update();
  } else {
    // The handles stand out around the area, so the update is widened by their width plus 2 pixels
    // on each side.
    const int grow = GetHandleSize().width() + 2;
    update(ImageRectToClient(area, false).adjusted(-grow, -grow, grow, grow));
  }
  repaint();
}

void CExtImageEditWnd::DeleteArea(bool selectionOnly, bool redraw, bool* done) {
  EndTracking(true);
  if (readOnly() || IsImageEmpty()) return;
  // The rectangle is copied now because CommitSelection clears it before the fill.
  QRect area = currentState().selectionRect;
  if (area.isEmpty()) {
    if (selectionOnly) return;
    area = QRect(0, 0, currentState().width, currentState().height);
  }
  if (done) *done = true;
  // Pushed before the commit, so the stamping and the fill both land on the new entry and undo
  // returns to the state with its selection.
  PushHistory(kChangeAreaDeleted);
  CommitSelection();
  fillDeleted(area, redraw);
}

int CExtImageEditWnd::SetTool(int tool) {
  EndTracking(true);
  // The zoom tool leaves a selection in place. The test sees the raw number, so an out-of-range
  // tool, which becomes 0 below, commits the selection too.
  if (tool != kToolZoom) {
    CommitSelection();
    Redraw();
  }
  if (tool < 0 || tool >= kToolCount) tool = 0;
  const int old = tool_;
  previousTool_ = old;
  tool_ = tool;
  UpdateCursor();
  return old;
}

bool CExtImageEditWnd::SetImageSize(int width, int height, const QBrush& background, bool redraw) {
  const QSize now = GetImageSize();
  if (now == QSize(width, height)) return true;
  // Everything that can refuse the resize is checked before the history changes.
  if (background.style() == Qt::NoBrush || IsImageEmpty() || width <= 0 || height <= 0) return false;
  const QImage resized = stat_CloneBitmapOnBackground(currentState().image, width, height, background);
  if (resized.isNull()) return false;
  PushHistory(kChangeImageSize);
  currentState().attach(resized);
  if (redraw) Redraw();
  return true;
}

void CExtImageEditWnd::SetTransparentColor(ColorRef colour) {
  if (currentState().transparent == colour) return;
  if (IsImageEmpty()) {
    currentState().transparent = colour;
    return;
  }
  PushHistory(kChangeTransparent);
  currentState().transparent = colour;
  Redraw();
}

unsigned CExtImageEditWnd::GetEditorStyle() const { return style_; }

unsigned CExtImageEditWnd::ModifyEditorStyle(unsigned remove, unsigned add, bool redraw) {
  const unsigned old = style_;
  // Removal comes first, so a bit in both masks ends up set: 0x5D with 0x08 removed and 0x02 added
  // gives 0x57.
  style_ = add | (old & ~remove);
  if (redraw) Redraw();
  return old;
}

void CExtImageEditWnd::EmptyImage(bool redraw) {
  CommitSelection();
  DropHistory();
  // Carried across clear(), so emptying the picture keeps the transparent colour.
  const ColorRef transparent = currentState().transparent;
  currentState().clear();
  currentState().transparent = transparent;
  if (redraw) Redraw();
}

void CExtImageEditWnd::SetUndoLimit(int steps) {
  // One entry is the current state itself, so 3 steps need 4 entries. Zero or less still leaves
  // one step, with 2 entries.
  historyLimit_ = steps <= 0 ? 2 : steps + 1;
  if (static_cast<int>(history_.size()) > historyLimit_) history_.resize(static_cast<std::size_t>(historyLimit_));
  // If the shown state was among the oldest ones just cut off, the oldest one kept is shown
  // instead.
  current_ = std::min(current_, static_cast<int>(history_.size()) - 1);
}

// Positive steps go back to older states and return the number of entries held; negative steps go
// forward and return the distance moved, negated. Both stop at the ends: with 5 entries and
// current_ at 1, a step of 10 moves to index 4 and returns 5, and -10 from there moves to 0 and
// returns -4. Zero means nothing moved.
int CExtImageEditWnd::StepHistory(int steps) {
  if (steps == 0) return 0;
  EndTracking(true);
  if (steps > 0) {
    const int older = static_cast<int>(history_.size()) - 1 - current_;
    const int by = std::min(steps, older);
    if (by == 0) return 0;
    current_ += by;
    Redraw();
    return static_cast<int>(history_.size());
  }
  const int by = std::min(-steps, current_);
  if (by == 0) return 0;
  current_ -= by;
  Redraw();
  return -by;
}

void CExtImageEditWnd::DropHistory() {
  // The shown state has to be at the front, since the resize keeps only that entry.
  if (current_ != 0) std::swap(history_.front(), history_[static_cast<std::size_t>(current_)]);
  history_.resize(1);
  current_ = 0;
}

ColorRef CExtImageEditWnd::SetForeColor(ColorRef colour) {
  const ColorRef old = foreColor_;
  if (old != colour) OnColorChanged(true, old, colour);
  return old;
}

ColorRef CExtImageEditWnd::GetForeColor() const { return foreColor_; }

ColorRef CExtImageEditWnd::SetBackColor(ColorRef colour) {
  const ColorRef old = backColor_;
  if (old != colour) OnColorChanged(false, old, colour);
  return old;
}

ColorRef CExtImageEditWnd::GetBackColor() const { return backColor_; }

void CExtImageEditWnd::PushHistory(int kind) {
  // States newer than the current one are dropped, so a new edit after an undo ends the chance to
  // redo.
  history_.erase(history_.begin(), history_.begin() + current_);
  current_ = 0;
  // Makes room for the copy: at a limit of 64 with 64 entries the oldest goes, and the insert
  // brings the count back to 64.
  if (static_cast<int>(history_.size()) >= historyLimit_ && historyLimit_ > 1) history_.pop_back();
  ImageEditData copy = history_.front().copyForHistory(true, kind);
  copy.vacatedRect = QRect();
  history_.insert(history_.begin(), std::move(copy));
}

QImage CExtImageEditWnd::GetBitmap() const { return currentState().image; }

void CExtImageEditWnd::SetBitmap(const QImage& bitmap, bool redraw) {
  if (bitmap.isNull()) return;
  // Also drops the history, so setting a picture cannot be undone. A null bitmap has returned
  // before this and leaves the old picture alone.
  EmptyImage(false);
  currentState().attach(bitmap);
  if (redraw) Redraw();
}

bool CExtImageEditWnd::LoadBitmapResource(const QString& name, bool redraw) {
  const QImage picture = stat_FindAndLoadResource(name);
  if (picture.isNull()) return false;
  SetBitmap(picture, redraw);
  return true;
}

int CExtImageEditWnd::SetZoom(int factor, bool redraw) {
  factor = std::clamp(factor, 1, kMaxZoom);
  const int old = zoom_;
  if (factor != old) {
    zoom_ = factor;
    if (redraw) Redraw();
  }
  return old;
}

bool CExtImageEditWnd::CopyToClipboard(bool selectionOnly) {
  if (!CanCopy(selectionOnly)) return false;
  const QImage picture = GetSelectionBitmap(false, false);
  if (picture.isNull()) return false;
  QClipboard* clipboard = QGuiApplication::clipboard();
  clipboard->setImage(picture);
  // Success is read back from the clipboard rather than assumed.
  return clipboard->mimeData() && clipboard->mimeData()->hasImage();
}

bool CExtImageEditWnd::CutToClipboard(bool selectionOnly, bool redraw) {
  // Nothing is erased unless the copy reached the clipboard.
  if (!CanCut(selectionOnly) || !CopyToClipboard(selectionOnly)) return false;
  QRect area = currentState().selectionRect;
  if (!area.isEmpty()) {
    PushHistory(kChangeSelectionCut);
  } else {
    PushHistory(kChangeImageCut);
    area = QRect(0, 0, currentState().width, currentState().height);
  }
  CommitSelection();
  fillDeleted(area, redraw);
  return true;
}

bool CExtImageEditWnd::PasteFromClipboard(bool redraw) {
  if (!CanPaste() || IsImageEmpty()) return false;
  EndTracking(false);
  if (tool_ != kToolSelect) SetTool(kToolSelect);
  const QImage picture = QGuiApplication::clipboard()->image();
  // Checked before PushHistory, so a clipboard image that cannot be read adds no history entry.
  if (picture.isNull()) return false;
  PushHistory(kChangePasted);
  CommitSelection();
  ImageEditData& s = currentState();
  s.floating = picture.convertToFormat(QImage::Format_RGB32);
  s.floatingWidth = s.floating.width();
  s.floatingHeight = s.floating.height();
  s.selection |= ImageEditData::kFloating;
  // The pasted picture is placed at the image point under the window's top-left corner, so it
  // appears in the part scrolled into view.
  s.selectionRect = QRect(ClientToImage(QPoint(0, 0), true), QSize(s.floatingWidth, s.floatingHeight));
  // The picture's own transparent colour takes precedence over the background colour as the one
  // left out when the paste is stamped.
  if (s.transparent != kNoColor)
    floatingTransparent_ = s.transparent;
  else if (backColor_ != kNoColor)
    floatingTransparent_ = backColor_;
  OnSelectionChanged(s.selectionRect, true);
  if (redraw) repaint();
  return true;
}

bool CExtImageEditWnd::CanCopy(bool selectionOnly) const {
  const ImageEditData& s = currentState();
  return !s.isEmpty() && (!selectionOnly || !s.selectionRect.isEmpty());
}

bool CExtImageEditWnd::CanCut(bool selectionOnly) const { return !readOnly() && CanCopy(selectionOnly); }

bool CExtImageEditWnd::CanPaste() const {
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  return !readOnly() && data && data->hasImage();
}

// SetForeColor and SetBackColor leave the storing to this method, so an override must call it or
// the colour does not change. With a selection present, a new background colour also becomes the
// colour left out of the floating content.
void CExtImageEditWnd::OnColorChanged(bool foreground, ColorRef, ColorRef newColour) {
  if (foreground) {
    foreColor_ = newColour;
    return;
  }
  backColor_ = newColour;
  if (!currentState().selectionRect.isEmpty()) {
    floatingTransparent_ = newColour;
    Redraw();
  }
}

void CExtImageEditWnd::OnSelectionChanged(const QRect&, bool) {}

void CExtImageEditWnd::NotifyRectChanged(int x0, int y0, int x1, int y1) {
  // Corners may come in any order and both belong to the rectangle: (5,2) and (1,8) give one at
  // (1,2), 5 wide and 7 high.
  const QRect r = QRect(QPoint(std::min(x0, x1), std::min(y0, y1)), QPoint(std::max(x0, x1), std::max(y0, y1)));
  OnSelectionChanged(r, false);
}

void CExtImageEditWnd::FocusOnClick() {
  if (!(style_ & kFocusOnClick)) return;
  const QWidget* focus = QApplication::focusWidget();
  // Focus already on this window or a child of it stays where it is.
  if (focus && (focus == this || isAncestorOf(focus))) return;
  setFocus(Qt::MouseFocusReason);
}

void CExtImageEditWnd::Redraw() {
  update();
  UpdateScrollBars();
  repaint();
}

// Stamps floating content into the current state and clears the selection, without a history entry
// of its own; callers that want undo push first. Calling it with no selection is harmless and
// notifies nobody.
void CExtImageEditWnd::CommitSelection() {
  ImageEditData& s = currentState();
  if (s.hasFloatingContent()) {
    stampImage(s.image, s.floating, s.selectionRect, floatingTransparent_);
    update();
  }
  s.floating = QImage();
  s.floatingWidth = s.floatingHeight = 0;
  if (!s.selectionRect.isEmpty()) {
    s.selectionRect = QRect();
    // The rectangle is already cleared here, so the handler receives an empty one.
    OnSelectionChanged(s.selectionRect, false);
  }
  s.selection &= ~ImageEditData::kFloating;
  s.vacatedRect = QRect();
}

// Ends the selection by stamping it down, not by discarding it. True only when there was a
// selection to end.
bool CExtImageEditWnd::CancelAction() {
  EndTracking(true);
  if (currentState().selectionRect.isEmpty()) return false;
  CommitSelection();
  repaint();
  return true;
}

bool CExtImageEditWnd::DeleteSelection() {
  // Stays false when DeleteArea returns early: read-only editor, no picture or no selection.
  bool done = false;
  DeleteArea(true, true, &done);
  return done;
}

}  // namespace velto::toolkit
