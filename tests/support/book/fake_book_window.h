#pragma once

#include <QImage>
#include <QPainter>
#include <QPoint>
#include <QSize>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <vector>

#include "book/core/notify/book_window.h"

// A page window for tests: it records every notification, answers the scroll queries from a position the test
// sets, and paints into an image of its client size. Workers may send and post while the test thread reads, so the
// records are guarded; posted notifications wait in a queue until the test delivers them, as a GUI thread would.
class FakeBookWindow : public BookWindow {
 public:
  struct Call {
    BookNotification code;
    NotifyArg arg;
    bool posted;
  };

  explicit FakeBookWindow(QSize client = {800, 600}) : client_(client) {}

  std::int64_t send(BookNotification code, const NotifyArg& arg) override;
  bool post(BookNotification code, NotifyArg arg) override;
  void invalidate() override;
  void invalidateRect(const QRect& rect) override;
  bool postFrameCommand(int command) override;
  QSize clientSize() const override { return client_; }
  QPoint scrollPosition() const override;
  // Timers run only after enableTimers(true); the test then ticks them by hand.
  bool startTimer(int id, int milliseconds) override;
  void stopTimer(int id) override;
  void enableTimers(bool enable) { timersEnabled_ = enable; }
  bool isTimerActive(int id) const;
  int timerInterval(int id) const;

  void setClientSize(QSize size) { client_ = size; }
  void setScrollPosition(QPoint position);
  // Answers sent codes other than the scroll queries; 0 without one.
  void setSendHandler(std::function<std::int64_t(BookNotification, const NotifyArg&)> handler);
  // Refuses every post from now on, as a window that is being destroyed does.
  void refusePosts(bool refuse) { refusePosts_ = refuse; }

  // The posted notifications not yet delivered are handed to the handler in order (moved to the sent list too);
  // answers how many. A GuiStep in an argument runs first and drops its notification when it answers false.
  int deliverPosted(const std::function<void(const Call&)>& handler = {});

  // Everything received so far, sent and posted, in order.
  std::vector<Call> calls() const;
  // The codes alone, in order.
  std::vector<BookNotification> codes() const;
  int count(BookNotification code) const;
  int invalidations() const;
  // The parts invalidated on their own, and the frame commands posted, in order.
  std::vector<QRect> invalidatedRects() const;
  std::vector<int> frameCommands() const;
  void clear();

  // A fresh image of the client size filled with fill, which painter draws on; what a paint of the window shows.
  QImage paint(const std::function<void(QPainter&, const QRect& client)>& painter, QColor fill = QColor(255, 0, 255));

 private:
  mutable std::mutex mutex_;
  QSize client_;
  QPoint scroll_;
  std::vector<Call> calls_;
  std::deque<Call> posted_;
  int invalidations_ = 0;
  std::vector<QRect> invalidatedRects_;
  std::vector<int> frameCommands_;
  bool timersEnabled_ = false;
  std::map<int, int> timers_;
  bool refusePosts_ = false;
  std::function<std::int64_t(BookNotification, const NotifyArg&)> sendHandler_;
};
