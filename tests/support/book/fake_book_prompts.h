#pragma once

#include <QString>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "book/core/prompts/book_prompts.h"

// The user of a book in tests: it shows messages into a list, answers password prompts from a script (a cancel
// once the script runs out) and hands out progress windows that record what they were told. GUI thread only.
class FakeBookPrompts : public BookPrompts {
 public:
  struct PasswordAsk {
    QString documentName;
    int attempt;
    QString message;
  };

  struct ProgressLog {
    QString title;
    std::vector<QString> messages;
    long long done = 0, total = 0;
    std::vector<long long> percents;  // each position of the bar, in hundredths
    bool closed = false;
    bool visible = true;
    QString closeLabel;      // empty while the window shows no close button
    bool cancelled = false;  // the test sets it to stop the operation
    int othersShown = 0;     // the windows still shown when this one was made
  };

  void showMessage(const QString& text) override { messages.push_back(text); }
  void showCaptionedMessage(const QString& text, const QString& caption) override {
    messages.push_back(text);
    captions.push_back(caption);
  }
  std::optional<std::string> askPassword(const QString& documentName, int attempt, const QString& message) override;
  std::unique_ptr<BookProgress> openProgress(const QString& title) override;
  // Records the question and answers continueAfterSaveQuestion (false: the user cancelled).
  bool saveChangesBeforeReplacing(const QString& documentName) override {
    saveQuestions.push_back(documentName);
    return continueAfterSaveQuestion;
  }

  // The answers to the next prompts, in order; std::nullopt is a cancel.
  void scriptPasswords(std::initializer_list<std::optional<std::string>> answers);

  std::vector<QString> messages;
  // The captions of the messages that came with one, in order.
  std::vector<QString> captions;
  std::vector<PasswordAsk> passwordAsks;
  std::vector<std::shared_ptr<ProgressLog>> progress;
  bool offerProgress = true;
  std::vector<QString> saveQuestions;
  bool continueAfterSaveQuestion = true;

 private:
  std::deque<std::optional<std::string>> answers_;
};
