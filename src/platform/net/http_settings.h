#pragma once

#include <chrono>
#include <string>

namespace velto::platform {

// How long an exchange waits: for a connection to come up, and for any byte to move once it is up. A server that
// accepts a connection and then says nothing ends the exchange after the stall time instead of holding its thread.
struct HttpTimeouts {
  std::chrono::milliseconds connect{30'000};
  std::chrono::milliseconds stall{60'000};
};

// The time-outs of exchanges that start from now on; process-wide.
HttpTimeouts httpTimeouts();
void setHttpTimeouts(HttpTimeouts timeouts);

// The name that requests give the server as their agent: the application's name, set once it is known. Empty sends
// none.
std::string httpAgentName();
void setHttpAgentName(std::string name);

}  // namespace velto::platform
