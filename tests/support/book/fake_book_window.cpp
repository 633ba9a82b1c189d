/*
 * Stands in for a page window by recording what the book sends and by holding posts in a queue. A
 * sent notification is logged and answered at once; a posted one enters the same log only when
 * deliverPosted hands it over. One mutex guards the records, and it is released before any handler
 * or step runs, because such code may call back into the window.
 */
#include "support/book/fake_book_window.h"

#include <algorithm>
#include <utility>

std::int64_t FakeBookWindow::send(BookNotification code, const NotifyArg& arg) {
  std::function<std::int64_t(BookNotification, const NotifyArg&)> handler;
  QPoint scroll;
  {
    // The handler and the scroll position are copied under the lock and used after it. The mutex
    // is not recursive, so a handler that sends or posts would deadlock if it were still held.
    std::lock_guard lock(mutex_);
    calls_.push_back({code, arg, false});
    handler = sendHandler_;
    scroll = scroll_;
  }
  // Scroll queries are logged like other codes but never reach the send handler.
  if (code == BookNotification::kQueryScrollX) return scroll.x();
  if (code == BookNotification::kQueryScrollY) return scroll.y();
  return handler ? handler(code, arg) : 0;
}

bool FakeBookWindow::post(BookNotification code, NotifyArg arg) {
  std::lock_guard lock(mutex_);
  // A refused post leaves no trace in the queue or the log.
  if (refusePosts_) return false;
  posted_.push_back({code, std::move(arg), true});
  return true;
}

void FakeBookWindow::invalidate() {
  std::lock_guard lock(mutex_);
  ++invalidations_;
}

void FakeBookWindow::invalidateRect(const QRect& rect) {
  std::lock_guard lock(mutex_);
  invalidatedRects_.push_back(rect);
}

bool FakeBookWindow::postFrameCommand(int command) {
  std::lock_guard lock(mutex_);
  frameCommands_.push_back(command);
  return true;
}

std::vector<QRect> FakeBookWindow::invalidatedRects() const {
  std::lock_guard lock(mutex_);
  return invalidatedRects_;
}

std::vector<int> FakeBookWindow::frameCommands() const {
  std::lock_guard lock(mutex_);
  return frameCommands_;
}

QPoint FakeBookWindow::scrollPosition() const {
  std::lock_guard lock(mutex_);
  return scroll_;
}

void FakeBookWindow::setScrollPosition(QPoint position) {
  std::lock_guard lock(mutex_);
  scroll_ = position;
}

void FakeBookWindow::setSendHandler(std::function<std::int64_t(BookNotification, const NotifyArg&)> handler) {
  std::lock_guard lock(mutex_);
  sendHandler_ = std::move(handler);
}

int FakeBookWindow::deliverPosted(const std::function<void(const Call&)>& handler) {
  std::deque<Call> batch;
  {
    std::lock_guard lock(mutex_);
    // Taking the whole queue at once means that a notification posted by a handler waits for the
    // next delivery, so the loop ends even if each handler posts again.
    batch.swap(posted_);
  }
  int delivered = 0;
  // A step that answers false keeps its notification out of the count, the handler and the log. An
  // argument without a step, or with an empty run, is delivered normally.
  for (const Call& call : batch) {
    // As a page window does: the book's step runs first and may withdraw the notification.
    if (const GuiStep* step = call.arg.object<GuiStep>(); step && step->run && !step->run()) continue;
    ++delivered;
    if (handler) handler(call);
    std::lock_guard lock(mutex_);
    // Logged after the handler returns, so whatever the handler sends stands before this call in
    // calls().
    calls_.push_back(call);
  }
  return delivered;
}

std::vector<FakeBookWindow::Call> FakeBookWindow::calls() const {
  std::lock_guard lock(mutex_);
  return calls_;
}

std::vector<BookNotification> FakeBookWindow::codes() const {
  std::lock_guard lock(mutex_);
  std::vector<BookNotification> out;
  for (const Call& call : calls_) out.push_back(call.code);
  return out;
}

int FakeBookWindow::count(BookNotification code) const {
  std::lock_guard lock(mutex_);
  // A posted code is counted only once it has been delivered.
  return static_cast<int>(std::count_if(calls_.begin(), calls_.end(), [&](const Call& c) { return c.code == code; }));
}

int FakeBookWindow::invalidations() const {
  std::lock_guard lock(mutex_);
  return invalidations_;
}

// Drops undelivered posts along with the records, but leaves the scroll position, send handler,
// timers and refusal setting as they were.
void FakeBookWindow::clear() {
  std::lock_guard lock(mutex_);
  calls_.clear();
  posted_.clear();
  invalidations_ = 0;
  invalidatedRects_.clear();
  frameCommands_.clear();
}

// Pixels that the painter leaves alone keep the fill colour, which lets a test find unpainted
// areas.
QImage FakeBookWindow::paint(const std::function<void(QPainter&, const QRect& client)>& painter, QColor fill) {
  QImage image(clientSize(), QImage::Format_RGB32);
  image.fill(fill);
  QPainter p(&image);
  painter(p, QRect(QPoint(0, 0), image.size()));
  p.end();
  return image;
}

bool FakeBookWindow::startTimer(int id, int milliseconds) {
  std::lock_guard lock(mutex_);
  if (!timersEnabled_) return false;
  // Starting a running id again replaces its interval. Nothing fires by itself; the map only
  // records what was asked for.
  timers_[id] = milliseconds;
  return true;
}

void FakeBookWindow::stopTimer(int id) {
  std::lock_guard lock(mutex_);
  timers_.erase(id);
}

bool FakeBookWindow::isTimerActive(int id) const {
  std::lock_guard lock(mutex_);
  return timers_.contains(id);
}

int FakeBookWindow::timerInterval(int id) const {
  std::lock_guard lock(mutex_);
  const auto it = timers_.find(id);
  // -1 marks a timer that is not running.
  return it == timers_.end() ? -1 : it->second;
}
