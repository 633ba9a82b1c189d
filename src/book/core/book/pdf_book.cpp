/*
 * Carries one book through opening, layout, saving and closing. Both ways of opening hand the
 * source to the document wrapper, then run ResetForOpenedDocument for title, page count and
 * layout, then OnDocumentOpened for the writer and the editing helpers; a failure ends in
 * FailOpen, which empties the book and shows the error. Closing and saving await the background
 * jobs before they change the document. The source name links these paths: when it is set, the
 * book reads a working copy, which closing deletes, instead of a file the user chose.
 */
#include "book/core/book/pdf_book.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <algorithm>
#include <optional>
#include <utility>

#include "book/core/book/book_strings.h"
#include "book/core/book/view_mode.h"
#include "book/core/cache/page_image_cache.h"
#include "book/core/document/my_pdf.h"
#include "book/core/environment/engine_environment.h"
#include "book/core/environment/text_helpers.h"
#include "book/core/jobs/book_jobs.h"
#include "book/core/password/open_password.h"
#include "book/core/prefs/view_preferences.h"
#include "book/core/tempfiles/temp_folders.h"
#include "book/layout/navigation/system_text.h"
#include "book/layout/search/text_find_tool.h"
#include "book/layout/text/pdf_text_engine.h"
#include "engine/compose/context/doc_edit.h"
#include "engine/compose/fontwriter/font_writer.h"
#include "engine/core/articles/articles.h"
#include "engine/core/cache/cached_block_stream.h"
#include "engine/core/document/catalog/catalog.h"
#include "engine/core/document/pdf_doc.h"
#include "engine/core/edit/attachments/embedded_files.h"
#include "engine/core/edit/outline/outline_editor.h"
#include "engine/core/file/file_open.h"
#include "engine/core/object/dict.h"
#include "engine/core/writer/incremental_writer.h"
#include "engine/core/xref/xref.h"

namespace {

inline constexpr char16_t kDefaultTitle[] = u"Velto Reader";

// The image budgets of an open book.
constexpr std::int64_t kPageImageBytes = 52428800;
constexpr std::int64_t kAnnotationImageBytes = 20971520;
constexpr int kPrintImageCount = 40;

// The view modes a stored or preferred value may name.
bool isStoredViewMode(int mode) {
  // Accepts 1 to 4. The article view, 0, is refused, so a book that was closed in it does not
  // start in it again.
  return mode >= static_cast<int>(ViewMode::kSinglePage) && mode <= static_cast<int>(ViewMode::kTwoColumns);
}
bool isPageTurnMode(int mode) { return mode >= kNoPageTurn && mode <= static_cast<int>(TurnStyle::kCurl); }

// The CJK collection that new text in the document defaults to, by the user's language.
std::optional<GString> defaultCollection() {
  const QLocale locale = QLocale::system();
  switch (locale.language()) {
    case QLocale::Korean:
      return GString("Adobe-Korea1");
    case QLocale::Japanese:
      return GString("Adobe-Japan1");
    case QLocale::Chinese:
      // Only the two main territories name a collection; Hong Kong, Macao and Singapore keep none.
      if (locale.territory() == QLocale::Taiwan) return GString("Adobe-CNS1");
      if (locale.territory() == QLocale::China) return GString("Adobe-GB1");
      return std::nullopt;
    default:
      return std::nullopt;
  }
}

}  // namespace

//----- Lifetime

std::unique_ptr<CPDFBook> CPDFBook::Create(const char* bookType) {
  return std::unique_ptr<CPDFBook>(new CPDFBook(bookType ? QString::fromUtf8(bookType) : QString()));
}

CPDFBook::CPDFBook(QString bookType) : bookType_(std::move(bookType)) {
  const ViewPreferences& prefs = ViewPreferences::instance();
  SetBackgroundColor(prefs.backgroundColor);
  properties_ = std::make_unique<CPropertyMap>();
  pdf_ = std::make_unique<CMyPDF>();

  int stored = 0;
  viewMode_ = ReadSettingInt("LastViewMode", stored) && isStoredViewMode(stored)
                  ? stored
                  : static_cast<int>(ViewMode::kSinglePage);
  stored = -1;
  pageTurnMode_ = ReadSettingInt("LastPageTurnMode", stored) && isPageTurnMode(stored) ? stored : kDefaultPageTurn;
  // Runs after the remembered values are read: a valid preference replaces the remembered view or
  // page turn mode, and an invalid one leaves it standing.
  ApplyDefaultPreferences();

  view_ = std::make_unique<CPDFBookView>();
  pageImages_ = std::make_shared<CPageImageCache>();
  annotImages_ = std::make_shared<CPageImageCache>();
  printImages_ = std::make_shared<CPageImageCache>();
  printImages_->SetLimits(kPrintImageCount, 0);
  rightToLeft_ = prefs.readingOrder == 1 ? 1 : 0;
  startAtLeft_ = prefs.startAtLeft == 1 ? 1 : 0;

  const GString tempDir(CStringToUtf8(GetAppTempDir()));
  editContext_ = std::make_unique<XDocEdit>(&tempDir);
}

CPDFBook::~CPDFBook() {
  WriteSettingInt("LastViewMode", viewMode_);
  WriteSettingInt("LastPageTurnMode", pageTurnMode_);
  // Must come before the resets below, because CloseDocument uses the edit context and the wrapper
  // without testing them for null.
  CloseDocument();
  if (view_ && view_->GetWindow()) view_->SendNotify(BookNotification::kBookDestroyed);
  ViewPreferences& prefs = ViewPreferences::instance();
  // The next book's constructor reads these through ApplyDefaultPreferences, so it starts with the
  // page turn of the book closed last.
  prefs.defaultPageTurnDir = pageTurnDirection_;
  prefs.defaultPageTurnMode = pageTurnMode_;
  editContext_.reset();
  pdf_.reset();
}

void CPDFBook::AttachView(std::unique_ptr<CPDFBookView> view, int startPage) {
  if (view) view_ = std::move(view);
  pageCount_ = pdf_->GetPageCount();
  int start = startPage;
  // Two-page spreads begin on an odd page when page 1 lies on the left, otherwise on an even one.
  // Start page 5 of 10 gives spread 5 in the first case and 4 in the second. Start page 1 in the
  // second case gives spread 0, where page 1 has no left neighbour; the current page is then still
  // kept at 1.
  if (view_mode::Is(viewMode_, ViewMode::kTwoPages)) {
    start = std::clamp(start, 0, std::max(0, pageCount_));
    if (startAtLeft_) {
      if (start == 0) start = 1;
      if (start % 2 == 0) --start;
    } else {
      start -= start % 2;
    }
  } else {
    start = std::max(1, std::min(start, pageCount_));
  }
  navigation_.StartAt(std::max(1, start), start);
}

int CPDFBook::SetViewMode(int mode) {
  viewMode_ = mode;
  if (view_mode::IsPage(mode)) {
    GoToPage(GetSpreadStart(), false);
  }
  // The bead belongs to the article view; another mode lays out pages, and a later article view finds its own.
  if (!view_mode::Is(mode, ViewMode::kArticle)) {
    articleBead_.reset();
    articleBeadKey_ = 0;
  }
  return viewMode_;
}

bool CPDFBook::IsOpen() const { return pdf_ && pdf_->IsOk(); }

PDFDoc* CPDFBook::GetPDFDoc() const { return pdf_ ? pdf_->GetDoc() : nullptr; }

//----- Opening and closing

void CPDFBook::ResetErrorAndPrintState() {
  lastErrorText_.clear();
  lastErrorCode_ = 0;
  printState_ = 0;
}

bool CPDFBook::LoadedBookType() const {
  return bookType_ == QLatin1String(book_type::kReader) || bookType_ == QLatin1String(book_type::kPlayer);
}

int CPDFBook::OpenFile(const QString& path) {
  if (path.isNull()) return 0;
  if (IsOpen()) CloseDocument();
  ResetErrorAndPrintState();
  // CloseDocument clears both values, so a reopened book gets a key from its new path; values
  // already present in an empty book are kept.
  if (cacheKey_.isEmpty() || cacheFolder_.isEmpty()) {
    cacheKey_ = MakeUrlCacheFileName(path);
    cacheFolder_ = MakeDocumentCacheFolder(cacheKey_);
  }
  bool opened = false;
  {
    OpenPasswordScope passwords(prompts_);
    opened = pdf_->Open(cacheFolder_, path, !LoadedBookType());
  }
  if (opened) {
    ResetForOpenedDocument();
    bookmarks_.ReadAppendedTags(path);
    OnDocumentOpened(true);
  } else {
    // The failure is described before FailOpen, which closes the wrapper that knows the reason.
    pdf_->DescribeOpenFailure(lastErrorText_, lastErrorCode_);
    FailOpen();
  }
  // Cleared last, so a change flag raised by the opening steps themselves does not survive.
  modified_ = 0;
  return opened ? 1 : 0;
}

int CPDFBook::OpenFileAsStream(const QString& title, const QString& path) {
  if (IsOpen()) CloseDocument();
  ResetErrorAndPrintState();
  // For a stream the source name is never empty, with "Untitled" filling in for a missing title,
  // because CloseDocument and SaveAs recognise a working copy by it.
  displayTitle_ = title.isEmpty() ? QStringLiteral("Untitled") : title;
  sourceName_ = displayTitle_;
  cookie_.clear();
  httpState_ = HttpStreamState::kNone;
  cacheKey_ = MakeUrlCacheFileName(path);
  cacheFolder_ = MakeDocumentCacheFolder(cacheKey_);
  const QString spillPath = cacheFolder_ + QStringLiteral("/doc.tmp");

  bool opened = false;
  if (std::unique_ptr<BaseStream> stream = CopyIntoBlockStream(path, spillPath)) {
    OpenPasswordScope passwords(prompts_);
    opened = pdf_->OpenStream(cacheFolder_, std::move(stream));
    if (!opened) {
      pdf_->DescribeOpenFailure(lastErrorText_, lastErrorCode_);
      pdf_->Close();
    }
  } else {
    lastErrorText_ = BookString(book_string::kDamagedDocument);
    lastErrorCode_ = -1;
  }
  if (opened) {
    ResetForOpenedDocument();
    OnDocumentOpened(true);
  } else {
    // The spill file goes first, since rmdir removes only an empty folder, and both go before
    // FailOpen, whose close clears cacheFolder_.
    QFile::remove(spillPath);
    QDir().rmdir(cacheFolder_);
    FailOpen();
  }
  modified_ = 0;
  return opened ? 1 : 0;
}

// Copies the whole file into a block stream and rewinds it, so that the reader starts at the first
// byte. A file that cannot be opened, a failed read or a short write gives null, which
// OpenFileAsStream reports as a damaged document. An empty file is not an error here: the stream
// is returned without data.
std::unique_ptr<BaseStream> CPDFBook::CopyIntoBlockStream(const QString& path, const QString& spillPath) const {
  constexpr int kBlockSize = CachedBlockStream::kDefaultBlockSize;
  // At most this many blocks stay in memory (10 MiB); the rest goes to the enciphered spill file.
  constexpr int kBlocksInMemory = 1024;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return nullptr;
  auto stream = std::make_unique<CachedBlockStream>(Object::null(), 0, GString(CStringToUtf8(spillPath)), 1,
                                                    kBlocksInMemory, kBlockSize);
  if (!stream->isOk()) return nullptr;
  stream->setPos(0);
  std::vector<std::uint8_t> chunk(kBlockSize);
  for (;;) {
    const qint64 got = file.read(reinterpret_cast<char*>(chunk.data()), kBlockSize);
    if (got < 0) return nullptr;
    if (got == 0) break;
    if (stream->writeBytes(std::span(chunk.data(), static_cast<std::size_t>(got))) != got) return nullptr;
  }
  stream->setPos(0);
  return stream;
}

void CPDFBook::CloseKeepingLastError() {
  const QString text = lastErrorText_;
  const int code = lastErrorCode_;
  CloseDocument();
  lastErrorText_ = text;
  lastErrorCode_ = code;
}

void CPDFBook::FailOpen() {
  // Closing comes first, so the message appears over an already empty book. Without a window
  // nothing is shown, and the error can still be read through GetLastErrorText.
  CloseKeepingLastError();
  if (view_ && view_->GetWindow()) {
    view_->Invalidate();
    ShowMessage(lastErrorText_);
  }
}

void CPDFBook::ShowMessage(const QString& text) const {
  if (prompts_ && !text.isEmpty()) prompts_->showMessage(text);
}

void CPDFBook::ResetForOpenedDocument() {
  const QString path = GetFilePath();
  // A stream opened as "Report" keeps that name as its title; a file opened by path has no source
  // name and takes its title from the path.
  const QString title = IsOpen() ? sourceName_ : QString();
  pageImages_->SetLimits(0, kPageImageBytes);
  annotImages_->SetLimits(0, kAnnotationImageBytes);
  printImages_->SetLimits(kPrintImageCount, 0);
  navigation_.StartAt(1, 0);
  pageCount_ = pdf_->GetPageCount();
  displayTitle_ = !title.isEmpty() ? title : TitleFromPath(path);
  ApplyInitialLayout();
  if (ViewPreferences::instance().autoPageFace != 0) ApplyAutoPageFace();
  bookmarks_.Tags().SetModified(false);
}

// "C:/docs/a.pdf" gives "a.pdf"; an empty path, or one such as "docs/" that ends in a slash, gives
// the default title.
QString CPDFBook::TitleFromPath(const QString& path) const {
  QString name = path;
  name.replace('/', '\\');
  const qsizetype slash = name.lastIndexOf('\\');
  if (slash > 0) name = name.mid(slash + 1);
  if (name.isEmpty()) name = QString::fromUtf16(kDefaultTitle);
  return name;
}

void CPDFBook::ApplyAutoPageFace() {
  // Runs after ApplyInitialLayout and so overrides both the preferred mode and the document's.
  // Twelve pages with a first page of 800 by 600 show singly; with 600 by 800, or a square first
  // page, they show in pairs.
  viewMode_ = pageCount_ > 1 ? static_cast<int>(ViewMode::kTwoPages) : static_cast<int>(ViewMode::kSinglePage);
  if (pageCount_ <= 1) return;
  // A landscape first page reads better alone; the size counts page 1's own rotation and the view's.
  const std::array<int, 2> size = pdf_->GetPageSizePixels(1);
  if (size[0] > size[1]) viewMode_ = static_cast<int>(ViewMode::kSinglePage);
}

int CPDFBook::OnDocumentOpened(bool /*loadAnnotations*/) {
  {
    std::lock_guard lock(pdf_->DocLock());
    PDFDoc* doc = pdf_->GetDoc();
    writer_ = std::make_unique<XVeltoIncrementalWriter>(doc->getBaseStream()->getLength());
    writer_->setTempDir(GString(CStringToUtf8(cacheFolder_)));
    // A writer that cannot be attached does not fail the open: the helpers below then receive a
    // null writer, and GetDocumentName answers an empty string.
    if (!pdf_->AttachWriter(*writer_)) writer_.reset();
    editContext_->attachWriter(writer_.get(), doc, doc->getSecurityHandler() ? 1 : 0);
    if (XFontWriter* fonts = editContext_->getFontWriter()) fonts->setDefaultCollection(defaultCollection());
    outlineEditor_ = std::make_unique<OutlineEditor>(doc, writer_.get());
    bookmarks_.LoadPdfList(editContext_.get(), doc);
    annotList_->Attach(editContext_.get(), doc);
    embeddedFiles_ = std::make_unique<EmbeddedFiles>(doc, editContext_.get(), writer_.get());
    articles_ = doc->makeArticles(0);
  }
  bookmarks_.AddPdfTags();
  return 1;
}

void CPDFBook::ApplyInitialLayout() {
  const ViewPreferences& prefs = ViewPreferences::instance();
  // The order of the steps sets the precedence: a valid preference replaces the mode the book had,
  // and ApplyDocumentLayout then lets the document settle what the preferences leave open. The
  // constructor also comes through here, with no document, and gets the preferences alone.
  if (isStoredViewMode(prefs.defaultViewMode)) viewMode_ = prefs.defaultViewMode;
  if (!isStoredViewMode(viewMode_)) viewMode_ = static_cast<int>(ViewMode::kSinglePage);
  startAtLeft_ = prefs.startAtLeft == 1 ? 1 : 0;
  rightToLeft_ = prefs.readingOrder == 1 ? 1 : 0;
  if (!IsOpen()) return;
  std::lock_guard bookLock(bookLock_);
  std::lock_guard docLock(pdf_->DocLock());
  ApplyDocumentLayout();
}

void CPDFBook::ApplyDocumentLayout() {
  const ViewPreferences& prefs = ViewPreferences::instance();
  PDFDoc* doc = pdf_->GetDoc();
  XRef* xref = doc->getXRef();
  const Object catalog = xref->fetch(xref->getRootNum(), xref->getRootGen());
  if (!catalog.isDict()) return;
  // The reader's own default view mode wins over the document's.
  const bool documentChoosesMode = prefs.defaultViewMode < 1;
  // Mode and side are decided apart. With a preferred view mode of 2 and a side preference that is
  // neither 0 nor 1, TwoColumnLeft leaves the mode at 2 but sets startAtLeft_ to 1. A layout name
  // missing from the table changes nothing.
  const bool documentChoosesSide = prefs.startAtLeft != 0 && prefs.startAtLeft != 1;
  const Object layout = catalog.dictLookup("PageLayout");
  if (layout.isName()) {
    const std::string_view name = layout.getName();
    struct Choice {
      std::string_view name;
      ViewMode mode;
      int startAtLeft;  // -1: the layout says nothing of the first page's side
    };
    static constexpr Choice kLayouts[] = {
        {"SinglePage", ViewMode::kSinglePage, -1},   {"OneColumn", ViewMode::kOneColumn, -1},
        {"TwoColumnLeft", ViewMode::kTwoColumns, 1}, {"TwoColumnRight", ViewMode::kTwoColumns, 0},
        {"TwoPageLeft", ViewMode::kTwoPages, 1},     {"TwoPageRight", ViewMode::kTwoPages, 0},
    };
    for (const Choice& choice : kLayouts) {
      if (choice.name != name) continue;
      if (documentChoosesMode) viewMode_ = static_cast<int>(choice.mode);
      if (choice.startAtLeft >= 0 && documentChoosesSide) startAtLeft_ = choice.startAtLeft;
    }
  }
  // Only reading order 2 asks the document. It begins as left to right, and a direction name other
  // than R2L also means left to right.
  if (prefs.readingOrder == 2) {
    rightToLeft_ = 0;
    const Object viewer = catalog.dictLookup("ViewerPreferences");
    if (viewer.isDict()) {
      // PageDirection is read last, so it wins when both are present.
      for (const char* key : {"Direction", "PageDirection"}) {
        const Object direction = viewer.dictLookup(key);
        if (direction.isName()) rightToLeft_ = direction.getName() == std::string_view("R2L") ? 1 : 0;
      }
    }
  }
}

void CPDFBook::ApplyDefaultPreferences() {
  ApplyInitialLayout();
  const ViewPreferences& prefs = ViewPreferences::instance();
  // An invalid mode keeps the one already set, whereas an invalid direction falls back to 0.
  if (isPageTurnMode(prefs.defaultPageTurnMode)) pageTurnMode_ = prefs.defaultPageTurnMode;
  pageTurnDirection_ = prefs.defaultPageTurnDir >= 0 && prefs.defaultPageTurnDir <= 3 ? prefs.defaultPageTurnDir : 0;
}

void CPDFBook::CloseDocument() {
  pageTurn_.Abandon();
  // Jobs that wait for a block of a silent server must be let go before they can be awaited.
  AbortDownloadTransfers();
  StopBackgroundWork();
  // Selections and found words keep their page's text; the engine itself goes with the document, and the find tool
  // that searches it.
  findTool_.reset();
  textEngine_.reset();
  {
    // Taken only now that the jobs have ended: awaiting a job while holding the lock it needs
    // would never finish.
    std::lock_guard lock(pdf_->DocLock());
    if (writer_) pdf_->DetachWriter(*writer_);
    writer_.reset();
    outlineEditor_.reset();
    bookmarks_.Close(IsOpen());
    annotList_->Detach();
    embeddedFiles_.reset();
    articles_.reset();
  }
  pageImages_->RemoveAll();
  annotImages_->RemoveAll();
  printImages_->RemoveAll();
  // GetFilePath asks the document for its name, so the path is taken while the document is still
  // open; it decides below what is deleted.
  const QString path = GetFilePath();
  httpState_ = HttpStreamState::kNone;
  editContext_->reset();
  pdf_->Close();
  // Layer-state numbers name combinations of this document's layers only.
  layerStates_.Reset();
  pdf_->SetLayerStateId(0);
  if (downloadProgress_) downloadProgress_->close();
  downloadProgress_.reset();
  editContext_->attachWriter(nullptr, nullptr, 0);
  // A stream's spill file or a download's copy goes with the document; a file the user opened stays.
  if (!sourceName_.isEmpty() && sourceName_.compare(path, Qt::CaseInsensitive) != 0 && !path.isEmpty()) {
    // After OpenFileAsStream the source name might be "Report" and the path doc.tmp in the cache
    // folder: they differ, so the copy is deleted. OpenFile leaves the source name empty, which
    // spares the user's file.
    QFile::remove(path);
  }
  // Works only on an empty folder, so it follows the removal above and must precede the clearing
  // of cacheFolder_.
  if (!cacheFolder_.isEmpty()) QDir().rmdir(cacheFolder_);
  cacheKey_.clear();
  cacheFolder_.clear();
  sourceName_.clear();
  // A cookie belongs to the address it came with; a later local document must not post it.
  cookie_.clear();
  displayTitle_.clear();
  navigation_.ForgetDocument();
  modified_ = 0;
  articleBead_.reset();
  articleBeadKey_ = 0;
  pageCount_ = 0;
}

QString CPDFBook::GetDocumentName() const {
  // The writer holds the first file identifier as hexadecimal text.
  return writer_ ? QString::fromStdString(writer_->id1()) : QString();
}

//----- Saving

bool CPDFBook::SameFileAsOpened(const QString& path) const {
  // The same file is the same device and inode: two spellings of one path, or a link to it, are one file, while
  // names that differ only in case are different files.
  const GString name(CStringToUtf8(path));
  std::lock_guard lock(pdf_->DocLock());
  return editContext_ && editContext_->isSameFile(&name);
}

int CPDFBook::WriteUpdateInPlace(const QString& path) {
  // Having nothing to write counts as success, so saving an unchanged book to its own file leaves
  // the file untouched.
  if (!editContext_ || !modified_) return 1;
  const GString name(CStringToUtf8(path));
  std::lock_guard lock(pdf_->DocLock());
  return editContext_->writeUpdateInfo(&name, true) > 0 ? 1 : 0;
}

int CPDFBook::SaveAs(const QString& path) {
  if (!IsOpen() || httpState_ == HttpStreamState::kDownloading || !pdf_->CanSave()) return 0;
  CancelAndAwaitJobs();
  if (SameFileAsOpened(path)) {
    if (!WriteUpdateInPlace(path)) {
      ShowLastFileError();
      return 0;
    }
    modified_ = 0;
    return 1;
  }
  // Read before the rebind, after which GetFilePath would name the new file and the removal below
  // would delete what was just saved.
  const QString oldPath = GetFilePath();
  if (!WriteDocumentTo(path)) return 0;
  if (!pdf_->RebindToFile(path)) {
    ShowLastFileError();
    return 0;
  }
  if (!sourceName_.isEmpty()) QFile::remove(oldPath);
  // Compared before the source name is cleared: a stream still titled "Report" and saved as
  // "C:/docs/a.pdf" becomes "a.pdf", while a title changed through SetTitle stays.
  if (displayTitle_ == sourceName_) displayTitle_ = TitleFromPath(path);
  // From here on the book reads the user's own file. A source name left in place would make
  // CloseDocument delete it as a working copy.
  sourceName_.clear();
  httpState_ = HttpStreamState::kNone;
  modified_ = 0;
  return 1;
}

int CPDFBook::WriteDocumentTo(const QString& path) {
  if (httpState_ == HttpStreamState::kDownloading || !IsOpen() || !pdf_->CanSave()) return 0;
  if (SameFileAsOpened(path)) {
    // Writing a book to its own file is saving it there: the changes go in, and without changes nothing is written.
    if (!modified_) return 1;
    CancelAndAwaitJobs();
    if (!WriteUpdateInPlace(path)) {
      ShowLastFileError();
      return 0;
    }
    modified_ = 0;
    return 1;
  }
  CancelAndAwaitJobs();
  const GString name(CStringToUtf8(path));
  bool written = false;
  {
    std::lock_guard lock(pdf_->DocLock());
    if (editContext_ && modified_) {
      // A modified book is written with its changes or not at all: a plain copy would lose them.
      written = editContext_->writeUpdateInfo(&name, true) > 0;
    } else {
      written = GetPDFDoc()->saveAs(name);
    }
  }
  if (!written) {
    ShowLastFileError();
    return 0;
  }
  // The change flag stays set, because the book remains on its old file, which lacks the changes.
  // SaveAs clears it only after rebinding to the new file.
  return 1;
}

void CPDFBook::ShowLastFileError() const {
  // Fetched first, before another call can replace the system's error code; a code without a text
  // falls back to the general message.
  const int code = lastSystemError();
  const QString reason = code != 0 ? FormatSystemError(code) : QString();
  ShowMessage(!reason.isEmpty() ? reason : BookString(book_string::kCannotSave));
}

//----- Document values

QString CPDFBook::GetFilePath() const {
  if (!pdf_) return {};
  PDFDoc* doc = pdf_->GetDoc();
  if (doc && doc->getFileName()) return Utf8ToCString(doc->getFileName()->view());
  // A document read from a stream has no file name; this is the spill file OpenFileAsStream
  // created for it.
  if (doc) return cacheFolder_ + QStringLiteral("/doc.tmp");
  return {};
}

QString CPDFBook::GetDocName() const { return IsOpen() ? GetDocumentName() : QString(); }

//----- Background work

int CPDFBook::StopBackgroundWork() {
  if (!pdf_) return 0;
  CancelAndAwaitJobs();
  StopSearches();
  return 1;
}

void CPDFBook::CancelAndAwaitJobs() {
  // Level 2 is above every job's priority, so this reaches them all.
  CancelJobs(2);
  // A cancelled job may still be reading the document until this returns. Callers must not hold
  // the document lock here, or a job that needs it could not finish.
  WaitJobs();
}

void CPDFBook::RemoveJob(CPDFBookJob* job) {
  if (jobList_) jobList_->RemoveJob(job);
}
