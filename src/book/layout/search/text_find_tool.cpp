#include "book/layout/search/text_find_tool.h"

#include <thread>

#include "book/core/facade/pdf_book.h"
#include "book/layout/clipboard/book_selections.h"
#include "book/layout/search/search_jobs.h"
#include "book/layout/selection/text_selection.h"
#include "book/layout/text/pdf_text_engine.h"

// A find-next or find-previous job: it steps through the matches of the page shown last, else searches the pages
// from the start page on in its direction, every page once, and shows the first match it meets.
class FindNextJob : public SearchJob {
 public:
  FindNextJob(CTextFindTool& tool, std::u16string text, int startPage, int direction)
      : tool_(tool), text_(std::move(text)), start_(startPage), direction_(direction) {}

  void Run() override;

 private:
  std::unique_ptr<CTextSelection> Continue();
  int SearchPages();
  void Show(std::unique_ptr<CTextSelection> hit);
  void ReportNotFound();
  // Hands the notification to the window, with work that runs on the GUI thread just before it unless the job was
  // cancelled by then.
  void Post(BookNotification code, std::int64_t number, std::function<void()> work = {});

  CTextFindTool& tool_;
  std::u16string text_;
  int start_;
  int direction_;
};

// A search of every page from the first to the last, keeping the results in the tool as they come.
class SearchAllJob : public SearchJob {
 public:
  SearchAllJob(CTextFindTool& tool, std::u16string text, int firstPage, int lastPage)
      : tool_(tool), text_(std::move(text)), first_(firstPage), last_(lastPage) {}

  void Run() override {
    const int step = last_ < first_ ? -1 : 1;
    if (first_ == last_ + step) return;
    for (int page = first_; !IsCancelled(); page += step) {
      tool_.SearchPage(text_, page);
      tool_.currentPage_ = page;
      std::this_thread::yield();
      if (page == last_) break;
    }
  }

 private:
  CTextFindTool& tool_;
  std::u16string text_;
  int first_;
  int last_;
};

//----- The tool

std::unique_ptr<CTextFindTool> CTextFindTool::Create(CPDFTextEngine& engine) {
  return std::make_unique<CTextFindTool>(engine);
}

CTextFindTool::~CTextFindTool() = default;

void CTextFindTool::Reset() {
  std::lock_guard lock(lock_);
  results_.clear();
  currentRange_ = -1;
  currentPage_ = -1;
  text_.clear();
}

std::u16string CTextFindTool::GetText() const {
  std::lock_guard lock(lock_);
  return text_;
}

void CTextFindTool::ClearText() {
  std::lock_guard lock(lock_);
  text_.clear();
}

SearchOptions CTextFindTool::GetOptions() const { return {matchCase_, wholeWords_, mode_, joinLineEnds_}; }
void CTextFindTool::SetMatchCase(bool on) { matchCase_ = on; }
void CTextFindTool::SetWholeWords(bool on) { wholeWords_ = on; }
void CTextFindTool::SetMultiWordMode(int mode) { mode_ = mode; }
void CTextFindTool::SetJoinLineEnds(bool on) { joinLineEnds_ = on; }

int CTextFindTool::GetCurrentRange() const {
  std::lock_guard lock(lock_);
  return currentRange_;
}

std::vector<std::shared_ptr<const CTextSelection>> CTextFindTool::GetResults() const {
  std::lock_guard lock(lock_);
  return results_;
}

int CTextFindTool::GetResultCount() const {
  std::lock_guard lock(lock_);
  return static_cast<int>(results_.size());
}

int CTextFindTool::SearchPage(std::u16string_view text, int page) {
  if (!text.empty()) {
    std::lock_guard lock(lock_);
    text_ = text;
  }
  // The page is searched under the text engine's lock alone; the tool's lock is taken only to append.
  std::unique_ptr<CTextSelection> found = SearchPageText(*engine_, page, GetText(), GetOptions());
  const int matches = found ? found->GetRangeCount() : 0;
  if (matches > 0) {
    std::lock_guard lock(lock_);
    results_.push_back(std::move(found));
  }
  return matches;
}

std::unique_ptr<CTextSelection> CTextFindTool::SelectMatchLocked(int index) {
  if (results_.empty()) return nullptr;
  const CTextSelection& result = *results_.front();
  const TextRange* range = result.GetRangeAt(index);
  if (!range) return nullptr;
  std::unique_ptr<CTextSelection> hit = engine_->SelectText(
      result.GetPage(), true, false, {range->firstWord, range->firstChar}, {range->lastWord, range->endChar});
  if (hit) currentRange_ = index;
  return hit;
}

void CTextFindTool::StartJob(std::u16string_view text, int startPage, int direction) {
  SearchJobQueue::Finders().Start(std::make_shared<FindNextJob>(*this, std::u16string(text), startPage, direction));
}

void CTextFindTool::StartPageJob(std::u16string_view text, int lastPage) {
  SearchJobQueue::Searchers().Start(std::make_shared<SearchAllJob>(*this, std::u16string(text), 1, lastPage));
}

int CTextFindTool::GetJobCount() { return SearchJobQueue::Finders().Count(); }
int CTextFindTool::GetPageJobCount() { return SearchJobQueue::Searchers().Count(); }
void CTextFindTool::CancelAllJobs() { SearchJobQueue::Finders().CancelAll(); }
void CTextFindTool::CancelAllPageJobs() { SearchJobQueue::Searchers().CancelAll(); }
void CTextFindTool::WaitAllJobs() { SearchJobQueue::Finders().WaitAll(); }
void CTextFindTool::WaitAllPageJobs() { SearchJobQueue::Searchers().WaitAll(); }

//----- The find-next job

void FindNextJob::Run() {
  if (std::unique_ptr<CTextSelection> next = Continue()) {
    Show(std::move(next));
    return;
  }
  tool_.Reset();
  const int found = SearchPages();
  if (IsCancelled()) {
    tool_.Reset();
    return;
  }
  if (found == 0) {
    ReportNotFound();
    return;
  }
  std::unique_ptr<CTextSelection> hit;
  {
    std::lock_guard lock(tool_.lock_);
    const int ranges = tool_.results_.empty() ? 0 : tool_.results_.front()->GetRangeCount();
    hit = tool_.SelectMatchLocked(direction_ > 0 ? 0 : ranges - 1);
  }
  tool_.currentPage_ = found;
  if (hit) Show(std::move(hit));
}

// The next match on the page shown last, when the same text is searched again; otherwise the search goes on from
// the page after it.
std::unique_ptr<CTextSelection> FindNextJob::Continue() {
  if (tool_.GetText() != text_) return nullptr;
  std::lock_guard lock(tool_.lock_);
  if (tool_.results_.empty() || tool_.results_.front()->GetPage() != tool_.currentPage_) return nullptr;
  const int stepped = tool_.currentRange_ + direction_;
  if (std::unique_ptr<CTextSelection> hit = tool_.SelectMatchLocked(stepped)) return hit;
  start_ = tool_.results_.front()->GetPage() + direction_;
  return nullptr;
}

// The first page with a match, from the start page on through the end of the document and round from its other
// end; 0 when none has one or the job was cancelled.
int FindNextJob::SearchPages() {
  const int n = tool_.GetEngine().GetPageCount();
  for (int i = 0; i < n && !IsCancelled(); ++i) {
    const int page = direction_ > 0 ? ((start_ - 1 + i) % n + n) % n + 1 : ((2 * n + start_ - i - 1) % n + n) % n + 1;
    if (tool_.SearchPage(text_, page) > 0) return page;
    std::this_thread::yield();
  }
  return 0;
}

void FindNextJob::Post(BookNotification code, std::int64_t number, std::function<void()> work) {
  CPDFBook* book = tool_.GetBook();
  CPDFBookView* view = book ? book->GetView() : nullptr;
  if (!view || !view->GetWindow() || IsCancelled()) return;
  GuiStep step{[flag = CancelFlag(), work = std::move(work)] {
    if (flag->load()) return false;
    if (work) work();
    return true;
  }};
  view->PostNotify(code, NotifyArg::object(std::move(step), number));
}

void FindNextJob::Show(std::unique_ptr<CTextSelection> hit) {
  CPDFBook* book = tool_.GetBook();
  Post(BookNotification::kSelection, 0);
  // The selection changes on the GUI thread between the two notifications, as the window expects it.
  std::shared_ptr<CTextSelection> shown(std::move(hit));
  Post(BookNotification::kSelection, 1, [book, shown]() mutable {
    book->Selections().Reset();
    book->Selections().Add(std::make_unique<CTextSelection>(std::move(*shown)), true);
  });
}

void FindNextJob::ReportNotFound() {
  CPDFBook* book = tool_.GetBook();
  Post(BookNotification::kFindNotFound, 0, [book] {
    book->Selections().Reset();
    if (CPDFBookView* view = book->GetView()) view->Invalidate();
  });
}
