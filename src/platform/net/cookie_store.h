#pragma once

#include <string_view>

namespace velto::platform {

// The process-wide cookie store that every HttpExchange sends from and that keeps what servers set. Cookies belong
// to a host (never its sub-domains) and are sent for every path; one set for an https server travels only over https.
// Thread-safe.
//
// Sets one cookie; false when host, name or value holds a control character (CR, LF, NUL or tab), or the name is
// empty.
bool setStoreCookie(bool https, std::string_view host, std::string_view name, std::string_view value);

}  // namespace velto::platform
