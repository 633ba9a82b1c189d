#pragma once

#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>

#include "app/shell/frame/window_placement.h"
#include "app/view/page_view/view_host.h"
#include "book/core/notify/book_notification.h"
#include "platform/command/command_router.h"

class CBookmarkView;
class CPDFBook;
class CSearchView;
class CSorvikView;
class QAction;
class QMenu;
class QPainter;

namespace velto::toolkit {
class CExtLabel;
class CExtMenuControlBar;
class CExtToolControlBar;
}  // namespace velto::toolkit

namespace velto::app {

class CAnnotationPropertyBar;
class CComboButton;
class CEditButton;
class CFixedControlBar;
class CMainPaneWnd;
class CSidePanes;
class CSkinnedTool;
class FrameHost;
class FrameView;
class MenuMnemonics;
struct GroupControls;

// The program's one top-level window: the menu bar, the standard tool bar with the page box, page-count label and
// zoom box, the find bar with its search box, the column of side panes at the left and the page view in the centre.
// It routes the book's notifications to the panes, the boxes and the title, and carries the application-level
// commands. Its bar layout and its place on the screen are stored between runs. GUI thread only.
class CMainFrame : public QMainWindow {
 public:
  // The stored bar layouts of the two looks.
  static inline const QString kLayoutNormal = QStringLiteral("BarPos-Normal");
  static inline const QString kLayoutSkinned = QStringLiteral("BarPos-SKINNED");

  // The host gives the start-up values, the names of the stored records and the document; it outlives the frame.
  explicit CMainFrame(FrameHost& host, QWidget* parent = nullptr);
  ~CMainFrame() override;

  // Builds the bars, boxes, panes and docking. False when a bar, a tool-bar control or the pane container cannot be
  // made: the frame is then unusable and is to be deleted.
  [[nodiscard]] bool create();

  // The question before the frame deletes the current page; the Yes/No box unless replaced.
  std::function<bool()> askDeletePage;

  // The page view in the centre, first in the command chain. Not owned; null takes it away.
  void SetView(FrameView* view);
  FrameView* GetActiveView() const { return view_; }
  // The program's page view: the frame becomes its host and shows it.
  void AttachSorvikView(CSorvikView& view);
  // The book of the view's document, or null.
  CPDFBook* book() const;
  // The frame's command chain: the view, then whatever the application adds, then the frame itself.
  platform::CommandRouter& router() const { return *router_; }
  // The command profile of the frame's menus and bars.
  QString profile() const;

  // The first show, after the application has created the document, the frame and the view: applies the stored
  // placement once and posts the delayed open of the file named at start-up.
  void ShowAfterCreate();
  // Stores or reads the layout of one look (null: the normal one). A layout is stored only when this run read it.
  bool SaveOrLoadBarState(const QString& layout, bool save);
  // The bars a look shows when it has no stored layout.
  void ApplyDefaultBarVisibility(const QString& layout);
  // Stores the placement and the layout, and lets the panes go: before the frame closes for good.
  void StoreBeforeClose();

  // Apply Skin: switches between the normal and the skinned look. Normal Window runs it while skinned.
  void OnApplySkin();
  // The skin's tool window while the skinned look is on, else null.
  CSkinnedTool* skinTool() const { return m_pSkinTool.get(); }

  // A book notification passed on by the page view after its own handling: 0 without a view, else 1.
  std::int64_t OnBookNotify(BookNotification code, const NotifyArg& arg);

  // The page box, the page-count label and the zoom box.
  void RefreshPageBox();
  void OnGoToPage();
  void OnApplyZoomBox();
  void RefreshZoomBox();
  // Puts a tool-bar group on the standard tool bar.
  void ApplyToolbarLayout(int group);
  // The page-layout command that became active: the tool bar's layout button follows it when the bar has no
  // button of its own for it.
  void OnUpdatePageFace(int command);
  // The smallest size the frame may be given: the skin's, else 600 by 400.
  static QSize minimumTrackSize();

  // Shows or hides a bar now, or once the current event is done; a later request for the same bar wins.
  void ShowBar(QWidget* bar, bool show, bool delay);

  toolkit::CExtMenuControlBar* menuControlBar() const { return menuBar_; }
  toolkit::CExtToolControlBar* toolBar() const { return toolBar_; }
  toolkit::CExtToolControlBar* findBar() const { return findBar_; }
  CFixedControlBar* paneBar() const { return paneBar_; }
  CAnnotationPropertyBar* propertyBar() const { return propertyBar_; }
  CMainPaneWnd* paneContainer() const { return paneContainer_; }
  CComboButton* pageBox() const { return pageBox_.get(); }
  toolkit::CExtLabel* pageCountLabel() const { return pageCount_.get(); }
  CEditButton* zoomBox() const { return zoomBox_.get(); }
  CEditButton* findBox() const { return findBox_.get(); }
  const WindowPlacement& storedPlacement() const { return m_storedPlacement; }
  bool shownOnce() const { return m_shownOnce; }

  // The bars' context menu: every bar of the frame, the menu bar among them.
  QMenu* createPopupMenu() override;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  // Creation, in the order it runs.
  bool LoadProfile();
  bool CreateMenuBar();
  // The reviewer menus after the annotations changed; once a document is shown also the talk server's button.
  void UpdateAnnotationButtons(bool documentShown);
  // The line-width items of every popup menu show a bar of their width.
  static bool DrawLineWidthSample(QPainter& painter, const QAction& action, const QRect& item, bool rtl);
  bool CreateStandardBar();
  bool CreateBoxes();
  bool CreateFindBar();
  bool CreatePaneBar();
  void CreatePropertyBar();
  void PrepareBarIcons();
  void SetUpDocking();
  void LoadStoredState();
  void SizeBoxesForStart();

  void RegisterCommands();
  void RegisterBarCommands();
  void RegisterFindCommands();
  void RegisterWindowCommands();
  void RegisterThemeCommands();
  void RegisterPageCommands();
  void RegisterSkinCommands();

  // The two halves of the switch between the looks, and what follows either.
  void LeaveSkinnedLook();
  void EnterSkinnedLook();
  void ShowAfterSkinSwitch();
  // The skinned layout: the tool along its edge, or floating in the bottom-right corner, and the bars and the view
  // in the rest of the window.
  void RecalcSkinLayout();
  // The tool's title, its window buttons and, given a book, the buttons that depend on the book.
  void UpdateSkinTitle(CPDFBook* book);
  // While skinned: the window takes the book's title when it has one, and the tool's title follows.
  void ShowSkinnedTitle(CPDFBook* book);
  void RefreshSkinPageBox();

  GroupControls groupControls() const;
  void BindPanes(CPDFBook* book);
  QWidget* MakeBookmarkPane();
  QWidget* MakeSearchPane();
  void BindBookmarkPane();
  void ClearPageBox();
  void RefillPageBox(const QString& sample);
  void OnBookShown();
  void OnPagesEdited(const NotifyArg& arg);
  void OnDelayedOpen();
  bool OpenAddressInDocument(const QString& address);
  void OpenMergeFile(const QString& path);
  void ExitAfterPrint();
  void OnFindNotFound();
  void OnViewHelp();
  void OnCheckUpdates();
  void OnAboutSite();
  QString FindBoxText() const;
  void SetStatusText(const QString& text);
  void FocusView();
  void HideMissingCommands();
  void HideEmptyRecentFiles(QMenu& menu);

  FrameHost& host_;
  FrameView* view_ = nullptr;
  std::unique_ptr<FrameView> ownView_;
  QPointer<CSorvikView> sorvikView_;
  std::unique_ptr<ViewHost> viewHost_;
  platform::CommandRouter* router_;
  platform::CommandHandlers commands_;

  WindowPlacement m_storedPlacement;
  bool m_shownOnce = false;
  bool created_ = false;
  bool stored_ = false;
  // The skinned look is on exactly while the tool exists.
  std::unique_ptr<CSkinnedTool> m_pSkinTool;

  toolkit::CExtMenuControlBar* menuBar_ = nullptr;
  // Owned by the menu bar.
  MenuMnemonics* menuMnemonics_ = nullptr;
  toolkit::CExtToolControlBar* toolBar_ = nullptr;
  toolkit::CExtToolControlBar* findBar_ = nullptr;
  CFixedControlBar* paneBar_ = nullptr;
  CAnnotationPropertyBar* propertyBar_ = nullptr;
  CMainPaneWnd* paneContainer_ = nullptr;
  std::unique_ptr<CSidePanes> sidePanes_;
  // Side panes that bind to the book; the container holds them, and makes them when they are first chosen.
  QPointer<CBookmarkView> bookmarkPane_;
  QPointer<CSearchView> searchPane_;
  // What the panes were last shown, for the panes made after that.
  CPDFBook* panesBook_ = nullptr;
  // The tool-bar controls are the frame's: the bar only shows them, so a group taken off the bar keeps them.
  std::unique_ptr<CComboButton> pageBox_;
  std::unique_ptr<toolkit::CExtLabel> pageCount_;
  std::unique_ptr<CEditButton> zoomBox_;
  std::unique_ptr<CEditButton> findBox_;

  // Bars whose delayed show or hide is still to come.
  std::map<QWidget*, bool> pendingBars_;
  bool pendingPosted_ = false;
};

}  // namespace velto::app
