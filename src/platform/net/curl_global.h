#pragma once

#include <curl/curl.h>

namespace velto::platform {

// The transfer library's process-wide state: initialised once, and one share object through which every transfer
// uses the same cookies, name look-ups and TLS sessions (each guarded by a lock of its own).
CURLSH* curlShare();

}  // namespace velto::platform
