/*
 * Implements the three bars around a property grid's views: a combo box that picks the store to
 * show, a tool bar with the view buttons, and a strip that describes the focused row. Each is
 * constructed first and then set up by Create, which parents it to the control and gives it its
 * id. The bars keep a bare pointer to the control and call back into it: SetStore for a picked
 * store, ShowTrackerLine and RecalcLayout for a splitter drag. A drag only records a height, which
 * the control's next layout takes through TakeLayoutHeight.
 */
#include "toolkit/grids/property/property_grid_bars.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

#include "toolkit/bars/bar_globals/bar_globals.h"
#include "toolkit/core/resource/resource_manager.h"
#include "toolkit/core/theme/colour/system_colours.h"
#include "toolkit/core/theme/colour/theme_colours.h"
#include "toolkit/core/theme/holder/paint_manager_holder.h"
#include "toolkit/core/theme/paint_manager/paint_manager.h"
#include "toolkit/grids/property/property_grid_ctrl.h"
#include "toolkit/grids/property/property_grid_wnd.h"

namespace velto::toolkit {

// The store list.

CExtPropertyGridComboBoxBar::CExtPropertyGridComboBoxBar(QWidget* parent) : CExtComboBox(parent) {
  // QComboBox emits activated only for a choice the user makes, so code that calls setCurrentIndex
  // has to call SyncSelection itself, as InsertStore does.
  connect(this, &QComboBox::activated, this, [this] { SyncSelection(); });
}

// Drops the entries without deleting the stores and without calling the owner.
CExtPropertyGridComboBoxBar::~CExtPropertyGridComboBoxBar() { RemoveStore(-1); }

bool CExtPropertyGridComboBoxBar::Create(CExtPropertyGridCtrl* control, bool visible) {
  setParent(control);
  SetBarId(this, kId);
  CExtComboBox::Create(false);
  setFont(g_PaintManager()->GetDefaultFont());
  owner_ = control;
  setVisible(visible);
  return true;
}

// Entry i of the list names stores_[i], and GetStoreAt relies on that. With 2 stores, position -1
// or 5 becomes 2, which appends. The pointers are not owned, so a store has to outlive its place
// in the list.
int CExtPropertyGridComboBoxBar::InsertStore(CExtPropertyStore* store, int position) {
  if (!store) return -1;
  const int count = GetStoreCount();
  if (position < 0 || position > count) position = count;
  stores_.insert(stores_.begin() + position, store);
  insertItem(position, store->GetName());
  // The combo box can decline an entry, for instance at its maxCount; the store is then taken out
  // again so that both lists keep the same length.
  if (this->count() != GetStoreCount()) {
    stores_.erase(stores_.begin() + position);
    return -1;
  }
  if (count == 0) {
    setCurrentIndex(0);
    SyncSelection();
  }
  return position;
}

bool CExtPropertyGridComboBoxBar::RemoveStore(int index) {
  if (index < 0) {
    clear();
    stores_.clear();
    return true;
  }
  if (index >= GetStoreCount()) return false;
  removeItem(index);
  stores_.erase(stores_.begin() + index);
  return true;
}

CExtPropertyStore* CExtPropertyGridComboBoxBar::GetStoreAt(int index) const {
  return index >= 0 && index < GetStoreCount() ? stores_[static_cast<std::size_t>(index)] : nullptr;
}

// An empty list, or the index -1 that QComboBox uses for no selection, hands the owner a null
// store, which empties its views.
void CExtPropertyGridComboBoxBar::SyncSelection() {
  if (!owner_) return;
  const int selected = currentIndex();
  owner_->SetStore(stores_.empty() || selected < 0 ? nullptr : GetStoreAt(selected));
}

// The view buttons.

CExtPropertyGridToolBar::CExtPropertyGridToolBar(QWidget* parent) : CExtToolControlBar(parent) {
  setMovable(false);
  setFloatable(false);
}

bool CExtPropertyGridToolBar::Create(CExtPropertyGridCtrl* control, bool visible) {
  setParent(control);
  SetBarId(this, kId);
  owner_ = control;
  // On failure the bar is already a child of the control, so the caller has to delete it, as
  // CreateBars does.
  if (!LoadToolBarResource(CExtResourceManager::ResourceName(kResource), 0xF2F2F2)) return false;
  setIconSize(QSize(16, 16));
  setVisible(visible);
  return true;
}

// The description strip.

CExtPropertyGridTipBar::CExtPropertyGridTipBar(QWidget* parent) : QWidget(parent) {
  // The style's frame width plus one, but at most 3: a frame of 1 gives 2, a frame of 5 gives 3.
  splitterHeight_ = std::min(QApplication::style()->pixelMetric(QStyle::PM_DefaultFrameWidth) + 1, 3);
  // Moves have to arrive with no button held as well, because mouseMoveEvent sets the cursor over
  // the splitter.
  setMouseTracking(true);
}

bool CExtPropertyGridTipBar::Create(CExtPropertyGridCtrl* control, bool visible) {
  setParent(control);
  SetBarId(this, kId);
  owner_ = control;
  // The width is a placeholder that the control's layout replaces; the height is what
  // TakeLayoutHeight answers until a drag changes it.
  resize(0, kInitialHeight);
  setVisible(visible);
  return true;
}

// Looks the row up on each call, so the strip holds no copy of the text and a repaint is enough to
// refresh it.
QString CExtPropertyGridTipBar::GetFocusedName() const {
  CExtPropertyGridWnd* view = owner_ ? owner_->GetActiveView() : nullptr;
  const CExtPropertyItem* item = view ? view->FindNodeProperty(view->GetFocusedItem()) : nullptr;
  return item ? item->GetName() : QString();
}

QString CExtPropertyGridTipBar::GetFocusedDescription() const {
  CExtPropertyGridWnd* view = owner_ ? owner_->GetActiveView() : nullptr;
  const CExtPropertyItem* item = view ? view->FindNodeProperty(view->GetFocusedItem()) : nullptr;
  return item ? item->GetDescription() : QString();
}

// During a drag the strip keeps its real size and only this rectangle moves, measured up from the
// bottom edge. For a strip 60 high and a tracked height of 100 the top is 59 + 1 - 100 = -40, so
// the band lies above the strip. The std::max keeps the upper bound from falling below the lower
// one, which std::clamp requires.
QRect CExtPropertyGridTipBar::GetSplitterRect() const {
  QRect r = rect();
  if (trackedHeight_ >= 0) r.setTop(r.bottom() + 1 - trackedHeight_);
  const int height = std::clamp(r.height(), minHeight_, std::max(minHeight_, maxHeight_));
  r.setTop(r.bottom() + 1 - height);
  r.setBottom(r.top() + splitterHeight_);
  return r;
}

// mapTo needs the owner to be an ancestor of the strip; Create makes it the parent.
QRect CExtPropertyGridTipBar::TrackerRect() const {
  if (!trackerShown_ || !owner_) return {};
  const QRect r = GetSplitterRect();
  return QRect(mapTo(owner_, r.topLeft()), r.size());
}

bool CExtPropertyGridTipBar::SetSplitterCursor(QPoint at) {
  if (!tracking_ && !GetSplitterRect().contains(at)) {
    unsetCursor();
    return false;
  }
  setCursor(resizeCursor_);
  return true;
}

void CExtPropertyGridTipBar::ToggleTracker() {
  trackerShown_ = !trackerShown_;
  // The owner draws the line over its children, so it runs across the view above the strip too.
  if (owner_) owner_->ShowTrackerLine(TrackerRect());
}

void CExtPropertyGridTipBar::HideTracker() {
  if (trackerShown_) ToggleTracker();
}

// Clearing the tracked height makes a drag count once; later layouts start from the size the strip
// was last given.
int CExtPropertyGridTipBar::TakeLayoutHeight() {
  const int wanted = trackedHeight_ >= 0 ? trackedHeight_ : height();
  trackedHeight_ = -1;
  return std::clamp(wanted, minHeight_, std::max(minHeight_, maxHeight_));
}

void CExtPropertyGridTipBar::paintEvent(QPaintEvent*) {
  QPainter dc(this);
  CExtPaintManager& pm = g_PaintManager().theme();
  if (!pm.DrawDockerBackground(dc, this)) dc.fillRect(rect(), pm.GetColor(element_color::kFace, this));
  QRect content = rect();
  content.setTop(content.top() + splitterHeight_);
  if (content.isEmpty()) return;
  CExtPaintManager::ControlFramePaintParams frame;
  frame.owner = this;
  frame.rect = content;
  pm.DrawEditFrame(dc, frame);
  content.adjust(5, 3, -5, -3);
  const QString name = GetFocusedName();
  if (content.isEmpty() || name.isEmpty()) return;
  dc.setPen(pm.GetColor(sys_color::kBtnText, this));
  const QFont bold = pm.font(CExtPaintManager::FontSlot::Bold);
  dc.setFont(bold);
  const QFontMetrics boldMetrics(bold);
  dc.drawText(content, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
              boldMetrics.elidedText(name, Qt::ElideRight, content.width()));
  const QString description = GetFocusedDescription();
  if (description.isEmpty()) return;
  content.setTop(content.top() + boldMetrics.height() + 3);
  if (content.isEmpty()) return;
  dc.setFont(pm.font(CExtPaintManager::FontSlot::Normal));
  dc.drawText(content, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, description);
}

void CExtPropertyGridTipBar::mousePressEvent(QMouseEvent* event) {
  // Another press during a drag ends it, and the height reached so far waits in trackedHeight_ for
  // the next layout.
  if (tracking_) {
    cancelTracking();
    return;
  }
  const QPoint at = event->position().toPoint();
  if (event->button() != Qt::LeftButton || !IsResizable() || !GetSplitterRect().contains(at)) return;
  tracking_ = true;
  // Has to be set before ToggleTracker, which places the line from it; the line therefore starts
  // on the strip's present top edge.
  trackedHeight_ = height();
  grabMouse();
  ToggleTracker();
  SetSplitterCursor(at);
}

void CExtPropertyGridTipBar::mouseMoveEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  if (!tracking_) {
    SetSplitterCursor(at);
    return;
  }
  // The height is the distance from the pointer down to the bottom edge: in a strip 60 high, a
  // pointer at y = -41 gives 59 + 41 = 100.
  const int wanted = std::clamp(rect().bottom() - at.y(), minHeight_, std::max(minHeight_, maxHeight_));
  if (wanted == trackedHeight_) return;
  // The owner receives a rectangle only on a toggle, so the line goes off and on again to move.
  HideTracker();
  trackedHeight_ = wanted;
  ToggleTracker();
}

void CExtPropertyGridTipBar::mouseReleaseEvent(QMouseEvent* event) {
  if (!tracking_) return;
  // Ends the drag but keeps trackedHeight_, which RecalcLayout then takes as the strip's new
  // height.
  cancelTracking();
  if (owner_) owner_->RecalcLayout();
  repaint();
  SetSplitterCursor(event->position().toPoint());
}

// releaseMouse sends this widget an UngrabMouse event, and event() would call back in here while
// tracking_ is still set; cancelling_ stops that second pass.
void CExtPropertyGridTipBar::cancelTracking() {
  if (cancelling_) return;
  cancelling_ = true;
  HideTracker();
  if (QWidget::mouseGrabber() == this) releaseMouse();
  cancelling_ = false;
  tracking_ = false;
}

bool CExtPropertyGridTipBar::event(QEvent* event) {
  // Losing the mouse or the application ends a drag; its height stays for the next layout.
  if (tracking_ && (event->type() == QEvent::UngrabMouse ||
                    (event->type() == QEvent::WindowDeactivate && !QApplication::activeWindow())))
    cancelTracking();
  return QWidget::event(event);
}

}  // namespace velto::toolkit
