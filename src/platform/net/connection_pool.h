#pragma once

#include <curl/curl.h>

#include <string>

namespace velto::platform {

// Transfer handles kept with their open connections after an exchange, by origin ("https://host:port"), so that the
// next exchange with that server reuses a connection. Any thread; one mutex guards the list.
CURLM* takeIdleMulti(const std::string& origin);
void keepIdleMulti(const std::string& origin, CURLM* multi);

// Closes the connections kept open for reuse, so that servers see them end now rather than when they time out.
void closeIdleHttpConnections();

}  // namespace velto::platform
