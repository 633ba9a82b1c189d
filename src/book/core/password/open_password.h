#pragma once

#include <QString>
#include <optional>
#include <string>

#include "engine/core/security/book_services.h"

class BookPrompts;

// The longest password the prompt hands over, in bytes of UTF-8: the engine's limit.
inline constexpr int kMaxPasswordBytes = 127;

// Routes the engine's open-password prompt to a book's prompts for as long as the scope lives: the book opens its
// document inside one. Each time the engine asks, the prompts are asked with the document's name (its path or
// address, which the prompt shortens to the file's name) and the attempt's number; without prompts the engine is told
// the user gave up. The previous prompt comes back when the scope ends. GUI thread only.
class OpenPasswordScope {
 public:
  explicit OpenPasswordScope(BookPrompts* prompts, const QString& documentName = {});
  ~OpenPasswordScope();
  OpenPasswordScope(const OpenPasswordScope&) = delete;
  OpenPasswordScope& operator=(const OpenPasswordScope&) = delete;

  int Attempts() const { return attempts_; }

 private:
  PasswordPrompt previous_;
  int attempts_ = 0;
};

// Asks for an open password with the prompt's usual lines, the first naming the document when a name is given; the
// typed text as UTF-8, cut to its first kMaxPasswordBytes bytes as the standard cuts long passwords, or none when the
// user cancelled. The engine's security handler tries the UTF-8 form for revisions 5 and 6 and the legacy forms for
// the older ones.
std::optional<std::string> getDocOpenPassword(BookPrompts& prompts, int attempt = 1, const QString& documentName = {});
// The same with a line of the caller's choosing (the usual line when the message is empty).
std::optional<std::string> askDocOpenPassword(BookPrompts& prompts, const QString& message);
