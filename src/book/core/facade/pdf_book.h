#pragma once

#include <QImage>
#include <QPointF>
#include <QRect>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "book/core/cache/page_image_cache.h"
#include "book/core/context/book_context.h"
#include "book/core/context/book_file_names.h"
#include "book/core/context/book_pages.h"
#include "book/core/facade/pdf_book_types.h"
#include "book/core/jobs/book_job.h"
#include "book/core/notify/book_view.h"
#include "book/layout/coords/page_coords.h"
#include "book/layout/geometry/page_point.h"
#include "book/net/open_options.h"

// One open book, holding at most one document: what a page window, a pane or a command talks to (GUI thread; the
// locks are BookContext's). It answers the groups below itself and hands out the duties that answer the rest.
class CPDFBook final : public BookPages, public BookFileNames {
 public:
  //----- Lifetime and what hangs off the open document
  static constexpr const char* kClipboardFormat = "VELTO_PRO";
  static std::unique_ptr<CPDFBook> Create(const char* bookType);
  ~CPDFBook() override;
  CPDFBook(const CPDFBook&) = delete;
  CPDFBook& operator=(const CPDFBook&) = delete;
  // Binds the page window's view (null keeps the current one) and places the start page for the view mode.
  void AttachView(std::unique_ptr<CPDFBookView> view, int startPage);
  CPDFBookView* GetView() const;
  // Message boxes and the password prompt; not owned, may be null (nothing shown, no password given).
  void SetPrompts(BookPrompts* prompts);
  BookPrompts* GetPrompts() const;
  void SetBackgroundColor(std::uint32_t rgb);
  std::uint32_t GetBackgroundColor() const;
  int SetViewMode(int mode);
  bool IsOpen() const override;
  PDFDoc* GetPDFDoc() const;
  CMyPDF* GetMyPDF() const;
  XDocEdit* GetEditContext() const;
  XVeltoIncrementalWriter* GetWriter() const;
  OutlineEditor* GetOutlineEditor() const;
  EmbeddedFiles* GetEmbeddedFiles() const;
  Articles* GetArticles() const;
  CPropertyMap* GetProperties() const;
  //----- Opening, closing and saving: non-zero on success; a failed open leaves the book empty, its error shown
  int OpenFile(const QString& path);
  int OpenFileAsStream(const QString& title, const QString& path);
  void ResetForOpenedDocument();
  int OnDocumentOpened(bool loadAnnotations);
  void ApplyInitialLayout();
  void ApplyDefaultPreferences();
  void CloseDocument();
  QString GetDocumentName() const;
  int SaveAs(const QString& path);
  // Writes the document with its changes to the path; the book stays on its file.
  int WriteDocumentTo(const QString& path);
  // A copy of the document with its changes; never onto the document's own file.
  bool SaveCopyTo(const QString& target);
  // Whether the last save into the document's own file was refused because another program changed that file
  // after the book read it or last saved there; nothing was written then.
  bool FileChangedOnDisk() const;
  // The file that the last save wrote anew as a whole, as every save does once an area was erased: its objects are
  // numbered anew, so the document must be opened from it again before it is edited further; empty when the last
  // save appended an update.
  QString WholeFileWritten() const;
  QString GetFilePath() const override;
  QString GetDocName() const override;
  void SetTitle(const QString& title);
  //----- Background jobs on the job pool (BookJobs)
  // Cancels and awaits every job and search and empties the text selection; 1, or 0 without a document wrapper.
  int StopBackgroundWork();
  // Returns once every job, and the count of annotations at open, has left the book. Never called from a job.
  void WaitJobs();
  //----- Reading state and the small values the panes and the view read
  int GetPageCount() const override;
  int GetViewMode() const;
  int GetPageTurnMode() const;
  int GetPageTurnDirection() const;
  bool IsRightToLeft() const;
  bool StartsAtLeft() const;
  void SetPageTurnDirection(int direction);
  void SetRightToLeft(bool on);
  void SetStartsAtLeft(bool on);
  bool IsModified() const;
  void SetModified(bool modified);
  // Set: the page window paints no sticker animations over the pages. Clear for every book at first.
  bool SuppressesStickers() const { return suppressStickers_; }
  void SetSuppressStickers(bool suppress) { suppressStickers_ = suppress; }
  const QString& GetDisplayTitle() const override;
  const QString& GetCacheKey() const;
  const QString& GetCacheFolder() const;
  const QString& GetSourceName() const override;
  // The cookie of the document's own address; empty for a local document.
  const QString& GetCookie() const;
  // The login cookie of the user's notes set-up, which the notes client sends to the set-up's server alone; empty
  // without a set-up.
  const QString& GetNotesLoginCookie() const;
  const QString& GetLastErrorText() const;
  int GetLastErrorCode() const;
  void ClearLastError();
  int GetPrintState() const;
  HttpStreamState GetHttpStreamState() const;
  const QString& GetBookType() const;
  std::recursive_mutex& BookLock() const;
  //----- The duties that answer the reader, each described in its own header; made with the book
  BookJobs& Jobs() const;
  BookLayout& Layout();
  const BookLayout& Layout() const;
  BookNavigation& Navigation();
  const BookNavigation& Navigation() const;
  // The rendered page images: looked up, rendered into the three caches and purged.
  BookPageImages& PageImages();
  BookPageDrawing& PageDrawing();
  // Actions, links and the engine's annotations.
  BookActions& Actions();
  const BookActions& Actions() const;
  // The animated page turn, driven by the mouse in layout coordinates.
  BookPageTurn& PageTurn();
  const BookPageTurn& PageTurn() const;
  // Personal bookmarks, and their tags drawn on the pages.
  BookBookmarks& Bookmarks();
  const BookBookmarks& Bookmarks() const;
  BookTags& Tags();
  // The text selections, whose lock is also the drawing lock.
  BookSelections& Selections();
  const BookLayerStates& LayerStates() const;
  // Annotations and field values in FDF, XFDF and form-data XML: 0, false or empty without an open document; a
  // file that cannot be read or written is shown and changes nothing.
  BookExchange& Exchange();
  // Filling in the form: commits with their format and calculations, and the stored form data (BookForms).
  BookForms& Forms();
  // Reading, finding and changing annotations (BookAnnotations).
  BookAnnotations& Annotations();
  // Page edits and copies, areas of a page erased or written out, and stamps (BookPageEdits).
  BookPageEdits& PageEdits();
  //----- Page layout, in layout pixels; the readers lay out again when the mode or page count changed
  void RecalcLayout();
  QSize GetLayoutSize(float scale = -1, int page = -1);
  QRect GetPageWindowRect(int page);
  QRect GetLayoutBounds();
  int GetLayoutWidth();
  int GetLayoutHeight();
  void SetArticleBead(std::optional<PageBox> bead);
  const std::optional<PageBox>& GetArticleBead() const;
  void SetArticleBeadKey(int key);
  int GetArticleBeadKey() const;
  bool IsPageReady(int page) const;
  QSize GetPageSizePixels(int page, float scale = 0, int rotation = -1) const;
  int GetPageRotation(int page, int rotation = -1) const override;
  std::optional<PageBox> GetPageBox(int page) const override;
  //----- Coordinates: page points (y up), layout, client (layout less scroll) and device pixels
  float PointsToPixels(float points) const;
  float PixelsToPoints(float pixels) const;
  // The conversions between page space and layout or client pixels for the layout, scale and scroll position of
  // now (laid out again first when the view mode or page count changed): for the call at hand, never kept.
  PageCoords Coords();
  QPoint PageToDevicePoint(int page, int rotation, float x, float y, const QRect& dest) const;
  QPoint PageToDevicePointD(int page, int rotation, double x, double y, const QRect& dest) const;
  float PageToDeviceLength(int rotation, float length, int page, const QRect& dest) const;
  //----- Zoom, in percent of the "DeviceResolution" preference (10 to 6400), and rotation
  int GetZoomPercent() const;
  void SetZoomPercent(int zoom);
  int CalcZoomForFit(int page, int kind);
  void ZoomFit(int kind, int page);
  int GetNextZoomStep(int current, bool zoomIn, int widthFit = 0, int heightFit = 0);
  int CalcZoomForRect(double x0, double y0, double x1, double y1);
  void SetRotation(int angle);
  bool CanUseWholePageImage(int zoom) const;
  bool SetPageTurnMode(int mode);
  bool IsWholePageImage() const;
  void ClearWholePageImage();
  //----- The page image caches, made with the book and never replaced
  CPageImageCache* PageImageCache() const;
  CPageImageCache* AnnotationImageCache() const;
  CPageImageCache* PrintImageCache() const;
  //----- Page events and the open-file list
  // Runs the actions that the page's annotations keep for the event ("PO", "PC", "PV", "PI"; empty: their main
  // actions). Nothing without a window, for a page outside the document or without a name.
  void ExecuteAnnotEventActions(int page, const char* event);
  void RegisterOpenFile(const QString& path);
  // The engine's annotations of the page, read under the main book lock.
  Annots* GetPageAnnotsLocked(int page) const;
  //----- Document scripts and layers
  QStringList CollectDocumentScripts() const;
  // The id the document is known by to the script host while it is open; empty while none is open.
  const QString& GetScriptDocumentId() const;
  // What the document's script work that waits for the host to be idle goes with: it lives while the document is
  // open. Null while none is.
  QObject* GetScriptWork() const;
  // Registers the opened document with the script host and runs its document-level scripts, once no script is in
  // progress; at close, the reverse.
  void StartDocumentScripts();
  void EndDocumentScripts();
  // The number of the layers' current on/off combination (0 without layers), also given to the engine wrapper.
  int UpdateLayerStateId();
  void ResetLayers();
  void SetLayerVisible(OptionalContentGroup* group, bool on);
  //----- Images, attachments, pages as forms and document values (book/layout/edit); 0 or empty on failure
  // The number of a new image object of the picture, or 0.
  int AddImageXObject(const QImage& image);
  // The number of a new image object of the file: a three-component JPEG named ".jpg" goes in byte for byte.
  int AddImageXObjectFromFile(const QString& path);
  // The id of a pending image that a stamp takes later, or 0.
  int AddStampImage(const QImage& image);
  int AddStampImageFromFile(const QString& path);
  // Embeds the file in the attachment list under its file name; non-zero on success.
  int AddEmbeddedFile(const QString& path);
  // The id of a pending stream of the file's bytes for a file-attachment annotation, or 0.
  int AddFileAttachmentStream(const QString& path);
  // The number of a new form object showing page n of the file, or 0.
  int ImportPageAsForm(const QString& path, int page);
  int GetSubtitleHighlightAlpha() const;
  // 0 or 1, or -1 when the document does not say.
  int GetQACheckOnClick() const;
  // With null: the stored colour's length; else the integer elements (of the first three) copied into the same
  // places of rgb, and their number.
  int GetSubtitleHighlightColor(int* rgb) const;
  QString GetSecurityDescription() const;
  QString GetSecurityMethodName() const;
  QString GetSecurityFilterName() const;
  // The value of an Info entry (info given) or of "_FILE_LENGTH_" and "_FILE_PATH_": with a buffer, up to size - 1
  // characters and a terminating zero are written and their count answered; without one, the value's length.
  int GetFileInfoValue(std::string_view key, const Object* info, char16_t* buffer, int size) const;
  //----- The page-edit tool's selection and picked text run, owned by the book until replaced or freed
  void SetCropSelection(std::unique_ptr<CropSelection> selection);
  // Null when there is none.
  const CropSelection* GetCropSelection() const;
  void FreeCropPaths();
  void SetPickedTextRun(std::unique_ptr<TextRunInfo> run);
  // Null when there is none.
  const TextRunInfo* GetPickedTextRun() const;
  void FreeCropData();
  //----- The annotation list
  CPDFAnnotList* GetAnnotList() const;
  // The form fields (CPDFFormFields): made with the book; the field tree is read at open and freed at close.
  CPDFFormFields* GetFormFields() const;
  // The quizzes of the two quiz book types (CVeltoTestManager), made with the book; null in other books.
  CVeltoTestManager* GetQuizManager() const;
  //----- Annotation objects (CVeltoAnnotManager): made with the book, emptied when the document closes
  CVeltoAnnotManager* GetAnnotManager() const;
  // The shared-notes client: made with the book, emptied when the document closes.
  CTalkClient* GetTalkClient() const;
  AnnotationBook& GetAnnotationContext() const;
  //----- Text: the word at a point, the document lock, the text engine and search (CPDFTextEngine, CTextFindTool)
  std::shared_ptr<const TextWord> FindTextAt(int x, int y);
  // The engine wrapper's document lock, for panes that read the document briefly; the caller pairs them.
  void Lock();
  void Unlock();
  int ResetPageLinksLocked(int page);
  CPDFTextEngine* GetTextEngine();
  CPDFTextEngine* FindTextEngine() const;
  int FindNext(const QString& text);
  int FindPrevious(const QString& text);
  CTextFindTool* GetFindTool();
  CTextFindTool* FindFindTool() const;
  //----- Selections, clipboard and printing (CMyPDF's print job)
  int SelectText(int startPage, int startWord, int startChar, int endPage, int endWord, int endChar, bool firstLine);
  int CopySelectionToClipboard();
  int BeginPrint(const PrintJobInfo& job);
  int EndPrint(const PrintJobInfo& job);
  static constexpr int kPrintAsImage = 1;
  static constexpr int kPrintAnnotations = 256;
  int PrintPage(QPainter& printer, int page, bool fit, bool centre, bool autoRotate, int options, int maxImageDpi);
  bool CanPrint() const;
  bool CanModify() const;
  bool CanCopy() const;
  bool CanAddNotes() const;
  bool CanSave(bool checkStreaming) const;
  bool CanAnnotate() const;
  bool HasSecurity() const;
  void FillTextSelections(QPainter& painter);
  void FillPageSelections(QPainter& painter, int page);
  void DrawTextSelections(QPainter& painter);
  void InvertPageSelections(QPainter& painter, int page);
  void DrawCaretLine(QPainter& painter, const TextSegment* segment, int page);
  //----- Opening from an address, and a streamed document's download (BookDownloadNotifier)
  int OpenUrl(const QString& url, const QString* cookie, const QString& progressTitle, bool showProgress,
              FastOpenLevel fastOpen = FastOpenLevel::kNone, TempDocMode tempDoc = TempDocMode::kEnciphered);
  void OnDownloadProgress(const QString& text, std::int64_t percent);
  void OnDownloadFinished(int error);
  void ReloadAfterDownload();
  void ShowDownloadProgress();
  void ShowProgressWindow(bool show);

 private:
  explicit CPDFBook(QString bookType);
  // What the helpers that take BookPages read, which the navigation and the actions answer.
  int GetCurrentPage() const override;
  int GetPageLabel(int page, QString& label) const override;
  int FindPageByLabel(const QString& label) override;
  int FindPageByRef(const LinkDest* dest) const override;
  std::unique_ptr<LinkDest> FindNamedDest(const GString& name) const override;
  // The context, the layout's pages and the state with the duties: pdf_book_state.h, for the facade's files only.
  class Context;
  class LayoutPages;
  struct State;
  std::unique_ptr<State> state_;
  bool suppressStickers_ = false;
};
