#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>

#include "book/core/prompts/book_prompts.h"
#include "book/forms/script/script_alert.h"

// The program's answers to the book's questions: message boxes, the password dialog and progress windows, over the
// main window, and the message boxes of documents' scripts. GUI thread only.
class ShellPrompts : public BookPrompts, public ScriptAlertPrompt {
 public:
  void SetParent(QWidget* parent) { parent_ = parent; }
  // What quitting from a script's message box does once the box has closed and its script has ended.
  void SetQuit(std::function<void()> quit) { quit_ = std::move(quit); }

  void showMessage(const QString& text) override;
  void showCaptionedMessage(const QString& text, const QString& caption) override;
  std::optional<std::string> askPassword(const QString& documentName, int attempt, const QString& message) override;
  std::unique_ptr<BookProgress> openProgress(const QString& title) override;
  int ask(const QString& message, Icon icon, Buttons buttons) override;
  int askScript(const QString& message, Icon icon, Buttons buttons, bool offerStop) override;

 private:
  QPointer<QWidget> parent_;
  std::function<void()> quit_;
};
