/*
 * Keeps the waiting transfer handles in a list under one mutex; an abort raises the flag before it
 * wakes them, so an exchange that wakes finds it set.
 */
#include "platform/net/http_abort.h"

#include <curl/curl.h>

#include <algorithm>

namespace velto::platform {

void HttpAbort::abort() {
  std::lock_guard lock(mutex_);
  aborted_.store(true, std::memory_order_release);
  for (void* multi : waiting_) curl_multi_wakeup(static_cast<CURLM*>(multi));
}

void HttpAbort::attach(void* multiHandle) {
  std::lock_guard lock(mutex_);
  waiting_.push_back(multiHandle);
}

void HttpAbort::detach(void* multiHandle) {
  std::lock_guard lock(mutex_);
  waiting_.erase(std::remove(waiting_.begin(), waiting_.end(), multiHandle), waiting_.end());
}

}  // namespace velto::platform
