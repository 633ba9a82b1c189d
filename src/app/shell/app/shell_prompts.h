#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>

#include "book/core/prompts/book_prompts.h"

// The program's answers to the book's questions: message boxes, the password dialog and progress windows, over the
// main window. GUI thread only.
class ShellPrompts : public BookPrompts {
 public:
  using ProgressFactory = std::function<std::unique_ptr<BookProgress>(QWidget* parent, const QString& title)>;

  void SetParent(QWidget* parent) { parent_ = parent; }
  // The frame's progress window replaces the plain one here.
  void SetProgressFactory(ProgressFactory factory) { progressFactory_ = std::move(factory); }

  void showMessage(const QString& text) override;
  std::optional<std::string> askPassword(const QString& documentName, int attempt, const QString& message) override;
  std::unique_ptr<BookProgress> openProgress(const QString& title) override;

 private:
  QPointer<QWidget> parent_;
  ProgressFactory progressFactory_;
};
