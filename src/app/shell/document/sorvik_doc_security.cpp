// Copies that replace the document's own file: a plain copy reopened, and copies that add or remove password
// security. Each copy is written beside the file and renamed over it, so a failure leaves the file and the open
// document as they were.

#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QTemporaryFile>
#include <cerrno>
#include <cstring>

#include "app/shell/document/file_identity.h"
#include "app/shell/document/sorvik_doc.h"
#include "app/shell/encrypt_dialog/encrypt_dialog.h"
#include "app/shell/program/shell_strings.h"
#include "app/shell/save/save_dialogs.h"
#include "book/core/facade/pdf_book.h"
#include "book/core/password/open_password.h"
#include "book/core/prompts/book_prompts.h"
#include "platform/files/atomic_write.h"

namespace {

// The password as UTF-8, cut as the open prompt cuts it: at most kMaxPasswordBytes bytes, never inside a character.
QByteArray PasswordBytes(const QString& password) {
  QByteArray bytes = password.toUtf8();
  if (bytes.size() <= kMaxPasswordBytes) return bytes;
  int end = kMaxPasswordBytes;
  while (end > 0 && (static_cast<unsigned char>(bytes[end]) & 0xC0) == 0x80) --end;
  return bytes.left(end);
}

// The file that a link leads to (the path itself when it is none): the copy replaces that file and the link stays.
QString FileBehind(const QString& path) {
  const QString file = QFileInfo(path).canonicalFilePath();
  return file.isEmpty() ? path : file;
}

}  // namespace

QString CSorvikDoc::MakeSiblingTempPath(const QString& path) {
  const QString target = FileBehind(path);
  // A read-only file is not replaced, as Save does not replace it.
  if (velto::platform::isWriteProtected(target)) {
    errno = EACCES;
    return {};
  }
  const QFileInfo file(target);
  QString name;
  int error = 0;
  {
    QTemporaryFile temp(file.absolutePath() + "/." + file.completeBaseName() + "-XXXXXX.pdf");
    temp.setAutoRemove(false);
    if (temp.open()) {
      name = temp.fileName();
      // The copy takes the file's permissions with it when it is renamed over the file.
      if (file.exists()) temp.setPermissions(file.permissions());
    } else {
      error = errno;
    }
  }
  if (name.isEmpty()) errno = error != 0 ? error : EIO;
  return name;
}

bool CSorvikDoc::ReplaceWithCopy(const QString& copy, int page) {
  const QString path = book_->GetFilePath();
  // A rename within the folder replaces the file at once; the open document keeps reading the file it opened.
  if (!velto::platform::moveIntoPlace(copy, FileBehind(path))) {
    const QString reason = QString::fromLocal8Bit(std::strerror(errno));
    QFile::remove(copy);
    if (!reason.isEmpty()) Tell(reason);
    return false;
  }
  book_->SetModified(false);
  modified_ = false;
  OnNewDocument();
  ReopenAtPage(path, page);
  return true;
}

void CSorvikDoc::OnSaveCopyAndReopen() {
  if (!book_->CanSave(true) || book_->HasSecurity()) return;
  const QString title = title_;
  const QString path = pathName_;
  if (FromAddress()) {
    if (title_.isEmpty() || title_ == book_->GetDocName()) title_ = MakeSafeFileName(book_->GetDocName());
    pathName_.clear();
  } else if (!title_.isEmpty()) {
    pathName_ = title_;
  }
  const QString target = askSaveAsPath ? askSaveAsPath(*book_) : QString();
  const auto restore = [&] {
    title_ = title;
    pathName_ = path;
  };
  if (target.isEmpty()) {
    restore();
    return;
  }
  const int page = book_->GetCurrentPage();
  if (!IsSameFile(target, book_->GetFilePath())) {
    if (!book_->SaveCopyTo(target)) {
      restore();
      return;
    }
    book_->SetModified(false);
    modified_ = false;
    ReopenAtPage(target, page);
    return;
  }
  restore();
  const QString temp = MakeSiblingTempPath(book_->GetFilePath());
  if (temp.isEmpty()) {
    Tell(QString::fromLocal8Bit(std::strerror(errno)));
    return;
  }
  if (!book_->SaveCopyTo(temp)) {
    QFile::remove(temp);
    return;
  }
  ReplaceWithCopy(temp, page);
}

bool CSorvikDoc::SaveBeforeSecuring() {
  if (!IsModified()) return true;
  const QString question = ShellString(shell_string::kSaveBeforeSecurity);
  bool yes;
  if (askYesNo) {
    yes = askYesNo(question);
  } else {
    QMessageBox box(QMessageBox::Information, QString(), question, QMessageBox::Yes | QMessageBox::No, mainWindow_);
    yes = box.exec() == QMessageBox::Yes;
  }
  if (!yes) return false;
  if (book_->SaveAs(book_->GetFilePath()) == 0) {
    Tell(ShellString(shell_string::kAddSecurityFailed));
    return false;
  }
  book_->SetModified(false);
  modified_ = false;
  return true;
}

void CSorvikDoc::OnAddSecurity() {
  if (!book_->CanSave(true) || book_->HasSecurity() || FromAddress()) return;
  const int page = book_->GetCurrentPage();
  const QString file = book_->GetFilePath();
  if (!SaveBeforeSecuring()) return;
  std::optional<SecurityChoice> choice;
  if (askSecurity) {
    choice = askSecurity();
  } else {
    CEncryptDlg dialog(mainWindow_);
    if (dialog.exec() == QDialog::Accepted) {
      choice.emplace();
      if (dialog.UsesOpenPassword()) choice->openPassword = dialog.OpenPassword();
      if (dialog.UsesPermissionsPassword()) choice->permissionsPassword = dialog.PermissionsPassword();
      choice->allowPrinting = dialog.AllowsPrinting();
      choice->allowCopying = dialog.AllowsCopying();
      choice->allowAnnotations = dialog.AllowsAnnotations();
      choice->newIdentifiers = dialog.NewIdentifiers();
      choice->method = dialog.Method();
    }
  }
  if (!choice) return;
  const QString temp = MakeSiblingTempPath(file);
  // The open password is the user's, the permissions password the owner's; a checked box allows.
  const bool written =
      !temp.isEmpty() &&
      book_->SaveSecuredCopy(choice->method, file, temp, PasswordBytes(choice->openPassword),
                             PasswordBytes(choice->permissionsPassword), choice->allowPrinting, choice->allowCopying,
                             choice->allowAnnotations, choice->newIdentifiers) > 0;
  if (!written) {
    if (!temp.isEmpty()) QFile::remove(temp);
    Tell(ShellString(shell_string::kAddSecurityFailed));
    return;
  }
  ReplaceWithCopy(temp, page);
}

void CSorvikDoc::OnRemoveSecurity() {
  if (!book_->CanSave(true) || !book_->HasSecurity() || FromAddress()) return;
  const int page = book_->GetCurrentPage();
  const QString file = book_->GetFilePath();
  if (!SaveBeforeSecuring()) return;
  if (!prompts_) return;
  const std::optional<std::string> password =
      askDocOpenPassword(*prompts_, ShellString(shell_string::kRemoveSecurityCaption));
  if (!password) return;
  const QString temp = MakeSiblingTempPath(file);
  if (temp.isEmpty() || book_->SaveSecuredCopyAs(QByteArray::fromStdString(*password), file, temp) <= 0) {
    if (!temp.isEmpty()) QFile::remove(temp);
    Tell(ShellString(shell_string::kRemoveSecurityFailed));
    return;
  }
  ReplaceWithCopy(temp, page);
}
