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
class CStickerAnimationManager;
class CViewPrinting;
class FullScreenMode;
class LinkDest;
class ViewCommands;

namespace velto::platform {
class CommandRouter;
class CommandTarget;
}  // namespace velto::platform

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
  void setHost(ViewHost* host) { host_ = host; }
  ViewHost* host() const { return host_; }

  //----- The book
  // Binds a book (null: none): the layers, the layout for the start page, the hand tool, an empty history.
  void AttachBook(CPDFBook* book);
  // Before the document is closed or another one replaces it: back to the hand tool, so no tool works on into the
  // next document.
  void PrepareForDocumentChange();
  bool hasOpenBook() const;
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

  // The window's sticker animations; made with the view.
  CStickerAnimationManager& stickers() { return *stickers_; }

  //----- Layout and scrolling
  void LockUpdate();
  void UnlockUpdate();
  bool isUpdateLocked() const { return updateLock_ > 0; }
  // The scroll range from the book's layout size.
  void UpdateScrollSizes();
  // where: 0 the page's top, 1 its middle, 2 its bottom.
  void ScrollToPage(int page, int where);
  // Lays out again; n < 0 keeps the page point at the top left, n >= 0 scrolls to the top of that page.
  void RelayoutKeepPage(int n);
  FitKind fitKind() const { return fitKind_; }
  void setFitKind(FitKind kind) { fitKind_ = kind; }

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
  // The view's command chain: the layers from the last to the first and the tool while a book is attached, then
  // the view's own table. The frame adds it to its router; the view also routes commands posted to itself.
  velto::platform::CommandTarget& commandTarget();
  // Runs a command through the view's chain as a menu would: false when it is disabled or nobody takes it.
  bool executeCommand(int command);
  bool isSlideShowRunning() const { return slideShowRunning_; }
  // The print commands, after the view's own table.
  CViewPrinting& printing() { return *printing_; }
  // The layer or tool that a command of the view's table makes current; null leaves the command disabled. The
  // program registers the tools it has.
  using ToolFactory = std::function<std::unique_ptr<CToolBase>(CPDFBook* book, PageWindow& window)>;
  void setToolFactory(int command, ToolFactory factory);

  // The view's timers.
  static constexpr int kSlideShowTimer = 32818;
  static constexpr int kRepaintTimer = 32904;
  static constexpr int kCatchUpDelayMs = 500;

 protected:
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

 private:
  friend class ViewCommands;

  void createLayers();
  ViewSettings settings() const;
  int initialFitSetting(int viewMode) const;
  // The page point at the top left of the client area, on the page given (0: found from the point).
  PagePoint pagePointAtScroll(int page);
  void scrollToPagePoint(const PagePoint& point);
  void goBackToPreviousPageBottom();
  void startSlideShowTimer();
  void stopSlideShow();
  void selectHandTool();
  // Every layer drops its selection, as the deselect command does, enabled or not.
  void deselectAll();
  void showContextMenu(QPoint client);
  void openAutoPlayBox();
  void syncModifiedFlag();
  std::int64_t handleOwnNotification(BookNotification code, const NotifyArg& arg, bool& forward);
  bool handleUnnamedNotification(BookNotification code, const NotifyArg& arg);
  void handleDownload(std::int64_t state);
  // The book's "EnableAnnotation" and "EnableBookmark" properties; a null or empty name reads both.
  void readLayerProperties(const QString* name);
  void finishPaint();
  bool streamedPagesChangedSize();

  ViewHost* host_ = nullptr;
  FullScreenMode* fullScreen_ = nullptr;
  CPaintingToolData* paintingStore_ = nullptr;
  QPointer<QWidget> autoPlayBox_;
  // Outlives the layers, which hold it without owning it.
  std::unique_ptr<CStickerAnimationManager> stickers_;
  int updateLock_ = 0;
  FitKind fitKind_ = FitKind::kPage;
  bool slideShowRunning_ = false;
  bool repaintArmed_ = false;
  bool viewStatePending_ = false;
  bool shownOnce_ = false;
  bool enableAnnotation_ = true;
  bool enableBookmark_ = true;
  // Set while a destination's own page change is reported, so that the view keeps the destination's position.
  bool keepPositionOnPageChange_ = false;
  bool handDragging_ = false;
  // The wheel's turns that found no more to scroll, gathered up to whole notches before they turn a page.
  WheelAccumulator pageTurnWheel_;
  CViewHistoryManager history_;
  std::unique_ptr<ViewCommands> commands_;
  std::unique_ptr<CViewPrinting> printing_;
  std::unique_ptr<velto::platform::CommandTarget> chain_;
  velto::platform::CommandRouter* router_ = nullptr;
};
