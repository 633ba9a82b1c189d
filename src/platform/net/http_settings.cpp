/*
 * Holds the process-wide time-outs and agent name behind one mutex; readers get copies made under
 * the lock, so a later change leaves values already handed out as they are.
 */
#include "platform/net/http_settings.h"

#include <mutex>

namespace velto::platform {
namespace {

std::mutex settingsMutex;
HttpTimeouts current;
std::string agentName;

}  // namespace

HttpTimeouts httpTimeouts() {
  std::lock_guard lock(settingsMutex);
  return current;
}

void setHttpTimeouts(HttpTimeouts timeouts) {
  std::lock_guard lock(settingsMutex);
  current = timeouts;
}

std::string httpAgentName() {
  std::lock_guard lock(settingsMutex);
  return agentName;
}

void setHttpAgentName(std::string name) {
  std::lock_guard lock(settingsMutex);
  agentName = std::move(name);
}

}  // namespace velto::platform
