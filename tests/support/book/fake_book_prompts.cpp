/*
 * Plays the user's part from data that the test prepares, and keeps what the book asked or
 * reported. Each progress window shares its log with the progress list, so the test can read the
 * log after the book has destroyed the window, and can set its cancelled flag while the work runs.
 */
#include "support/book/fake_book_prompts.h"

#include <utility>

namespace {

class FakeProgress : public BookProgress {
 public:
  explicit FakeProgress(std::shared_ptr<FakeBookPrompts::ProgressLog> log) : log_(std::move(log)) {}
  void setProgress(long long done, long long total) override {
    log_->done = done;
    log_->total = total;
    // Integer division rounds down, so 1 of 3 records 33; a total of zero or less records 0 and
    // avoids dividing by zero.
    log_->percents.push_back(total > 0 ? done * 100 / total : 0);
  }
  void setMessage(const QString& text) override { log_->messages.push_back(text); }
  bool isCancelled() const override { return log_->cancelled; }
  void close() override { log_->closed = true; }
  void setVisible(bool visible) override { log_->visible = visible; }
  void showCloseButton(const QString& label) override { log_->closeLabel = label; }

 private:
  std::shared_ptr<FakeBookPrompts::ProgressLog> log_;
};

}  // namespace

std::optional<std::string> FakeBookPrompts::askPassword(const QString& documentName, int attempt,
                                                        const QString& message) {
  // Recorded before the script is consulted, so a prompt that ends in a cancel is listed as well.
  passwordAsks.push_back({documentName, attempt, message});
  if (answers_.empty()) return std::nullopt;
  std::optional<std::string> answer = std::move(answers_.front());
  answers_.pop_front();
  return answer;
}

std::unique_ptr<BookProgress> FakeBookPrompts::openProgress(const QString& title) {
  if (!offerProgress) return nullptr;
  auto log = std::make_shared<ProgressLog>();
  log->title = title;
  // Counted before the new log joins the list; it starts open and visible and would otherwise
  // count itself.
  for (const auto& earlier : progress) log->othersShown += !earlier->closed && earlier->visible ? 1 : 0;
  progress.push_back(log);
  return std::make_unique<FakeProgress>(std::move(log));
}

void FakeBookPrompts::scriptPasswords(std::initializer_list<std::optional<std::string>> answers) {
  // Replaces answers left from an earlier script; nothing is appended.
  answers_.assign(answers.begin(), answers.end());
}
