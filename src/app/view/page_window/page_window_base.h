#pragma once

#include <QAbstractScrollArea>
#include <QCursor>
#include <QImage>
#include <QPointer>
#include <QRegion>
#include <atomic>
#include <memory>
#include <optional>
#include <vector>

#include "app/view/layer/layer_base.h"
#include "app/view/page_window/page_window.h"
#include "app/view/page_window/wheel_accumulator.h"
#include "app/view/tool/tool_base.h"
#include "book/core/notify/book_window.h"

namespace velto::platform {
class IdTimers;
}

// The window that shows a book's pages: the main view and the full-screen window. It is the book's window
// (BookWindow) and the layers' and tools' window (PageWindow), owns the layers and the current tool, and turns the
// toolkit's events into the page window's input: client points in device pixels, wheel steps gathered from small
// deltas, timers by id, tool tips, and a key filter that runs before the program's shortcuts.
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
  virtual void onMouseMove(const ViewMouse& mouse) { (void)mouse; }
  // A wheel turn in whole steps of 120 per notch (gathered from smaller deltas), with the point and keys.
  virtual void onWheel(int delta, const ViewMouse& mouse) { (void)delta, (void)mouse; }
  // The unit the wheel gathers up to before onWheel: a notch for a zoom step (with Ctrl), a line's share of one to
  // scroll.
  virtual int wheelUnit(Qt::KeyboardModifiers modifiers) const;
  // One notch of a mouse wheel, in the toolkit's eighths of a degree.
  static constexpr int kWheelNotch = 120;
  // The cursor to show after the mouse moved; none keeps the current one.
  virtual std::optional<QCursor> chooseCursor() const { return {}; }
  // Above 0 when info holds a tool tip for the point; the layers answer, only while the book is open.
  virtual int toolHitTest(QPoint point, ToolTipInfo& info);
  // The user scrolled with a scroll bar (the layers were told).
  virtual void scrolledByBar() {}

  void setBook(CPDFBook* book) { book_ = book; }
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
  // Keeps the coming press of that key from the widget, which received the focus while the filter took the key.
  void swallowPressIn(QWidget& target, int key);

  CPDFBook* book_ = nullptr;
  std::vector<std::unique_ptr<CLayerBase>> layers_;
  std::unique_ptr<CToolBase> tool_;
  int toolId_ = 0;
  std::optional<QCursor> toolCursor_;
  std::unique_ptr<velto::platform::IdTimers> timers_;
  WheelAccumulator wheel_;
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
