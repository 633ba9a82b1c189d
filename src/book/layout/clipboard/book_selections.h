#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "book/layout/selection/text_selection.h"
#include "book/layout/text/pdf_text_engine.h"

class BookProgress;

// The ends of a selection too long to build when it is made: pages and (word, character) positions, -1 when none.
struct SelectionAnchors {
  int startPage = -1, startWord = -1, startChar = -1;
  int endPage = -1, endWord = -1, endChar = -1;
  bool IsSet() const { return startPage > 0 && endPage > 0; }
};

// The book's current text selection: one selection object per page, in the order they were added, or the anchors
// of a long selection whose pages are built only when they are drawn or copied.
//
// Threads: the GUI thread and the search worker that adds its hit. lock_ (recursive, since the drawing re-enters it)
// guards everything here; it is also the book's drawing lock, and is taken before the text engine's lock.
class BookSelections {
 public:
  // Longer selections keep only their anchors; the drawing keeps at most this many built pages.
  static constexpr int kMaxBuiltPages = 20;

  std::recursive_mutex& Lock() const { return lock_; }

  // Enters the lock and leaves it held for the caller; the first selection or null.
  CTextSelection* LockFirst();
  void Reset();
  // Takes the selection; one without pieces (or none) adds nothing. Answers its piece count.
  int Add(std::unique_ptr<CTextSelection> selection, bool searchHit);
  // Takes entry i out without deleting it; the caller holds the lock. Null past the end.
  std::unique_ptr<CTextSelection> RemoveAt(int index);
  int Count() const;
  bool IsSearchHit() const { return searchHit_; }
  const SelectionAnchors& Anchors() const { return anchors_; }

  // Replaces the selection by the text between the two places (in either order); the pieces added, 1 for a
  // selection of more than kMaxBuiltPages + 1 pages, which only keeps its anchors.
  int Select(CPDFTextEngine& engine, SelectionAnchors range, bool firstLine);

  // The selected text with "\r\n\r\n" between pages; none when a long selection's copy is cancelled (a null
  // progress counts as cancelled, since the user could not stop it otherwise).
  std::optional<std::u16string> CollectText(CPDFTextEngine& engine, BookProgress* progress);

  // The selection to draw on the page, built from the anchors when the page lies within them and the paint is not
  // waiting for page images. Null when there is none. The caller holds the lock.
  const CTextSelection* ForDrawing(CPDFTextEngine* engine, int page, bool placeholders);
  // The first selection of the page, or null; the caller holds the lock.
  const CTextSelection* OnPage(int page) const;

 private:
  // The page's part of the anchored range, from the page start or to the page end on the pages between.
  std::unique_ptr<CTextSelection> SelectAnchoredPage(CPDFTextEngine& engine, int page) const;

  mutable std::recursive_mutex lock_;
  std::vector<std::unique_ptr<CTextSelection>> list_;
  SelectionAnchors anchors_;
  bool searchHit_ = false;
};
