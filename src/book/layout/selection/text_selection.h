#pragma once

#include <memory>
#include <string>
#include <vector>

#include "book/layout/text/text_space.h"
#include "engine/core/geometry/rect.h"

class CTextPageCacheEntry;
class TextWord;

// A range of a page's text: the first word from its first character, the words between whole, the last word up to
// (not including) its end character.
struct TextRange {
  int firstWord = 0, firstChar = 0, lastWord = 0, endChar = 0;
  friend bool operator==(const TextRange&, const TextRange&) = default;
};

// The baseline under a piece, in page space: where its first character starts and where its last one ends.
struct TextSegment {
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

// What a stretch of one page's text looks like and says: its ranges, one parallelogram (piece) per run of characters
// on a row with the baseline under it, the words it touches and, when asked for, its text with line breaks and
// spaces. Pieces, segments and text are copies; the words stay valid because the selection shares their entry.
// Not locked: its owner guards it.
class CTextSelection {
 public:
  enum class PieceKind : int { kHorizontal = 0, kVertical = 1 };

  CTextSelection() = default;
  explicit CTextSelection(int page) : page_(page) {}
  CTextSelection(int page, TextRange first) : ranges_{first}, page_(page), firstRange_(first) {}

  int GetPage() const { return page_; }
  const TextRange& GetFirstRange() const { return firstRange_; }
  int AddRange(TextRange range);
  int GetRangeCount() const { return static_cast<int>(ranges_.size()); }
  // Null when n is out of range.
  const TextRange* GetRangeAt(int n) const;

  int GetPieceCount() const { return static_cast<int>(pieces_.size()); }
  // n below the piece count.
  const TextParallelogram& GetRectAt(int n) const { return pieces_[static_cast<std::size_t>(n)]; }
  const TextSegment& GetSegmentAt(int n) const { return segments_[static_cast<std::size_t>(n)]; }
  PieceKind GetKindAt(int n) const { return kinds_[static_cast<std::size_t>(n)]; }
  // Of all piece corners; all zeros without pieces.
  DRect GetBoundingBox() const;

  // UTF-16, with "\r\n" between lines and sentences and " " where a space stands.
  const std::u16string& GetText() const { return text_; }
  int GetTextLength() const { return static_cast<int>(text_.size()); }
  const std::vector<const TextWord*>& GetWords() const { return words_; }
  // The entry the words belong to; set by the first word added.
  const std::shared_ptr<const CTextPageCacheEntry>& GetEntry() const { return entry_; }

  // Building. AddPiece merges the piece into the previous one on the same row where they line up; the number of
  // pieces.
  int AddPiece(const TextParallelogram* piece, const TextSegment* segment, bool newRow, PieceKind kind, bool sameAngle,
               const TextWord* word);
  // One piece for the characters [start, end) of the word (one per character for mixed directions).
  void AddWordRange(const TextWord& word, const TextSpace& space, int start, int end, bool newRow);
  // Fills the selection from the range of the entry's words; the number of words added, 0 when refused.
  int FillFromRange(const std::shared_ptr<const CTextPageCacheEntry>& entry, const TextSpace& space, bool withText,
                    bool firstNewRow, bool firstLineOnly, TextRange range);
  // Appends text after a line break ("\r\n") or else a space when asked for.
  int AppendText(std::u16string_view characters, bool lineBreak, bool space);

 private:
  std::vector<TextSegment> segments_;
  std::vector<TextParallelogram> pieces_;
  std::vector<TextRange> ranges_;
  std::vector<PieceKind> kinds_;
  std::u16string text_;
  int page_ = 0;
  TextRange firstRange_;
  std::vector<const TextWord*> words_;
  std::shared_ptr<const CTextPageCacheEntry> entry_;
};

// Clamps the range to the entry's words and puts its positions in order; nothing for an empty word list.
void NormalizeTextRange(const std::vector<TextWord*>& words, TextRange& range);

// a lies within b.
bool DRectContainsRect(const DRect& a, const DRect& b);
