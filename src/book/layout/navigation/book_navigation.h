#pragma once

#include <QHash>
#include <QRect>
#include <QString>
#include <utility>

class BookContext;
class BookGeometry;
class BookPageTurn;
class LinkDest;

// Moving the reader through a book and telling where the reader is: going and turning to pages, next and previous
// page, row or spread, the current page taken from what the window shows, the visible pages, page labels, and the
// document that an action asked to open next. It keeps the reading state (current page, spread start, point-hit
// flag, page labels, pending open), which the book resets when its document opens and closes.
//
// Threads: GUI thread only. Render workers decide visibility from the jobs' own snapshot of the layout, never here.
class BookNavigation {
 public:
  // The page turn carries the steps of the page modes that can be animated.
  BookNavigation(BookContext& context, BookGeometry& geometry, BookPageTurn& pageTurn)
      : context_(context), geometry_(geometry), pageTurn_(pageTurn) {}
  BookNavigation(const BookNavigation&) = delete;
  BookNavigation& operator=(const BookNavigation&) = delete;

  int GoToPage(int page, bool scroll);
  int TurnToPage(int page);
  bool CanGoPrev() const;
  bool CanGoNext() const;
  void GoPrevPage();
  void GoNextPage();
  bool CanGoFirst() const;
  void GoFirstPage();
  bool CanGoLast() const;
  void GoLastPage();

  int UpdateCurrentPage(const QRect& clientRect);
  bool IsPageVisible(int page) const;
  std::pair<int, int> GetVisiblePageRange() const;
  std::pair<int, int> GetCurrentSpread() const;

  int BuildPageLabelMap();
  // The label's length, -1 without a document or page labels.
  int GetPageLabel(int page, QString& label) const;
  int FindPageByLabel(const QString& label);
  int FindPageByRef(const LinkDest* dest) const;

  void SetPendingOpen(const QString& filePath, const QString& url);
  int OnOpenRequest(long long argument);

  // The reading position: the current page, and the first page of its spread (0 for the empty slot left of a
  // cover in the two-page view).
  int CurrentPage() const { return currentPage_; }
  int SpreadStart() const { return spreadStart_; }
  // Stores a position that the caller has already brought within the document.
  void SetPosition(int currentPage, int spreadStart);
  // A position of a new layout: no point has chosen its page yet.
  void StartAt(int currentPage, int spreadStart);
  // The document closed: its page labels and a pending open go with it.
  void ForgetDocument();

 private:
  // The page that starts the spread holding page, by the view mode's pairing.
  int SpreadStartOf(int page) const;
  // Where a step back or on lands, before GoToPage clamps it.
  int StepTarget(bool forward) const;
  void Step(bool forward);
  int PageInRect(const QRect& layoutRect);
  int PageInSpread(const QRect& layoutRect);
  QRect ClientRectInLayout() const;

  BookContext& context_;
  BookGeometry& geometry_;
  BookPageTurn& pageTurn_;
  int currentPage_ = 1;
  int spreadStart_ = 0;
  // The current page was chosen by a point (a click), so a later update keeps it while it stays in view.
  bool pointHit_ = false;
  QHash<QString, int> pageLabels_;
  QString pendingFilePath_;
  QString pendingUrl_;
};
