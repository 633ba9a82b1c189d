/*
 * Holds the selected text of a document, either as a list of finished per-page selections or as a
 * pair of anchors from which pages are built when needed. Select decides between the two by the
 * length of the range. While anchors are set, the list is only a bounded cache of pages drawn
 * recently, so text has to be gathered from the anchors and not from the list alone. Some methods
 * take the lock while a caller in this class already holds it, so it must be recursive.
 */
#include "book/layout/clipboard/book_selections.h"

#include <algorithm>
#include <utility>

#include "book/core/prompts/book_prompts.h"
#include "book/layout/selection/text_selection.h"

namespace {

constexpr std::u16string_view kPageGap = u"\r\n\r\n";

// The flag, not an empty out, decides about the gap: if the first text is empty, the second is
// still set off by one.
void appendJoined(std::u16string& out, bool& first, const std::u16string& text) {
  if (!first) out += kPageGap;
  out += text;
  first = false;
}

}  // namespace

// Returns with the lock held, also when the answer is null; the caller has to release it once done
// with the pointer.
CTextSelection* BookSelections::LockFirst() {
  lock_.lock();
  return list_.empty() ? nullptr : list_.front().get();
}

void BookSelections::Reset() {
  std::lock_guard lock(lock_);
  list_.clear();
  anchors_ = {};
  searchHit_ = false;
}

int BookSelections::Add(std::unique_ptr<CTextSelection> selection, bool searchHit) {
  if (!selection || selection->GetPieceCount() == 0) return 0;
  std::lock_guard lock(lock_);
  // Counted before the move below, after which selection is null.
  const int pieces = selection->GetPieceCount();
  searchHit_ = searchHit;
  list_.push_back(std::move(selection));
  return pieces;
}

std::unique_ptr<CTextSelection> BookSelections::RemoveAt(int index) {
  if (index < 0 || index >= Count()) return nullptr;
  std::unique_ptr<CTextSelection> taken = std::move(list_[static_cast<std::size_t>(index)]);
  list_.erase(list_.begin() + index);
  return taken;
}

int BookSelections::Count() const {
  std::lock_guard lock(lock_);
  return static_cast<int>(list_.size());
}

int BookSelections::Select(CPDFTextEngine& engine, SelectionAnchors range, bool firstLine) {
  Reset();
  if (range.startPage == range.endPage) {
    return Add(engine.SelectText(range.startPage, true, firstLine, {range.startWord, range.startChar},
                                 {range.endWord, range.endChar}),
               false);
  }
  // Page, word and character are swapped together, so a drag from page 9 back to page 7 becomes 7
  // to 9 with each position still on its own page.
  if (range.endPage < range.startPage) {
    std::swap(range.startPage, range.endPage);
    std::swap(range.startWord, range.endWord);
    std::swap(range.startChar, range.endChar);
  }
  // The test is on the difference, so a range of kMaxBuiltPages + 1 pages is still built at once.
  // Beyond that only the anchors are kept, and the 1 merely says that something is selected; it is
  // no piece count.
  if (range.endPage - range.startPage > kMaxBuiltPages) {
    std::lock_guard lock(lock_);
    anchors_ = range;
    return 1;
  }
  std::lock_guard lock(lock_);
  // Set only for the loop, because SelectAnchoredPage reads the range from here. They are cleared
  // afterwards since the list then holds the whole selection, and ForDrawing must not cut it back.
  anchors_ = range;
  int pieces = 0;
  for (int page = range.startPage; page <= range.endPage; ++page)
    pieces += Add(SelectAnchoredPage(engine, page), false);
  anchors_ = {};
  return pieces;
}

// For a range over pages 3 to 5, page 3 runs from the start anchor to the end of its text, page 4
// is taken whole, and page 5 runs from its beginning to the end anchor.
std::unique_ptr<CTextSelection> BookSelections::SelectAnchoredPage(CPDFTextEngine& engine, int page) const {
  const TextPosition from =
      page == anchors_.startPage ? TextPosition{anchors_.startWord, anchors_.startChar} : TextPosition{0, 0};
  const TextPosition to =
      page == anchors_.endPage ? TextPosition{anchors_.endWord, anchors_.endChar} : TextPosition{kTextEnd, kTextEnd};
  return engine.SelectText(page, true, false, from, to);
}

std::optional<std::u16string> BookSelections::CollectText(CPDFTextEngine& engine, BookProgress* progress) {
  std::lock_guard lock(lock_);
  std::u16string text;
  bool first = true;
  if (!anchors_.IsSet()) {
    for (const std::unique_ptr<CTextSelection>& s : list_) appendJoined(text, first, s->GetText());
    return text;
  }
  // Both ends count: pages 10 to 14 make 5, and progress is reported as 0 to 4.
  const int total = anchors_.endPage - anchors_.startPage + 1;
  for (int page = anchors_.startPage; page <= anchors_.endPage; ++page) {
    if (progress) progress->setProgress(page - anchors_.startPage, total);
    // A range held as anchors needs a progress object; without one the answer is nullopt at the
    // first page. Cancelling drops the text gathered so far.
    if (!progress || progress->isCancelled()) return std::nullopt;
    // Pages already in the list are reused. Those built here are dropped after their text is
    // copied, so the drawing cache stays as it was.
    if (const CTextSelection* listed = OnPage(page)) {
      appendJoined(text, first, listed->GetText());
    } else if (const std::unique_ptr<CTextSelection> made = SelectAnchoredPage(engine, page)) {
      appendJoined(text, first, made->GetText());
    }
  }
  return text;
}

const CTextSelection* BookSelections::OnPage(int page) const {
  const auto found = std::find_if(list_.begin(), list_.end(), [page](const auto& s) { return s->GetPage() == page; });
  return found == list_.end() ? nullptr : found->get();
}

const CTextSelection* BookSelections::ForDrawing(CPDFTextEngine* engine, int page, bool placeholders) {
  const auto found = std::find_if(list_.begin(), list_.end(), [page](const auto& s) { return s->GetPage() == page; });
  if (found != list_.end()) {
    // The pages drawn last are the ones kept when the list is cut back.
    if (!anchors_.IsSet()) return found->get();
    // Taken out before the erase, which would otherwise destroy it. With 4, 5, 6 listed, drawing 4
    // gives 5, 6, 4, and page 5 is the next to go.
    std::unique_ptr<CTextSelection> moved = std::move(*found);
    list_.erase(found);
    list_.push_back(std::move(moved));
    return list_.back().get();
  }
  // With placeholders set, a page not yet listed is not built; a listed one has already been
  // returned above.
  if (!engine || anchors_.startPage <= 0 || placeholders || page < anchors_.startPage || page > anchors_.endPage) {
    return nullptr;
  }
  std::unique_ptr<CTextSelection> built = SelectAnchoredPage(*engine, page);
  if (!built) return nullptr;
  list_.push_back(std::move(built));
  // The front is the page drawn longest ago. Its selection is destroyed here, so a pointer from an
  // earlier call should not be kept across calls.
  if (static_cast<int>(list_.size()) > kMaxBuiltPages) list_.erase(list_.begin());
  return list_.back().get();
}
