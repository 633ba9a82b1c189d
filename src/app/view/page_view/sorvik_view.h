#pragma once

#include <QPointF>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

#include "app/view/history/view_history.h"
#include "app/view/page_view/view_host.h"
#include "app/view/page_window/fit_kind.h"
#include "app/view/page_window/page_window_base.h"
#include "book/layout/geometry/page_point.h"

class CPDFBook;
class CPaintingToolData;
class CViewPrinting;
class FullScreenMode;
class LinkDest;
class ViewCommands;

// The main page window of the program: it shows the document's book inside the main frame, owns the overlay layers,
// the current tool and the view history, and keeps the book's layout, zoom and scroll position in step with the
// window. The book holds the page, zoom, rotation and view mode; the view holds how the zoom follows the window.
//
// Every relayout is bracketed by LockUpdate and UnlockUpdate: meanwhile nothing is painted and the book's
// notifications are dropped (but for the scroll queries, the bulk-update pair 13 and 14, and the book's end).
//
// Threads: GUI thread, but for what PageWindowBase takes from any thread.
class CSorvikView : public PageWindowBase {
 public:
  explicit CSorvikView(QWidget* parent = nullptr);
  ~CSorvikView() override;

  // Not owned; null works alone. The frame sets it once, before the first attach.
  void setHost(ViewHost* host) {
    host_ = host;
    setWindowHost(host);
  }
  ViewHost* host() const { return host_; }

  //----- The book
  // Binds a book (null: none): the layers, the layout for the start page, the hand tool, an empty history.
  void AttachBook(CPDFBook* book);
  // Before the document is closed or another one replaces it: back to the hand tool, so no tool works on into the
  // next document.
  void PrepareForDocumentChange();
  // The document's painting store, whose pictures the paint layer draws and the painting tool paints into; not
  // owned, null for none.
  void SetPaintingStore(CPaintingToolData* store);
  CPaintingToolData* paintingStore() const { return paintingStore_; }

  //----- Full screen
  // Not owned; null leaves Full Screen without effect. The program sets it once, before the first attach.
  void setFullScreenMode(FullScreenMode* mode) { fullScreen_ = mode; }
  bool isFullScreen() const;
  // Full Screen and Return, as their commands run them.
  void EnterFullScreen();
  void LeaveFullScreen();
  // The auto-play box while it is open, else null.
  QWidget* autoPlayBox() const { return autoPlayBox_; }

  //----- Layout and scrolling
  // The scroll range from the book's layout size.
  void UpdateScrollSizes();
  // Lays out again; n < 0 keeps the page point at the top left, n >= 0 scrolls to the top of that page.
  void RelayoutKeepPage(int n);

  //----- Zoom and navigation, for the frame's boxes and the book's notifications
  // An explicit zoom; the page point at the top left stays there.
  void ApplyZoom(int percent);
  // Scrolls the page-space rectangle into view (going to its page first in the page modes); true when the view
  // moved.
  bool ScrollIntoView(int page, const PageRect& rect);
  void CenterOnPageView(int zoom, int page, QPointF point);
  bool GoToDestination(const LinkDest* dest);
  // -1 without an open book.
  int TurnToPage(int page);
  // The find bar's search, unless a search of every page runs.
  void FindNext(const QString& text);
  void FindPrevious(const QString& text);

  //----- Notifications
  // The book's commands for the frame (its find bar's) go to the host.
  bool postFrameCommand(int command) override { return host_ && host_->postFrameCommand(command); }
  // The book's notification: the view's own handling, then on to the host. The answer goes back to the sender.
  std::int64_t OnBookNotify(BookNotification code, const NotifyArg& arg);

  //----- History
  CViewHistoryManager& history() { return history_; }
  void RecordHistory(QSize client, QPoint scroll);
  std::unique_ptr<CPageViewInfo> NewPageViewInfo(QSize client, QPoint scroll);
  void RestoreViewInfo(const CPageViewInfo& entry, bool fromHistory);

  //----- Commands
  // The view's command chain (commandTarget) holds the layers from the last to the first and the tool while a book
  // is attached, then the view's own table.
  // The print commands, after the view's own table.
  CViewPrinting& printing() { return *printing_; }
  // The layer or tool that a command of the view's table makes current; null leaves the command disabled. The
  // program registers the tools it has.
  using ToolFactory = std::function<std::unique_ptr<CToolBase>(CPDFBook* book, PageWindow& window)>;
  void setToolFactory(int command, ToolFactory factory);

  // The view's timers.
  static constexpr int kRepaintTimer = 32904;
  static constexpr int kCatchUpDelayMs = 500;

 protected:
  //----- The view's way: scroll bars, their 20-pixel lines, and the page box told of a page change
  void followLayoutSize() override { UpdateScrollSizes(); }
  void relayout(int pageHint) override { RelayoutKeepPage(pageHint); }
  void moveTo(QPoint position) override { ScrollTo(position.x(), position.y()); }
  void pageChangedForRect() override;

  std::int64_t handleBookNotify(BookNotification code, const NotifyArg& arg) override;
  void paintClient(QPainter& painter, const QRect& clip) override;
  void clientResized() override;
  void onWindowTimer(int id) override;
  // The full-screen frame's keys first, then the navigation keys before any shortcut.
  bool preTranslateKey(QKeyEvent& event) override;
  void onKeyDown(const ViewKey& key) override;
  // A press outside what the tool and the layers take deselects; the right button shows the view's menu.
  void onLButtonDown(const ViewMouse& mouse) override;
  void onRButtonDown(const ViewMouse& mouse) override;
  void onWheelScroll(int delta, const ViewMouse& mouse) override;

 private:
  friend class ViewCommands;

  void createLayers();
  int initialFitSetting(int viewMode) const;
  void selectHandTool();
  // Every layer drops its selection, as the deselect command does, enabled or not.
  void deselectAll();
  void showContextMenu(QPoint client);
  void openAutoPlayBox();
  std::int64_t handleOwnNotification(BookNotification code, const NotifyArg& arg, bool& forward) override;
  bool handleUnnamedNotification(BookNotification code, const NotifyArg& arg);
  // The book's "EnableAnnotation" and "EnableBookmark" properties; a null or empty name reads both.
  void readLayerProperties(const QString* name);
  void finishPaint();

  ViewHost* host_ = nullptr;
  FullScreenMode* fullScreen_ = nullptr;
  CPaintingToolData* paintingStore_ = nullptr;
  bool repaintArmed_ = false;
  bool shownOnce_ = false;
  bool enableAnnotation_ = true;
  bool enableBookmark_ = true;
  CViewHistoryManager history_;
  std::unique_ptr<ViewCommands> commands_;
  std::unique_ptr<CViewPrinting> printing_;
};
