#pragma once

#include <array>
#include <climits>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <vector>

#include "book/layout/text/text_page_entry.h"
#include "book/layout/text/text_space.h"

class CMyPDF;
class CTextPageCache;
class CTextSelection;
class PDFDoc;
class TextOutputDev;
class TextWord;

// A place in a page's text: the word's index in the entry's word list and a character index from 0 to the word's
// length; kTextEnd as a character index stands for the place after the last character.
struct TextPosition {
  int word = 0;
  int character = 0;
  friend bool operator==(const TextPosition&, const TextPosition&) = default;
};
inline constexpr int kTextEnd = INT_MAX;

// A caret box: the leading edge of a character as (x1, y1) top corner to (x2, y2) bottom corner, in page space.
using CaretBox = DRect;

// What MoveCaret answers besides 1 (moved or re-clamped) and 0 (nothing to show).
inline constexpr int kCaretBeforeFirst = -1;
inline constexpr int kCaretAfterLast = INT_MAX;

// A page's text entry together with the text engine's lock: the entry stays as it is while this lives. An entry made
// without caching lives only as long as this. Empty (no entry) while still holding the lock when the fetch failed.
class TextPageAccess {
 public:
  TextPageAccess() = default;
  TextPageAccess(std::unique_lock<std::recursive_mutex> lock, std::shared_ptr<CTextPageCacheEntry> entry)
      : lock_(std::move(lock)), entry_(std::move(entry)) {}

  explicit operator bool() const { return entry_ != nullptr; }
  CTextPageCacheEntry* operator->() const { return entry_.get(); }
  CTextPageCacheEntry& operator*() const { return *entry_; }
  const std::shared_ptr<CTextPageCacheEntry>& shared() const { return entry_; }
  bool holdsLock() const { return lock_.owns_lock(); }
  // Drops the entry (an uncached one goes) and leaves the lock.
  void ReleasePageEntry() {
    entry_.reset();
    if (lock_.owns_lock()) lock_.unlock();
  }

 private:
  std::unique_lock<std::recursive_mutex> lock_;
  std::shared_ptr<CTextPageCacheEntry> entry_;
};

// The text of one open document: it runs pages through the engine's text device, keeps the entries of the most
// recently used pages, works out their reading order, and builds selections and caret positions on them.
//
// Threads: the GUI thread and the search workers. lock_ (recursive) guards the device, the cache and every entry's
// contents; it is taken before the document lock.
class CPDFTextEngine {
 public:
  // Null when the wrapper has no engine document.
  static std::unique_ptr<CPDFTextEngine> Create(CMyPDF& pdf);
  ~CPDFTextEngine();
  CPDFTextEngine(const CPDFTextEngine&) = delete;
  CPDFTextEngine& operator=(const CPDFTextEngine&) = delete;

  int GetPageCount() const { return pageCount_; }
  std::recursive_mutex& Lock() { return lock_; }
  // The page's mapping between page space and text space; none outside the pages.
  std::optional<TextSpace> GetTextSpace(int page) const;

  //----- Extraction and the page text cache
  // Drops the device, the cache and the document; entries that others still hold stay valid.
  void Destroy();
  int FlushCache();
  int InvalidatePage(int page);
  // The page's entry, holding the lock; a page out of range gives an empty access without the lock. cache puts a new
  // entry into the cache; analyse builds the lines and the reading order; removeDuplicates keeps the device's
  // removal of over-printed characters.
  TextPageAccess GetPageEntry(int page, bool cache, bool analyse, bool removeDuplicates = true);
  // A new entry with lines, not analysed and not cached; the lock is taken inside. Null when the page is refused or
  // cannot be loaded, the device is not usable or the stream reports an error.
  std::shared_ptr<CTextPageCacheEntry> ExtractPage(int page);
  // The line starts of the entry's words, marking line ends, and its article ids as a side effect; none for a page
  // out of range.
  std::optional<std::vector<int>> BuildLines(int page, CTextPageCacheEntry& entry);
  // Works out the reading order of the entry once (the caller holds the lock). The block tree, or null without an
  // entry, for a page out of range or without words.
  const std::vector<TextBlock*>* AnalyseStructure(CTextPageCacheEntry* entry);

  //----- Selection and the caret (each takes the lock through the page fetch and leaves it before returning)
  // Null when the positions are equal, the page is out of range or has no words, or no word was added. text builds
  // the text; firstLine stops at the end of the first line.
  std::unique_ptr<CTextSelection> SelectText(int page, bool text, bool firstLine, TextPosition first,
                                             TextPosition last);
  // The same on an entry the caller holds under the lock.
  std::unique_ptr<CTextSelection> CreateSelection(const std::shared_ptr<CTextPageCacheEntry>& entry, bool text,
                                                  bool firstLine, TextPosition first, TextPosition last);
  // One range per line, no pieces.
  std::unique_ptr<CTextSelection> SelectPage(int page);
  // The selection again over the page's current entry; null without ranges or for a page out of range.
  std::unique_ptr<CTextSelection> RefreshSelection(const CTextSelection& selection);
  // The caller holds the lock and the entry. Pieces and words for every range, without text or ranges.
  std::unique_ptr<CTextSelection> RebuildSelection(const std::shared_ptr<CTextPageCacheEntry>& entry,
                                                   const CTextSelection& selection);
  // The caret position nearest the page-space point, and its box when asked for.
  bool FindCaretAt(TextPosition& position, CaretBox* box, double x, double y, int page);
  // The word found by the same search; it keeps its page's entry alive.
  std::shared_ptr<const TextWord> FindWordAt(double x, double y, int page);
  // Clamps the position (written back) and gives its box; false when the page has no words.
  bool GetCaretRect(TextPosition& position, int page, CaretBox& box);
  // dx: ±1 a character, ±2 a word; dy: ±1 a line. 1 moved, 0 nothing to show, kCaretBeforeFirst,
  // kCaretAfterLast.
  int MoveCaret(int page, TextPosition& position, CaretBox& box, int dx, int dy);
  // The position on the line nearest the centre of box, with its box; the caller holds the lock and the entry.
  bool FindCaretOnLine(const CTextPageCacheEntry& entry, int line, TextPosition& position, CaretBox& box);

  // Text search
  // Every match of the text on the page, one range each in reading order; null when nothing matched. mode: 1 any
  // word, 2 all words, otherwise the words as one phrase; joinLineEnds joins a line's last word with the next.
  std::unique_ptr<CTextSelection> FindInPage(int page, std::u16string_view text, bool matchCase, bool wholeWords,
                                             int mode, bool joinLineEnds);
  // Whether the page matches, without building a selection or the reading order.
  bool PageContainsText(int page, std::u16string_view text, bool matchCase, bool wholeWords, int mode,
                        bool joinLineEnds);
  // Keeps an entry that was fetched without caching in the cache from now on (the caller holds the lock).
  void KeepPageEntry(const std::shared_ptr<CTextPageCacheEntry>& entry);

 private:
  CPDFTextEngine(CMyPDF& pdf, PDFDoc& doc);
  bool LoadPage(int page);
  std::shared_ptr<CTextPageCacheEntry> DisplayPage(int page, bool record, bool removeDuplicates);

  CMyPDF* pdf_;
  PDFDoc* doc_;
  int pageCount_;
  std::unique_ptr<TextOutputDev> device_;
  std::unique_ptr<CTextPageCache> cache_;
  std::recursive_mutex lock_;
};
