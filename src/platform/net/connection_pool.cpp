#include "platform/net/connection_pool.h"

#include <deque>
#include <iterator>
#include <mutex>
#include <utility>

#include "platform/net/curl_global.h"

namespace velto::platform {
namespace {

constexpr std::size_t kMaxIdle = 8;

struct IdlePool {
  std::mutex mutex;
  std::deque<std::pair<std::string, CURLM*>> idle;  // oldest first
};

// Lives until the process ends, like the transfer library's own state that the handles use.
IdlePool& pool() {
  static IdlePool* instance = new IdlePool;
  return *instance;
}

}  // namespace

CURLM* takeIdleMulti(const std::string& origin) {
  curlShare();  // the library is initialised before its first handle
  IdlePool& p = pool();
  {
    std::lock_guard lock(p.mutex);
    for (auto it = p.idle.rbegin(); it != p.idle.rend(); ++it) {
      if (it->first != origin) continue;
      CURLM* multi = it->second;
      p.idle.erase(std::next(it).base());
      return multi;
    }
  }
  return curl_multi_init();
}

void keepIdleMulti(const std::string& origin, CURLM* multi) {
  if (!multi) return;
  IdlePool& p = pool();
  CURLM* dropped = nullptr;
  {
    std::lock_guard lock(p.mutex);
    p.idle.emplace_back(origin, multi);
    if (p.idle.size() > kMaxIdle) {
      dropped = p.idle.front().second;
      p.idle.pop_front();
    }
  }
  if (dropped) curl_multi_cleanup(dropped);
}

void closeIdleHttpConnections() {
  IdlePool& p = pool();
  std::deque<std::pair<std::string, CURLM*>> idle;
  {
    std::lock_guard lock(p.mutex);
    idle.swap(p.idle);
  }
  for (auto& [origin, multi] : idle) curl_multi_cleanup(multi);
}

}  // namespace velto::platform
