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

class PDFDoc;
class XDocEdit;
class XVeltoIncrementalWriter;
class Articles;
class OutlineEditor;
class EmbeddedFiles;
class CMyPDF;
class CPropertyMap;
class CPageImageCache;
class CPDFBookJob;
class CPDFTextEngine;
class CTextFindTool;
class CTextSelection;
class CPageTurnTool;
class CUserTagManager;
class CPDFUserBookmarkList;
class CVeltoAnnotManager;
class CPDFAnnotList;
class CPDFFormFields;
class CVeltoTestManager;
class CTalkClient;
class CFormXMLDoc;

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
// lock. jobLock_ guards only the job list; drawLock_ the selections and their drawing.
class CPDFBook {
 public:
  // A new book of the given type (null: the empty type).
  static std::unique_ptr<CPDFBook> Create(const char* bookType);
  virtual ~CPDFBook();
  CPDFBook(const CPDFBook&) = delete;
  CPDFBook& operator=(const CPDFBook&) = delete;

  // Binds the page window's view and places the start page for the view mode.
  void AttachView(CPDFBookView* view, int startPage);
  CPDFBookView* GetView() const { return view_.get(); }
  void SetPrompts(BookPrompts* prompts) { prompts_ = prompts; }
  // A colour with red in the low byte, as stored in the settings.
  void SetBackgroundColor(std::uint32_t rgb);
  // Stores the mode (1 to 4); the page modes go to the spread start. Answers the mode.
  int SetViewMode(int mode);
  bool IsOpen() const;
  PDFDoc* GetPDFDoc() const;

  // Opening and closing. Each open answers non-zero on success; a failure leaves the book empty, with the last
  // error text set and shown.
  int OpenFile(const QString& path);
  int OpenFileAsStream(const QString& title, const QString& path);
  void ResetForOpenedDocument();
  int OnDocumentOpened(bool loadAnnotations);
  void ApplyInitialLayout();
  void ApplyDefaultPreferences();
  void CloseDocument();
  QString GetDocumentName() const;

  // Saving: 1 done, 0 refused or failed.
  int SaveAs(const QString& path);
  // Writes the document with its changes to the path; the book stays on its file.
  int WriteDocumentTo(const QString& path);

  // Background jobs.
  void RemoveJob(CPDFBookJob* job);

  // Small accessors the panes and the view read.
  int GetPageCount() const { return pageCount_; }
  int GetCurrentPage() const { return currentPage_; }
  int GetViewMode() const { return viewMode_; }
  int GetPageTurnMode() const { return pageTurnMode_; }
  bool IsModified() const { return modified_ != 0; }
  void SetModified(bool modified) { modified_ = modified ? 1 : 0; }
  const QString& GetDisplayTitle() const { return displayTitle_; }
  const QString& GetCacheKey() const { return cacheKey_; }
  const QString& GetCacheFolder() const { return cacheFolder_; }
  const QString& GetSourceName() const { return sourceName_; }
  const QString& GetLastErrorText() const { return lastErrorText_; }
  int GetLastErrorCode() const { return lastErrorCode_; }
  HttpStreamState GetHttpStreamState() const { return httpState_; }
  const QString& GetBookType() const { return bookType_; }
  std::recursive_mutex& BookLock() const { return bookLock_; }

 private:
  explicit CPDFBook(QString bookType);

  // Drawing state.
  std::uint32_t background_ = 0;
  std::unique_ptr<CMyPDF> pdf_;
  std::unique_ptr<CPropertyMap> properties_;
  QString cacheKey_;
  QString cacheFolder_;
  QString sourceName_;
  QString cookie_;
  QString displayTitle_;
  std::shared_ptr<CPageImageCache> pageImages_;
  std::shared_ptr<CPageImageCache> annotImages_;
  std::shared_ptr<CPageImageCache> printImages_;
  mutable std::recursive_mutex bookLock_;

  // Navigation and layout.
  int currentPage_ = 1;
  int pointHit_ = 0;
  int spreadStart_ = 0;
  int pageCount_ = 0;
  int viewMode_ = 1;
  bool wholePageImage_ = true;
  int pageTurnMode_ = 2;
  QRect layoutBounds_;
  int layoutWidth_ = 1;
  int layoutHeight_ = 1;
  std::unique_ptr<CPDFBookView> view_;
  BookPrompts* prompts_ = nullptr;
  int insetLeft_ = 0, insetTop_ = 0, insetRight_ = 0, insetBottom_ = 0;
  std::vector<QRect> pageSlots_;
  bool verticalSpread_ = false;
  int pageTurnDirection_ = 0;
  std::atomic<int> missingImages_{0};
  std::atomic<int> imagesCurrent_{0};
  std::unique_ptr<CPageTurnTool> pageTurnTool_;
  QRect prevCorner_, nextCorner_;
  int turnDragState_ = 0, turnDragValue_ = 0;
  int rightToLeft_ = 0;
  int startAtLeft_ = 0;
  QHash<QString, int> pageLabels_;

  // Text.
  std::unique_ptr<CPDFTextEngine> textEngine_;
  std::unique_ptr<CTextFindTool> findTool_;
  mutable std::mutex drawLock_;
  bool selectionMode_ = false;
  std::vector<std::unique_ptr<CTextSelection>> selections_;
  int selectionAnchors_[6] = {-1, -1, -1, -1, -1, -1};

  // What hangs off the open document.
  std::unique_ptr<CUserTagManager> userTags_;
  int modified_ = 0;
  std::unique_ptr<OutlineEditor> outlineEditor_;
  std::unique_ptr<CVeltoAnnotManager> annotManager_;
  std::unique_ptr<CTalkClient> talkClient_;
  int printState_ = 0;
  QString lastErrorText_;
  int lastErrorCode_ = 0;
  HttpStreamState httpState_ = HttpStreamState::kNone;
  std::unique_ptr<BookProgress> downloadProgress_;
  std::unique_ptr<XVeltoIncrementalWriter> writer_;
  std::unique_ptr<XDocEdit> editContext_;
  std::unique_ptr<CPDFAnnotList> annotList_;
  std::unique_ptr<CPDFFormFields> formFields_;
  std::unique_ptr<CVeltoTestManager> quizManager_;
  std::unique_ptr<CPDFUserBookmarkList> pdfBookmarks_;
  std::unique_ptr<EmbeddedFiles> embeddedFiles_;
  QHash<QByteArray, int> layerStates_;
  int layerStateId_ = 0;
  std::unique_ptr<CFormXMLDoc> formData_;
  std::unique_ptr<CFormXMLDoc> formBaseline_;
  QString pendingFilePath_;
  QString pendingUrl_;

  // Background jobs, guarded by jobLock_.
  mutable std::mutex jobLock_;
  std::vector<CPDFBookJob*> jobs_;

  QString bookType_;
  std::unique_ptr<Articles> articles_;
  int beadPage_ = 0;
  QRect beadRect_;
};
