// Saving the document: onto its own file, or to another path that then becomes the open document.
#include <QFileInfo>
#include <QGuiApplication>

#include "app/shell/document/file_identity.h"
#include "app/shell/document/http_address.h"
#include "app/shell/document/sorvik_doc.h"
#include "app/shell/program/launch_options.h"
#include "app/shell/program/shell_strings.h"
#include "app/shell/save/save_dialogs.h"
#include "book/core/facade/pdf_book.h"
#include "book/core/notify/book_notification.h"
#include "book/core/prompts/book_prompts.h"
#include "book/layout/navigation/book_navigation.h"

namespace {

// Saving is permitted for an open document that is not streaming in and whose permissions allow it.
bool SavePermitted(const CPDFBook& book) { return book.CanSave(true); }

}  // namespace

bool CSorvikDoc::OnSaveDocument(const QString& path) {
  if (!SavePermitted(*book_)) {
    Tell(ShellString(shell_string::kSaveNotAllowed));
    return false;
  }
  if (IsSameFile(path, book_->GetFilePath()) && !IsModified()) return true;

  std::unique_ptr<BookProgress> progress;
  if (prompts_) progress = prompts_->openProgress(ShellString(shell_string::kSavingDocument));
  const QString& windowTitle = LaunchOptions::instance().windowTitle;
  if (progress) {
    progress->setMessage(windowTitle.isEmpty() ? QFileInfo(path).fileName() : QStringLiteral("[%1]").arg(windowTitle));
    progress->setProgress(10, 100);
  }
  SendBookNotification(static_cast<int>(BookNotification::kDocumentSaved));
  if (progress) progress->setProgress(40, 100);
  const int page = book_->Navigation().CurrentPage();
  // The book says why when the write fails; the changes stay in the open document.
  const bool saved = book_->SaveAs(path) != 0;
  if (progress) progress->setProgress(90, 100);
  if (saved) {
    SetModifiedFlag(false);
    if (untitledMerge_) {
      book_->SetTitle(QFileInfo(path).fileName());
      untitledMerge_ = false;
      SetTitle(book_->GetDisplayTitle());
    }
    SendBookNotification(static_cast<int>(BookNotification::kDocumentSaving));
  }
  if (progress) progress->close();
  // A file written anew as a whole numbers its objects anew: the document goes on from it, opened again.
  // The document about to close or be replaced needs no second opening.
  if (saved && !closing_ && !book_->WholeFileWritten().isEmpty()) ReopenAtPage(book_->WholeFileWritten(), page);
  return saved;
}

void CSorvikDoc::MarkUntitledMerge() {
  untitledMerge_ = true;
  pathName_.clear();
}

bool CSorvikDoc::DoFileSave() {
  if (commitOpenEdit) commitOpenEdit();
  if (!IsModified()) return true;
  // An untitled document has no file to save onto: it asks for one.
  if (untitledMerge_) return DoSaveAs();
  const QString path = book_->GetFilePath().isEmpty() ? pathName_ : book_->GetFilePath();
  if (path.isEmpty() || IsHttpAddress(path)) return DoSaveAs();
  return OnSaveDocument(path);
}

bool CSorvikDoc::DoSaveAs() {
  if (commitOpenEdit) commitOpenEdit();
  const QString title = title_;
  const QString path = pathName_;
  const bool address = FromAddress();
  if (address) {
    if (title_.isEmpty() || title_ == book_->GetDocName()) title_ = MakeSafeFileName(book_->GetDocName());
    pathName_.clear();
  } else if (!title_.isEmpty()) {
    pathName_ = title_;
  }
  const QString target = askSaveAsPath ? askSaveAsPath(*book_) : QString();
  if (target.isEmpty()) {
    title_ = title;
    pathName_ = path;
    return false;
  }
  // A file that went away while it was open is written anew when the user names it here, as any other new file.
  if (IsSameFile(target, book_->GetFilePath()) && QFileInfo::exists(target)) {
    title_ = title;
    pathName_ = path;
    return OnSaveDocument(target);
  }
  const int page = book_->Navigation().CurrentPage();
  SendBookNotification(static_cast<int>(BookNotification::kDocumentSaved));
  if (book_->WriteDocumentTo(target) == 0) {
    title_ = title;
    pathName_ = path;
    return false;
  }
  SendBookNotification(static_cast<int>(BookNotification::kDocumentSaving));
  book_->SetModified(false);
  modified_ = false;
  // The written file replaces the open one, shown at the same page.
  ReopenAtPage(target, page);
  return true;
}
