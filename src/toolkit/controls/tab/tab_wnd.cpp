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
    const int old = m_current;
    m_current = index;
    if (old != index) OnTabWndSelectionChange(old, index, false);
  });
}

CExtTabWnd::~CExtTabWnd() = default;

std::uint32_t CExtTabWnd::ModifyTabWndStyle(std::uint32_t remove, std::uint32_t add, bool redraw) {
  const std::uint32_t old = m_style;
  m_style = (m_style & ~remove) | add;
  if (m_style == old) return old;
  if (((old ^ m_style) & kStyleHideIcons) != 0) ApplyIconVisibility();
  if (redraw) update();
  return old;
}

int CExtTabWnd::ItemInsert(const QString& text, const QIcon& icon, const QVariant& data, int index) {
  const int at = index < 0 || index > count() ? count() : index;
  m_hiddenIcons.insert(at, icon);
  const int inserted = insertTab(at, (m_style & kStyleHideIcons) != 0 ? QIcon() : icon, text);
  setTabData(inserted, data);
  return inserted;
}

bool CExtTabWnd::ItemRemove(int index) {
  if (index < 0 || index >= count()) return false;
  m_hiddenIcons.removeAt(index);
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
  if (m_hiddenIcons.size() < count()) m_hiddenIcons.insert(index, tabIcon(index));
  m_current = currentIndex();
}

void CExtTabWnd::ApplyIconVisibility() {
  const bool hide = (m_style & kStyleHideIcons) != 0;
  for (int i = 0; i < count() && i < m_hiddenIcons.size(); ++i) setTabIcon(i, hide ? QIcon() : m_hiddenIcons[i]);
}

void CExtTabMdiWnd::AttachToArea(QMdiArea* area) {
  if (m_area != nullptr) disconnect(m_area, nullptr, this, nullptr);
  m_area = area;
  if (area != nullptr) connect(area, &QMdiArea::subWindowActivated, this, [this] { SyncTabs(); });
  SyncTabs();
}

void CExtTabMdiWnd::SyncTabs() {
  // Rebuilding the tabs moves the selection; that must not activate other windows.
  m_syncing = true;
  while (count() > 0) ItemRemove(0);
  if (m_area != nullptr) {
    const QList<QMdiSubWindow*> windows = m_area->subWindowList();
    for (QMdiSubWindow* window : windows) {
      const int index = ItemInsert(window->windowTitle(), window->windowIcon());
      if (window == m_area->activeSubWindow()) setCurrentIndex(index);
    }
  }
  m_syncing = false;
}

bool CExtTabMdiWnd::OnTabWndSelectionChange(int oldIndex, int newIndex, bool preSelectionTest) {
  if (!preSelectionTest && !m_syncing && m_area != nullptr) {
    const QList<QMdiSubWindow*> windows = m_area->subWindowList();
    if (newIndex >= 0 && newIndex < windows.size()) m_area->setActiveSubWindow(windows[newIndex]);
  }
  return CExtTabWnd::OnTabWndSelectionChange(oldIndex, newIndex, preSelectionTest);
}

}  // namespace velto::toolkit
