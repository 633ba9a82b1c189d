#pragma once

#include <QAbstractScrollArea>
#include <QCursor>
#include <QImage>
#include <QPointF>
#include <QPointer>
#include <QRegion>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "app/view/layer/layer_base.h"
#include "app/view/page_window/fit_kind.h"
#include "app/view/page_window/page_window.h"
#include "app/view/page_window/view_settings.h"
#include "app/view/page_window/wheel_accumulator.h"
#include "app/view/tool/tool_base.h"
#include "book/core/notify/book_window.h"
#include "book/layout/geometry/page_point.h"

class CStickerAnimationManager;
class LinkDest;
class PageWindowHost;

namespace velto::platform {
class CommandRouter;
class CommandTarget;
class CommandUpdate;
}  // namespace velto::platform

namespace velto::platform {
class IdTimers;
}  // namespace velto::platform

// The window that shows a book's pages: the main view and the full-screen window. It is the book's window
// (BookWindow) and the layers' and tools' window (PageWindow), owns the layers and the current tool, and turns the
// toolkit's events into the page window's input: client points in device pixels, wheel steps gathered from small
// deltas, timers by id, tool tips, and a key filter that runs before the program's shortcuts.
//
// It is also the half that both windows share in showing a book: the update lock around a relayout, the slide show,
// the wheel, the mouse over the pages, the page keys, the common part of the book's notifications and the sticker
// animations. Where the two windows differ, each says so through a few hooks: how its scroll range follows the
// layout, how it lays out again, how it scrolls up and down, and what it does after a relayout.
//
// Scrolling is in layout pixels, which are device pixels: the scroll bars count them, and a paint draws into an
// image of the viewport's device size that is shown one to one.
//
// Threads: send, post and invalidate may come from any thread; they reach the GUI thread through the event queue
// in the order they were made (a worker's send waits there for the answer). Everything else runs on the GUI thread.
class PageWindowBase : public QAbstractScrollArea, public PageWindow, public BookWindow {
 public:
  explicit PageWindowBase(QWidget* parent = nullptr);
  ~PageWindowBase() override;

  //----- BookWindow
  std::int64_t send(BookNotification code, const NotifyArg& arg) override;
  bool post(BookNotification code, NotifyArg arg) override;
  void invalidate() override;
  void invalidateRect(const QRect& rect) override;
  QSize clientSize() const override;
  QPoint scrollPosition() const override;
  bool showsVerticalScrollBar() const override;
  bool showsHorizontalScrollBar() const override;
  QSize scrollBarExtent() const override;
  bool startTimer(int id, int milliseconds) override;
  void stopTimer(int id) override;

  //----- PageWindow
  QWidget* widget() override;
  CPDFBook* book() const override { return book_; }
  qreal pixelRatio() const override;
  QPoint clientToGlobal(QPoint client) const override;
  QPoint globalToClient(QPoint global) const override;
  void invalidateAll() override { invalidate(); }
  void invalidateClient(const QRect& rect) override { invalidateRect(rect); }
  void presentAreas(const QImage& picture, const std::vector<QRect>& areas) override;
  // How many times the client area has been painted.
  int clientPaintCount() const { return clientPaints_; }
  void captureMouse() override;
  void releaseMouseCapture() override;
  bool hasMouseCapture() const override { return captured_; }
  void giveFocus() override;
  void showCursor(const QCursor& cursor) override;
  void startWindowTimer(int id, int milliseconds) override;
  void stopWindowTimer(int id) override;
  bool isWindowTimerActive(int id) const;
  bool isPanning() const { return panning_; }
  void showToolTip(QPoint client, const QString& text) override;
  void postCommand(int command) override;
  bool sendCommand(int command) override;
  std::int64_t sendNotify(BookNotification code, const NotifyArg& arg = {}) override;
  void postNotify(BookNotification code, NotifyArg arg = {}) override;

  //----- Layers and the current tool
  const std::vector<std::unique_ptr<CLayerBase>>& layers() const { return layers_; }
  void appendLayer(std::unique_ptr<CLayerBase> layer);
  CLayerBase* findLayer(const QString& name) const override;
  CToolBase* tool() const { return tool_.get(); }
  int toolId() const { return toolId_; }
  // Makes the tool current (none: a tool without an object, such as the hand). An id of 0 takes the tool's, no
  // cursor the tool's; the id of the current tool changes nothing and the given tool is dropped. Answers the
  // current id.
  int SetTool(std::unique_ptr<CToolBase> tool, int id, std::optional<QCursor> cursor = {});

  //----- Scrolling, in layout pixels
  // Clamped to the scroll range.
  void ScrollTo(int x, int y);
  // Moves the position by the change, clamped; tells the layers and the tool first. False when nothing moved.
  bool OnScrollBy(int dx, int dy, bool doScroll = true);
  // The scroll range from the layout size, with bars where it does not fit; the page step is the client size.
  void SetScrollSizes(QSize total, QSize line);
  QSize scrollTotal() const { return total_; }
  // There is somewhere to scroll to that way, with or without a bar.
  bool scrollsHorizontally() const;
  bool scrollsVertically() const;
  // Off: the bars never show, and the position is only the window's own (the full-screen window's way).
  void setScrollBarsShown(bool shown) { scrollBarsShown_ = shown; }
  QSize scrollLine() const { return line_; }

  //----- The book shown
  bool hasOpenBook() const { return bookIsOpen(); }
  // The frame that holds the window; null when it works alone.
  PageWindowHost* windowHost() const { return windowHost_; }
  // Lays out again, the window's way: a page hint below 0 keeps the page point at the top left, a page scrolls to
  // its top.
  virtual void relayout(int pageHint) = 0;
  // Every relayout is bracketed by these: meanwhile the layers are hidden and nothing is painted. The last unlock
  // repaints and queues one notice of the new state for the host, however many relayouts came before it.
  void LockUpdate();
  void UnlockUpdate();
  bool isUpdateLocked() const { return updateLock_ > 0; }
  FitKind fitKind() const { return fitKind_; }
  void setFitKind(FitKind kind) { fitKind_ = kind; }
  // where: 0 the page's top, 1 its middle, 2 its bottom.
  void ScrollToPage(int page, int where);
  // The window's sticker animations; made with the window.
  CStickerAnimationManager& stickers() { return *stickers_; }

  //----- The slide show: a page turns at each interval of the settings, until the last or, repeating, for ever
  bool isSlideShowRunning() const { return slideShowRunning_; }
  void startSlideShow();
  void stopSlideShow();
  static constexpr int kSlideShowTimer = 32818;

  //----- Commands
  // The window's command chain: the frame adds it to its router; the window also routes commands posted to itself.
  velto::platform::CommandTarget& commandTarget();
  // Runs a command through the window's chain as a menu would: false when it is disabled or nobody takes it.
  bool executeCommand(int command);
  // Whether the window's chain carries the command out, and its state now.
  bool updateCommand(velto::platform::CommandUpdate& update);

 protected:
  // What the window does with a book notification, on the GUI thread; the answer goes back to a sender.
  virtual std::int64_t handleBookNotify(BookNotification code, const NotifyArg& arg) = 0;
  // Paints the client area (device pixels) into the window's image; clip is the part that needs painting.
  virtual void paintClient(QPainter& painter, const QRect& clip) = 0;
  // The client area changed size.
  virtual void clientResized() {}
  // A window timer that no layer consumed.
  virtual void onWindowTimer(int id) { (void)id; }
  // The key filter: true takes the key before the shortcuts see it.
  virtual bool preTranslateKey(QKeyEvent& event);
  virtual void onKeyDown(const ViewKey& key);
  virtual void onKeyUp(const ViewKey& key);
  // Mouse input; each handler decides the order of tool, layers and its own action.
  virtual void onLButtonDown(const ViewMouse& mouse) { (void)mouse; }
  // Both page windows: the tool, the layers, then the book's page turning; a double click only the tool and the
  // layers, outside an article's bead nothing.
  virtual void onLButtonUp(const ViewMouse& mouse);
  virtual void onLButtonDblClk(const ViewMouse& mouse);
  virtual void onRButtonDown(const ViewMouse& mouse) { (void)mouse; }
  // Both page windows: the tool, the layers, then what the book offers under the pointer for turning the page.
  virtual void onMouseMove(const ViewMouse& mouse);
  // A wheel turn in whole steps of 120 per notch (gathered from smaller deltas), with the point and keys.
  // Nothing without an open book or for a turn of nothing; with Ctrl a zoom step a notch, the page point under the
  // pointer staying there; else onWheelScroll.
  void onWheel(int delta, const ViewMouse& mouse);
  // A wheel turn without Ctrl over an open book: the window's own scrolling, then turnPageByWheel.
  virtual void onWheelScroll(int delta, const ViewMouse& mouse) = 0;
  // The unit the wheel gathers up to before onWheel: a notch for a zoom step (with Ctrl), a line's share of one to
  // scroll.
  virtual int wheelUnit(Qt::KeyboardModifiers modifiers) const;
  // One notch of a mouse wheel, in the toolkit's eighths of a degree.
  static constexpr int kWheelNotch = 120;
  // The cursor to show after the mouse moved; none keeps the current one.
  virtual std::optional<QCursor> chooseCursor() const { return toolOrPageTurnCursor(handDragging_); }
  // Above 0 when info holds a tool tip for the point; the layers answer, only while the book is open.
  virtual int toolHitTest(QPoint point, ToolTipInfo& info);
  // The user scrolled with a scroll bar (the layers were told).
  virtual void scrolledByBar() {}

  //----- Where the two windows differ
  // The scroll range follows the book's layout size.
  virtual void followLayoutSize() = 0;
  // Scrolls to a layout position the window's way.
  virtual void moveTo(QPoint position) = 0;
  // After the last unlock of a relayout, once the window is repainted and the host's notice queued.
  virtual void updateUnlocked() {}
  // A page change that brings a rectangle into view, inside its relayout.
  virtual void pageChangedForRect() {}
  // After a rectangle was brought into view by a move, once the move's relayout is over.
  virtual void movedForRect() {}
  // The settings without a host.
  virtual ViewSettings settingsAlone() const { return {}; }

  //----- What both windows do alike
  void setWindowHost(PageWindowHost* host) { windowHost_ = host; }
  // The host's settings, else the window's own.
  ViewSettings settings() const;
  // The host shows whether the book's document is modified.
  void syncModifiedFlag();
  // The command chain of the window (see LayerCommandChain) and the router that runs it; made once, at construction.
  void makeCommandChain(bool offersTool, std::vector<velto::platform::CommandTarget*> tables);
  // Takes the chain out of the router before the window's parts go.
  void releaseCommandChain();
  // The page point at the top left of the client area, on the page given (0 or less: found from the point).
  PagePoint pagePointAtScroll(int page);
  void scrollToPagePoint(const PagePoint& point);
  // The client area changed size with a book open: a relayout, or one queued behind the relayout that runs now.
  void relayoutAfterResize();
  // Draws the pages, the layers, the tool and the stickers into the clip. A paint that must wait, during a relayout
  // or while a streamed document's pages change size (the relayout is queued then), draws nothing and answers
  // false. mayStandIn lets the book draw stand-ins for images that are missing, while they render.
  bool paintBook(QPainter& painter, const QRect& clip, bool mayStandIn);

  // A press of the left button reaches the pages: the window takes the focus, the page under the pointer becomes
  // current. False without an open book and outside an article's bead.
  bool pressReachesPages(const ViewMouse& mouse);
  // After the tool and the layers declined a press: the book's page turning, else the page follows the mouse
  // while canDrag. True when the press turned or moved something.
  bool turnOrDragPage(const ViewMouse& mouse, bool canDrag);
  // What is left of a wheel turn after the window's own scrolling: one that scrolled starts the page turn's
  // gathering again; else a whole notch turns a page, and turning back shows the new page's bottom where showBottom
  // says so.
  void turnPageByWheel(int delta, bool scrolled, const std::function<bool()>& showBottom);
  // The tool, then the layers: true when one took the key.
  bool offerKey(const ViewKey& key);
  // Space, Page Down and Page Up, once the window's own screen scroll declined: with Ctrl the last or first page,
  // else the next or previous one, whose bottom shows when going back; the article mode posts its page commands.
  void turnPageByKey(bool forward, bool control);

  // The scroll queries, answered from the window's own position even while it is locked; none for another code.
  std::optional<std::int64_t> answerScrollQuery(BookNotification code) const;
  // The auto-play box learns that playing ended, or is forgotten once it closed.
  void noteAutoPlay(BookNotification code);
  // The notification to the layers and the tool, in the window's order; then the host learns whether the document
  // is modified. True when one of them consumed it.
  bool offerNotification(BookNotification code, const NotifyArg& arg, bool layersFirst);
  // The way of a notification once the window answered what it answers at once: offerNotification, then the
  // window's own handling, then the host unless that handling kept it. The answer goes back to the sender.
  std::int64_t passNotification(BookNotification code, const NotifyArg& arg, bool layersFirst);
  // The window's own handling of a notification that nobody consumed; forward false keeps it from the host.
  virtual std::int64_t handleOwnNotification(BookNotification code, const NotifyArg& arg, bool& forward) = 0;
  // The current page changed: the window shows it, unless a destination reports its own page change.
  void followCurrentPage(std::int64_t page);
  // Brings a page-space rectangle into view (turning to its page first in the page modes); true when it moved.
  bool scrollRectIntoView(int page, const PageRect& rect);
  // The book's first text selection comes into view; one that needed no move repaints. Nothing for an argument of 0.
  void showFirstSelection(std::int64_t show);
  // A download's notice: a page that arrived, a failure below 0, or the completion and its second notice. reload:
  // the window reloads the document when the download completes and tells its layers; else the host only learns
  // of the file.
  void handleDownload(std::int64_t state, bool reload);
  // Choosing the current fit again only clears it, and the zoom stays; another fit zooms the spread's first page so,
  // keeping the page point at the top left where keepPoint says so, else showing the page from its top.
  void chooseFit(FitKind kind, bool keepPoint);
  // Lays the book out again at the window's fit around the page point at the top left, found on that page (0 or
  // less: from the point): keepPoint keeps it there, else the page shows from its top. Without an open book it only
  // repaints.
  void relayoutAt(int page, bool keepPoint);
  // An explicit zoom; the page point at the top left stays there.
  void zoomKeepingTopLeft(int percent);
  // The book has just taken a view mode: the window fits it as the settings say for single or double pages, else
  // whole pages in the page modes and the width in the scroll modes, with the page point back at the top left.
  void fitViewMode(int mode, const PagePoint& point);
  // Turns the pages by a quarter turn or more (the book normalises the angle): the page modes keep the page point
  // at the top left, the scroll modes show the current page from its top.
  void rotateBy(int delta);
  // An explicit zoom with the page-space point of that page in the middle of the window.
  void zoomCentredOn(int percent, int page, QPointF point);
  // Goes to a destination; false, with nothing moved, for one whose page the book does not have. adjust may move
  // the target, given the destination's page, before the window scrolls there.
  bool goToDestination(const LinkDest* dest, const std::function<void(int page, QPoint& target)>& adjust = {});

  void setBook(CPDFBook* book) { book_ = book; }
  // Shows another book (or none): the book shown before no longer reaches this window, nor takes it down when it
  // goes.
  void switchBook(CPDFBook* next);
  // The stickers and the layers work on the window's book from now on.
  void attachParts();
  // The book's notifications come to this window from now on, and its view holds this window's tool.
  void takeBookView();
  // This window is the one the book's notifications go to.
  bool showsBook() const;
  bool bookIsOpen() const;
  // In the article mode with a bead shown, a client point outside the bead: the mouse does nothing there.
  bool outsideArticleBead(QPoint point) const;
  // The cursor of a page window: the closed hand while the page is dragged, else the tool's; with no tool object,
  // what the book offers under the pointer for turning the page; else the current tool's cursor.
  std::optional<QCursor> toolOrPageTurnCursor(bool handDragging) const;
  const std::optional<QCursor>& toolCursor() const { return toolCursor_; }

  // Offered in order, the first true answer consumes: the tool, then the layers (list order).
  bool offerToolThenLayers(bool (CToolBase::*toolCall)(const ViewMouse&),
                           bool (CLayerBase::*layerCall)(const ViewMouse&), const ViewMouse& mouse);
  bool offerLayers(bool (CLayerBase::*layerCall)(const ViewMouse&), const ViewMouse& mouse);
  void showLayers(bool show);
  // The book's repaint contract, through its placeholder count: set before a paint, it lets the book stand in for
  // missing images and queue their rendering; after the paint, a count this high says that it did.
  static constexpr int kRenderWhatIsMissing = 0;
  static constexpr int kMayStandIn = 1;
  static constexpr int kStoodIn = 2;
  // Draws the book's pages of the clip (client pixels) at the scroll position; the book's visible area follows.
  void drawBookPages(QPainter& painter, const QRect& clip);
  void deleteLayers();

  // The fit that the zoom follows; the view history and the commands set it too.
  FitKind fitKind_ = FitKind::kPage;
  // Set while a destination's own page change is reported, so that the window keeps the destination's position.
  bool keepPositionOnPageChange_ = false;
  bool handDragging_ = false;
  // The auto-play box while it is open, else null.
  QPointer<QWidget> autoPlayBox_;

  // Toolkit events.
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  bool viewportEvent(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  // The keyboard's menu key: a right button down at the point (the right button shows its menu on the press).
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  class NotifyEvent;
  class InvalidateEvent;

  ViewMouse mouseOf(const QMouseEvent& event) const;
  ViewKey keyOf(const QKeyEvent& event) const;
  std::int64_t deliverPosted(NotifyEvent& event);
  void onTimerTick(int id);
  void updateCachedGeometry();
  // Panning with the middle button: the page scrolls towards the pointer, faster the farther it is from where the
  // button went down, until the next click or key.
  void startPanning(QPoint origin);
  void stopPanning();
  void panStep();
  void showScrollBarsFor(QSize total);
  void applyCursor();
  void slideShowTick();
  // Keeps the coming press of that key from the widget, which received the focus while the filter took the key.
  void swallowPressIn(QWidget& target, int key);

  CPDFBook* book_ = nullptr;
  PageWindowHost* windowHost_ = nullptr;
  // Outlives the layers, which hold it without owning it.
  std::unique_ptr<CStickerAnimationManager> stickers_;
  std::vector<std::unique_ptr<CLayerBase>> layers_;
  std::unique_ptr<velto::platform::CommandTarget> chain_;
  velto::platform::CommandRouter* router_ = nullptr;
  std::unique_ptr<CToolBase> tool_;
  int toolId_ = 0;
  std::optional<QCursor> toolCursor_;
  std::unique_ptr<velto::platform::IdTimers> timers_;
  WheelAccumulator wheel_;
  // The wheel's turns that found no more to scroll, gathered up to whole notches before they turn a page.
  WheelAccumulator pageTurnWheel_;
  int updateLock_ = 0;
  bool viewStatePending_ = false;
  bool slideShowRunning_ = false;
  QImage backBuffer_;
  // Areas of the back buffer given by presentAreas that the next paint shows as they are (device pixels).
  QRegion presented_;
  int clientPaints_ = 0;
  QSize total_{0, 0};
  QSize line_{0, 0};
  bool scrollBarsShown_ = true;
  bool captured_ = false;
  bool panning_ = false;
  bool pannedByDrag_ = false;
  Qt::MouseButton swallowRelease_ = Qt::NoButton;
  QPoint panOrigin_;
  QPoint panPointer_;
  QSize reportedClient_;
  // Scrolls made by the window itself, which the scroll bars report back.
  int settingScroll_ = 0;
  // The last key the filter saw at the shortcut stage and whether it took it, so that its press is not filtered
  // twice.
  int overrideKey_ = 0;
  bool overrideTaken_ = false;
  // The widget that took the focus while the filter handled a key, and that key, whose press it must not see.
  QPointer<QWidget> swallowTarget_;
  int swallowKey_ = 0;
  // Read by workers through the book's view.
  std::atomic<int> scrollX_{0}, scrollY_{0};
  std::atomic<int> clientWidth_{0}, clientHeight_{0};
  std::atomic<bool> invalidatePending_{false};
};
