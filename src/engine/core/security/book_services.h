#pragma once

#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/base/format.h"
#include "engine/core/base/gstring.h"

// What the engine asks of the program around it: the open-password prompt and the user-interface strings. The
// program installs them at start-up; until then the prompt is cancelled and strings are empty, so the engine links
// and runs on its own. The installed functions may be called from any thread that opens a document.

// Shows the open-password prompt; the typed text (UTF-8), or none when the user cancelled.
using PasswordPrompt = std::function<std::optional<std::string>()>;
// The text of a string resource in the current user-interface language; empty when it is missing.
using ResourceStringLoader = std::function<std::u16string(int id)>;

// Each answers the function it replaces.
PasswordPrompt setPasswordPrompt(PasswordPrompt prompt);
ResourceStringLoader setResourceStringLoader(ResourceStringLoader loader);

// The typed password: at most 127 bytes, as the prompt's edit allows; none when cancelled or when no prompt is
// installed.
std::optional<std::string> getDocOpenPassword();

// The resource's text as a PDF text string (FE FF and UTF-16 big-endian); empty when missing.
GString LoadResStringAsGString(int id);

// As LoadResStringAsGString, with the text used as a printf-style format ("%d", "%s", "%%") for the arguments.
GString FormatResStringAsGString(int id, std::initializer_list<FormatArg> args);
template <typename... Args>
GString FormatResStringAsGString(int id, const Args&... args) {
  return FormatResStringAsGString(id, {makeFormatArg(args)...});
}

// The string resources the engine loads.
inline constexpr int kResUnsupportedSecurityRevision = 3204;  // "Unsupported version/revision(%d/%d) of ..."
inline constexpr int kResStandardSecurityName = 3205;         // "Standard Security(Password Security)"
inline constexpr int kResBadSecurityInfo = 3211;  // "The security information of the document was wrong ..."
