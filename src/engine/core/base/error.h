#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/base/format.h"

// How the engine reports problems: it never throws; it reports through error() and answers null, false or a
// shorter result. The installed callback decides what a report becomes (a log line, a test's record).

enum class ErrorCategory : int {
  SyntaxWarning = 0,
  SyntaxError = 1,
  Config = 2,
  CommandLine = 3,
  IO = 4,
  NotAllowed = 5,
  Unimplemented = 6,
  Internal = 7,
};

inline constexpr ErrorCategory errSyntaxWarning = ErrorCategory::SyntaxWarning;
inline constexpr ErrorCategory errSyntaxError = ErrorCategory::SyntaxError;
inline constexpr ErrorCategory errConfig = ErrorCategory::Config;
inline constexpr ErrorCategory errCommandLine = ErrorCategory::CommandLine;
inline constexpr ErrorCategory errIO = ErrorCategory::IO;
inline constexpr ErrorCategory errNotAllowed = ErrorCategory::NotAllowed;
inline constexpr ErrorCategory errUnimplemented = ErrorCategory::Unimplemented;
inline constexpr ErrorCategory errInternal = ErrorCategory::Internal;

// "Syntax Warning", "Syntax Error", ..., as the callback shows them.
std::string_view errorCategoryName(ErrorCategory category);

// Receives every report: the category, the byte position in the file (or -1) and the message, which lives only
// during the call. Called from any thread that runs engine code, so it must be thread-safe.
using ErrorCallback = std::function<void(ErrorCategory category, std::int64_t position, std::string_view message)>;

// Installs the process-wide callback (an empty one drops reports) and answers the one it replaces, once no report
// is running it any more. So a callback must not install callbacks itself.
ErrorCallback setErrorCallback(ErrorCallback callback);

bool hasErrorCallback();
void reportError(ErrorCategory category, std::int64_t position, std::string_view message);

// Reports one problem, with the message built by the format engine. Costs nothing beyond a check when no callback
// is installed.
template <typename... Args>
void error(ErrorCategory category, std::int64_t position, std::string_view format, const Args&... args) {
  if (!hasErrorCallback()) return;
  std::string message;
  appendFormatted(message, format, args...);
  reportError(category, position, message);
}
