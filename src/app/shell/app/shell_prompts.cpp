#include "app/shell/app/shell_prompts.h"

#include <QApplication>
#include <QMessageBox>
#include <QProgressDialog>

#include "app/shell/password/password_dialog.h"
#include "book/core/password/open_password.h"

namespace {

// A plain progress window until the frame offers its own.
class PlainProgress : public BookProgress {
 public:
  PlainProgress(QWidget* parent, const QString& title) : dialog_(title, QString(), 0, 100, parent) {
    dialog_.setWindowTitle(title);
    dialog_.setWindowModality(Qt::WindowModal);
    dialog_.setMinimumDuration(500);
    dialog_.setCancelButton(nullptr);
    dialog_.setAutoClose(false);
    dialog_.setAutoReset(false);
  }
  void setProgress(long long done, long long total) override {
    dialog_.setMaximum(total > 0 ? static_cast<int>(std::min<long long>(total, 1 << 30)) : 0);
    dialog_.setValue(static_cast<int>(std::min(done, total)));
  }
  void setMessage(const QString& text) override { dialog_.setLabelText(text); }
  bool isCancelled() const override { return dialog_.wasCanceled(); }
  void close() override { dialog_.close(); }
  void setVisible(bool visible) override { dialog_.setVisible(visible); }

 private:
  QProgressDialog dialog_;
};

}  // namespace

void ShellPrompts::showMessage(const QString& text) {
  QMessageBox::warning(parent_, QStringLiteral("Velto Player"), text);
}

std::optional<std::string> ShellPrompts::askPassword(const QString& documentName, int attempt, const QString& message) {
  (void)documentName;
  (void)attempt;
  CUserPasswdDlg dialog(parent_, QString(), message);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  // The engine takes at most kMaxPasswordBytes; a longer password is cut there, never inside a character.
  QByteArray bytes = dialog.Password().toUtf8();
  while (bytes.size() > kMaxPasswordBytes) {
    bytes.chop(1);
    while (!bytes.isEmpty() && (static_cast<unsigned char>(bytes.back()) & 0xc0) == 0x80) bytes.chop(1);
    if (!bytes.isEmpty() && static_cast<unsigned char>(bytes.back()) >= 0xc0) bytes.chop(1);
  }
  return bytes.toStdString();
}

std::unique_ptr<BookProgress> ShellPrompts::openProgress(const QString& title) {
  if (progressFactory_) return progressFactory_(parent_, title);
  return std::make_unique<PlainProgress>(parent_, title);
}
