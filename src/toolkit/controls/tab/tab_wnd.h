#pragma once

#include <QIcon>
#include <QTabBar>
#include <QVariant>
#include <cstdint>

class QMdiArea;

namespace velto::toolkit {

// The toolkit's tab strip. Behaviour switches are bits of its style word; the owner learns of a selection change
// before it happens (and may refuse it) and after.
class CExtTabWnd : public QTabBar {
 public:
  // A selected tab is not extended over the base edge (the Studio 2005 look).
  static constexpr std::uint32_t kStyleSelectedNotExtended = 0x80;
  // Tab icons are hidden.
  static constexpr std::uint32_t kStyleHideIcons = 0x800000;

  explicit CExtTabWnd(QWidget* parent = nullptr);
  ~CExtTabWnd() override;

  std::uint32_t GetTabWndStyle() const { return style_; }
  // Answers the old style word.
  std::uint32_t ModifyTabWndStyle(std::uint32_t remove, std::uint32_t add, bool redraw = true);

  // Inserts a tab at an index (-1: at the end) with a value of the owner's; answers its index.
  int ItemInsert(const QString& text, const QIcon& icon = QIcon(), const QVariant& data = {}, int index = -1);
  bool ItemRemove(int index);
  int ItemGetCount() const { return count(); }
  QVariant ItemLParamGet(int index) const { return tabData(index); }
  int SelectionGet() const { return currentIndex(); }
  // Selects a tab, asking the owner first; false when the index is out of range or the owner refused.
  bool SelectionSet(int index);

  // The Office look of the tab area, when the theme has one.
  bool m_bOfficeLook = false;
  virtual bool OnTabWndQueryOfficeLook() const { return m_bOfficeLook; }

  // The process-wide tab option: -1 follows the theme.
  static int TabOption();
  static void SetTabOption(int option);

 protected:
  // Asked before a change with `preSelectionTest` set (false refuses it), and told after with it clear.
  virtual bool OnTabWndSelectionChange(int oldIndex, int newIndex, bool preSelectionTest);

  void mousePressEvent(QMouseEvent* event) override;
  void tabInserted(int index) override;

 private:
  void ApplyIconVisibility();

  std::uint32_t style_ = 0;
  int current_ = -1;
  QList<QIcon> hiddenIcons_;
};

// A tab strip over the child windows of an MDI area: one tab per window, following their titles; choosing a tab
// activates its window.
class CExtTabMdiWnd : public CExtTabWnd {
 public:
  explicit CExtTabMdiWnd(QWidget* parent = nullptr) : CExtTabWnd(parent) {}
  void AttachToArea(QMdiArea* area);
  // True while the strip shows tabs of an area's windows.
  bool IsMdiTabs() const { return area_ != nullptr; }
  // Makes the tabs match the area's windows again.
  void SyncTabs();

 protected:
  bool OnTabWndSelectionChange(int oldIndex, int newIndex, bool preSelectionTest) override;

 private:
  QMdiArea* area_ = nullptr;
  bool syncing_ = false;
};

}  // namespace velto::toolkit
