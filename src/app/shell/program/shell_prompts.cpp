#include "app/shell/program/shell_prompts.h"

#include <QApplication>
#include <QMessageBox>

#include "app/shell/password/password_dialog.h"
#include "app/shell/program/shell_strings.h"
#include "app/shell/skin_dialog/progress_dlg.h"
#include "book/core/password/open_password.h"

void ShellPrompts::showMessage(const QString& text) {
  QMessageBox::warning(parent_, ShellString(shell_string::kAppTitle), text);
}

void ShellPrompts::showCaptionedMessage(const QString& text, const QString& caption) {
  QMessageBox::warning(parent_, caption.isEmpty() ? ShellString(shell_string::kAppTitle) : caption, text);
}

int ShellPrompts::ask(const QString& message, Icon icon, Buttons buttons) {
  static constexpr QMessageBox::Icon kIcons[] = {QMessageBox::Critical, QMessageBox::Warning, QMessageBox::Question,
                                                 QMessageBox::Information};
  static constexpr QMessageBox::StandardButtons kButtons[] = {QMessageBox::Ok, QMessageBox::Ok | QMessageBox::Cancel,
                                                              QMessageBox::Yes | QMessageBox::No,
                                                              QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel};
  QMessageBox box(kIcons[static_cast<int>(icon)], ShellString(shell_string::kAppTitle), message,
                  kButtons[static_cast<int>(buttons)], parent_);
  switch (box.exec()) {
    case QMessageBox::Cancel:
      return kCancel;
    case QMessageBox::Yes:
      return kYes;
    case QMessageBox::No:
      return kNo;
    default:
      return kOk;
  }
}

std::optional<std::string> ShellPrompts::askPassword(const QString& documentName, int attempt, const QString& message) {
  (void)attempt;
  CUserPasswdDlg dialog(parent_, documentName, message);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  // The engine takes at most kMaxPasswordBytes; a longer password is cut there, never inside a character.
  QByteArray bytes = dialog.Password().toUtf8();
  if (bytes.size() > kMaxPasswordBytes) {
    // The first byte cut away may continue a character that began before the cut: that character goes whole.
    qsizetype cut = kMaxPasswordBytes;
    while (cut > 0 && (static_cast<unsigned char>(bytes[cut]) & 0xc0) == 0x80) --cut;
    bytes.truncate(cut);
  }
  return bytes.toStdString();
}

std::unique_ptr<BookProgress> ShellPrompts::openProgress(const QString& title) {
  return std::make_unique<velto::app::ProgressWindow>(title, parent_);
}
