// Copies that replace the document's own file: a plain copy reopened, and copies that add or remove password
// security. Each reaches the file through a file beside it that is renamed over it, so a failure leaves the file and
// the open document as they were, and what a killed save left beside the file is cleared by the next save.

#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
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
#include "book/core/tempfiles/temp_folders.h"
#include "book/layout/edit/book_page_edits.h"
#include "book/layout/navigation/book_navigation.h"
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

QString CSorvikDoc::MakeTempCopy(const QString& path) {
  // A read-only file is not replaced, as Save does not replace it.
  if (velto::platform::isWriteProtected(FileBehind(path))) {
    errno = EACCES;
    return {};
  }
  // A failure that leaves no reason of its own still gives one: the number is cleared first, so that an old error
  // is not taken for this one's.
  errno = 0;
  const QString copy = MakeTempCopyPath();
  if (copy.isEmpty() && errno == 0) errno = EIO;
  return copy;
}

bool CSorvikDoc::ReplaceWithCopy(const QString& copy, int page) {
  const QString path = book_->GetFilePath();
  // The copy goes in beside the file and is renamed over it: the file is whole at every moment, and the open
  // document keeps reading the file it opened.
  QString reason;
  const bool replaced = velto::platform::copyFileAtomically(copy, FileBehind(path), &reason);
  QFile::remove(copy);
  if (!replaced) {
    if (!reason.isEmpty()) Tell(reason);
    return false;
  }
  ReopenReplaced(path, page);
  return true;
}

void CSorvikDoc::ReopenReplaced(const QString& path, int page) {
  book_->SetModified(false);
  modified_ = false;
  OnNewDocument();
  ReopenAtPage(path, page);
}

bool CSorvikDoc::WriteSecuredOverFile(const std::function<int(const QString& target)>& write) {
  const QString file = book_->GetFilePath();
  const int page = book_->Navigation().CurrentPage();
  // The engine writes the copy beside the file it reads and renames it over that file (the file behind a link).
  if (write(FileBehind(file)) <= 0) return false;
  ReopenReplaced(file, page);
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
  const int page = book_->Navigation().CurrentPage();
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
  const QString temp = MakeTempCopy(book_->GetFilePath());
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
  // The open password is the user's, the permissions password the owner's; a checked box allows.
  const bool written = WriteSecuredOverFile([&](const QString& target) {
    return book_->PageEdits().SaveSecuredCopy(choice->method, file, target, PasswordBytes(choice->openPassword),
                                              PasswordBytes(choice->permissionsPassword), choice->allowPrinting,
                                              choice->allowCopying, choice->allowAnnotations, choice->newIdentifiers);
  });
  if (!written) Tell(ShellString(shell_string::kAddSecurityFailed));
}

void CSorvikDoc::OnRemoveSecurity() {
  if (!book_->CanSave(true) || !book_->HasSecurity() || FromAddress()) return;
  const QString file = book_->GetFilePath();
  if (!SaveBeforeSecuring()) return;
  if (!prompts_) return;
  const std::optional<std::string> password =
      askDocOpenPassword(*prompts_, ShellString(shell_string::kRemoveSecurityCaption));
  if (!password) return;
  const bool written = WriteSecuredOverFile([&](const QString& target) {
    return book_->PageEdits().SaveSecuredCopyAs(QByteArray::fromStdString(*password), file, target);
  });
  if (!written) Tell(ShellString(shell_string::kRemoveSecurityFailed));
}
