#include "engine/core/base/error.h"

#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

namespace {

// The callback is replaced under the mutex and called outside it, through a counted copy, so a report running on a
// worker finishes safely while another thread installs a new callback, and the installer waits for it.
struct CallbackSlot {
  std::mutex mutex;
  std::shared_ptr<const ErrorCallback> callback;
  std::atomic<bool> installed{false};
};

CallbackSlot& slot() {
  static CallbackSlot instance;
  return instance;
}

}  // namespace

std::string_view errorCategoryName(ErrorCategory category) {
  static constexpr std::array<std::string_view, 8> kNames = {
      "Syntax Warning", "Syntax Error",     "Config Error",          "Command Line Error",
      "I/O Error",      "Permission Error", "Unimplemented Feature", "Internal Error",
  };
  const auto index = static_cast<std::size_t>(category);
  return index < kNames.size() ? kNames[index] : std::string_view("Error");
}

ErrorCallback setErrorCallback(ErrorCallback callback) {
  CallbackSlot& s = slot();
  std::shared_ptr<const ErrorCallback> next;
  if (callback) next = std::make_shared<const ErrorCallback>(std::move(callback));
  std::shared_ptr<const ErrorCallback> old;
  {
    std::lock_guard lock(s.mutex);
    s.installed.store(next != nullptr, std::memory_order_release);
    old = std::exchange(s.callback, std::move(next));
  }
  // Reports that took the old callback before the swap may still be running it; they end soon, and once they have,
  // whatever the old callback refers to may go away.
  while (old && old.use_count() > 1) std::this_thread::yield();
  return old ? *old : ErrorCallback();
}

bool hasErrorCallback() { return slot().installed.load(std::memory_order_acquire); }

void reportError(ErrorCategory category, std::int64_t position, std::string_view message) {
  CallbackSlot& s = slot();
  std::shared_ptr<const ErrorCallback> callback;
  {
    std::lock_guard lock(s.mutex);
    callback = s.callback;
  }
  if (callback) (*callback)(category, position, message);
}
