#include "app/view/page_window/page_window_base.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QThread>
#include <QToolTip>
#include <algorithm>
#include <cmath>

#include "app/media/interactive/stickers/sticker_manager.h"
#include "app/view/page_window/view_modes.h"
#include "book/core/facade/pdf_book.h"
#include "book/layout/drawing/book_page_drawing.h"
#include "book/layout/geometry/book_layout.h"
#include "book/layout/pageturn/book_cursors.h"
#include "book/layout/pageturn/book_page_turn.h"
#include "platform/command/command_event.h"
#include "platform/timers/id_timers.h"

namespace {

QEvent::Type notifyEventType() {
  static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
  return type;
}

QEvent::Type invalidateEventType() {
  static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
  return type;
}

// Book timers share the window's timer table under negative ids, apart from the layers' ids.
int bookTimerKey(int id) { return -id; }
// The window's own panning timer, below every book timer.
constexpr int kPanTimerKey = -1000000;
constexpr int kPanIntervalMs = 20;
// The pointer may stray this far from the origin before the page moves; beyond it, every four pixels add one pixel
// per step.
constexpr int kPanDeadZone = 10;
constexpr int kPanSlowdown = 4;

// A rectangle of the window's device pixels in the toolkit's logical pixels, and back.
QRectF logicalOf(const QRect& device, qreal ratio) {
  return QRectF(device.x() / ratio, device.y() / ratio, device.width() / ratio, device.height() / ratio);
}

QRect deviceOf(const QRect& logical, qreal ratio) {
  return QRectF(logical.x() * ratio, logical.y() * ratio, logical.width() * ratio, logical.height() * ratio)
      .toAlignedRect();
}

}  // namespace

// A notification posted to the window, carried through the event queue with its owned argument.
class PageWindowBase::NotifyEvent : public QEvent {
 public:
  NotifyEvent(BookNotification code, NotifyArg arg) : QEvent(notifyEventType()), code(code), arg(std::move(arg)) {}
  BookNotification code;
  NotifyArg arg;
};

// A repaint asked for from any thread; an empty rectangle repaints everything.
class PageWindowBase::InvalidateEvent : public QEvent {
 public:
  explicit InvalidateEvent(QRect rect) : QEvent(invalidateEventType()), rect(rect) {}
  QRect rect;
};

PageWindowBase::PageWindowBase(QWidget* parent) : QAbstractScrollArea(parent) {
  setFrameShape(QFrame::NoFrame);
  setFocusPolicy(Qt::StrongFocus);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  viewport()->setMouseTracking(true);
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  viewport()->setAttribute(Qt::WA_NoSystemBackground);
  timers_ = std::make_unique<velto::platform::IdTimers>([this](int id) { onTimerTick(id); }, this);
  stickers_ = std::make_unique<CStickerAnimationManager>(this, nullptr);
  updateCachedGeometry();
}

PageWindowBase::~PageWindowBase() {
  // The sticker players stop their timers as they go, so they go before the timers.
  stickers_.reset();
  timers_->stopAll();
  // The book must not call into a window that is going away.
  if (showsBook()) book_->GetView()->SetWindow(nullptr);
  QCoreApplication::removePostedEvents(this);
}

//----- BookWindow

std::int64_t PageWindowBase::send(BookNotification code, const NotifyArg& arg) {
  if (QThread::currentThread() == thread()) return handleBookNotify(code, arg);
  // A worker waits for the answer while the GUI thread handles the code in its turn.
  std::int64_t answer = 0;
  QMetaObject::invokeMethod(
      this, [this, code, &arg] { return handleBookNotify(code, arg); }, Qt::BlockingQueuedConnection, &answer);
  return answer;
}

bool PageWindowBase::post(BookNotification code, NotifyArg arg) {
  QCoreApplication::postEvent(this, new NotifyEvent(code, std::move(arg)));
  return true;
}

void PageWindowBase::invalidate() {
  // Workers finish many images at once; one queued repaint serves them all.
  if (!invalidatePending_.exchange(true)) QCoreApplication::postEvent(this, new InvalidateEvent(QRect()));
}

void PageWindowBase::invalidateRect(const QRect& rect) {
  if (rect.isEmpty()) return;
  QCoreApplication::postEvent(this, new InvalidateEvent(rect));
}

QSize PageWindowBase::clientSize() const { return {clientWidth_.load(), clientHeight_.load()}; }

QPoint PageWindowBase::scrollPosition() const { return {scrollX_.load(), scrollY_.load()}; }

bool PageWindowBase::showsVerticalScrollBar() const { return verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn; }

bool PageWindowBase::showsHorizontalScrollBar() const { return horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOn; }

QSize PageWindowBase::scrollBarExtent() const {
  const int extent = static_cast<int>(std::lround(style()->pixelMetric(QStyle::PM_ScrollBarExtent) * pixelRatio()));
  return {extent, extent};
}

bool PageWindowBase::startTimer(int id, int milliseconds) {
  timers_->start(bookTimerKey(id), std::max(1, milliseconds));
  return true;
}

void PageWindowBase::stopTimer(int id) { timers_->stop(bookTimerKey(id)); }

//----- PageWindow

QWidget* PageWindowBase::widget() { return viewport(); }

qreal PageWindowBase::pixelRatio() const { return viewport()->devicePixelRatio(); }

QPoint PageWindowBase::clientToGlobal(QPoint client) const {
  return viewport()->mapToGlobal((QPointF(client) / pixelRatio()).toPoint());
}

QPoint PageWindowBase::globalToClient(QPoint global) const {
  return (QPointF(viewport()->mapFromGlobal(global)) * pixelRatio()).toPoint();
}

void PageWindowBase::captureMouse() {
  viewport()->grabMouse();
  captured_ = true;
}

void PageWindowBase::releaseMouseCapture() {
  if (!captured_) return;
  viewport()->releaseMouse();
  captured_ = false;
}

void PageWindowBase::giveFocus() { setFocus(Qt::OtherFocusReason); }

void PageWindowBase::showCursor(const QCursor& cursor) { viewport()->setCursor(cursor); }

void PageWindowBase::startWindowTimer(int id, int milliseconds) { timers_->start(id, std::max(1, milliseconds)); }

void PageWindowBase::stopWindowTimer(int id) { timers_->stop(id); }

bool PageWindowBase::isWindowTimerActive(int id) const { return timers_->isActive(id); }

void PageWindowBase::showToolTip(QPoint client, const QString& text) {
  if (text.isEmpty()) {
    QToolTip::hideText();
    return;
  }
  QToolTip::showText(clientToGlobal(client), text, viewport());
}

void PageWindowBase::postCommand(int command) { velto::platform::deliverCommand(this, command, false); }

bool PageWindowBase::sendCommand(int command) { return velto::platform::deliverCommand(this, command, true); }

std::int64_t PageWindowBase::sendNotify(BookNotification code, const NotifyArg& arg) {
  return handleBookNotify(code, arg);
}

void PageWindowBase::postNotify(BookNotification code, NotifyArg arg) { post(code, std::move(arg)); }

//----- Layers and the tool

void PageWindowBase::appendLayer(std::unique_ptr<CLayerBase> layer) {
  if (layer) layers_.push_back(std::move(layer));
}

CLayerBase* PageWindowBase::findLayer(const QString& name) const {
  for (const auto& layer : layers_)
    if (layer->name().compare(name, Qt::CaseInsensitive) == 0) return layer.get();
  return nullptr;
}

int PageWindowBase::SetTool(std::unique_ptr<CToolBase> tool, int id, std::optional<QCursor> cursor) {
  if (id == 0 && tool) id = tool->commandId();
  if (!cursor && tool) cursor = tool->cursor();
  if (id == toolId_) return toolId_;
  if (tool_) tool_->Deactivate();
  tool_ = std::move(tool);
  toolId_ = id;
  toolCursor_ = cursor;
  if (toolCursor_) showCursor(*toolCursor_);
  if (tool_) tool_->Activate();
  // Only the window that shows the book speaks for its tool: one being made or going away leaves it alone.
  if (showsBook()) book_->GetView()->SetCurrentTool(id);
  return toolId_;
}

bool PageWindowBase::showsBook() const { return book_ && book_->GetView() && book_->GetView()->GetWindow() == this; }

void PageWindowBase::takeBookView() {
  if (!book_ || !book_->GetView()) return;
  book_->GetView()->SetWindow(this);
  // The layers ask the book which tool is current; it is this window's from now on.
  book_->GetView()->SetCurrentTool(toolId_);
}

bool PageWindowBase::offerToolThenLayers(bool (CToolBase::*toolCall)(const ViewMouse&),
                                         bool (CLayerBase::*layerCall)(const ViewMouse&), const ViewMouse& mouse) {
  if (tool_ && (tool_.get()->*toolCall)(mouse)) return true;
  return offerLayers(layerCall, mouse);
}

bool PageWindowBase::offerLayers(bool (CLayerBase::*layerCall)(const ViewMouse&), const ViewMouse& mouse) {
  for (std::size_t i = 0; i < layers_.size(); ++i)
    if ((layers_[i].get()->*layerCall)(mouse)) return true;
  return false;
}

void PageWindowBase::showLayers(bool show) {
  for (const auto& layer : layers_) layer->Show(show);
}

void PageWindowBase::deleteLayers() { layers_.clear(); }

void PageWindowBase::drawBookPages(QPainter& painter, const QRect& clip) {
  if (!book_) return;
  CPDFBook& b = *book_;
  const QPoint scroll = scrollPosition();
  b.Layout().SetVisibleArea(QRect(scroll, clientSize()));
  if (CPDFBookView* view = b.GetView()) view->SetCachedScroll(scroll.x(), scroll.y());
  if (IsScrollMode(b.GetViewMode())) {
    b.PageDrawing().Draw(painter, clip);
  } else {
    // The page modes draw in layout coordinates.
    painter.save();
    painter.translate(-scroll);
    b.PageDrawing().Draw(painter, clip.translated(scroll));
    painter.restore();
  }
  if (CPDFBookView* view = b.GetView()) view->SetCachedScroll(CPDFBookView::kNotCached, CPDFBookView::kNotCached);
}

//----- Scrolling

void PageWindowBase::ScrollTo(int x, int y) {
  ++settingScroll_;
  horizontalScrollBar()->setValue(std::clamp(x, 0, horizontalScrollBar()->maximum()));
  verticalScrollBar()->setValue(std::clamp(y, 0, verticalScrollBar()->maximum()));
  --settingScroll_;
  updateCachedGeometry();
  viewport()->update();
}

bool PageWindowBase::OnScrollBy(int dx, int dy, bool doScroll) {
  QScrollBar* h = horizontalScrollBar();
  QScrollBar* v = verticalScrollBar();
  // A direction without a scroll range does not move.
  if (h->maximum() <= 0) dx = 0;
  if (v->maximum() <= 0) dy = 0;
  const int oldX = h->value(), oldY = v->value();
  const int newX = std::clamp(oldX + dx, 0, h->maximum());
  const int newY = std::clamp(oldY + dy, 0, v->maximum());
  if (newX == oldX && newY == oldY) return false;
  for (const auto& layer : layers_) layer->OnScrollBy(newX - oldX, newY - oldY, doScroll);
  if (tool_) tool_->OnScrollBy(newX - oldX, newY - oldY, doScroll);
  if (doScroll) ScrollTo(newX, newY);
  return true;
}

void PageWindowBase::SetScrollSizes(QSize total, QSize line) {
  total_ = total;
  line_ = line;
  ++settingScroll_;
  showScrollBarsFor(total);
  updateCachedGeometry();
  const QSize page = clientSize();
  QScrollBar* h = horizontalScrollBar();
  QScrollBar* v = verticalScrollBar();
  h->setRange(0, std::max(0, total.width() - page.width()));
  h->setPageStep(std::max(1, page.width()));
  h->setSingleStep(std::max(1, line.width()));
  v->setRange(0, std::max(0, total.height() - page.height()));
  v->setPageStep(std::max(1, page.height()));
  v->setSingleStep(std::max(1, line.height()));
  --settingScroll_;
  updateCachedGeometry();
}

bool PageWindowBase::scrollsHorizontally() const { return horizontalScrollBar()->maximum() > 0; }

bool PageWindowBase::scrollsVertically() const { return verticalScrollBar()->maximum() > 0; }

void PageWindowBase::showScrollBarsFor(QSize total) {
  // A bar is shown where the layout is larger than the area left beside the other bar. The area decides this on a
  // queued signal of its own; decided here, the client size is right at once for the fits and the scrolling.
  const qreal ratio = pixelRatio();
  const QSize area = (QSizeF(contentsRect().size()) * ratio).toSize();
  const int extent = scrollBarExtent().width();
  bool vertical = scrollBarsShown_ && total.height() > area.height();
  const bool horizontal = scrollBarsShown_ && total.width() > area.width() - (vertical ? extent : 0);
  if (horizontal && !vertical) vertical = total.height() > area.height() - extent;
  const auto policy = [](bool on) { return on ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff; };
  if (horizontalScrollBarPolicy() != policy(horizontal)) setHorizontalScrollBarPolicy(policy(horizontal));
  if (verticalScrollBarPolicy() != policy(vertical)) setVerticalScrollBarPolicy(policy(vertical));
}

void PageWindowBase::scrollContentsBy(int dx, int dy) {
  updateCachedGeometry();
  if (settingScroll_ == 0) {
    // The user moved a scroll bar: the layers learn of it as of any scroll.
    for (const auto& layer : layers_) layer->OnScrollBy(-dx, -dy, true);
    if (tool_) tool_->OnScrollBy(-dx, -dy, true);
    scrolledByBar();
  }
  viewport()->update();
}

void PageWindowBase::updateCachedGeometry() {
  scrollX_ = horizontalScrollBar()->value();
  scrollY_ = verticalScrollBar()->value();
  const QSize device = (QSizeF(viewport()->size()) * pixelRatio()).toSize();
  clientWidth_ = device.width();
  clientHeight_ = device.height();
}

//----- Toolkit events

bool PageWindowBase::event(QEvent* event) {
  if (event->type() == notifyEventType()) {
    deliverPosted(*static_cast<NotifyEvent*>(event));
    return true;
  }
  if (event->type() == invalidateEventType()) {
    const QRect rect = static_cast<InvalidateEvent*>(event)->rect;
    // What the book asks to repaint is painted, also where a presented picture lies.
    presented_ = QRegion();
    if (rect.isEmpty()) {
      invalidatePending_ = false;
      viewport()->update();
    } else {
      viewport()->update(logicalOf(rect, pixelRatio()).toAlignedRect());
    }
    return true;
  }
  if (event->type() == QEvent::ShortcutOverride) {
    auto* key = static_cast<QKeyEvent*>(event);
    overrideKey_ = key->key();
    QWidget* const focusBefore = QApplication::focusWidget();
    overrideTaken_ = preTranslateKey(*key);
    if (overrideTaken_) {
      // The press follows to whichever widget has the focus by then: an editor that the key itself opened must not
      // act on it again, as a Tab that reaches a text field would otherwise move on past it.
      if (QWidget* const focusNow = QApplication::focusWidget();
          focusNow && focusNow != focusBefore && focusNow != this)
        swallowPressIn(*focusNow, overrideKey_);
      event->accept();
      return true;
    }
  }
  // A key that a layer took must not move the focus on either: Tab goes to the layers, not to the next widget.
  if (event->type() == QEvent::KeyPress && overrideTaken_ && static_cast<QKeyEvent*>(event)->key() == overrideKey_) {
    keyPressEvent(static_cast<QKeyEvent*>(event));
    return true;
  }
  return QAbstractScrollArea::event(event);
}

std::int64_t PageWindowBase::deliverPosted(NotifyEvent& event) {
  // Work handed over by a worker runs first; a cancelled one drops its notification.
  if (const GuiStep* step = event.arg.object<GuiStep>()) {
    if (step->run && !step->run()) return 0;
  }
  return handleBookNotify(event.code, event.arg);
}

bool PageWindowBase::viewportEvent(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(event);
    ToolTipInfo info;
    const QPoint point = (QPointF(help->pos()) * pixelRatio()).toPoint();
    if (toolHitTest(point, info) > 0 && !info.text.isEmpty()) {
      QToolTip::showText(help->globalPos(), info.text, viewport(), logicalOf(info.rect, pixelRatio()).toAlignedRect());
    } else {
      QToolTip::hideText();
      event->ignore();
    }
    return true;
  }
  return QAbstractScrollArea::viewportEvent(event);
}

void PageWindowBase::paintEvent(QPaintEvent* event) {
  const QSize device = clientSize();
  if (device.isEmpty()) return;
  if (backBuffer_.size() != device) {
    backBuffer_ = QImage(device, QImage::Format_RGB32);
    backBuffer_.fill(Qt::black);
  }
  const qreal ratio = pixelRatio();
  const QRect clip = deviceOf(event->rect(), ratio).intersected(QRect(QPoint(0, 0), device));
  backBuffer_.setDevicePixelRatio(1);
  QRegion asked;
  for (const QRect& r : event->region()) asked += deviceOf(r, ratio).intersected(QRect(QPoint(0, 0), device));
  // Only what presentAreas put into the buffer: it is shown as it is.
  const bool presentedOnly = !presented_.isEmpty() && (asked - presented_).isEmpty();
  presented_ -= asked;
  if (!presentedOnly) {
    QPainter painter(&backBuffer_);
    painter.setClipRect(clip);
    ++clientPaints_;
    paintClient(painter, clip);
  }
  // One image pixel per device pixel: the pages stay sharp at any scale of the screen.
  backBuffer_.setDevicePixelRatio(ratio);
  QPainter window(viewport());
  window.drawImage(logicalOf(clip, ratio), backBuffer_, QRectF(clip));
}

void PageWindowBase::presentAreas(const QImage& picture, const std::vector<QRect>& areas) {
  const QSize device = clientSize();
  if (picture.size() != device || backBuffer_.size() != device) return;
  const qreal ratio = pixelRatio();
  backBuffer_.setDevicePixelRatio(1);
  {
    QPainter painter(&backBuffer_);
    for (const QRect& area : areas) {
      const QRect r = area.intersected(QRect(QPoint(0, 0), device));
      if (r.isEmpty()) continue;
      painter.drawImage(r, picture, r);
      presented_ += r;
      viewport()->update(logicalOf(r, ratio).toAlignedRect());
    }
  }
  backBuffer_.setDevicePixelRatio(ratio);
}

void PageWindowBase::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  updateCachedGeometry();
  // Compared with the size last reported, not the cached one: a scroll bar that comes or goes may have refreshed
  // the cache before this event arrives.
  if (clientSize() == reportedClient_) return;
  reportedClient_ = clientSize();
  clientResized();
}

ViewMouse PageWindowBase::mouseOf(const QMouseEvent& event) const {
  return {(event.position() * pixelRatio()).toPoint(), event.modifiers(), event.buttons()};
}

ViewKey PageWindowBase::keyOf(const QKeyEvent& event) const {
  return {event.key(), event.modifiers(), std::max(1, event.count()), event.isAutoRepeat(), event.text()};
}

void PageWindowBase::mousePressEvent(QMouseEvent* event) {
  event->accept();
  if (panning_) {
    // Any click ends the panning and is spent doing so, its release too.
    stopPanning();
    swallowRelease_ = event->button();
    return;
  }
  if (event->button() == Qt::MiddleButton) {
    if (showsHorizontalScrollBar() || showsVerticalScrollBar()) startPanning(mouseOf(*event).point);
    return;
  }
  if (event->button() == Qt::LeftButton) {
    onLButtonDown(mouseOf(*event));
  } else if (event->button() == Qt::RightButton) {
    onRButtonDown(mouseOf(*event));
  }
  applyCursor();
  event->accept();
}

void PageWindowBase::mouseReleaseEvent(QMouseEvent* event) {
  if (swallowRelease_ == event->button()) {
    swallowRelease_ = Qt::NoButton;
    event->accept();
    return;
  }
  if (event->button() == Qt::MiddleButton) {
    // A press that dragged pans while held; a click pans until the next click.
    if (panning_ && pannedByDrag_) stopPanning();
    event->accept();
    return;
  }
  if (event->button() == Qt::LeftButton) onLButtonUp(mouseOf(*event));
  applyCursor();
  event->accept();
}

void PageWindowBase::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) onLButtonDblClk(mouseOf(*event));
  event->accept();
}

void PageWindowBase::mouseMoveEvent(QMouseEvent* event) {
  if (panning_) {
    panPointer_ = mouseOf(*event).point;
    const QPoint d = panPointer_ - panOrigin_;
    if ((event->buttons() & Qt::MiddleButton) && (std::abs(d.x()) > kPanDeadZone || std::abs(d.y()) > kPanDeadZone))
      pannedByDrag_ = true;
    event->accept();
    return;
  }
  onMouseMove(mouseOf(*event));
  applyCursor();
  event->accept();
}

int PageWindowBase::wheelUnit(Qt::KeyboardModifiers modifiers) const {
  if (modifiers.testFlag(Qt::ControlModifier)) return kWheelNotch;
  // One unit scrolls one line; a notch may leave a remainder, which waits for the next delta.
  return std::max(1, kWheelNotch / std::max(1, QApplication::wheelScrollLines()));
}

void PageWindowBase::wheelEvent(QWheelEvent* event) {
  event->accept();
  const int delta = event->angleDelta().y();
  if (delta == 0) return;
  const int whole = wheel_.take(delta, wheelUnit(event->modifiers()));
  if (whole == 0) return;
  const ViewMouse mouse{(event->position() * pixelRatio()).toPoint(), event->modifiers(), event->buttons()};
  onWheel(whole, mouse);
}

void PageWindowBase::swallowPressIn(QWidget& target, int key) {
  if (swallowTarget_) swallowTarget_->removeEventFilter(this);
  swallowTarget_ = &target;
  swallowKey_ = key;
  target.installEventFilter(this);
}

bool PageWindowBase::eventFilter(QObject* watched, QEvent* event) {
  if (watched == swallowTarget_ && (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride)) {
    // Only the press that the filter already took is swallowed; any other key ends the watch.
    const bool taken = event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == swallowKey_;
    swallowTarget_->removeEventFilter(this);
    swallowTarget_ = nullptr;
    if (taken) {
      overrideKey_ = 0;
      overrideTaken_ = false;
      return true;
    }
  }
  return QAbstractScrollArea::eventFilter(watched, event);
}

bool PageWindowBase::preTranslateKey(QKeyEvent& event) {
  if (tool_ && tool_->PreTranslateMessage(event)) return true;
  for (std::size_t i = 0; i < layers_.size(); ++i)
    if (layers_[i]->PreTranslateMessage(event)) return true;
  return false;
}

void PageWindowBase::startPanning(QPoint origin) {
  panning_ = true;
  pannedByDrag_ = false;
  panOrigin_ = panPointer_ = origin;
  viewport()->setCursor(Qt::SizeAllCursor);
  timers_->start(kPanTimerKey, kPanIntervalMs);
}

void PageWindowBase::stopPanning() {
  if (!panning_) return;
  panning_ = false;
  timers_->stop(kPanTimerKey);
  if (toolCursor_) viewport()->setCursor(*toolCursor_);
  applyCursor();
}

void PageWindowBase::panStep() {
  auto speed = [](int distance) {
    const int beyond = std::abs(distance) - kPanDeadZone;
    if (beyond <= 0) return 0;
    return (distance < 0 ? -1 : 1) * std::max(1, beyond / kPanSlowdown);
  };
  const QPoint d = panPointer_ - panOrigin_;
  OnScrollBy(speed(d.x()), speed(d.y()), true);
}

void PageWindowBase::keyPressEvent(QKeyEvent* event) {
  if (panning_) {
    stopPanning();
    event->accept();
    return;
  }
  const bool filtered = overrideKey_ == event->key();
  const bool taken = filtered && overrideTaken_;
  overrideKey_ = 0;
  overrideTaken_ = false;
  if (taken || (!filtered && preTranslateKey(*event))) {
    event->accept();
    return;
  }
  onKeyDown(keyOf(*event));
  event->accept();
}

void PageWindowBase::keyReleaseEvent(QKeyEvent* event) {
  event->accept();
  if (preTranslateKey(*event)) return;
  onKeyUp(keyOf(*event));
}

void PageWindowBase::onKeyDown(const ViewKey& key) { offerKey(key); }

bool PageWindowBase::offerKey(const ViewKey& key) {
  if (tool_ && tool_->OnKeyDown(key)) return true;
  for (std::size_t i = 0; i < layers_.size(); ++i)
    if (layers_[i]->OnKeyDown(key)) return true;
  return false;
}

void PageWindowBase::onKeyUp(const ViewKey& key) {
  for (std::size_t i = 0; i < layers_.size(); ++i)
    if (layers_[i]->OnKeyUp(key)) return;
  if (tool_) tool_->OnKeyUp(key);
}

int PageWindowBase::toolHitTest(QPoint point, ToolTipInfo& info) {
  if (!bookIsOpen()) return -1;
  for (std::size_t i = 0; i < layers_.size(); ++i) {
    const int hit = layers_[i]->OnToolHitTest(point, info);
    if (hit > 0) return hit;
  }
  return -1;
}

void PageWindowBase::onTimerTick(int id) {
  if (id == kPanTimerKey) {
    panStep();
    return;
  }
  if (id < 0) {
    if (-id == book_timer::kPageTurn && book_) book_->PageTurn().OnTimer();
    return;
  }
  for (std::size_t i = 0; i < layers_.size(); ++i)
    if (layers_[i]->OnTimer(id)) return;
  if (id == kSlideShowTimer) {
    slideShowTick();
    return;
  }
  onWindowTimer(id);
}

bool PageWindowBase::bookIsOpen() const { return book_ && book_->IsOpen(); }

bool PageWindowBase::outsideArticleBead(QPoint point) const {
  if (!book_ || book_->GetViewMode() != 0 || !book_->GetArticleBead()) return false;
  return !book_->Layout().BeadWindowRect().contains(point + scrollPosition());
}

void PageWindowBase::onLButtonUp(const ViewMouse& mouse) {
  if (!bookIsOpen()) return;
  if (offerToolThenLayers(&CToolBase::OnLButtonUp, &CLayerBase::OnLButtonUp, mouse)) return;
  const QPoint layout = mouse.point + scrollPosition();
  book_->PageTurn().OnLButtonUp(layout.x(), layout.y());
}

void PageWindowBase::onLButtonDblClk(const ViewMouse& mouse) {
  if (!book_ || outsideArticleBead(mouse.point)) return;
  offerToolThenLayers(&CToolBase::OnLButtonDblClk, &CLayerBase::OnLButtonDblClk, mouse);
}

void PageWindowBase::contextMenuEvent(QContextMenuEvent* event) {
  if (event->reason() == QContextMenuEvent::Mouse) return;
  const ViewMouse mouse{(QPointF(event->pos()) * pixelRatio()).toPoint(), event->modifiers(), Qt::NoButton};
  onRButtonDown(mouse);
}

std::optional<QCursor> PageWindowBase::toolOrPageTurnCursor(bool handDragging) const {
  if (handDragging) return QCursor(Qt::ClosedHandCursor);
  if (tool_ && tool_->cursor()) return tool_->cursor();
  if (!tool_ && book_) {
    const BookCursor turn = book_->PageTurn().Cursor();
    if (turn == BookCursor::kSystemHand) return QCursor(Qt::PointingHandCursor);
    if (turn == BookCursor::kSystemArrow) return QCursor(Qt::ArrowCursor);
    if (turn != BookCursor::kNone) {
      QPoint hotSpot;
      const QImage& image = BookCursorImage(turn, &hotSpot);
      if (!image.isNull()) return QCursor(QPixmap::fromImage(image), hotSpot.x(), hotSpot.y());
    }
  }
  return toolCursor_;
}

void PageWindowBase::applyCursor() {
  if (panning_) return;
  if (std::optional<QCursor> cursor = chooseCursor()) viewport()->setCursor(*cursor);
}
