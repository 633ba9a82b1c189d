#include "platform/net/curl_global.h"

#include <array>
#include <deque>
#include <mutex>
#include <utility>

#include "platform/net/http_settings.h"

namespace velto::platform {
namespace {

constexpr std::size_t kMaxIdle = 8;

struct CurlGlobal {
  CurlGlobal() {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    share = curl_share_init();
    curl_share_setopt(share, CURLSHOPT_LOCKFUNC, &CurlGlobal::lock);
    curl_share_setopt(share, CURLSHOPT_UNLOCKFUNC, &CurlGlobal::unlock);
    curl_share_setopt(share, CURLSHOPT_USERDATA, this);
    curl_share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
    curl_share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
    curl_share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
  }

  static void lock(CURL*, curl_lock_data data, curl_lock_access, void* self) {
    static_cast<CurlGlobal*>(self)->locks[static_cast<std::size_t>(data) % CURL_LOCK_DATA_LAST].lock();
  }
  static void unlock(CURL*, curl_lock_data data, void* self) {
    static_cast<CurlGlobal*>(self)->locks[static_cast<std::size_t>(data) % CURL_LOCK_DATA_LAST].unlock();
  }

  CURLSH* share = nullptr;
  std::array<std::mutex, CURL_LOCK_DATA_LAST> locks;
  std::mutex idleMutex;
  std::deque<std::pair<std::string, CURLM*>> idle;  // oldest first
};

// Lives until the process ends: transfers on other threads may still use the share while statics are destroyed.
CurlGlobal& global() {
  static CurlGlobal* instance = new CurlGlobal;
  return *instance;
}

}  // namespace

CURLSH* curlShare() { return global().share; }

CURLM* takeIdleMulti(const std::string& origin) {
  CurlGlobal& g = global();
  {
    std::lock_guard lock(g.idleMutex);
    for (auto it = g.idle.rbegin(); it != g.idle.rend(); ++it) {
      if (it->first != origin) continue;
      CURLM* multi = it->second;
      g.idle.erase(std::next(it).base());
      return multi;
    }
  }
  return curl_multi_init();
}

void keepIdleMulti(const std::string& origin, CURLM* multi) {
  if (!multi) return;
  CurlGlobal& g = global();
  CURLM* dropped = nullptr;
  {
    std::lock_guard lock(g.idleMutex);
    g.idle.emplace_back(origin, multi);
    if (g.idle.size() > kMaxIdle) {
      dropped = g.idle.front().second;
      g.idle.pop_front();
    }
  }
  if (dropped) curl_multi_cleanup(dropped);
}

void closeIdleHttpConnections() {
  CurlGlobal& g = global();
  std::deque<std::pair<std::string, CURLM*>> idle;
  {
    std::lock_guard lock(g.idleMutex);
    idle.swap(g.idle);
  }
  for (auto& [origin, multi] : idle) curl_multi_cleanup(multi);
}

}  // namespace velto::platform
