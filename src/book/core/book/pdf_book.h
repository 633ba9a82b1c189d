#pragma once

#include <QHash>
#include <QRect>
#include <QString>
#include <QStringList>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "book/core/notify/book_view.h"
#include "book/core/prompts/book_prompts.h"

class Articles;
class CMyPDF;
class CPageImageCache;
class CPDFBookJob;
class CPropertyMap;
class EmbeddedFiles;
class OutlineEditor;
class PDFDoc;
class XDocEdit;
class XVeltoIncrementalWriter;

// The kinds of book, fixed for the book's life by the type text it was created with.
namespace book_type {
// The program's own documents and the media player's PDF clips: quizzes, a plain spill file, annotations loaded
// page by page.
inline constexpr const char* kReader = "VEVIRODEZ_EZURUV";
// Quizzes and a plain spill file, all annotations loaded at open.
inline constexpr const char* kPlayer = "VELTOBOOK_LUMRA";
}  // namespace book_type

// The layout modes of the pages: 0 to 2 show one spread at a time, 3 and 4 scroll.
enum class ViewMode : int { kArticle = 0, kSinglePage = 1, kTwoPages = 2, kOneColumn = 3, kTwoColumns = 4 };

// How far an open over HTTP has come.
enum class HttpStreamState : int { kNone = 0, kDownloading = 1, kDownloaded = 2 };

// One open book: what a page window, a side pane or a command talks to about one document. A book lives as long as
// its owner and holds at most one open document at a time; opening closes the previous one first. It reaches its
// window only through its view (notifications) and its user only through its prompts.
//
// Threads: everything here runs on the GUI thread, while background jobs and searches read the book. Locks, always
// taken in this order: bookLock_ (also held around renders that share a device), then the engine wrapper's document
// lock. jobLock_ guards only the job list.
class CPDFBook {
 public:
  //----- Lifetime
  // A new book of the given type (null: the empty type).
  static std::unique_ptr<CPDFBook> Create(const char* bookType);
  virtual ~CPDFBook();
  CPDFBook(const CPDFBook&) = delete;
  CPDFBook& operator=(const CPDFBook&) = delete;

  // Binds the page window's view and places the start page for the view mode.
  void AttachView(CPDFBookView* view, int startPage);
  CPDFBookView* GetView() const { return view_.get(); }
  // Where message boxes and the password prompt go; not owned, may be null (nothing is shown, no password given).
  void SetPrompts(BookPrompts* prompts) { prompts_ = prompts; }
  BookPrompts* GetPrompts() const { return prompts_; }
  // A colour with red in the low byte, as stored in the settings.
  void SetBackgroundColor(std::uint32_t rgb) { background_ = rgb; }
  std::uint32_t GetBackgroundColor() const { return background_; }
  // Stores the mode (1 to 4); the page modes go to the spread start. Answers the mode.
  int SetViewMode(int mode);
  bool IsOpen() const;
  PDFDoc* GetPDFDoc() const;
  CMyPDF* GetMyPDF() const { return pdf_.get(); }
  XDocEdit* GetEditContext() const { return editContext_.get(); }
  XVeltoIncrementalWriter* GetWriter() const { return writer_.get(); }
  OutlineEditor* GetOutlineEditor() const { return outlineEditor_.get(); }
  EmbeddedFiles* GetEmbeddedFiles() const { return embeddedFiles_.get(); }
  Articles* GetArticles() const { return articles_.get(); }
  CPropertyMap* GetProperties() const { return properties_.get(); }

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
  void SetTitle(const QString& title) { displayTitle_ = title; }

  //----- Background work
  // Cancels and awaits every job of the book and empties the text selection: before anything replaces or reshapes
  // the document. 1, or 0 without a document wrapper.
  int StopBackgroundWork();
  void RemoveJob(CPDFBookJob* job);

  //----- Reading state, set at open and by the layout, navigation and zoom
  int GetPageCount() const { return pageCount_; }
  int GetCurrentPage() const { return currentPage_; }
  int GetSpreadStart() const { return spreadStart_; }
  int GetViewMode() const { return viewMode_; }
  int GetPageTurnMode() const { return pageTurnMode_; }
  int GetPageTurnDirection() const { return pageTurnDirection_; }
  bool IsRightToLeft() const { return rightToLeft_ != 0; }
  bool StartsAtLeft() const { return startAtLeft_ != 0; }

  //----- Small accessors the panes and the view read
  bool IsModified() const { return modified_ != 0; }
  void SetModified(bool modified) { modified_ = modified ? 1 : 0; }
  const QString& GetDisplayTitle() const { return displayTitle_; }
  const QString& GetCacheKey() const { return cacheKey_; }
  const QString& GetCacheFolder() const { return cacheFolder_; }
  const QString& GetSourceName() const { return sourceName_; }
  const QString& GetCookie() const { return cookie_; }
  const QString& GetLastErrorText() const { return lastErrorText_; }
  int GetLastErrorCode() const { return lastErrorCode_; }
  int GetPrintState() const { return printState_; }
  HttpStreamState GetHttpStreamState() const { return httpState_; }
  const QString& GetBookType() const { return bookType_; }
  std::recursive_mutex& BookLock() const { return bookLock_; }

 private:
  explicit CPDFBook(QString bookType);

  // Opening and saving steps.
  void ResetLastError();
  void FailOpen();
  void ShowMessage(const QString& text) const;
  void ShowLastFileError() const;
  bool LoadedBookType() const;
  bool SameFileAsOpened(const QString& path) const;
  int WriteChangesTo(const QString& path);
  QString TitleFromPath(const QString& path) const;
  void ApplyAutoPageFace();
  void ApplyDocumentLayout();

  //----- Lifetime and identity
  std::uint32_t background_ = 0;
  std::unique_ptr<CMyPDF> pdf_;
  std::unique_ptr<CPropertyMap> properties_;
  QString bookType_;
  QString cacheKey_;
  QString cacheFolder_;
  QString sourceName_;
  QString cookie_;
  QString displayTitle_;
  std::unique_ptr<CPDFBookView> view_;
  BookPrompts* prompts_ = nullptr;
  int modified_ = 0;
  int printState_ = 0;
  QString lastErrorText_;
  int lastErrorCode_ = 0;
  HttpStreamState httpState_ = HttpStreamState::kNone;
  std::unique_ptr<BookProgress> downloadProgress_;
  // The main book lock, taken before the document lock; also held around renders that share a device.
  mutable std::recursive_mutex bookLock_;

  //----- Page image caches
  std::shared_ptr<CPageImageCache> pageImages_;
  std::shared_ptr<CPageImageCache> annotImages_;
  std::shared_ptr<CPageImageCache> printImages_;

  //----- Reading state
  int currentPage_ = 1;
  int pointHit_ = 0;
  int spreadStart_ = 0;
  int pageCount_ = 0;
  int viewMode_ = 1;
  int pageTurnMode_ = 2;
  int pageTurnDirection_ = 0;
  int rightToLeft_ = 0;
  int startAtLeft_ = 0;
  int beadPage_ = 0;

  //----- Editing and what hangs off the open document
  std::unique_ptr<XVeltoIncrementalWriter> writer_;
  std::unique_ptr<XDocEdit> editContext_;
  std::unique_ptr<OutlineEditor> outlineEditor_;
  std::unique_ptr<EmbeddedFiles> embeddedFiles_;
  std::unique_ptr<Articles> articles_;
  QHash<QString, int> pageLabels_;
  QString pendingFilePath_;
  QString pendingUrl_;

  //----- Background jobs, guarded by jobLock_
  mutable std::mutex jobLock_;
  std::vector<CPDFBookJob*> jobs_;
};
