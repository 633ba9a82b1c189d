#pragma once

#include <QEvent>
#include <cstdint>
#include <string_view>

class QObject;

namespace velto::toolkit {

// A registered toolkit message on its way to a window: the message's own event type and its two numbers.
class ToolkitMessage : public QEvent {
 public:
  ToolkitMessage(std::string_view name, std::int64_t wParam, std::int64_t lParam);

  std::int64_t wParam() const { return wParam_; }
  std::int64_t lParam() const { return lParam_; }
  // The answer a receiver gives; 0 unless it sets one.
  std::int64_t result() const { return result_; }
  void setResult(std::int64_t result) { result_ = result; }

  // Whether an event is the named message.
  static bool Is(const QEvent* event, std::string_view name);
  // Sends the message to the receiver at once and gives the receiver's answer; 0 without a receiver.
  static std::int64_t Send(QObject* receiver, std::string_view name, std::int64_t wParam, std::int64_t lParam);

 private:
  std::int64_t wParam_;
  std::int64_t lParam_;
  std::int64_t result_ = 0;
};

}  // namespace velto::toolkit
