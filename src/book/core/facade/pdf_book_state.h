#pragma once

// The private parts of CPDFBook: only the facade's own files (pdf_book*.cpp) include this.

#include <QObject>
#include <QString>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>

#include "book/annots/edit/book_annotations.h"
#include "book/annots/list/annot_count_job.h"
#include "book/annots/list/annot_list.h"
#include "book/annots/objects/annot_manager.h"
#include "book/core/cache/page_image_cache.h"
#include "book/core/context/book_context.h"
#include "book/core/facade/book_quiz_host.h"
#include "book/core/facade/pdf_book.h"
#include "book/core/facade/pdf_book_layout_pages.h"
#include "book/core/jobs/book_jobs.h"
#include "book/core/notify/book_view.h"
#include "book/core/prompts/book_prompts.h"
#include "book/core/scripts/layer_states.h"
#include "book/forms/edit/book_forms.h"
#include "book/forms/fields/pdf_form_fields.h"
#include "book/forms/quiz/quiz_manager.h"
#include "book/layout/actions/book_actions.h"
#include "book/layout/bookmarks/book_bookmarks.h"
#include "book/layout/clipboard/book_selections.h"
#include "book/layout/drawing/book_page_drawing.h"
#include "book/layout/edit/book_page_edits.h"
#include "book/layout/edit/crop_selection.h"
#include "book/layout/edit/text_run_info.h"
#include "book/layout/exchange/book_exchange.h"
#include "book/layout/geometry/book_geometry.h"
#include "book/layout/geometry/book_layout.h"
#include "book/layout/geometry/layout_document.h"
#include "book/layout/geometry/layout_snapshot.h"
#include "book/layout/images/book_page_images.h"
#include "book/layout/navigation/book_navigation.h"
#include "book/layout/pageturn/book_page_turn.h"
#include "book/layout/search/text_find_tool.h"
#include "book/layout/tags/book_tags.h"
#include "book/layout/text/pdf_text_engine.h"
#include "book/net/book_download.h"
#include "book/net/notes/notes_set_up.h"
#include "book/net/notes/talk_client.h"

class BaseStream;
class CCustomDataDict;
class HttpStream;
class PageCoords;
struct LayoutGeometry;

// The book as its duties see it: the context and the layout, each call answered by the facade.
class CPDFBook::Context final : public BookContext, public BookGeometry {
 public:
  explicit Context(CPDFBook& book) : book_(book) {}

  // The selection fill that the page drawing paints over the pages.
  void FillSelections(QPainter& painter) { book_.FillTextSelections(painter); }

  // BookContext
  CMyPDF* Document() const override { return book_.GetMyPDF(); }
  bool IsOpen() const override { return book_.IsOpen(); }
  PDFDoc* PdfDoc() const override { return book_.GetPDFDoc(); }
  std::recursive_mutex& BookLock() const override { return book_.BookLock(); }
  int PageCount() const override { return book_.GetPageCount(); }
  LayoutSnapshot CurrentLayout() const override { return book_.Layout().Snapshot(); }
  XDocEdit* EditContext() const override { return book_.GetEditContext(); }
  CPDFAnnotList* AnnotList() const override { return book_.GetAnnotList(); }
  CVeltoAnnotManager* AnnotManager() const override { return book_.GetAnnotManager(); }
  CPDFFormFields* FormFields() const override { return book_.GetFormFields(); }
  CVeltoTestManager* QuizManager() const override { return book_.GetQuizManager(); }
  CPDFTextEngine* TextEngineIfMade() const override { return book_.FindTextEngine(); }
  CPDFBookView* View() const override { return book_.GetView(); }
  BookPrompts* Prompts() const override { return book_.GetPrompts(); }
  BookJobs& Jobs() const override { return book_.Jobs(); }
  BookJobs* FindJobs() const override;
  int StopBackgroundWork() override { return book_.StopBackgroundWork(); }
  bool IsModified() const override { return book_.IsModified(); }
  void SetModified(bool modified) override { book_.SetModified(modified); }
  int OpenFile(const QString& path) override { return book_.OpenFile(path); }
  int UpdateLayerStateId() override { return book_.UpdateLayerStateId(); }
  const QString& BookType() const override { return book_.GetBookType(); }
  QString FilePath() const override { return book_.GetFilePath(); }
  const QString& CacheFolder() const override { return book_.GetCacheFolder(); }
  QString DocumentName() const override { return book_.IsOpen() ? book_.GetDocumentName() : QString(); }
  QString DocName() const override { return book_.GetDocName(); }
  HttpStreamState HttpState() const override { return book_.GetHttpStreamState(); }
  std::uint32_t BackgroundColor() const override { return book_.GetBackgroundColor(); }
  QString ScriptDocumentId() const override { return book_.GetScriptDocumentId(); }
  QObject* ScriptWork() const override { return book_.GetScriptWork(); }
  CVeltoAnnotation* AnnotationAt(int x, int y) override { return book_.Annotations().AnnotationAt(x, y); }

  // AnnotationBook, beside the geometry's calls below
  float ViewResolution() const override;
  float DeviceResolution() const override;
  int ViewRotation() const override;
  QPoint PageToWindowPoint(int page, float x, float y) override { return book_.Coords().PageToWindowPoint(page, x, y); }
  void PageToWindowPoints(int page, std::span<const double> xy, std::span<QPoint> out) override {
    book_.Coords().PageToWindowPoints(page, xy, out);
  }
  QPoint PageToDevicePoint(int page, int rotation, double x, double y, const QRect& dest) const override {
    return book_.PageToDevicePointD(page, rotation, x, y, dest);
  }
  float PageToDeviceLength(int rotation, float length, int page, const QRect& dest) const override {
    return book_.PageToDeviceLength(rotation, length, page, dest);
  }
  SharedImage LookupAnnotationImage(int page, std::int64_t object, int zoom) override {
    return book_.PageImages().LookupAnnotationImage(page, object, zoom);
  }
  SharedImage RenderAnnotationImage(int page, std::int64_t object, int zoom) override {
    return book_.PageImages().RenderAnnotationImage(page, object, zoom, 0, 0, nullptr, nullptr);
  }
  bool AreImagesCurrent() const override;
  void QueueAnnotationImageRender(int page, int object, int zoom) override {
    book_.Jobs().QueueAnnotationImageRender(page, object, zoom);
  }
  void CountMissingAnnotationImage() override { book_.Annotations().CountMissingImage(); }
  int PurgeAnnotationImages(int page, std::int64_t object) override {
    return book_.PageImages().PurgeAnnotationImages(page, object);
  }
  SharedImage RenderObjectAppearance(const CVeltoAnnotation& object, std::int64_t appearance, int zoom) override;
  QString SelectedText(int page, int x1, int y1, int x2, int y2) override;

  // BookGeometry
  int CurrentPage() const override { return book_.Navigation().CurrentPage(); }
  int SpreadStart() const override { return book_.Navigation().SpreadStart(); }
  int ViewMode() const override { return book_.GetViewMode(); }
  int SetViewMode(int mode) override { return book_.SetViewMode(mode); }
  int PageTurnMode() const override { return book_.GetPageTurnMode(); }
  bool IsRightToLeft() const override { return book_.IsRightToLeft(); }
  bool StartsAtLeft() const override { return book_.StartsAtLeft(); }
  void RecalcLayout() override { book_.RecalcLayout(); }
  const BookLayout& Layout() const override { return book_.Layout(); }
  bool IsVerticalSpread() const override { return book_.Layout().IsVerticalSpread(); }
  QRect PageWindowRect(int page) override { return book_.GetPageWindowRect(page); }
  QRect LayoutBounds() override { return book_.GetLayoutBounds(); }
  int LayoutWidth() override { return book_.GetLayoutWidth(); }
  int PageAtPoint(PagePoint* pp, int x, int y) override { return book_.Coords().GetPageAtPoint(pp, x, y); }
  const std::optional<PageBox>& ArticleBead() const override { return book_.GetArticleBead(); }
  QRect BeadWindowRect() const override { return book_.Layout().BeadWindowRect(); }
  int PageRotation(int page, int rotation) const override { return book_.GetPageRotation(page, rotation); }
  int ZoomPercent() const override { return book_.GetZoomPercent(); }
  void ZoomFit(int kind, int page) override { book_.ZoomFit(kind, page); }
  bool IsWholePageImage() const override { return book_.IsWholePageImage(); }
  void ClearWholePageImage() override { book_.ClearWholePageImage(); }
  bool CanUseWholePageImage(int zoom) const override { return book_.CanUseWholePageImage(zoom); }
  QPointF WindowToPagePoint(int* page, QPoint point) override { return book_.Coords().WindowToPagePoint(page, point); }
  QRect PageToWindowRect(int page, double x1, double y1, double x2, double y2) override {
    return book_.Coords().PageToWindowRect(page, x1, y1, x2, y2);
  }

 private:
  CPDFBook& book_;
};

// What one book holds. The order of the duties says who needs whom: each takes the context, the layout and the
// duties it calls, made before it, except the page turn, which the duties that draw around a turn reach before it
// is made (they only keep the reference). Destroyed in reverse: the job list first, as its workers read the rest.
struct CPDFBook::State {
  State(CPDFBook& book, QString type);
  ~State();

  //----- Opening and saving steps
  void ResetErrorAndPrintState();
  // Closes the document but keeps the error that ended its opening, for the message and the caller.
  void CloseKeepingLastError();
  void FailOpen();
  void ShowMessage(const QString& text) const;
  void ShowLastFileError() const;
  bool LoadedBookType() const;
  // The notes of the "Talk" entry appended to the file: merged into the notes client, and each top-level note that
  // has no annotation object yet becomes one (not written into the document).
  void ReadAppendedTalks(const QString& path);
  // The user's notes set-up applied to the notes client before the stored notes are merged (the record's bytes,
  // empty when the document stores none): without a set-up file, or with one that is refused (which is told), the
  // client stays without server and document id. The identity the set-up chose, none when no set-up was applied.
  std::optional<NotesIdentity> SetUpNotes(std::string_view storedRecord);
  // The server settings, document id, login mode and cookie of the last set-up forgotten.
  void ForgetNotesSetUp();
  bool SameFileAsOpened(const QString& path) const;
  // After the page edits changed the page structure: the page count, attachments and articles read again and the
  // text engine dropped, as it counts the pages when it is made. The new page count.
  int RereadPageStructure();
  // Writes the changes since the document was opened into its own file; 1 at once without changes. 0 on failure,
  // with fileChangedOnDisk telling whether the file was refused because another program changed it.
  int WriteUpdateInPlace(const QString& path);
  // Says why a save into the document's own file failed.
  void ShowInPlaceSaveError() const;
  // Writes the changes into the file named, the document's own or another, under the document lock: after an erase
  // the whole file anew, so that no earlier revision in it keeps what was erased; otherwise as an appended update.
  // 1 on success; 0, with fileChangedOnDisk telling whether the own file was refused as changed by another program.
  int WriteChanges(const GString& name, bool ownFile);
  bool fileChangedOnDisk = false;
  // Some area of the document was erased since it was opened: its saves write whole files until it is opened again.
  bool erasedSinceOpen = false;
  // The file the last save wrote anew as a whole, which the document must be opened from again; empty otherwise.
  QString wholeFileWritten;
  // The records appended after the end of the file as it was opened, which a whole file written anew carries on.
  std::unique_ptr<CCustomDataDict> appendedRecords;
  // The file copied into a new block stream that spills to spillPath; null when the file cannot be read.
  std::unique_ptr<BaseStream> CopyIntoBlockStream(const QString& path, const QString& spillPath) const;
  // Cancels and awaits the book's jobs, as every save and close does before the document changes under them; the
  // find tool and the selection stay (StopBackgroundWork also resets those).
  void CancelAndAwaitJobs();
  QString TitleFromPath(const QString& path) const;
  QString NameAtOpen(const QString& path) const;

  //----- After an open: what the document starts with; and where it came from, for the exchange
  void ApplyAutoPageFace();
  // Reads the annotation objects an opened document starts with; the number made.
  int LoadAnnotationsAtOpen();
  void StartDueAnnotCount();
  void ApplyDocumentLayout();
  // Makes the quiz manager of a quiz book and hooks it to the actions and the page images.
  void MakeQuiz();
  // The form data stored in an opened document, set into its fields; the book stays unmodified.
  void LoadStoredFormData();
  ExchangeOrigin MakeExchangeOrigin() const;

  //----- Page layout: what the layout reads of the open document
  LayoutInputs MakeLayoutInputs() const;
  // Lays out again when the view mode or page count changed since the last layout.
  const LayoutGeometry& CurrentGeometry();
  PageCoords Coords(const LayoutPages& pages);

  //----- Text search
  int StartFind(const QString& text, int direction);
  // Cancels and awaits the find and search-all jobs, resets the find tool and empties the selection.
  void StopSearches();

  //----- Clipboard and printing
  bool IsStreaming() const;
  // The pages that the selection drawing visits: the spread in the page modes, the pages meeting the visible area
  // in the scroll modes.
  std::pair<int, int> ShownSelectionPages();

  //----- Opening from an address
  // One run of OpenUrl: its requests, what the head of the file said and its progress window.
  struct UrlOpening;
  // The open document's byte-range stream; null for any other document.
  HttpStream* DownloadStream() const;
  // Lets go of every transfer of a streamed document, also block fetches that workers wait in, before it closes.
  void AbortDownloadTransfers();
  // Whether a download notice that arrives now was posted for another document: the open one still downloads.
  bool DownloadNoticeIsStale() const;

  // The facade that holds this state, for the steps above.
  CPDFBook& book;

  //----- Lifetime and identity
  Context context;
  std::uint32_t background = 0;
  std::unique_ptr<CMyPDF> pdf;
  std::unique_ptr<CPropertyMap> properties;
  QString bookType;
  QString cacheKey;
  // Built once at open and used by every script of the document until it closes.
  QString scriptDocumentId;
  // Script work of the document that waits for the host to be idle goes when this does, at close.
  std::unique_ptr<QObject> scriptWork;
  QString cacheFolder;
  QString sourceName;
  QString cookie;
  // The login cookie of the notes set-up ("/cookie:"), for the notes server of the user's set-up only; empty
  // without a set-up.
  QString notesCookie;
  // The document id of the notes set-up, empty without one. Written on the GUI thread at open and close, before
  // and after the book's jobs, and read by them through GetDocumentName: the notes client itself has no lock.
  QString notesDocumentName;
  QString displayTitle;
  // The name recorded at open: the file's name, an address's last path segment, or the title a stream was given.
  QString docName;
  std::unique_ptr<CPDFBookView> view;
  BookPrompts* prompts = nullptr;
  int modified = 0;
  // Marks the document changed, first keeping aside the bytes it read from its file: another program may rewrite
  // that file in place before the changes are saved, and Save As still writes the whole document then.
  void MarkModified();
  int printState = 0;
  QString lastErrorText;
  int lastErrorCode = 0;
  HttpStreamState httpState = HttpStreamState::kNone;
  std::unique_ptr<BookProgress> downloadProgress;
  // The main book lock, taken before the document lock; also held around renders that share a device.
  mutable std::recursive_mutex bookLock;

  //----- Page image caches, made with the book and never replaced
  std::shared_ptr<CPageImageCache> pageImages = std::make_shared<CPageImageCache>();
  std::shared_ptr<CPageImageCache> annotImages = std::make_shared<CPageImageCache>();
  std::shared_ptr<CPageImageCache> printImages = std::make_shared<CPageImageCache>();

  //----- Reading state
  int pageCount = 0;
  int viewMode = 1;
  int pageTurnMode = kDefaultPageTurn;
  int pageTurnDirection = 0;
  int rightToLeft = 0;
  int startAtLeft = 0;

  //----- Editing and what hangs off the open document
  std::unique_ptr<XVeltoIncrementalWriter> writer;
  std::unique_ptr<XDocEdit> editContext;
  std::unique_ptr<OutlineEditor> outlineEditor;
  std::unique_ptr<EmbeddedFiles> embeddedFiles;
  std::unique_ptr<Articles> articles;
  // What the page-edit tool selected and picked, until replaced, freed or the document closes.
  std::unique_ptr<CropSelection> cropSelection;
  std::unique_ptr<TextRunInfo> pickedRun;

  //----- Page layout
  BookLayout layout;
  std::optional<PageBox> articleBead;
  int articleBeadKey = 0;
  bool wholePageImage = true;
  // The open document as the conversions read it, for the book's whole life.
  LayoutPages layoutPages{book};

  //----- The duties and the state they share
  BookLayerStates layerStates;
  std::unique_ptr<CPDFAnnotList> annotList = std::make_unique<CPDFAnnotList>();
  // A reader book's count of every page's annotations at open; stopped with the jobs. Due from the open to the first
  // paint that shows the pages: until then the count would hold up the renders that the paint waits for.
  AnnotCountJob annotCount{*annotList};
  bool annotCountDue = false;
  // The form fields, bound to the annotation list for the book's whole life; the tree is read at each open.
  std::unique_ptr<CPDFFormFields> formFields =
      std::make_unique<CPDFFormFields>(annotList.get(), CPDFFormFields::CheckMarkFontInstalled());
  // The quizzes of the two quiz book types (MakeQuiz), over the list and the fields; null in other books.
  BookQuizHost quizHost{book, context};
  std::unique_ptr<CVeltoTestManager> quiz;
  std::unique_ptr<BookQuizActions> quizActions;
  // The shared notes, and the annotation objects with their default styles, for the book's whole life; the manager
  // keeps the client, so it goes first.
  std::unique_ptr<CTalkClient> talkClient = CTalkClient::Create();
  std::unique_ptr<CVeltoAnnotManager> annotManager = CVeltoAnnotManager::Create();
  BookAnnotations annotations{context};
  BookBookmarks bookmarks;
  BookPageImages pageImageStore{context, context, *pageImages, *annotImages, *printImages};
  BookTags tags{context, context, bookmarks, pageTurn};
  BookNavigation navigation{context, context, pageTurn};
  BookPageDrawing drawing{context, context,
                          BookPageDrawing::Parts{navigation, pageImageStore, tags, pageTurn, bookmarks, selections,
                                                 [this](QPainter& painter) { context.FillSelections(painter); },
                                                 [this] { StartDueAnnotCount(); }}};
  BookActions actions{context, context, navigation, pageImageStore, drawing};
  BookPageTurn pageTurn{context, context, {navigation, drawing, actions, tags, pageImageStore, bookmarks}};
  // Filling in the form; the totals its calculations write are drawn as the actions draw what they changed.
  BookForms forms{context, [this] { actions.InvalidateChangedAnnots(); }};
  std::unique_ptr<CPDFTextEngine> textEngine;
  std::unique_ptr<CTextFindTool> findTool;
  BookSelections selections;
  BookDownloadNotifier downloadNotifier{context};
  // The exchange of annotations and field values, with the two form-data documents.
  BookExchange exchange{context, [this] { return MakeExchangeOrigin(); }};
  // The page edits; the book reads the page structure again into what it holds of it.
  BookPageEdits pageEdits{context,
                          {navigation, bookmarks, annotations, pageImageStore, *pageImages, *annotImages, *printImages},
                          {[this] { return RereadPageStructure(); }, [this] { erasedSinceOpen = true; }}};

  //----- Background jobs: the job list. Last, so that it is destroyed first: its workers read the members above.
  mutable std::unique_ptr<BookJobs> jobList;
};
