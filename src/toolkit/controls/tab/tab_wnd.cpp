#include "toolkit/controls/tab/tab_wnd.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>

namespace velto::toolkit {

namespace {
int g_tabOption = -1;
}

int CExtTabWnd::TabOption() { return g_tabOption; }
void CExtTabWnd::SetTabOption(int option) { g_tabOption = option; }

CExtTabWnd::CExtTabWnd(QWidget* parent) : QTabBar(parent) {
  setAttribute(Qt::WA_Hover, true);
  connect(this, &QTabBar::currentChanged, this, [this](int index) {
    const int old = current_;
    current_ = index;
    if (old != index) OnTabWndSelectionChange(old, index, false);
  });
}

CExtTabWnd::~CExtTabWnd() = default;

std::uint32_t CExtTabWnd::ModifyTabWndStyle(std::uint32_t remove, std::uint32_t add, bool redraw) {
  const std::uint32_t old = style_;
  style_ = (style_ & ~remove) | add;
  if (style_ == old) return old;
  if (((old ^ style_) & kStyleHideIcons) != 0) ApplyIconVisibility();
  if (redraw) update();
  return old;
}

int CExtTabWnd::ItemInsert(const QString& text, const QIcon& icon, const QVariant& data, int index) {
  const int at = index < 0 || index > count() ? count() : index;
  hiddenIcons_.insert(at, icon);
  const int inserted = insertTab(at, (style_ & kStyleHideIcons) != 0 ? QIcon() : icon, text);
  setTabData(inserted, data);
  return inserted;
}

bool CExtTabWnd::ItemRemove(int index) {
  if (index < 0 || index >= count()) return false;
  hiddenIcons_.removeAt(index);
  removeTab(index);
  return true;
}

bool CExtTabWnd::SelectionSet(int index) {
  if (index < 0 || index >= count()) return false;
  if (index == currentIndex()) return true;
  if (!OnTabWndSelectionChange(currentIndex(), index, true)) return false;
  setCurrentIndex(index);
  return true;
}

bool CExtTabWnd::OnTabWndSelectionChange(int, int, bool) { return true; }

void CExtTabWnd::mousePressEvent(QMouseEvent* event) {
  const int index = tabAt(event->position().toPoint());
  if (event->button() == Qt::LeftButton && index >= 0 && index != currentIndex() &&
      !OnTabWndSelectionChange(currentIndex(), index, true)) {
    event->accept();
    return;
  }
  QTabBar::mousePressEvent(event);
}

void CExtTabWnd::tabInserted(int index) {
  QTabBar::tabInserted(index);
  // Tabs added through QTabBar's own calls keep their icons in the list too.
  if (hiddenIcons_.size() < count()) hiddenIcons_.insert(index, tabIcon(index));
  current_ = currentIndex();
}

void CExtTabWnd::ApplyIconVisibility() {
  const bool hide = (style_ & kStyleHideIcons) != 0;
  for (int i = 0; i < count() && i < hiddenIcons_.size(); ++i) setTabIcon(i, hide ? QIcon() : hiddenIcons_[i]);
}

void CExtTabMdiWnd::AttachToArea(QMdiArea* area) {
  if (area_ != nullptr) disconnect(area_, nullptr, this, nullptr);
  area_ = area;
  if (area != nullptr) connect(area, &QMdiArea::subWindowActivated, this, [this] { SyncTabs(); });
  SyncTabs();
}

void CExtTabMdiWnd::SyncTabs() {
  // Rebuilding the tabs moves the selection; that must not activate other windows.
  syncing_ = true;
  while (count() > 0) ItemRemove(0);
  if (area_ != nullptr) {
    const QList<QMdiSubWindow*> windows = area_->subWindowList();
    for (QMdiSubWindow* window : windows) {
      const int index = ItemInsert(window->windowTitle(), window->windowIcon());
      if (window == area_->activeSubWindow()) setCurrentIndex(index);
    }
  }
  syncing_ = false;
}

bool CExtTabMdiWnd::OnTabWndSelectionChange(int oldIndex, int newIndex, bool preSelectionTest) {
  if (!preSelectionTest && !syncing_ && area_ != nullptr) {
    const QList<QMdiSubWindow*> windows = area_->subWindowList();
    if (newIndex >= 0 && newIndex < windows.size()) area_->setActiveSubWindow(windows[newIndex]);
  }
  return CExtTabWnd::OnTabWndSelectionChange(oldIndex, newIndex, preSelectionTest);
}

}  // namespace velto::toolkit
