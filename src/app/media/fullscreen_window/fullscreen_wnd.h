#pragma once

#include <QPoint>
#include <QPointer>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "app/view/page_view/view_host.h"
#include "app/view/page_window/fit_kind.h"
#include "app/view/page_window/page_window_base.h"
#include "book/layout/geometry/page_point.h"

class CPaintingToolData;
class CStickerAnimationManager;
class FullScreenCommands;
class LinkDest;

namespace velto::app {
class CPlayerAutoDlg;
class CScrollerDlg;
}  // namespace velto::app

namespace velto::platform {
class CommandRouter;
class CommandTarget;
class CommandUpdate;
}  // namespace velto::platform

// What the full-screen page window needs of the frame that holds it: the full-screen frame, or the frame of a
// clip shown in a page. Without one the window works alone, with the preferences' settings.
class FullScreenWndHost {
 public:
  virtual ~FullScreenWndHost() = default;

  // Every notification that the window did not answer itself, after its own handling.
  virtual void forwardNotification(BookNotification code, const NotifyArg& arg) = 0;
  // Queued after every relayout: the frame's page box and tools show the new state.
  virtual void viewStateChanged() = 0;
  // Return, Full Screen and Escape in full screen: the frame closes (queued, never inside the caller).
  virtual void closeFrame() = 0;
  // The pointer moved over the pages, in screen coordinates: a tool that slides in at an edge follows it.
  virtual void pointerMoved(QPoint global) = 0;
  // Context menu 144 at a screen point, owned by the frame; false when it cannot be shown.
  virtual bool showContextMenu(int menuResource, QPoint globalPosition) = 0;
  // A command for the frame (32879 after the page-turn animation changed, 33213 or 33214 for the main window's
  // bookmark tags); false when the frame has no such command.
  virtual bool postFrameCommand(int command) = 0;
  virtual void setDocumentModified(bool modified) = 0;
  // A streamed document has arrived completely and was reloaded here: the path of its file, for the document and
  // the recent files (the main view reopens nothing).
  virtual void setDocumentPath(const QString& path) = 0;
  // The initial fits and the slide show's interval and repeat.
  virtual ViewSettings settings() const = 0;
};

// The page window of the full-screen presentation and of a PDF clip shown in a page. It shows the book as the main
// view does, but without scroll bars (it keeps its own position, clamped to the layout), with fewer layers (no text
// or scrap layer; the paint layer only with a painting store), with the edge buttons and the slide show, and with a
// command table of its own. While it is bound the book's notifications arrive here.
//
// Routing differs from the main view: notifications go to the layers before the tool, key releases reach neither,
// commands never reach the tool, and the zoom tools act once.
//
// Threads: GUI thread, but for what PageWindowBase takes from any thread.
class CFullScreenWnd : public PageWindowBase {
 public:
  // fullScreen: the presentation (Escape leaves it); false for a clip in a page.
  explicit CFullScreenWnd(bool fullScreen, QWidget* parent = nullptr);
  ~CFullScreenWnd() override;

  // How frames make their page window: a plain one, unless another maker is installed (tests install one whose
  // windows cannot be made). An empty maker restores the plain one.
  using Maker = std::function<std::unique_ptr<CFullScreenWnd>(bool fullScreen, QWidget* parent)>;
  static std::unique_ptr<CFullScreenWnd> Make(bool fullScreen, QWidget* parent);
  static void SetMaker(Maker maker);

  // The window's creation, once it has its parent: the hand tool, the edge buttons, the book's layer switches,
  // the sticker manager and the layers. False when the window cannot be made; then it shows nothing.
  bool Create();
  bool isCreated() const { return created_; }

  //----- Set before Create
  void setHost(FullScreenWndHost* host) { host_ = host; }
  FullScreenWndHost* host() const { return host_; }
  // Binds the book (null: none), its layers and its stickers, and lays out its first shown page.
  void SetBook(CPDFBook* book);
  // The document's painting store: with one the paint layer is made. Not owned.
  void SetPaintingStore(CPaintingToolData* store) { store_ = store; }
  CPaintingToolData* paintingStore() const { return store_; }
  // The frame's flag; the book's "HideContextMenu" property overrides it at creation.
  void setContextMenuHidden(bool hidden) { contextMenuHidden_ = hidden; }
  bool contextMenuHidden() const { return contextMenuHidden_; }
  // The four scroll buttons at the edges; the preferences' "FullScreenScroller" at construction.
  void setEdgeButtonsWanted(bool wanted) { edgeButtonsWanted_ = wanted; }
  bool edgeButtonsWanted() const { return edgeButtonsWanted_; }

  bool isFullScreen() const { return fullScreen_; }
  bool hasOpenBook() const;

  //----- Layout and scrolling, in layout pixels
  void LockUpdate();
  void UnlockUpdate();
  bool isUpdateLocked() const { return updateLock_ > 0; }
  // Clamped to the layout; an axis that fits is 0. Tells the layers when the position changes.
  void ScrollTo(int x, int y);
  // where: 0 the page's top, 1 its middle, 2 its bottom.
  void ScrollToPage(int page, int where);
  // Lays out again after a change of size, zoom, rotation or mode: a hint below 0 keeps the page point at the top
  // left, a page scrolls to its top.
  void Relayout(int pageHint);
  // An explicit zoom; the page point at the top left stays there.
  void ZoomKeepingOrigin(int percent);
  // An explicit zoom with the page-space point of that page in the middle of the window.
  void ZoomAtPoint(int percent, int page, double x, double y);
  // False, with nothing moved, for a missing destination or one whose page the book does not have.
  bool GoToDestination(const LinkDest* dest);
  // Brings a page-space rectangle into view (turning to its page first in the page modes); true when it moved.
  bool ScrollRectIntoView(int page, const PageRect& rect);
  FitKind fitKind() const { return fitKind_; }
  void setFitKind(FitKind kind) { fitKind_ = kind; }
  // The layout is larger than the client area that way.
  bool widerThanClient() const;
  bool tallerThanClient() const;

  //----- Edge buttons
  // Shows each edge button at its place, or hides the ones that have nothing to do in the current layout.
  void UpdateScrollerButtons();
  // The pop-up buttons of a skin, made after the window.
  void CreatePopupButtons(const QString& skin);
  std::vector<std::unique_ptr<velto::app::CScrollerDlg>>& edgeButtons() { return edgeButtons_; }
  void hideEdgeButtons();

  //----- Commands
  // Layers from last to first, then the window's own table; never the tool.
  velto::platform::CommandTarget& commandTarget();
  // Runs a command through the window's chain as a menu would: false when it is disabled or nobody takes it.
  bool executeCommand(int command);
  // Whether the window's chain carries the command out, and its state now.
  bool updateCommand(velto::platform::CommandUpdate& update);

  //----- Slide show and the auto-play box
  bool isSlideShowRunning() const { return slideShowRunning_; }
  void startSlideShow();
  void stopSlideShow();
  // The open auto-play box, or null.
  velto::app::CPlayerAutoDlg* autoPlayBox() const;
  // Opens the auto-play box unless one is open.
  void openAutoPlayBox();

  // The window's sticker animations; made with the window.
  CStickerAnimationManager& stickers() { return *stickers_; }
  std::uint32_t backgroundColor() const { return background_; }

  // The window's timers.
  static constexpr int kSlideShowTimer = 32818;
  static constexpr int kRepaintTimer = 32904;
  static constexpr int kRepaintDelayMs = 500;
  static constexpr int kContextMenu = 144;

 protected:
  // The default creation: true unless the window cannot be made.
  virtual bool createWindow() { return true; }

  std::int64_t handleBookNotify(BookNotification code, const NotifyArg& arg) override;
  void paintClient(QPainter& painter, const QRect& clip) override;
  void clientResized() override;
  void onWindowTimer(int id) override;
  bool preTranslateKey(QKeyEvent& event) override;
  void onKeyDown(const ViewKey& key) override;
  void onKeyUp(const ViewKey& key) override;
  void onLButtonDown(const ViewMouse& mouse) override;
  void onRButtonDown(const ViewMouse& mouse) override;
  void onMouseMove(const ViewMouse& mouse) override;
  void onWheel(int delta, const ViewMouse& mouse) override;
  std::optional<QCursor> chooseCursor() const override;
  void moveEvent(QMoveEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  friend class FullScreenCommands;

  void createEdgeButtons();
  void createLayers();
  void readBookProperties();
  ViewSettings settings() const;
  int scrollStep() const;
  // The scroll range follows the book's layout size.
  void updateScrollRange();
  void applyInitialFit(int start);
  PagePoint pagePointAtScroll(int page);
  void scrollToPagePoint(const PagePoint& point);
  void selectHandTool();
  void showContextMenu(QPoint client);
  void syncModifiedFlag();
  // The window's own keys; false for a key it has none for.
  bool handleOwnKey(const ViewKey& key);
  void pageForward(bool control);
  void pageBackward(bool control);
  // The window's own previous or next page, as the scroll commands use it where the layout fits.
  void goPrevious();
  void goNext();
  // The key table's command for the key, run through the frame's chain or the window's; false for none.
  bool runKeyTableCommand(const QKeyEvent& event);
  void slideShowTick();
  std::int64_t handleOwnNotification(BookNotification code, const NotifyArg& arg, bool& forward);
  void handleDownload(std::int64_t state);
  void finishPaint();

  bool fullScreen_;
  bool created_ = false;
  FullScreenWndHost* host_ = nullptr;
  CPaintingToolData* store_ = nullptr;
  bool annotationsEnabled_ = true;
  bool bookmarksEnabled_ = true;
  bool articleWanted_ = true;
  bool dragDropWanted_ = true;
  bool tapRevealWanted_ = true;
  bool contextMenuHidden_ = false;
  bool edgeButtonsWanted_ = false;
  FitKind fitKind_ = FitKind::kPage;
  int updateLock_ = 0;
  std::uint32_t background_ = 0;
  bool slideShowRunning_ = false;
  bool timerRepaint_ = false;
  bool viewStatePending_ = false;
  bool handDragging_ = false;
  // Set while a destination's own page change is reported, so that the window keeps the destination's position.
  bool keepPositionOnPageChange_ = false;
  WheelAccumulator pageTurnWheel_;
  // Outlives the layers, which hold it without owning it.
  std::unique_ptr<CStickerAnimationManager> stickers_;
  std::vector<std::unique_ptr<velto::app::CScrollerDlg>> edgeButtons_;
  QPointer<velto::app::CPlayerAutoDlg> autoPlayBox_;
  std::unique_ptr<FullScreenCommands> commands_;
  std::unique_ptr<velto::platform::CommandTarget> chain_;
  velto::platform::CommandRouter* router_ = nullptr;
};
