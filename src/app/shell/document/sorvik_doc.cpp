#include "app/shell/document/sorvik_doc.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>
#include <QWidget>

#include "app/shell/document/file_identity.h"
#include "app/shell/document/http_address.h"
#include "app/shell/program/launch_options.h"
#include "app/shell/program/shell_commands.h"
#include "app/shell/program/shell_strings.h"
#include "app/shell/save/save_dialogs.h"
#include "book/core/context/book_type.h"
#include "book/core/facade/pdf_book.h"
#include "book/core/notify/book_notification.h"
#include "book/core/prompts/book_prompts.h"
#include "book/core/skins/skin_location.h"
#include "book/core/skins/skin_profile.h"
#include "book/layout/navigation/book_navigation.h"
#include "book/layout/navigation/open_file_list.h"
#include "platform/settings/settings_store.h"
#include "toolkit/core/cursor/wait_cursor.h"

namespace {

// The skin may rename the progress titles.
QString ProgressTitle(const char* skinName, int id) {
  const QString skinned = GetSkinString(QString::fromLatin1(skinName));
  return skinned.isEmpty() ? ShellString(id) : skinned;
}

// The progress message: the file's name, or the launch title in brackets.
QString ProgressMessage(const QString& path, const QString& windowTitle) {
  if (!windowTitle.isEmpty()) return QStringLiteral("[%1]").arg(windowTitle);
  return QFileInfo(path).fileName().isEmpty() ? path : QFileInfo(path).fileName();
}

void Step(BookProgress* progress, int done) {
  if (progress) progress->setProgress(done, 100);
}

// Holds back the reports of a save, so that the box that follows a failure can give the reason with its choices;
// questions and progress windows still reach the user.
class HeldReports : public BookPrompts {
 public:
  explicit HeldReports(BookPrompts* user) : user_(user) {}

  void showMessage(const QString& text) override { held_.push_back(text); }
  std::optional<std::string> askPassword(const QString& documentName, int attempt, const QString& message) override {
    return user_ ? user_->askPassword(documentName, attempt, message) : std::nullopt;
  }
  std::unique_ptr<BookProgress> openProgress(const QString& title) override {
    return user_ ? user_->openProgress(title) : nullptr;
  }
  bool saveChangesBeforeReplacing(const QString& documentName) override {
    return user_ && user_->saveChangesBeforeReplacing(documentName);
  }
  QString Reason() const { return held_.join(u'\n'); }

 private:
  BookPrompts* user_;
  QStringList held_;
};

}  // namespace

CSorvikDoc::CSorvikDoc(BookPrompts* prompts)
    : prompts_(prompts), book_(CPDFBook::Create(book_type::kReader)), title_(ShellString(shell_string::kUnOpened)) {
  book_->SetPrompts(prompts);
  book_->SetViewMode(1);
  book_->SetPageTurnMode(0);
  recent_.Load(velto::platform::SettingsStore::application());
  askSaveAsPath = [this](const CPDFBook& book) { return askSaveCopyPath(false, mainWindow_, book); };
  askTiffPath = [this](const CPDFBook& book) { return askTiffSavePath(mainWindow_, book); };
  RegisterCommands();
}

CSorvikDoc::~CSorvikDoc() = default;

bool CSorvikDoc::IsOpen() const { return book_->IsOpen(); }

void CSorvikDoc::SendBookNotification(int code) {
  if (CPDFBookView* view = book_->GetView(); view && view->GetWindow()) {
    view->SendNotify(static_cast<BookNotification>(code));
  }
}

bool CSorvikDoc::FromAddress() const { return IsHttpAddress(book_->GetSourceName()); }

void CSorvikDoc::ForgetOpenFile() {
  // A link that asks for this file again must not be sent to a window that by then shows another document.
  if (book_->IsOpen() && !FromAddress()) UnregisterOpenFile(book_->GetFilePath());
}

void CSorvikDoc::CloseBook() {
  ForgetOpenFile();
  if (book_->IsOpen()) book_->CloseDocument();
}

void CSorvikDoc::Tell(const QString& text) const {
  if (prompts_) prompts_->showMessage(text);
}

//----- Opening and closing

bool CSorvikDoc::CheckReadable(const QString& path) const {
  // The book would call any file it cannot open damaged; a file that is not there, or that the user may not read,
  // says so instead.
  const QFileInfo file(path);
  int problem = 0;
  if (!file.exists())
    problem = shell_string::kFileMissing;
  else if (!file.isFile() || !file.isReadable())
    problem = shell_string::kFileUnreadable;
  if (problem == 0) return true;
  Tell(ShellString(problem).replace(QLatin1String("%s"), path));
  return false;
}

bool CSorvikDoc::OnNewDocument() {
  pathName_.clear();
  modified_ = false;
  // The painting store is saved under the document's name here, before the book lets go of the document.
  if (beforeDocumentChange) beforeDocumentChange();
  SavePaintings();
  CloseBook();
  SendBookNotification(static_cast<int>(BookNotification::kDocumentClosing));
  SetModifiedFlag(false);
  SetTitle(ShellString(shell_string::kUnOpened));
  return true;
}

bool CSorvikDoc::OnOpenDocument(const QString& path) {
  velto::toolkit::WaitCursor wait;
  LaunchOptions& launch = LaunchOptions::instance();
  // The painting store of the open document is saved and emptied here, before the book replaces the document.
  if (beforeDocumentChange) beforeDocumentChange();
  SavePaintings();
  ForgetOpenFile();
  if (book_->IsOpen()) SendBookNotification(static_cast<int>(BookNotification::kDocumentReplaced));

  bool opened = false;
  const bool address = IsHttpAddress(launch.openTarget) || IsHttpAddress(path);
  if (address) {
    opened = OpenAddress(IsHttpAddress(launch.openTarget) ? launch.openTarget : path);
  } else {
    opened = OpenLocal(path);
  }
  untitledMerge_ = false;
  launch.openTarget.clear();
  launch.windowTitle.clear();
  // "/openmem" hands over a temporary file, which goes once read; it never touches a later open.
  if (launch.openFromMemory && !address && IsSameFile(path, launch.openFromMemoryPath)) {
    if (!path.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive)) QFile::remove(path);
  }
  launch.openFromMemory = false;
  launch.openFromMemoryPath.clear();

  if (!opened) {
    // Whatever refused the file, the document shown before is gone too: the view was told it is being replaced.
    CloseBook();
    SendBookNotification(static_cast<int>(BookNotification::kDocumentClosing));
    SetTitle(ShellString(shell_string::kUnOpened));
  }
  // The painting store loads the drawings of the opened document here.
  if (opened) paintings_.Load(book_->GetDocumentName());
  return opened;
}

bool CSorvikDoc::OpenAddress(const QString& url) {
  LaunchOptions& launch = LaunchOptions::instance();
  const QString title = ProgressTitle("IDS_TITLE_DOWNLOADING", shell_string::kDownloading);
  const auto fastOpen = static_cast<FastOpenLevel>(launch.urlOpenMode);
  const auto tempDoc = static_cast<TempDocMode>(launch.tempDocMode);
  const QString cookie = launch.cookie;
  const bool opened = book_->OpenUrl(url, cookie.isEmpty() ? nullptr : &cookie, title, true, fastOpen, tempDoc) != 0;
  launch.urlOpenMode = 0;
  if (!opened) {
    CloseBook();
    return false;
  }
  if (!launch.windowTitle.isEmpty()) book_->SetTitle(launch.windowTitle);
  modified_ = false;
  SetPathName(book_->GetFilePath(), false);
  SetTitle(QFileInfo(url).fileName());
  return true;
}

bool CSorvikDoc::OpenLocal(const QString& path) {
  if (!CheckReadable(path)) return false;
  LaunchOptions& launch = LaunchOptions::instance();
  std::unique_ptr<BookProgress> progress;
  if (prompts_) progress = prompts_->openProgress(ProgressTitle("IDS_TITLE_DOC_OPENING", shell_string::kOpening));
  if (progress) progress->setMessage(ProgressMessage(path, launch.windowTitle));
  Step(progress.get(), 10);
  Step(progress.get(), 40);
  const bool fromMemory = launch.openFromMemory && IsSameFile(path, launch.openFromMemoryPath);
  bool opened = (fromMemory ? book_->OpenFileAsStream(launch.windowTitle, path) : book_->OpenFile(path)) != 0;
  if (opened) {
    if (!launch.windowTitle.isEmpty()) book_->SetTitle(launch.windowTitle);
    // What the framework's loading did: the file must still be readable, and the document starts unchanged.
    opened = QFileInfo(path).isReadable();
    if (!opened) book_->CloseDocument();
  }
  Step(progress.get(), 90);
  Step(progress.get(), 100);
  if (progress) progress->close();
  if (opened) {
    SetModifiedFlag(false);
    SetPathName(QFileInfo(path).absoluteFilePath(), true);
    SetTitle(QFileInfo(path).fileName());
  }
  return opened;
}

bool CSorvikDoc::ReopenAtPage(const QString& path, int page) {
  // The view takes its start page when it is given the book, before it lays the pages out and shows them.
  LaunchOptions::instance().startPage = page;
  const bool opened = openDocumentFile && openDocumentFile(path);
  LaunchOptions::instance().startPage = 0;
  if (opened && book_->IsOpen() && book_->Navigation().CurrentPage() != page) book_->Navigation().GoToPage(page, true);
  return opened;
}

void CSorvikDoc::SavePaintings() {
  // The key the pictures were loaded under is the document's name; a failed write keeps the old files.
  if (!paintings_.Save(paintings_.GetDocumentKey())) Tell(ShellString(shell_string::kPaintingsNotSaved));
  paintings_.Clear();
}

void CSorvikDoc::OnCloseDocument() {
  // The painting store is saved here and then emptied, once the document may close.
  if (beforeDocumentChange) beforeDocumentChange();
  SavePaintings();
  CloseBook();
  SendBookNotification(static_cast<int>(BookNotification::kDocumentClosing));
}

bool CSorvikDoc::SaveModified() {
  if (commitOpenEdit) commitOpenEdit();
  const QString title = title_;
  const QString path = pathName_;
  if (!book_->IsModified() || !book_->CanSave(false)) return true;
  if (!FromAddress()) {
    // A changed local document is saved without a question; Revert is the way to discard changes.
    QString reason;
    closing_ = true;
    const bool saved = SaveHoldingReports(reason);
    closing_ = false;
    if (!saved) {
      // No reason: the user cancelled the save dialog of a document without a file, and so the closing.
      return !reason.isEmpty() && ChooseAfterFailedSave(reason);
    }
    SetModifiedFlag(false);
    return true;
  }
  // What a document read from an address holds of the reader's own goes to its automatic files whatever is
  // answered below; the annotation layer saves its own side file when the document closes.
  if (book_->CanAddNotes() && LaunchOptions::instance().autoSaveBookmarksOnClose && autoSaveBookmarks)
    autoSaveBookmarks();
  if (book_->GetHttpStreamState() == HttpStreamState::kDownloading) {
    book_->ShowProgressWindow(true);
    const auto wait = QMessageBox::question(mainWindow_, QString(), ShellString(shell_string::kWaitForDownloadQuestion),
                                            QMessageBox::Yes | QMessageBox::No);
    if (wait == QMessageBox::Yes) return false;
    book_->ShowProgressWindow(false);
    book_->CloseDocument();
    return true;
  }
  const QString question =
      ShellString(shell_string::kSaveChangesQuestion).replace(QLatin1String("%s"), book_->GetDocName());
  const auto answer =
      QMessageBox::question(mainWindow_, QString(), question, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
  if (answer == QMessageBox::Cancel) return false;
  if (answer == QMessageBox::Yes) {
    if (!book_->CanSave(true)) {
      Tell(ShellString(shell_string::kSaveNotAllowed));
      return false;
    }
    if (title_.isEmpty() || title_ == book_->GetDocName()) title_ = MakeSafeFileName(book_->GetDocName());
    pathName_ = title_;
    if (!DoSaveAs()) {
      title_ = title;
      pathName_ = path;
      return false;
    }
  }
  SetModifiedFlag(false);
  return true;
}

bool CSorvikDoc::SaveHoldingReports(QString& reason) {
  HeldReports held(prompts_);
  BookPrompts* const user = prompts_;
  prompts_ = &held;
  book_->SetPrompts(&held);
  const bool saved = DoFileSave();
  book_->SetPrompts(user);
  prompts_ = user;
  reason = held.Reason();
  return saved;
}

bool CSorvikDoc::ChooseAfterFailedSave(const QString& reason) {
  // A file that cannot be written must not hold the document, or the program, hostage: the changes can go to
  // another file or be dropped, and the file itself is left as it was.
  for (;;) {
    switch (AskAfterFailedSave(reason)) {
      case FailedSaveChoice::kSaveElsewhere:
        // The copy written elsewhere is now the open document; the user goes on with it rather than have it
        // closed (or replaced) the moment it was saved.
        if (DoSaveAs()) return false;
        break;  // The user cancelled the save dialog, or that write failed too: the box comes back.
      case FailedSaveChoice::kDiscard:
        SetModifiedFlag(false);
        return true;
      case FailedSaveChoice::kKeepOpen:
        return false;
    }
  }
}

CSorvikDoc::FailedSaveChoice CSorvikDoc::AskAfterFailedSave(const QString& reason) {
  if (askAfterFailedSave) return askAfterFailedSave(reason);
  const QString name =
      book_->GetDisplayTitle().isEmpty() ? QFileInfo(book_->GetFilePath()).fileName() : book_->GetDisplayTitle();
  const QString text = ShellString(shell_string::kSaveFailedOnClose).arg(name, reason);
  QMessageBox box(QMessageBox::Warning, mainWindow_ ? mainWindow_->windowTitle() : QString(), text,
                  QMessageBox::NoButton, mainWindow_);
  QPushButton* elsewhere = box.addButton(ShellString(shell_string::kSaveElsewhere), QMessageBox::AcceptRole);
  QPushButton* discard = box.addButton(QMessageBox::Discard);
  box.addButton(QMessageBox::Cancel);
  box.setDefaultButton(elsewhere);
  box.setEscapeButton(QMessageBox::Cancel);
  box.exec();
  if (box.clickedButton() == elsewhere) return FailedSaveChoice::kSaveElsewhere;
  if (box.clickedButton() == discard) return FailedSaveChoice::kDiscard;
  return FailedSaveChoice::kKeepOpen;
}

//----- Title, path and changes

void CSorvikDoc::SetTitle(const QString& title) {
  title_ = book_->IsOpen() && !book_->GetDisplayTitle().isEmpty() ? book_->GetDisplayTitle() : title;
  if (onTitleChanged) onTitleChanged(title_);
}

void CSorvikDoc::SetPathName(const QString& path, bool add) {
  pathName_ = path;
  if (add && !path.isEmpty() && !FromAddress()) {
    recent_.Add(path);
    auto& store = velto::platform::SettingsStore::application();
    recent_.Save(store);
    (void)store.sync();
  }
}

bool CSorvikDoc::IsModified() const { return book_ ? book_->IsModified() : modified_; }

void CSorvikDoc::SetModifiedFlag(bool modified) {
  book_->SetModified(modified);
  modified_ = modified;
}
