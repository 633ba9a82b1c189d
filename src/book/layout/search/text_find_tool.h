#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "book/layout/search/page_search.h"

class CPDFBook;
class CPDFTextEngine;
class CTextSelection;

// One search of a document's text and its results: one selection per page with matches, each holding a range per
// match, and which match a find-next job showed last. The book keeps one for its find bar; a search pane keeps its
// own. Jobs run on the shared job pool, one of each kind at a time in the order they were started; starting one
// cancels every earlier job of its kind.
//
// Threads: the GUI thread starts, cancels and awaits jobs and resets the tool; a job's worker searches and appends.
// lock_ guards the results, the shown match and the search text; it is taken before the text engine's lock.
class CTextFindTool {
 public:
  explicit CTextFindTool(CPDFTextEngine& engine) : engine_(&engine) {}
  ~CTextFindTool();
  CTextFindTool(const CTextFindTool&) = delete;
  CTextFindTool& operator=(const CTextFindTool&) = delete;

  static std::unique_ptr<CTextFindTool> Create(CPDFTextEngine& engine);

  void Reset();
  std::u16string GetText() const;
  // Forgets the search text alone, so that the next find of any text starts from the current page again.
  void ClearText();
  CPDFTextEngine& GetEngine() const { return *engine_; }
  // The book whose window is told about hits; set by the owner before each job.
  void SetBook(CPDFBook* book) { book_ = book; }
  CPDFBook* GetBook() const { return book_; }

  SearchOptions GetOptions() const;
  void SetMatchCase(bool on);
  void SetWholeWords(bool on);
  void SetMultiWordMode(int mode);
  void SetJoinLineEnds(bool on);

  // The page of the match shown last and its index in that page's result; -1 when none.
  int GetCurrentResultPage() const { return currentPage_; }
  int GetCurrentRange() const;
  // A copy of the results so far, in the order the pages were searched.
  std::vector<std::shared_ptr<const CTextSelection>> GetResults() const;
  int GetResultCount() const;

  // Searches the page with the tool's options and keeps a result with matches; the number of matches. A non-empty
  // text becomes the tool's search text.
  int SearchPage(std::u16string_view text, int page);

  // A find-next (direction +1) or find-previous (-1) job from the page.
  void StartJob(std::u16string_view text, int startPage, int direction);
  // A job that searches every page from 1 to lastPage.
  void StartPageJob(std::u16string_view text, int lastPage);

  // The jobs of each kind not yet finished, counting the queued ones.
  static int GetJobCount();
  static int GetPageJobCount();
  static void CancelAllJobs();
  static void CancelAllPageJobs();
  // Return once every job of the kind has finished. The workers never wait for the GUI thread, so these end.
  static void WaitAllJobs();
  static void WaitAllPageJobs();

 private:
  friend class FindNextJob;
  friend class SearchAllJob;

  // Under lock_: the selection of the current result's match at the index, made current; null when it cannot be
  // built.
  std::unique_ptr<CTextSelection> SelectMatchLocked(int index);

  CPDFTextEngine* engine_;
  CPDFBook* book_ = nullptr;
  mutable std::mutex lock_;
  std::vector<std::shared_ptr<const CTextSelection>> results_;
  int currentRange_ = -1;
  std::atomic<int> currentPage_{-1};
  std::u16string text_;
  std::atomic<bool> matchCase_{false};
  std::atomic<bool> wholeWords_{false};
  std::atomic<int> mode_{0};
  std::atomic<bool> joinLineEnds_{false};
};
