#pragma once

#include <QPoint>
#include <QPointer>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "app/view/page_window/fit_kind.h"
#include "app/view/page_window/page_window_base.h"
#include "app/view/page_window/page_window_host.h"
#include "book/layout/geometry/page_point.h"

class CPaintingToolData;
class FullScreenCommands;
class LinkDest;

namespace velto::app {
class CPlayerAutoDlg;
class CScrollerDlg;
}  // namespace velto::app

// What the full-screen page window needs of the frame that holds it, beyond what every page window needs: the
// full-screen frame, or the frame of a clip shown in a page. Without one the window works alone, with the
// preferences' settings. Its frame commands are 32879 after the page-turn animation changed, and 33213 or 33214 for
// the main window's bookmark tags; its context menu is 144; a streamed document that has arrived completely is
// reloaded here, and only its path goes to the frame (the main view reopens nothing).
class FullScreenWndHost : public PageWindowHost {
 public:
  // Return, Full Screen and Escape in full screen: the frame closes (queued, never inside the caller).
  virtual void closeFrame() = 0;
  // The pointer moved over the pages, in screen coordinates: a tool that slides in at an edge follows it.
  virtual void pointerMoved(QPoint global) = 0;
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
  void setHost(FullScreenWndHost* host) {
    host_ = host;
    setWindowHost(host);
  }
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

  //----- Layout and scrolling, in layout pixels
  // Clamped to the layout; an axis that fits is 0. Tells the layers when the position changes.
  void ScrollTo(int x, int y);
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

  //----- The auto-play box (the window's command chain holds the layers from last to first, then the window's own
  // table; never the tool)
  // The open auto-play box, or null.
  velto::app::CPlayerAutoDlg* autoPlayBox() const;
  // Opens the auto-play box unless one is open.
  void openAutoPlayBox();

  std::uint32_t backgroundColor() const { return background_; }

  // The window's timers.
  static constexpr int kRepaintTimer = 32904;
  static constexpr int kRepaintDelayMs = 500;
  static constexpr int kContextMenu = 144;

 protected:
  // The default creation: true unless the window cannot be made.
  virtual bool createWindow() { return true; }

  //----- The window's way: its own position clamped to the layout, lines of "ScrollSize", the edge buttons after
  // a relayout, and the preferences' settings without a host
  void followLayoutSize() override { updateScrollRange(); }
  void relayout(int pageHint) override { Relayout(pageHint); }
  void moveTo(QPoint position) override { ScrollTo(position.x(), position.y()); }
  void updateUnlocked() override;
  // The edge buttons follow the layout that bringing a rectangle into view showed.
  void movedForRect() override { UpdateScrollerButtons(); }
  ViewSettings settingsAlone() const override;

  std::int64_t handleBookNotify(BookNotification code, const NotifyArg& arg) override;
  void paintClient(QPainter& painter, const QRect& clip) override;
  void clientResized() override;
  void onWindowTimer(int id) override;
  // The page keys go straight to the window, the rest to the full-screen key table.
  bool preTranslateKey(QKeyEvent& event) override;
  // The tool and the layers, then Escape, the page keys and the arrows; releases go nowhere.
  void onKeyDown(const ViewKey& key) override;
  void onKeyUp(const ViewKey& key) override;
  // The zoom tools act once; the pointer's moves go to the host as well.
  void onLButtonDown(const ViewMouse& mouse) override;
  void onRButtonDown(const ViewMouse& mouse) override;
  void onMouseMove(const ViewMouse& mouse) override;
  void onWheelScroll(int delta, const ViewMouse& mouse) override;
  void moveEvent(QMoveEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  friend class FullScreenCommands;

  void createEdgeButtons();
  void createLayers();
  void readBookProperties();
  int scrollStep() const;
  // The scroll range follows the book's layout size.
  void updateScrollRange();
  void applyInitialFit(int start);
  void selectHandTool();
  void showContextMenu(QPoint client);
  // The window's own keys; false for a key it has none for.
  bool handleOwnKey(const ViewKey& key);
  // The window's own previous or next page, as the scroll commands use it where the layout fits.
  void goPrevious();
  void goNext();
  // The key table's command for the key, run through the frame's chain or the window's; false for none.
  bool runKeyTableCommand(const QKeyEvent& event);
  std::int64_t handleOwnNotification(BookNotification code, const NotifyArg& arg, bool& forward) override;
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
  std::uint32_t background_ = 0;
  bool timerRepaint_ = false;
  std::vector<std::unique_ptr<velto::app::CScrollerDlg>> edgeButtons_;
  std::unique_ptr<FullScreenCommands> commands_;
};
