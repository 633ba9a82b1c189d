#include "book/core/password/open_password.h"

#include <utility>

#include "book/core/prompts/book_prompts.h"

namespace {

std::optional<std::string> ask(BookPrompts& prompts, const QString& documentName, int attempt, const QString& message) {
  std::optional<std::string> typed = prompts.askPassword(documentName, attempt, message);
  if (typed && typed->size() > static_cast<std::size_t>(kMaxPasswordBytes)) typed->resize(kMaxPasswordBytes);
  return typed;
}

}  // namespace

OpenPasswordScope::OpenPasswordScope(BookPrompts* prompts, const QString& documentName) {
  previous_ = setPasswordPrompt([this, prompts, documentName]() -> std::optional<std::string> {
    ++attempts_;
    if (!prompts) return std::nullopt;
    return getDocOpenPassword(*prompts, attempts_, documentName);
  });
}

OpenPasswordScope::~OpenPasswordScope() { setPasswordPrompt(std::move(previous_)); }

std::optional<std::string> getDocOpenPassword(BookPrompts& prompts, int attempt, const QString& documentName) {
  return ask(prompts, documentName, attempt, {});
}

std::optional<std::string> askDocOpenPassword(BookPrompts& prompts, const QString& message) {
  return ask(prompts, {}, 1, message);
}
