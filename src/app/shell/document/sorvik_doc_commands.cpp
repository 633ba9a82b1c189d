// The document's commands: Close, Reload, Revert, Save and Save As.
#include <QMessageBox>

#include "app/shell/document/http_address.h"
#include "app/shell/document/sorvik_doc.h"
#include "app/shell/document/tiff_export.h"
#include "app/shell/program/shell_commands.h"
#include "app/shell/program/shell_strings.h"
#include "app/shell/save/save_dialogs.h"
#include "book/core/facade/pdf_book.h"
#include "book/core/strings/book_strings.h"
#include "book/layout/navigation/book_navigation.h"

void CSorvikDoc::RegisterCommands() {
  using velto::platform::CommandUpdate;
  namespace cmd = shell_command;
  commands_.on(cmd::kFileClose, [this](int) { OnFileClose(); });
  commands_.onUpdate(cmd::kFileClose, [this](CommandUpdate& u) { u.enable(IsOpen()); });
  commands_.on(cmd::kFileReload, [this](int) { OnFileReload(); });
  commands_.onUpdate(cmd::kFileReload, [this](CommandUpdate& u) { u.enable(IsOpen()); });
  commands_.on(cmd::kFileRevert, [this](int) { OnFileRevert(); });
  commands_.onUpdate(cmd::kFileRevert,
                     [this](CommandUpdate& u) { u.enable(IsOpen() && IsModified() && !FromAddress()); });
  const auto save = [this](int) { OnFileSave(); };
  const auto canSave = [this](CommandUpdate& u) {
    const bool changed = IsModified() || (hasUncommittedEdit && hasUncommittedEdit());
    u.enable(changed && book_->CanSave(true) && !FromAddress());
  };
  commands_.on(cmd::kFileSave, save);
  commands_.on(cmd::kFileSaveAlternate, save);
  commands_.onUpdate(cmd::kFileSave, canSave);
  commands_.onUpdate(cmd::kFileSaveAlternate, canSave);
  commands_.on(cmd::kFileSaveAs, [this](int) { DoSaveAs(); });
  commands_.onUpdate(cmd::kFileSaveAs, [this](CommandUpdate& u) { u.enable(book_->CanSave(true)); });
  commands_.on(cmd::kFileSaveCopyAndReopen, [this](int) { OnSaveCopyAndReopen(); });
  commands_.onUpdate(cmd::kFileSaveCopyAndReopen,
                     [this](CommandUpdate& u) { u.enable(book_->CanSave(true) && !book_->HasSecurity()); });
  commands_.on(cmd::kFileAddSecurity, [this](int) { OnAddSecurity(); });
  commands_.onUpdate(cmd::kFileAddSecurity,
                     [this](CommandUpdate& u) { u.enable(IsOpen() && !FromAddress() && !book_->HasSecurity()); });
  commands_.on(cmd::kFileRemoveSecurity, [this](int) { OnRemoveSecurity(); });
  commands_.onUpdate(cmd::kFileRemoveSecurity,
                     [this](CommandUpdate& u) { u.enable(IsOpen() && !FromAddress() && book_->HasSecurity()); });
  commands_.on(cmd::kFileExportTiff, [this](int) {
    const QString path = askTiffPath ? askTiffPath(*book_) : QString();
    int error = 0;
    if (!path.isEmpty() && !exportPagesAsTiff(*book_, path, &error)) Tell(PagesNotExportedMessage(path, error));
  });
  commands_.onUpdate(cmd::kFileExportTiff,
                     [this](CommandUpdate& u) { u.enable(IsOpen() && book_->GetPageCount() > 0); });
}

void CSorvikDoc::OnFileSave() {
  QString reason;
  const bool saved = SaveHoldingReports(reason);
  if (reason.isEmpty()) return;
  // What the book had to say goes to the user as before, unless it is the reason for the choice below.
  if (saved || !book_->FileChangedOnDisk()) {
    Tell(reason);
    return;
  }
  // The file holds another program's bytes now: the changes can go to another file, or be dropped for what the
  // file holds; the file itself is left as it is.
  for (;;) {
    switch (AskAfterFailedSave(reason)) {
      case FailedSaveChoice::kSaveElsewhere:
        if (DoSaveAs()) return;
        break;
      case FailedSaveChoice::kDiscard: {
        const QString path = book_->GetFilePath();
        const int page = book_->Navigation().CurrentPage();
        book_->SetModified(false);
        OnNewDocument();
        ReopenAtPage(path, page);
        return;
      }
      case FailedSaveChoice::kKeepOpen:
        return;
    }
  }
}

void CSorvikDoc::OnFileClose() {
  // The painting store is emptied only once SaveModified agreed, so Cancel keeps the drawings.
  if (SaveModified()) OnNewDocument();
}

void CSorvikDoc::OnFileReload() {
  const QString path = pathName_;
  const int page = book_->Navigation().CurrentPage();
  if (!SaveModified()) return;
  OnNewDocument();
  ReopenAtPage(path, page);
}

void CSorvikDoc::OnFileRevert() {
  if (!IsOpen() || !IsModified() || FromAddress()) return;
  QString question = ShellString(shell_string::kRevertQuestion);
  if (QMessageBox::question(mainWindow_, QString(), question, QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
    return;
  const QString path = book_->GetFilePath();
  const int page = book_->Navigation().CurrentPage();
  book_->SetModified(false);
  OnNewDocument();
  ReopenAtPage(path, page);
}
