#pragma once

#include <QHash>
#include <QRect>
#include <QString>
#include <utility>

class CPDFBook;
class LinkDest;

// Moving the reader through a book and telling where the reader is: going and turning to pages, next and previous
// page, row or spread, the current page taken from what the window shows, the visible pages, page labels, and the
// document that an action asked to open next. It works on the book's reading state (current page, spread start,
// point-hit flag, page labels, pending open), which the book resets when its document closes.
//
// Threads: GUI thread only. Render workers decide visibility from the jobs' own snapshot of the layout, never here.
class BookNavigation {
 public:
  explicit BookNavigation(CPDFBook& book) : book_(book) {}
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

 private:
  // The page that starts the spread holding page, by the view mode's pairing.
  int SpreadStartOf(int page) const;
  // Where a step back or on lands, before GoToPage clamps it.
  int StepTarget(bool forward) const;
  void Step(bool forward);
  int PageInRect(const QRect& layoutRect);
  int PageInSpread(const QRect& layoutRect);
  QRect ClientRectInLayout() const;

  CPDFBook& book_;
};
