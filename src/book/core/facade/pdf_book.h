#pragma once

#include <QHash>
#include <QPointF>
#include <QRect>
#include <QString>
#include <QStringList>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "book/core/cache/page_image_cache.h"
#include "book/core/context/book_context.h"
#include "book/core/context/book_type.h"
#include "book/core/facade/view_mode.h"
#include "book/core/jobs/book_job.h"
#include "book/core/notify/book_view.h"
#include "book/layout/coords/page_point.h"
#include "book/layout/geometry/layout_document.h"
#include "book/net/open_options.h"

class Annot;
class AnnotationBook;
class CVeltoAnnotation;
class CVeltoAnnotManager;
class BookLayout;
struct LayoutGeometry;
class BookPageDrawing;
class BookPageImages;
class BookPrompts;
class BookSelections;
class CPageTurnTool;
class CPDFAnnotList;
class CPDFUserBookmarkList;
class CUserTagManager;
struct CPageViewInfo;
struct LayoutSnapshot;
struct VisitedActions;
enum class BookCursor : int;
enum class TagEdge : int;
class Annots;
class Articles;
class BookLauncher;
class GString;
class Link;
class LinkAction;
class Links;
class OptionalContentGroup;
class BookJobs;
class BaseStream;
class CMyPDF;
class CPageImageCache;
class CPDFTextEngine;
class CTextFindTool;
class CTextSelection;
struct PrintJobInfo;
struct TextSegment;
class TextWord;
class CPDFBookJob;
class PageCoords;
class CPropertyMap;
class EmbeddedFiles;
class HttpStream;
class OutlineEditor;
class LinkDest;
class PDFDoc;
class QPainter;
class XDocEdit;
class XVeltoIncrementalWriter;

// One open book: what a page window, a side pane or a command talks to about one document. A book lives as long as
// its owner and holds at most one open document at a time; opening closes the previous one first. It reaches its
// window only through its view (notifications) and its user only through its prompts.
//
// Threads: everything here runs on the GUI thread, while background jobs and searches read the book. Locks, always
// taken in this order: bookLock_ (also held around renders that share a device), then the engine wrapper's document
// lock.
class CPDFBook {
 public:
  //----- Lifetime
  // The clipboard format under which the book's own content travels (the area selection puts and reads it).
  static constexpr const char* kClipboardFormat = "VELTO_PRO";

  // A new book of the given type (null: the empty type).
  static std::unique_ptr<CPDFBook> Create(const char* bookType);
  virtual ~CPDFBook();
  CPDFBook(const CPDFBook&) = delete;
  CPDFBook& operator=(const CPDFBook&) = delete;

  // Binds the page window's view (null keeps the current one) and places the start page for the view mode.
  void AttachView(std::unique_ptr<CPDFBookView> view, int startPage);
  CPDFBookView* GetView() const;
  // Where message boxes and the password prompt go; not owned, may be null (nothing is shown, no password given).
  void SetPrompts(BookPrompts* prompts);
  BookPrompts* GetPrompts() const;
  // A colour with red in the low byte, as stored in the settings.
  void SetBackgroundColor(std::uint32_t rgb);
  std::uint32_t GetBackgroundColor() const;
  // Stores the mode (1 to 4); the page modes go to the spread start. Answers the mode.
  int SetViewMode(int mode);
  bool IsOpen() const;
  PDFDoc* GetPDFDoc() const;
  CMyPDF* GetMyPDF() const;
  XDocEdit* GetEditContext() const;
  XVeltoIncrementalWriter* GetWriter() const;
  OutlineEditor* GetOutlineEditor() const;
  EmbeddedFiles* GetEmbeddedFiles() const;
  Articles* GetArticles() const;
  CPropertyMap* GetProperties() const;

  //----- Opening and closing
  // Each open answers non-zero on success; a failure leaves the book empty, with the last error text set and shown.
  int OpenFile(const QString& path);
  int OpenFileAsStream(const QString& title, const QString& path);
  void ResetForOpenedDocument();
  int OnDocumentOpened(bool loadAnnotations);
  void ApplyInitialLayout();
  void ApplyDefaultPreferences();
  void CloseDocument();
  QString GetDocumentName() const;

  //----- Saving: 1 done, 0 refused or failed
  int SaveAs(const QString& path);
  // Writes the document with its changes to the path; the book stays on its file.
  int WriteDocumentTo(const QString& path);

  //----- Document values
  // The opened file, or the downloaded copy of a document read from an address; empty without a document.
  QString GetFilePath() const;
  // The document name when a document is open, else empty.
  QString GetDocName() const;
  void SetTitle(const QString& title);

  //----- Background work
  // Cancels and awaits every job of the book and empties the text selection: before anything replaces or reshapes
  // the document. 1, or 0 without a document wrapper.
  int StopBackgroundWork();
  void RemoveJob(CPDFBookJob* job);

  //----- Background jobs: page images, tiles, thumbnails and annotation images rendered on the job pool
  // Page images of first to last (downwards when last < first); zoom 0 picks the largest zoom up to 100 % within the
  // page-image budget. Not asynchronous: rendered on this thread before returning.
  void QueuePageRender(int first, int last, int invalidate, int asynchronous, int zoom);
  // Queues a tile of the page at the current zoom and cancels the tiles and page jobs that no longer matter.
  void CancelStaleRenderJobs(int page, const QRect& region);
  void QueueThumbnailRender(int first, int last, int zoom);
  void QueueAnnotationImageRender(int page, int annotation, int zoom);
  void QueueAnnotationLoading(int last);
  // A paint that must show its tiles at once: rendered on this thread and every free worker together.
  void RenderTilesNow(std::span<const TileRequest> tiles);
  // How many jobs of priority up to level (2: all), or of the page (0 or less: all), now carry the cancel flag.
  int CancelJobs(int level);
  int CancelPageJobs(int page);
  // Returns once every job has left the book. Never called from a job.
  void WaitJobs();
  int GetJobCount() const;
  // The book's job list, made on first use (GUI thread).
  BookJobs& Jobs() const;

  //----- Reading state, set at open and by the layout, navigation and zoom
  int GetPageCount() const;
  int GetCurrentPage() const;
  int GetSpreadStart() const;
  int GetViewMode() const;
  int GetPageTurnMode() const;
  int GetPageTurnDirection() const;
  bool IsRightToLeft() const;
  bool StartsAtLeft() const;
  // The view's page-turn options; the caller lays out again.
  void SetPageTurnDirection(int direction);
  void SetRightToLeft(bool on);
  void SetStartsAtLeft(bool on);

  //----- Small accessors the panes and the view read
  bool IsModified() const;
  void SetModified(bool modified);
  const QString& GetDisplayTitle() const;
  const QString& GetCacheKey() const;
  const QString& GetCacheFolder() const;
  const QString& GetSourceName() const;
  const QString& GetCookie() const;
  const QString& GetLastErrorText() const;
  int GetLastErrorCode() const;
  // Before a print job, so that a refusal reports its own reason and no earlier one.
  void ClearLastError();
  int GetPrintState() const;
  HttpStreamState GetHttpStreamState() const;
  const QString& GetBookType() const;
  std::recursive_mutex& BookLock() const;

  // Page layout
  // Lays the pages out for the current view mode, zoom, rotation and window, after bringing the current page and
  // the spread start within the document; nothing without an open document. The readers below lay out again by
  // themselves when the view mode or the page count changed since.
  void RecalcLayout();
  // The content of the current mode without margins, at the scale (0 or less: the current one; in the article view
  // only below 0) for the page (negative: the spread start).
  QSize GetLayoutSize(float scale = -1, int page = -1);
  // The page's slot in layout pixels: clamped to the pages in the scroll modes, to the spread's slots otherwise.
  QRect GetPageWindowRect(int page);
  QRect GetLayoutBounds();
  // The scroll size.
  int GetLayoutWidth();
  int GetLayoutHeight();
  // The two pages of the spread stand one above the other.
  bool IsVerticalSpread() const;
  // The article view's bead, in points on the spread-start page (none: the view lays out nothing), and where it lies
  // in layout pixels.
  void SetArticleBead(std::optional<PageBox> bead);
  const std::optional<PageBox>& GetArticleBead() const;
  QRect GetBeadWindowRect() const;
  // The object number of the article view's bead, so that another page window can find the same bead again; 0
  // when none.
  void SetArticleBeadKey(int key);
  int GetArticleBeadKey() const;
  // True when using the page costs no network read.
  bool IsPageReady(int page) const;
  // The page's size in pixels at the scale (0 or less: the current one) and rotation (below 0: the view's).
  QSize GetPageSizePixels(int page, float scale = 0, int rotation = -1) const;
  // rotation (below 0: the view's) plus the page's own, not reduced.
  int GetPageRotation(int page, int rotation = -1) const;
  // The page's crop box in points; nothing without a document or outside the pages.
  std::optional<PageBox> GetPageBox(int page) const;
  std::optional<PageBox> CopyPageBox(int page) const { return GetPageBox(page); }
  // The client rectangle moved by the scroll position, stored by the window before each paint and read by workers.
  void SetVisibleArea(const QRect& area);
  QRect GetVisibleArea() const;
  // A copy of the layout and the visible area that any thread may read without asking the window.
  LayoutSnapshot GetLayoutSnapshot() const;
  const BookLayout& GetLayout() const;

  // Coordinate conversions: page space (points, y up), layout pixels (the whole surface), client pixels (layout
  // less the scroll position) and device pixels (any destination rectangle).
  float PointsToPixels(float points) const;
  float PixelsToPoints(float pixels) const;
  // The page at a layout point; a given pp->page (0 or more in the page modes, above 0 in the scroll modes) is taken
  // without a hit test. Stored in pp when given.
  int GetPageAtPoint(PagePoint* pp, int x, int y);
  bool LayoutToPage(int x, int y, PagePoint& pp);
  QPointF WindowToPagePoint(int* page, QPoint point);
  PageRect WindowRectToPageRect(const QRect& rect, int* page);
  QPoint PageToLayoutPoint(int page, double x, double y);
  QRect PageToLayoutRect(const PageRect& rect);
  QPoint PageToWindowPoint(int page, float x, float y);
  QRect PageToWindowRect(int page, double x1, double y1, double x2, double y2);
  void PageToWindowPointsF(int page, std::span<const float> xy, std::span<QPoint> out);
  void PageToWindowPoints(int page, std::span<const double> xy, std::span<QPoint> out);
  QPoint PageToDevicePoint(int page, int rotation, float x, float y, const QRect& dest) const;
  QPoint PageToDevicePointD(int page, int rotation, double x, double y, const QRect& dest) const;
  float PageToDeviceLength(int rotation, float length, int page, const QRect& dest) const;

  // Zoom, in percent of the "DeviceResolution" preference, 10 to 6400.
  int GetZoomPercent() const;
  void SetZoomPercent(int zoom);
  // kind: 1 page, 2 width, 3 height, 4 one page of a spread. 0 without a document, window or client area.
  int CalcZoomForFit(int page, int kind);
  void ZoomFit(int kind, int page);
  // A fit of 0 or less is computed here.
  int GetNextZoomStep(int current, bool zoomIn, int widthFit = 0, int heightFit = 0);
  // The zoom at which a normalised page-space rectangle fills the window; 0 without a document or window.
  int CalcZoomForRect(double x0, double y0, double x1, double y1);
  // Stores the angle in quarter turns; the caller lays out again.
  void SetRotation(int angle);
  bool CanUseWholePageImage(int zoom) const;
  // Answers the new whole-page-image flag.
  bool SetPageTurnMode(int mode);
  // Pages are drawn from whole images rather than tiles; navigation may only clear it.
  bool IsWholePageImage() const;
  void ClearWholePageImage();

  // Page images
  // Rendered pages, tiles, annotations and thumbnails, shared with whoever draws them (BookPageImages). zoom 0 or
  // less means the current scale; regions are in pixels of the upright page image at that scale.
  SharedImage LookupPageImage(int page) const;
  SharedImage GetNearestPageImage(int page) const;
  SharedImage LookupRegionImage(int page, const QRect& region) const;
  SharedImage LookupAnnotationImage(int page, std::int64_t annotation, int zoom) const;
  SharedImage GetPageImage(int page, int zoom);
  SharedImage RenderPageImage(int page, int zoom, AbortCallback abort, void* data);
  SharedImage RenderRegionImage(int page, int zoom, AbortCallback abort, void* data, const QRect& region);
  SharedImage RenderRegionImageNow(int page, const QRect& region);
  SharedImage RenderAnnotationImage(int page, std::int64_t annotation, int zoom, int noZoom, int slice,
                                    AbortCallback abort, void* data);
  int PurgeAnnotationImages(int page, std::int64_t annotation);
  int PurgePageImages(int page, bool keepText, double x1, double y1, double x2, double y2);
  void EmptyPrintImageCache();
  SharedImage RenderPrintImage(int page, int maxWidth, int maxHeight, bool useCache, bool forPrint, int annotations,
                               AbortCallback abort, void* data);
  QRect FitPageInRect(const QRect& cell, int page) const;
  int DrawThumbnail(QPainter& painter, const QRect& cell, int page, qreal ratio = 1) const;
  std::unique_ptr<QImage> RenderImageXObject(int object, int width, int height, int bitsPerPixel);
  BookPageImages& PageImages();
  CPageImageCache* PageImageCache() const;
  CPageImageCache* AnnotationImageCache() const;
  CPageImageCache* PrintImageCache() const;

  // Page drawing
  // Paints the book into its window (BookPageDrawing); see the repaint contract there.
  void Draw(QPainter& target, const QRect& paintRect);
  void DrawPages(QPainter& painter, const QRect& layoutBounds, const QRect& paintRect);
  int DrawPage(QPainter& painter, const QRect& pageRect, int page);
  void DrawBackground(QPainter& painter, const QRect& layoutBounds, const QRect& paintRect);
  void DrawSpreadCenterShadow(QPainter& painter);
  void DrawPageFramesAndHandles(QPainter& painter, const QRect& layoutBounds, const QRect& paintRect);
  BookPageDrawing& PageDrawing();

  // Navigation
  // Goes to the page (clamped) and tells the window: code 2, then with scroll code 1. 0 without a document.
  int GoToPage(int page, bool scroll);
  // Like GoToPage, but an adjacent spread of the page modes is reached by a page turn.
  int TurnToPage(int page);
  bool CanGoPrev() const;
  bool CanGoNext() const;
  // One page, row or spread back or on.
  void GoPrevPage();
  void GoNextPage();
  bool CanGoFirst() const;
  void GoFirstPage();
  bool CanGoLast() const;
  void GoLastPage();
  // Makes current the page that the client rectangle shows (a point: the page under it); answers it.
  int UpdateCurrentPage(const QRect& clientRect);
  // GUI thread, as it may lay out again; render workers ask GetLayoutSnapshot() instead.
  bool IsPageVisible(int page) const;
  std::pair<int, int> GetVisiblePageRange() const;
  std::pair<int, int> GetCurrentSpread() const;
  int BuildPageLabelMap();
  int GetPageLabel(int page, QString& label) const;
  int FindPageByLabel(const QString& label);
  int FindPageByRef(const LinkDest* dest) const;
  // Records the book's window as the one showing the file.
  void RegisterOpenFile(const QString& path);
  // What an action asked to open next, taken by OnOpenRequest.
  void SetPendingOpen(const QString& filePath, const QString& url);
  int OnOpenRequest(long long argument);

  // Actions
  // Runs the action and its /Next chain (visited: the run's set, null for a new run; trigger: the additional-action
  // trigger's name, or null); how many actions went somewhere: a destination, another document, a file, an address
  // or a known named action.
  int ExecuteAction(LinkAction* action, Annot* annot, VisitedActions* visited = nullptr,
                    const QString* trigger = nullptr);
  // Where files, addresses and new instances of the program go; not owned. Null: the desktop's.
  void SetLauncher(BookLauncher* launcher);
  // The named destination of the document, or null.
  std::unique_ptr<LinkDest> FindNamedDest(const GString& name) const;
  // The page's links, kept by the engine wrapper; null outside the pages or before the page was loaded.
  Links* GetPageLinks(int page) const;
  // The topmost link under a client point, and its action.
  LinkAction* GetLinkActionAt(int x, int y) const;
  Link* FindLinkAt(int x, int y) const;
  // The last link of the page whose annotation has that object number.
  Link* FindLinkByObjNum(int page, int number) const;
  // The topmost engine annotation whose rectangle holds the client point.
  Annot* FindAnnotAt(int x, int y) const;
  // The engine annotation of that reference (generation below 0: any) on the page (0 or less: the one its /P names,
  // else the current spread first, then every page).
  Annot* FindAnnotByRef(int number, int generation, int page) const;
  // The page's engine annotations; null without a document or outside the pages.
  Annots* GetPageAnnots(int page) const;
  Annots* GetPageAnnotsLocked(int page) const;
  // Purges and repaints what the annotation list's change records name; how many records met page images.
  int InvalidateChangedAnnots();

  // Document scripts and layer states
  // The scripts an open hands to the script host: the information script, then the Names tree's JavaScript.
  QStringList CollectDocumentScripts() const;
  // The number of the layers' current on/off combination (0 without layers), also given to the engine wrapper.
  int UpdateLayerStateId();
  int GetLayerStateId() const;
  // The layers of the document's default configuration again; no repaint is asked for.
  void ResetLayers();
  // Switches one layer; the window repaints when the combination's number changed.
  void SetLayerVisible(OptionalContentGroup* group, bool on);

  // Annotation list
  // The page annotation list, attached to the document while one is open.
  CPDFAnnotList* GetAnnotList() const;
  // Stores the missing appearances of the page's annotations before it is shown; whether a visible annotation
  // meets the page.
  int PrepareMissingAppearances(int page);

  // Personal bookmarks
  // The tags of the open document and the list of them kept inside the PDF; both live as long as the book.
  CUserTagManager* GetUserTagManager();
  const CUserTagManager* GetUserTagManager() const;
  CPDFUserBookmarkList* GetUserBookmarkList();

  // Bookmark tags
  // The tags at the page edges, behind or in front of the pages, and the tag under a point (BookTags).
  void DrawBookmarkTags(QPainter& painter, bool front, const QRect& layoutBounds, const QRect& paintRect);
  int DrawTagsOfPages(QPainter& painter, const QRect& pageRect, int first, int last, int highlight, TagEdge edge);
  CPageViewInfo* HitTestBookmarkTag(int x, int y);
  CPageViewInfo* HitTestTagsOfPages(const QRect& pageRect, int first, int last, int highlight, TagEdge edge, int x,
                                    int y);

  // Page turning
  // The page window's mouse in layout coordinates (BookPageTurn); each answers non-zero when it handled the event.
  int OnPageTurnLButtonDown(int x, int y);
  int OnPageTurnMouseMove(int x, int y);
  int OnPageTurnLButtonUp(int x, int y);
  void RunPageTurnAnimation();
  // The window's book_timer::kPageTurn ticks here.
  void OnPageTurnTimer();
  CPageTurnTool* GetPageTurnTool() const;
  // kTurnLeftCorner or kTurnRightCorner while a turn runs, else 0.
  int GetPageTurnGrabbedCorner() const;
  BookCursor GetPageTurnCursor() const;
  void DrawPageTurnOverlay(QPainter& painter, const QRect& layoutBounds, const QRect& paintRect);
  // Next or previous in the page modes as an animated turn; false when it must go without one.
  bool TurnPageByCommand(bool forward);

  // Annotation objects
  // The book's annotation objects and default styles, made with the book and emptied when the document closes.
  CVeltoAnnotManager* GetAnnotManager() const;
  // What the objects use of the book (its context), handed to their drawing and hit tests.
  AnnotationBook& GetAnnotationContext() const;
  // The annotation images that drawing found missing while images were rendered in the background.
  int GetMissingAnnotationImages() const;

  // Book utility operations
  // The annotation object (or the object whose open pop-up note lies) under a client point: its index in the
  // manager's array, or the object itself; -1 or null when none.
  int HitTestAnnotation(int x, int y);
  CVeltoAnnotation* AnnotationAt(int x, int y);
  bool ContainsAnnotation(const CVeltoAnnotation* annotation) const;
  int HitTestAnnotationPopup(int x, int y);
  CVeltoAnnotation* AnnotationPopupAt(int x, int y);
  // The word under or nearest a client point, on the page under it; null without a document, page or text. The
  // word keeps its page's text alive.
  std::shared_ptr<const TextWord> FindTextAt(int x, int y);
  // The engine wrapper's document lock, for panes that read the document briefly; the caller pairs them.
  void Lock();
  void Unlock();
  // Frees the page's cached links (0 or less: every page's) under the book lock; 0 without a document wrapper.
  int ResetPageLinksLocked(int page);

  // Page text
  // The open document's text engine (words, lines, reading order, selections and the caret), made on first use;
  // null without an open document. Closing the document destroys it; selections made from it stay readable.
  CPDFTextEngine* GetTextEngine();
  // The engine when one was made, without making one.
  CPDFTextEngine* FindTextEngine() const;

  // Text search
  // Starts finding the text forwards (backwards) from the current page, or after the match shown last when the text
  // is the same; the match is shown as the book's text selection through the window (code 4, or 54 when no page has
  // one). Always -1: the answer arrives later.
  int FindNext(const QString& text);
  int FindPrevious(const QString& text);
  // The book's find tool, made on first use for an open document and bound to this book; null without a document.
  CTextFindTool* GetFindTool();
  // The find tool when one was made.
  CTextFindTool* FindFindTool() const;

  // Clipboard and printing
  // The current text selection (BookSelections). LockFirstSelection enters the selection lock, which is also the
  // drawing lock, and leaves it held: the caller pairs it with UnlockSelection.
  CTextSelection* LockFirstSelection();
  void UnlockSelection();
  int ResetTextSelection();
  // Takes the selection; one without pieces, or none, adds nothing. Answers its piece count.
  int AddTextSelection(std::unique_ptr<CTextSelection> selection, bool searchHit);
  // Entry i taken out undeleted; the caller holds the selection lock.
  std::unique_ptr<CTextSelection> RemoveTextSelectionAt(int index);
  // Replaces the selection; the pieces added, 1 for a selection too long to build now, 0 without a document.
  int SelectText(int startPage, int startWord, int startChar, int endPage, int endWord, int endChar, bool firstLine);
  // The selected text (and the document's copy notice) onto the clipboard; how many UTF-16 units, 0 on failure.
  int CopySelectionToClipboard();
  BookSelections& Selections();
  // A print job: the wrapper's answer; a refused start leaves its reason in the last error text and code. EndPrint
  // posts code 41 with the number of pages.
  int BeginPrint(const PrintJobInfo& job);
  int EndPrint(const PrintJobInfo& job);
  // One page onto the painter of a started print job (its device is normally a QPrinter); options: kPrintAsImage,
  // kPrintAnnotations. 1 printed, 0 refused or not (wholly) printed.
  static constexpr int kPrintAsImage = 1;
  static constexpr int kPrintAnnotations = 256;
  int PrintPage(QPainter& printer, int page, bool fit, bool centre, bool autoRotate, int options, int maxImageDpi);
  // The document's permissions; false without a document wrapper, and for some while the document is streamed.
  bool CanPrint() const;
  bool CanModify() const;
  bool CanCopy() const;
  bool CanAddNotes() const;
  bool CanSave(bool checkStreaming) const;
  bool CanAnnotate() const;
  bool HasSecurity() const;

  // Selection drawing
  // The selections of the shown pages as a translucent fill, or inverted (exclusive-or, so drawing twice erases);
  // the caret line likewise. Page-space corners go through the window conversion.
  void FillTextSelections(QPainter& painter);
  void FillPageSelections(QPainter& painter, int page);
  void DrawTextSelections(QPainter& painter);
  void InvertPageSelections(QPainter& painter, int page);
  void DrawCaretLine(QPainter& painter, const TextSegment* segment, int page);

  // Opening from an address
  // Opens the document at an http or https address. With fastOpen above kNone, a server that serves byte ranges
  // and (for kSorted, unless tempDoc is kNone) a file in the sorted layout, the document opens at once over range
  // requests and downloads in the background once the window first paints; otherwise it is downloaded whole first,
  // in a progress window when showProgress is set. cookie (may be null) goes with every request to the server.
  // Non-zero when the document is open; a failure leaves the book empty and, unless the user cancelled, shows why.
  int OpenUrl(const QString& url, const QString* cookie, const QString& progressTitle, bool showProgress,
              FastOpenLevel fastOpen = FastOpenLevel::kNone, TempDocMode tempDoc = TempDocMode::kEnciphered);
  // What the page window does with the notices of a streamed document's download, on the GUI thread: code 38 with
  // its text and percentage, code 37 with a negative value, and code 37 with download_state::kComplete.
  void OnDownloadProgress(const QString& text, std::int64_t percent);
  void OnDownloadFinished(int error);
  void ReloadAfterDownload();
  // Starts the background download of a streamed document and shows its window; the page window calls it whenever
  // it paints, and only the first call does anything.
  void ShowDownloadProgress();
  // Shows or hides the download window, when there is one.
  void ShowProgressWindow(bool show);

 private:
  explicit CPDFBook(QString bookType);

  // Opening and saving steps.
  void ResetErrorAndPrintState();
  // Closes the document but keeps the error that ended its opening, for the message and the caller.
  void CloseKeepingLastError();
  void FailOpen();
  void ShowMessage(const QString& text) const;
  void ShowLastFileError() const;
  bool LoadedBookType() const;
  bool SameFileAsOpened(const QString& path) const;
  // Writes the changes since the document was opened into its own file; 1 at once without changes.
  int WriteUpdateInPlace(const QString& path);
  // The file copied into a new block stream that spills to spillPath; null when the file cannot be read.
  std::unique_ptr<BaseStream> CopyIntoBlockStream(const QString& path, const QString& spillPath) const;
  // Cancels and awaits the book's jobs, as every save and close does before the document changes under them; the
  // find tool and the selection stay (StopBackgroundWork also resets those).
  void CancelAndAwaitJobs();
  QString TitleFromPath(const QString& path) const;
  void ApplyAutoPageFace();
  void ApplyDocumentLayout();

  // Page layout: what the layout reads of the open document.
  class LayoutPages;
  LayoutInputs MakeLayoutInputs() const;
  // Lays out again when the view mode or page count changed since the last layout.
  const LayoutGeometry& CurrentGeometry();
  PageCoords Coords(const LayoutPages& pages);

  // Text search
  int StartFind(const QString& text, int direction);
  // Cancels and awaits the find and search-all jobs, resets the find tool and empties the selection.
  void StopSearches();

  // Clipboard and printing
  bool IsStreaming() const;
  // The pages that the selection drawing visits: the spread in the page modes, the pages meeting the visible area
  // in the scroll modes.
  std::pair<int, int> ShownSelectionPages();

  // Opening from an address
  // One run of OpenUrl: its requests, what the head of the file said and its progress window.
  struct UrlOpening;
  // The open document's byte-range stream; null for any other document.
  HttpStream* DownloadStream() const;
  // Lets go of every transfer of a streamed document, also block fetches that workers wait in, before it closes.
  void AbortDownloadTransfers();
  // Whether a download notice that arrives now was posted for another document: the open one still downloads.
  bool DownloadNoticeIsStale() const;

  // What the duties see of the book (pdf_book_state.h).
  class Context;
  // Everything the book holds, with its duties; destroyed after the destructor's body, jobs first.
  struct State;
  std::unique_ptr<State> state_;
};
