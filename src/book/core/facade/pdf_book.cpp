#include "book/core/facade/pdf_book.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QUrl>
#include <algorithm>
#include <cerrno>
#include <optional>
#include <utility>

#include "book/annots/list/pdf_text_string.h"
#include "book/core/cache/page_image_cache.h"
#include "book/core/context/book_type.h"
#include "book/core/document/my_pdf.h"
#include "book/core/environment/text_helpers.h"
#include "book/core/facade/pdf_book_state.h"
#include "book/core/jobs/book_jobs.h"
#include "book/core/password/open_password.h"
#include "book/core/prefs/view_preferences.h"
#include "book/core/startup/engine_environment.h"
#include "book/core/strings/book_strings.h"
#include "book/core/strings/system_text.h"
#include "book/core/tempfiles/temp_folders.h"
#include "book/editing/session/doc_edit_session.h"
#include "book/layout/geometry/view_mode.h"
#include "book/layout/search/text_find_tool.h"
#include "book/layout/tags/book_tags.h"
#include "book/layout/text/pdf_text_engine.h"
#include "book/net/notes/notes_set_up.h"
#include "engine/compose/context/doc_edit.h"
#include "engine/compose/fontwriter/font_writer.h"
#include "engine/core/articles/articles.h"
#include "engine/core/cache/cached_block_stream.h"
#include "engine/core/custom/custom_data_dict.h"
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

CPDFBook::State::State(CPDFBook& owner, QString type) : book(owner), context(owner), bookType(std::move(type)) {}

CPDFBook::State::~State() = default;

// A new book of the given type (null: the empty type).
std::unique_ptr<CPDFBook> CPDFBook::Create(const char* bookType) {
  return std::unique_ptr<CPDFBook>(new CPDFBook(bookType ? QString::fromUtf8(bookType) : QString()));
}

CPDFBook::CPDFBook(QString bookType) : state_(std::make_unique<State>(*this, std::move(bookType))) {
  const ViewPreferences& prefs = ViewPreferences::instance();
  SetBackgroundColor(prefs.backgroundColor);
  state_->properties = std::make_unique<CPropertyMap>();
  state_->pdf = std::make_unique<CMyPDF>();

  int stored = 0;
  state_->viewMode = ReadSettingInt("LastViewMode", stored) && isStoredViewMode(stored)
                         ? stored
                         : static_cast<int>(ViewMode::kSinglePage);
  stored = -1;
  state_->pageTurnMode =
      ReadSettingInt("LastPageTurnMode", stored) && isPageTurnMode(stored) ? stored : kDefaultPageTurn;
  ApplyDefaultPreferences();
  state_->MakeQuiz();

  state_->view = std::make_unique<CPDFBookView>();
  state_->printImages->SetLimits(kPrintImageCount, 0);
  state_->rightToLeft = prefs.readingOrder == 1 ? 1 : 0;
  state_->startAtLeft = prefs.startAtLeft == 1 ? 1 : 0;

  // The author of new objects and entries is the notes' own talker.
  state_->annotManager->SetTalkClient(state_->talkClient.get());
  const QString author = state_->talkClient->OwnTalker().GetProperty(QStringLiteral("nm"));
  state_->annotManager->defaultAuthor = author;

  const GString tempDir(CStringToUtf8(GetAppTempDir()));
  state_->editContext = std::make_unique<XDocEdit>(&tempDir);
  state_->annotList->SetAuthor(toTextString(author));
}

CPDFBook::~CPDFBook() {
  WriteSettingInt("LastViewMode", state_->viewMode);
  WriteSettingInt("LastPageTurnMode", state_->pageTurnMode);
  CloseDocument();
  if (state_->view && state_->view->GetWindow()) state_->view->SendNotify(BookNotification::kBookDestroyed);
  ViewPreferences& prefs = ViewPreferences::instance();
  prefs.defaultPageTurnDir = state_->pageTurnDirection;
  prefs.defaultPageTurnMode = state_->pageTurnMode;
  state_->editContext.reset();
  state_->pdf.reset();
}

void CPDFBook::AttachView(std::unique_ptr<CPDFBookView> view, int startPage) {
  if (view) state_->view = std::move(view);
  state_->pageCount = state_->pdf->GetPageCount();
  int start = startPage;
  if (view_mode::Is(state_->viewMode, ViewMode::kTwoPages)) {
    start = std::clamp(start, 0, std::max(0, state_->pageCount));
    if (state_->startAtLeft) {
      if (start == 0) start = 1;
      if (start % 2 == 0) --start;
    } else {
      start -= start % 2;
    }
  } else {
    start = std::max(1, std::min(start, state_->pageCount));
  }
  state_->navigation.StartAt(std::max(1, start), start);
}

// Stores the mode (1 to 4); the page modes go to the spread start. Answers the mode.
int CPDFBook::SetViewMode(int mode) {
  state_->viewMode = mode;
  if (view_mode::IsPage(mode)) {
    state_->navigation.GoToPage(state_->navigation.SpreadStart(), false);
  }
  // The bead belongs to the article view; another mode lays out pages, and a later article view finds its own.
  if (!view_mode::Is(mode, ViewMode::kArticle)) {
    state_->articleBead.reset();
    state_->articleBeadKey = 0;
  }
  return state_->viewMode;
}

bool CPDFBook::IsOpen() const { return state_->pdf && state_->pdf->IsOk(); }

PDFDoc* CPDFBook::GetPDFDoc() const { return state_->pdf ? state_->pdf->GetDoc() : nullptr; }

//----- Opening and closing

void CPDFBook::State::ResetErrorAndPrintState() {
  lastErrorText.clear();
  lastErrorCode = 0;
  printState = 0;
}

bool CPDFBook::State::LoadedBookType() const {
  return bookType == QLatin1String(book_type::kReader) || bookType == QLatin1String(book_type::kPlayer);
}

// Each open answers non-zero on success; a failure leaves the book empty, with the last error text set and shown.
int CPDFBook::OpenFile(const QString& path) {
  if (path.isNull()) return 0;
  if (IsOpen()) CloseDocument();
  state_->ResetErrorAndPrintState();
  if (state_->cacheKey.isEmpty() || state_->cacheFolder.isEmpty()) {
    state_->cacheKey = MakeUrlCacheFileName(path);
    state_->cacheFolder = MakeDocumentCacheFolder(state_->cacheKey);
  }
  bool opened = false;
  {
    OpenPasswordScope passwords(state_->prompts, path);
    opened = state_->pdf->Open(state_->cacheFolder, path, !state_->LoadedBookType());
  }
  if (opened) {
    ResetForOpenedDocument();
    state_->bookmarks.ReadAppendedTags(path);
    state_->appendedRecords = std::make_unique<CCustomDataDict>();
    if (!state_->appendedRecords->ReadFromFile(GString(CStringToUtf8(path)))) state_->appendedRecords.reset();
    state_->ReadAppendedTalks(path);
    OnDocumentOpened(true);
  } else {
    state_->pdf->DescribeOpenFailure(state_->lastErrorText, state_->lastErrorCode);
    state_->FailOpen();
  }
  state_->modified = 0;
  return opened ? 1 : 0;
}

int CPDFBook::OpenFileAsStream(const QString& title, const QString& path) {
  if (IsOpen()) CloseDocument();
  state_->ResetErrorAndPrintState();
  state_->displayTitle = title.isEmpty() ? QStringLiteral("Untitled") : title;
  state_->sourceName = state_->displayTitle;
  state_->cookie.clear();
  state_->httpState = HttpStreamState::kNone;
  state_->cacheKey = MakeUrlCacheFileName(path);
  state_->cacheFolder = MakeDocumentCacheFolder(state_->cacheKey);
  const QString spillPath = state_->cacheFolder + QStringLiteral("/doc.tmp");

  bool opened = false;
  if (std::unique_ptr<BaseStream> stream = state_->CopyIntoBlockStream(path, spillPath)) {
    OpenPasswordScope passwords(state_->prompts, state_->displayTitle);
    opened = state_->pdf->OpenStream(state_->cacheFolder, std::move(stream));
    if (!opened) {
      state_->pdf->DescribeOpenFailure(state_->lastErrorText, state_->lastErrorCode);
      state_->pdf->Close();
    }
  } else {
    state_->lastErrorText = BookString(book_string::kDamagedDocument);
    state_->lastErrorCode = -1;
  }
  if (opened) {
    ResetForOpenedDocument();
    OnDocumentOpened(true);
  } else {
    QFile::remove(spillPath);
    QDir().rmdir(state_->cacheFolder);
    state_->FailOpen();
  }
  state_->modified = 0;
  return opened ? 1 : 0;
}

std::unique_ptr<BaseStream> CPDFBook::State::CopyIntoBlockStream(const QString& path, const QString& spillPath) const {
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

void CPDFBook::State::CloseKeepingLastError() {
  const QString text = lastErrorText;
  const int code = lastErrorCode;
  book.CloseDocument();
  lastErrorText = text;
  lastErrorCode = code;
}

void CPDFBook::State::FailOpen() {
  CloseKeepingLastError();
  if (view && view->GetWindow()) {
    view->Invalidate();
    ShowMessage(lastErrorText);
  }
}

void CPDFBook::State::ShowMessage(const QString& text) const {
  if (prompts && !text.isEmpty()) prompts->showMessage(text);
}

void CPDFBook::ResetForOpenedDocument() {
  const QString path = GetFilePath();
  const QString title = IsOpen() ? state_->sourceName : QString();
  state_->pageImages->SetLimits(0, kPageImageBytes);
  state_->annotImages->SetLimits(0, kAnnotationImageBytes);
  state_->printImages->SetLimits(kPrintImageCount, 0);
  state_->navigation.StartAt(1, 0);
  state_->pageCount = state_->pdf->GetPageCount();
  state_->displayTitle = !title.isEmpty() ? title : state_->TitleFromPath(path);
  state_->docName = state_->NameAtOpen(path);
  ApplyInitialLayout();
  if (ViewPreferences::instance().autoPageFace != 0) state_->ApplyAutoPageFace();
  state_->bookmarks.Tags().SetModified(false);
  state_->annotManager->ClearUnsavedChanges();
}

QString CPDFBook::State::TitleFromPath(const QString& path) const {
  QString name = path;
  name.replace('/', '\\');
  const qsizetype slash = name.lastIndexOf('\\');
  if (slash > 0) name = name.mid(slash + 1);
  if (name.isEmpty()) name = QString::fromUtf16(kDefaultTitle);
  return name;
}

// What the user calls the document: a file by its name, an address by its last path segment (without the query
// that the server may need), a stream by the title it came with.
QString CPDFBook::State::NameAtOpen(const QString& path) const {
  if (sourceName.isEmpty()) return QFileInfo(path).fileName();
  const QUrl address(sourceName);
  const QString scheme = address.scheme().toLower();
  if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) return sourceName;
  const QString segment = address.fileName();
  return !segment.isEmpty() ? segment : address.host();
}

void CPDFBook::State::ApplyAutoPageFace() {
  viewMode = pageCount > 1 ? static_cast<int>(ViewMode::kTwoPages) : static_cast<int>(ViewMode::kSinglePage);
  if (pageCount <= 1) return;
  // A landscape first page reads better alone; the size counts page 1's own rotation and the view's.
  const std::array<int, 2> size = pdf->GetPageSizePixels(1);
  if (size[0] > size[1]) viewMode = static_cast<int>(ViewMode::kSinglePage);
}

int CPDFBook::OnDocumentOpened(bool loadAnnotations) {
  {
    std::lock_guard lock(state_->pdf->DocLock());
    PDFDoc* doc = state_->pdf->GetDoc();
    state_->writer = std::make_unique<XVeltoIncrementalWriter>(doc->getBaseStream()->getLength());
    state_->writer->setTempDir(GString(CStringToUtf8(state_->cacheFolder)));
    if (!state_->pdf->AttachWriter(*state_->writer)) state_->writer.reset();
    state_->editContext->attachWriter(state_->writer.get(), doc, doc->getSecurityHandler() ? 1 : 0);
    if (XFontWriter* fonts = state_->editContext->getFontWriter()) fonts->setDefaultCollection(defaultCollection());
    state_->outlineEditor = std::make_unique<OutlineEditor>(doc, state_->writer.get());
    state_->bookmarks.LoadPdfList(state_->editContext.get(), doc);
    state_->formFields->Init(doc, state_->editContext.get());
    state_->embeddedFiles = std::make_unique<EmbeddedFiles>(doc, state_->editContext.get(), state_->writer.get());
    state_->articles = doc->makeArticles(0);
  }
  // The list takes its own lock, which comes before the document's.
  state_->annotList->Attach(state_->editContext.get(), state_->pdf->GetDoc());
  state_->bookmarks.AddPdfTags();
  if (loadAnnotations) state_->LoadAnnotationsAtOpen();
  state_->LoadStoredFormData();
  if (state_->quiz) state_->quiz->Load();
  StartDocumentScripts();
  return 1;
}

void CPDFBook::State::MakeQuiz() {
  if (bookType != book_type::kReader && bookType != book_type::kPlayer) return;
  quiz = std::make_unique<CVeltoTestManager>(quizHost, *annotList, *formFields);
  quizActions = std::make_unique<BookQuizActions>(*quiz);
  actions.SetQuiz(quizActions.get());
  pageImageStore.SetPageDecorator(
      [this](int page, QImage& image, float dpi, const QRect& drawn) { quiz->DrawPage(page, image, dpi, drawn); });
}

// A reader book reads its pages' annotations as they are shown, starting with page 1, and counts those of every page
// on a worker, which builds the pages' lists meanwhile: a large form shows its first page without waiting for them.
// In a window the count starts once the first pages show. Other books read all now.
int CPDFBook::State::LoadAnnotationsAtOpen() {
  if (bookType == book_type::kReader) {
    const int read = ::LoadPageAnnotations(context, 1);
    annotCountDue = true;
    if (!view || !view->GetWindow()) StartDueAnnotCount();
    return read;
  }
  return ::LoadPageAnnotations(context, 0);
}

void CPDFBook::State::StartDueAnnotCount() {
  if (!annotCountDue) return;
  annotCountDue = false;
  annotCount.Start();
}

void CPDFBook::ApplyInitialLayout() {
  const ViewPreferences& prefs = ViewPreferences::instance();
  if (isStoredViewMode(prefs.defaultViewMode)) state_->viewMode = prefs.defaultViewMode;
  if (!isStoredViewMode(state_->viewMode)) state_->viewMode = static_cast<int>(ViewMode::kSinglePage);
  state_->startAtLeft = prefs.startAtLeft == 1 ? 1 : 0;
  state_->rightToLeft = prefs.readingOrder == 1 ? 1 : 0;
  if (!IsOpen()) return;
  std::lock_guard bookLock(state_->bookLock);
  std::lock_guard docLock(state_->pdf->DocLock());
  state_->ApplyDocumentLayout();
}

void CPDFBook::State::ApplyDocumentLayout() {
  const ViewPreferences& prefs = ViewPreferences::instance();
  PDFDoc* doc = pdf->GetDoc();
  XRef* xref = doc->getXRef();
  const Object catalog = xref->fetch(xref->getRootNum(), xref->getRootGen());
  if (!catalog.isDict()) return;
  // The reader's own default view mode wins over the document's.
  const bool documentChoosesMode = prefs.defaultViewMode < 1;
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
      if (documentChoosesMode) viewMode = static_cast<int>(choice.mode);
      if (choice.startAtLeft >= 0 && documentChoosesSide) startAtLeft = choice.startAtLeft;
    }
  }
  if (prefs.readingOrder == 2) {
    rightToLeft = 0;
    const Object viewer = catalog.dictLookup("ViewerPreferences");
    if (viewer.isDict()) {
      // PageDirection is read last, so it wins when both are present.
      for (const char* key : {"Direction", "PageDirection"}) {
        const Object direction = viewer.dictLookup(key);
        if (direction.isName()) rightToLeft = direction.getName() == std::string_view("R2L") ? 1 : 0;
      }
    }
  }
}

void CPDFBook::ApplyDefaultPreferences() {
  ApplyInitialLayout();
  const ViewPreferences& prefs = ViewPreferences::instance();
  if (isPageTurnMode(prefs.defaultPageTurnMode)) state_->pageTurnMode = prefs.defaultPageTurnMode;
  state_->pageTurnDirection =
      prefs.defaultPageTurnDir >= 0 && prefs.defaultPageTurnDir <= 3 ? prefs.defaultPageTurnDir : 0;
}

void CPDFBook::CloseDocument() {
  state_->annotCountDue = false;
  state_->pageTurn.Abandon();
  // Jobs that wait for a block of a silent server must be let go before they can be awaited.
  state_->AbortDownloadTransfers();
  StopBackgroundWork();
  // Selections and found words keep their page's text; the engine itself goes with the document, and the find tool
  // that searches it.
  state_->findTool.reset();
  state_->textEngine.reset();
  // The list takes its own lock, which comes before the document's.
  state_->annotList->Detach();
  {
    std::lock_guard lock(state_->pdf->DocLock());
    if (state_->writer) state_->pdf->DetachWriter(*state_->writer);
    state_->writer.reset();
    state_->outlineEditor.reset();
    state_->bookmarks.Close(IsOpen());
    state_->formFields->Reset();
    state_->exchange.CloseFormData();
    state_->embeddedFiles.reset();
    state_->articles.reset();
  }
  // The objects and quiz widgets mirror the document's entries and go with it.
  state_->annotManager->RemoveAll();
  if (state_->quiz) state_->quiz->RemoveAll();
  state_->talkClient->Reset();
  // The next document is set up afresh, or not at all: its server and identity are never this one's.
  if (!NotesSetUpPath().isEmpty()) state_->ForgetNotesSetUp();
  state_->pageImages->RemoveAll();
  state_->annotImages->RemoveAll();
  state_->printImages->RemoveAll();
  const QString path = GetFilePath();
  state_->httpState = HttpStreamState::kNone;
  state_->editContext->reset();
  state_->pdf->Close();
  // Layer-state numbers name combinations of this document's layers only.
  state_->layerStates.Reset();
  state_->pdf->SetLayerStateId(0);
  if (state_->downloadProgress) state_->downloadProgress->close();
  state_->downloadProgress.reset();
  state_->editContext->attachWriter(nullptr, nullptr, 0);
  // A stream's spill file or a download's copy goes with the document; a file the user opened stays.
  if (!state_->sourceName.isEmpty() && state_->sourceName.compare(path, Qt::CaseInsensitive) != 0 && !path.isEmpty()) {
    QFile::remove(path);
  }
  if (!state_->cacheFolder.isEmpty()) QDir().rmdir(state_->cacheFolder);
  if (!state_->cacheKey.isEmpty()) EndDocumentScripts();
  state_->cacheKey.clear();
  state_->cacheFolder.clear();
  state_->sourceName.clear();
  // A cookie belongs to the address it came with; a later local document must not post it.
  state_->cookie.clear();
  state_->displayTitle.clear();
  state_->docName.clear();
  state_->navigation.ForgetDocument();
  state_->modified = 0;
  state_->erasedSinceOpen = false;
  state_->wholeFileWritten.clear();
  state_->appendedRecords.reset();
  FreeCropPaths();
  FreeCropData();
  state_->articleBead.reset();
  state_->articleBeadKey = 0;
  state_->pageCount = 0;
}

QString CPDFBook::GetDocumentName() const {
  // The notes client's document id, which only the user's notes set-up gives it, comes first; the set-up keeps a
  // copy of its own, as the book's jobs ask this too.
  if (!state_->notesDocumentName.isEmpty()) return state_->notesDocumentName;
  // The writer holds the first file identifier as hexadecimal text.
  return state_->writer ? QString::fromStdString(state_->writer->id1()) : QString();
}

//----- Saving

bool CPDFBook::State::SameFileAsOpened(const QString& path) const {
  // The same file is the same device and inode: two spellings of one path, or a link to it, are one file, while
  // names that differ only in case are different files.
  const GString name(CStringToUtf8(path));
  std::lock_guard lock(pdf->DocLock());
  return editContext && editContext->isSameFile(&name);
}

int CPDFBook::State::WriteUpdateInPlace(const QString& path) {
  if (!editContext || !modified) return 1;
  // The check marks of pages not yet drawn go out as those of the pages drawn.
  if (formFields) formFields->RefreshAllCheckMarks();
  const GString name(CStringToUtf8(path));
  std::lock_guard lock(pdf->DocLock());
  return WriteChanges(name, true);
}

int CPDFBook::State::WriteChanges(const GString& name, bool ownFile) {
  if (!erasedSinceOpen) {
    const int result = editContext->writeUpdateInfo(&name, true, appendedRecords.get());
    fileChangedOnDisk = result == XDocEdit::kFileChanged;
    return result > 0 ? 1 : 0;
  }
  PDFDoc* doc = pdf->GetDoc();
  // Written over, another program's file would be lost as surely as appended to.
  if (ownFile && !doc->fileStillHoldsStoredBytes()) {
    fileChangedOnDisk = true;
    return 0;
  }
  if (editContext->writeWholeFile(name, appendedRecords.get()) != 1) return 0;
  if (ownFile) doc->fileRewritten();
  wholeFileWritten = Utf8ToCString(name.view());
  return 1;
}

void CPDFBook::State::ShowInPlaceSaveError() const {
  if (fileChangedOnDisk) {
    ShowMessage(BookString(book_string::kFileChangedOnDisk));
  } else {
    ShowLastFileError();
  }
}

bool CPDFBook::FileChangedOnDisk() const { return state_->fileChangedOnDisk; }

QString CPDFBook::WholeFileWritten() const { return state_->wholeFileWritten; }

int CPDFBook::SaveAs(const QString& path) {
  state_->fileChangedOnDisk = false;
  state_->wholeFileWritten.clear();
  if (!IsOpen() || state_->httpState == HttpStreamState::kDownloading || !state_->pdf->CanSave()) return 0;
  state_->CancelAndAwaitJobs();
  if (path == GetFilePath() && !QFileInfo::exists(path)) {
    // The file was moved or deleted while it was open: saving onto it would bring back what the user took away,
    // so the save fails, and only Save As may write there again.
    setLastSystemError(ENOENT);
    state_->ShowLastFileError();
    return 0;
  }
  if (state_->SameFileAsOpened(path)) {
    if (!state_->WriteUpdateInPlace(path)) {
      state_->ShowInPlaceSaveError();
      return 0;
    }
    state_->modified = 0;
    state_->annotManager->ClearUnsavedChanges();
    return 1;
  }
  const QString oldPath = GetFilePath();
  if (!WriteDocumentTo(path)) return 0;
  if (!state_->wholeFileWritten.isEmpty()) {
    // Its objects are numbered anew there: the document is to be opened from it, not read on from it.
    state_->modified = 0;
    state_->annotManager->ClearUnsavedChanges();
    return 1;
  }
  if (!state_->pdf->RebindToFile(path)) {
    state_->ShowLastFileError();
    return 0;
  }
  if (!state_->sourceName.isEmpty()) QFile::remove(oldPath);
  if (state_->displayTitle == state_->sourceName) state_->displayTitle = state_->TitleFromPath(path);
  state_->sourceName.clear();
  // From now on the document is that file, and goes by its name.
  state_->docName = QFileInfo(path).fileName();
  state_->httpState = HttpStreamState::kNone;
  state_->modified = 0;
  state_->annotManager->ClearUnsavedChanges();
  return 1;
}

// Writes the document with its changes to the path; the book stays on its file.
int CPDFBook::WriteDocumentTo(const QString& path) {
  state_->fileChangedOnDisk = false;
  state_->wholeFileWritten.clear();
  if (state_->httpState == HttpStreamState::kDownloading || !IsOpen() || !state_->pdf->CanSave()) return 0;
  if (state_->SameFileAsOpened(path)) {
    // Writing a book to its own file is saving it there: the changes go in, and without changes nothing is written.
    if (!state_->modified) return 1;
    state_->CancelAndAwaitJobs();
    if (!state_->WriteUpdateInPlace(path)) {
      state_->ShowInPlaceSaveError();
      return 0;
    }
    state_->modified = 0;
    return 1;
  }
  state_->CancelAndAwaitJobs();
  if (state_->modified && state_->formFields) state_->formFields->RefreshAllCheckMarks();
  const GString name(CStringToUtf8(path));
  bool written = false;
  {
    std::lock_guard lock(state_->pdf->DocLock());
    // A copy made of bytes that are no longer the document's would be a damaged file passed off as saved.
    if (!GetPDFDoc()->storedBytesStillReadable()) {
      state_->ShowMessage(BookString(book_string::kStoredBytesGone));
      return 0;
    }
    if (state_->editContext && state_->modified) {
      // A modified book is written with its changes or not at all: a plain copy would lose them.
      written = state_->WriteChanges(name, false) > 0;
    } else {
      written = GetPDFDoc()->saveAs(name);
    }
  }
  if (!written) {
    state_->ShowLastFileError();
    return 0;
  }
  return 1;
}

bool CPDFBook::SaveCopyTo(const QString& target) {
  if (state_->IsStreaming() || !CanSave(false) || !IsOpen() || HasSecurity() || target.isEmpty()) return false;
  if (state_->SameFileAsOpened(target)) return false;
  state_->CancelAndAwaitJobs();
  const GString name(CStringToUtf8(target));
  int result;
  if (IsModified()) {
    if (state_->formFields) state_->formFields->RefreshAllCheckMarks();
    XDocEditSession session;
    session.init(state_->editContext.get(), false);
    result = session.saveCompactedCopy(name);
  } else {
    result = state_->editContext->writeFullCopy(nullptr, &name);
  }
  if (result > 0) return true;
  // Without a reason from the system the user still hears that the copy was not written.
  state_->ShowLastFileError();
  return false;
}

void CPDFBook::State::ShowLastFileError() const {
  const int code = lastSystemError();
  const QString reason = code != 0 ? FormatSystemError(code) : QString();
  ShowMessage(!reason.isEmpty() ? reason : BookString(book_string::kCannotSave));
}

//----- Document values

// The opened file, or the downloaded copy of a document read from an address; empty without a document.
QString CPDFBook::GetFilePath() const {
  if (!state_->pdf) return {};
  PDFDoc* doc = state_->pdf->GetDoc();
  if (doc && doc->getFileName()) return Utf8ToCString(doc->getFileName()->view());
  if (doc) return state_->cacheFolder + QStringLiteral("/doc.tmp");
  return {};
}

// The name recorded at open when a document is open, else empty. Questions and suggested file names use it;
// notes and caches go by GetDocumentName.
QString CPDFBook::GetDocName() const { return IsOpen() ? state_->docName : QString(); }

//----- Background work

// Cancels and awaits every job of the book and empties the text selection: before anything replaces or reshapes
// the document. 1, or 0 without a document wrapper.
int CPDFBook::StopBackgroundWork() {
  if (!state_->pdf) return 0;
  state_->CancelAndAwaitJobs();
  state_->StopSearches();
  return 1;
}

void CPDFBook::State::CancelAndAwaitJobs() {
  // Level 2 is above every job's priority, so this reaches them all.
  if (jobList) jobList->CancelJobs(2);
  annotCount.Stop();
  book.WaitJobs();
}
