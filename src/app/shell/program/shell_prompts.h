#pragma once

#include <QPointer>
#include <QWidget>

#include "book/core/prompts/book_prompts.h"
#include "book/forms/script/script_alert.h"

// The program's answers to the book's questions: message boxes, the password dialog and progress windows, over the
// main window, and the message boxes of documents' scripts. GUI thread only.
class ShellPrompts : public BookPrompts, public ScriptAlertPrompt {
 public:
  void SetParent(QWidget* parent) { parent_ = parent; }

  void showMessage(const QString& text) override;
  void showCaptionedMessage(const QString& text, const QString& caption) override;
  std::optional<std::string> askPassword(const QString& documentName, int attempt, const QString& message) override;
  std::unique_ptr<BookProgress> openProgress(const QString& title) override;
  int ask(const QString& message, Icon icon, Buttons buttons) override;

 private:
  QPointer<QWidget> parent_;
};
