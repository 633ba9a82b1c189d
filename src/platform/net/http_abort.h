#pragma once

#include <atomic>
#include <mutex>
#include <vector>

namespace velto::platform {

// Lets another thread stop the exchanges of a request promptly: abort() wakes an exchange that waits for the network
// and makes it fail. Once aborted, it stays aborted. The mutex guards the list of transfers to wake.
class HttpAbort {
 public:
  void abort();
  bool aborted() const { return aborted_.load(std::memory_order_acquire); }

  // Called by an exchange around the time it may wait on its transfer handle.
  void attach(void* multiHandle);
  void detach(void* multiHandle);

 private:
  std::mutex mutex_;
  std::atomic<bool> aborted_{false};
  std::vector<void*> waiting_;
};

}  // namespace velto::platform
