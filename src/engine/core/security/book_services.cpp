/*
 * Holds the password prompt and the string loader that the program installs in one mutex-guarded
 * object, and calls them on the engine's behalf. A caller copies the function under the lock and
 * runs it after the lock is released, so an open prompt holds up no other thread and the function
 * may itself call the setters. Resource texts come through loadText and are either wrapped
 * directly or expanded as a format first.
 */
#include "engine/core/security/book_services.h"

#include <mutex>
#include <vector>

#include "engine/core/file/utf16_names.h"

namespace {

struct Services {
  std::mutex mutex;
  PasswordPrompt prompt;
  ResourceStringLoader loader;
};

Services& services() {
  // Built on first use, so a setter called during static initialisation of another file already
  // finds it.
  static Services s;
  return s;
}

std::u16string loadText(int id) {
  ResourceStringLoader loader;
  {
    std::lock_guard lock(services().mutex);
    loader = services().loader;
  }
  return loader ? loader(id) : std::u16string();
}

std::u16string argumentText(const FormatArg& arg, char conversion) {
  // A conversion that does not match the argument's kind gives empty text; a real is cut towards
  // zero, so 2.9 prints as "2".
  if (conversion == 's') return arg.kind == FormatArg::Kind::Text ? utf8ToWide(arg.s) : std::u16string();
  std::string digits;
  switch (arg.kind) {
    case FormatArg::Kind::Signed:
      digits = std::to_string(arg.i);
      break;
    case FormatArg::Kind::Unsigned:
      digits = std::to_string(arg.u);
      break;
    case FormatArg::Kind::Real:
      digits = std::to_string(static_cast<long long>(arg.d));
      break;
    case FormatArg::Kind::Text:
      break;
  }
  return std::u16string(digits.begin(), digits.end());
}

}  // namespace

PasswordPrompt setPasswordPrompt(PasswordPrompt prompt) {
  std::lock_guard lock(services().mutex);
  // After the swap the parameter holds the previous function, which is what the caller gets back.
  std::swap(services().prompt, prompt);
  return prompt;
}

ResourceStringLoader setResourceStringLoader(ResourceStringLoader loader) {
  std::lock_guard lock(services().mutex);
  std::swap(services().loader, loader);
  return loader;
}

std::optional<std::string> getDocOpenPassword() {
  PasswordPrompt prompt;
  {
    std::lock_guard lock(services().mutex);
    prompt = services().prompt;
  }
  if (!prompt) return std::nullopt;
  std::optional<std::string> typed = prompt();
  if (typed && typed->size() > 127) typed->resize(127);
  return typed;
}

GString LoadResStringAsGString(int id) { return GString(std::u16string_view(loadText(id))); }

GString FormatResStringAsGString(int id, std::initializer_list<FormatArg> args) {
  const std::u16string format = loadText(id);
  std::u16string out;
  auto next = args.begin();
  for (std::size_t i = 0; i < format.size(); ++i) {
    if (format[i] != u'%' || i + 1 >= format.size()) {
      out.push_back(format[i]);
      continue;
    }
    const char16_t conversion = format[++i];
    if (conversion == u'%') {
      out.push_back(u'%');
    } else if ((conversion == u'd' || conversion == u's') && next != args.end()) {
      out += argumentText(*next++, static_cast<char>(conversion));
    } else {
      // An unknown conversion, or one with no argument left, is copied as it stands: "%d/%d" with
      // the single argument 3 gives "3/%d".
      out.push_back(u'%');
      out.push_back(conversion);
    }
  }
  return GString(std::u16string_view(out));
}
