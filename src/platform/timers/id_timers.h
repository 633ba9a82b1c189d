#pragma once

#include <QBasicTimer>
#include <QObject>
#include <functional>
#include <map>

namespace velto::platform {

// Timers that a window names by its own ids: starting an id that runs restarts it with the new interval, and every
// tick calls the handler with the id. Nothing ticks unless started, so an idle window wakes nobody. GUI thread only.
class IdTimers : public QObject {
 public:
  using Handler = std::function<void(int id)>;

  explicit IdTimers(Handler handler, QObject* parent = nullptr) : QObject(parent), handler_(std::move(handler)) {}

  void start(int id, int milliseconds);
  void stop(int id);
  bool isActive(int id) const;
  void stopAll();

 protected:
  void timerEvent(QTimerEvent* event) override;

 private:
  std::map<int, QBasicTimer> timers_;
  Handler handler_;
};

}  // namespace velto::platform
