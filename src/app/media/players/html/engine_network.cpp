#include "app/media/players/html/engine_network.h"

#include <QByteArray>

namespace {

// The engine reads its switches from this variable when it starts; a switch given twice takes its last value.
constexpr const char* kSwitchesVariable = "QTWEBENGINE_CHROMIUM_FLAGS";

// A proxy at the first loopback port, which nothing serves on a desktop, with no exception for loopback addresses, and
// no UDP beside it.
constexpr const char* kSwitches =
    "--force-webrtc-ip-handling-policy=disable_non_proxied_udp --proxy-server=socks5://127.0.0.1:1 "
    "--proxy-bypass-list=<-loopback>";

}  // namespace

void KeepWebEngineOffTheNetwork() {
  static const bool done = [] {
    QByteArray switches = qgetenv(kSwitchesVariable);
    if (!switches.isEmpty()) switches += ' ';
    switches += kSwitches;
    return qputenv(kSwitchesVariable, switches);
  }();
  (void)done;
}
