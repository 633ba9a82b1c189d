#include "app/shell/app/shell_prompts.h"

#include <QApplication>
#include <QMessageBox>

#include "app/shell/password/password_dialog.h"
#include "app/shell/skin_dialog/progress_dlg.h"
#include "book/core/password/open_password.h"

namespace {

// The program's progress window as the book sees it. The window may go away first (the user closed it); every call
// then does nothing.
class WindowProgress : public BookProgress {
 public:
  WindowProgress(QWidget* parent, const QString& title) : dialog_(velto::app::CProgressDlg::Open(title, parent)) {}
  ~WindowProgress() override { close(); }
  void setProgress(long long done, long long total) override {
    velto::app::CProgressDlg::SetProgress(dialog_, done, total);
  }
  void setMessage(const QString& text) override { velto::app::CProgressDlg::SetMessage(text, dialog_); }
  bool isCancelled() const override { return velto::app::CProgressDlg::IsCancelled(dialog_); }
  void close() override {
    velto::app::CProgressDlg::Close(dialog_);
    dialog_ = nullptr;
  }
  void setVisible(bool visible) override {
    if (dialog_) dialog_->setVisible(visible);
  }
  void showCloseButton(const QString& label) override { velto::app::CProgressDlg::ShowCloseButton(label, dialog_); }

 private:
  QPointer<velto::app::CProgressDlg> dialog_;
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
  return std::make_unique<WindowProgress>(parent_, title);
}
