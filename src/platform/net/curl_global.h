#pragma once

#include <curl/curl.h>

#include <string>

namespace velto::platform {

// The transfer library's process-wide state: initialised once, and one share object through which every transfer
// uses the same cookies, name look-ups and TLS sessions (each guarded by a lock of its own).
CURLSH* curlShare();

// Transfer handles kept with their open connections after an exchange, by origin ("https://host:port"), so that the
// next exchange with that server reuses a connection.
CURLM* takeIdleMulti(const std::string& origin);
void keepIdleMulti(const std::string& origin, CURLM* multi);

}  // namespace velto::platform
