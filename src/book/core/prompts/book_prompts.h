#pragma once

#include <QString>
#include <memory>
#include <optional>
#include <string>

// A progress window that a long book operation keeps open while it works. Used on the GUI thread.
class BookProgress {
 public:
  virtual ~BookProgress() = default;
  virtual void setProgress(long long done, long long total) = 0;
  virtual void setMessage(const QString& text) = 0;
  // True once the user has asked to stop.
  virtual bool isCancelled() const = 0;
  virtual void close() = 0;
  // A window that lives on while its operation pauses may step aside and come back.
  virtual void setVisible(bool visible) { (void)visible; }
  // For a window that only reports work going on elsewhere: a button that puts the window away, the work going on.
  virtual void showCloseButton(const QString& label) { (void)label; }
};

// The questions and reports a book puts to its user: the program's dialogs implement them. Used on the GUI thread.
class BookPrompts {
 public:
  virtual ~BookPrompts() = default;

  virtual void showMessage(const QString& text) = 0;
  // A message under a caption of its own in place of the program's name; a program without captions shows the text.
  virtual void showCaptionedMessage(const QString& text, const QString& caption) {
    (void)caption;
    showMessage(text);
  }
  // The open password for the named document, in UTF-8; empty optional when the user gives up. attempt counts from 1.
  // A message, when not empty, replaces the prompt's usual line.
  virtual std::optional<std::string> askPassword(const QString& documentName, int attempt,
                                                 const QString& message = {}) = 0;
  // Null when no progress window can be shown; the operation then goes on without one.
  virtual std::unique_ptr<BookProgress> openProgress(const QString& title) = 0;
  // Before another document replaces one with unsaved changes: the program's usual question, which saves when the
  // user says so. False when the user cancels; a program that cannot ask keeps the document as it is.
  virtual bool saveChangesBeforeReplacing(const QString& documentName) {
    (void)documentName;
    return false;
  }
};
