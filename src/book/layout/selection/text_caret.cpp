// The caret: the position under a point, its box, and its moves by characters, words and lines.

#include <cmath>
#include <limits>

#include "book/layout/text/pdf_text_engine.h"
#include "book/layout/text/text_word_geometry.h"
#include "engine/core/geometry/line.h"

using namespace text_word;

namespace {

CaretBox caretBox(const TextWord& w, int k, const TextSpace& space) {
  const auto [top, bottom] = LeadingEdge(w, k);
  return space.TextToPageRect({top.x, top.y, bottom.x, bottom.y});
}

// Left squared because the callers just compare distances, so no root is needed.
double squared(TextSpacePoint a, TextSpacePoint b) { return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y); }

// The character index 0..count whose origin lies nearest p; the lowest wins ties.
int nearestCharacter(const TextWord& w, TextSpacePoint p) {
  int best = 0;
  double bestDistance = std::numeric_limits<double>::max();
  for (int k = 0; k <= w.count; ++k) {
    const double d = squared(Origin(w, k), p);
    if (d < bestDistance) best = k, bestDistance = d;
  }
  return best;
}

// Measures to the corners, not the sides, so a point by the middle of a long word scores poorly:
// for a box from (0, 0) to (100, 10) and p at (50, -5) the result is 2500 + 25 = 2525, though the
// side is 5 away.
double minCornerDistanceSquared(const TextWord& w, TextSpacePoint p) {
  double best = std::numeric_limits<double>::max();
  for (const TextSpacePoint c : {TextSpacePoint{w.xMin, w.yMin}, TextSpacePoint{w.xMax, w.yMin},
                                 TextSpacePoint{w.xMin, w.yMax}, TextSpacePoint{w.xMax, w.yMax}}) {
    best = std::min(best, squared(c, p));
  }
  return best;
}

// Whether p lies inside the word's slanted box: its first character's edge carried along the baseline to the end.
bool insideSlantedWord(const TextWord& w, TextSpacePoint p) {
  const double dx = EndOrigin(w).x - FirstOrigin(w).x, dy = EndOrigin(w).y - FirstOrigin(w).y;
  const TextSpacePoint b0 = Bottom(w, 0), t0 = Top(w, 0);
  const TextSpacePoint corners[4] = {b0, {b0.x + dx, b0.y + dy}, {t0.x + dx, t0.y + dy}, t0};
  for (int i = 0; i < 4; ++i) {
    const TextSpacePoint a = corners[i], b = corners[(i + 1) % 4];
    // The corners run round the box in order, so p must be on the negative side of all four edges;
    // a zero rejects too.
    if (TLineSeg(a.x, a.y, b.x, b.y).Classify(p.x, p.y) >= 0) return false;
  }
  return true;
}

// The search over one line's words: a hit ends it; otherwise the nearest word whose enlarged box holds p.
struct WordSearch {
  TextSpacePoint p;
  int hit = -1;
  int candidate = -1;
  double candidateDistance = std::numeric_limits<double>::max();

  // The fields carry over between calls, so candidate is the nearest word over the lines scanned
  // so far, while a hit stops at the first match in index order.
  bool scan(const std::vector<TextWord*>& words, int first, int end) {
    for (int i = first; i < end; ++i) {
      const TextWord* w = words[at(i)];
      if (!w) continue;
      const bool inBox = Box(*w).Contains(p.x, p.y);
      // The upright box fits a word at a multiple of 90 degrees. At other angles it also covers
      // empty corners, so the slanted outline decides; negative angles take that test too.
      if ((inBox && w->angle >= 0 && w->angle % 90 == 0) ||
          ((w->angle < 0 || w->angle % 90 != 0) && insideSlantedWord(*w, p))) {
        hit = i;
        return true;
      }
      DRect near = Box(*w);
      DRectInflate(near, 20, 10);
      if (near.Contains(p.x, p.y)) {
        const double d = minCornerDistanceSquared(*w, p);
        if (d < candidateDistance) candidate = i, candidateDistance = d;
      }
    }
    return false;
  }
  int found() const { return hit >= 0 ? hit : candidate; }
};

// The word under p, or -1.
int findWord(const CTextPageCacheEntry& entry, TextSpacePoint p) {
  const std::vector<TextWord*>& words = entry.words();
  WordSearch search{p};
  int nearestLine = -1;
  double nearestDistance = std::numeric_limits<double>::max();
  for (int line = 0; line < entry.lineCount(); ++line) {
    const auto [first, end] = entry.lineWords(line);
    const TextWord* w = first < end ? words[at(first)] : nullptr;
    if (!w) continue;
    const double u = SnappedPointLineDistance(FirstOrigin(*w), EndOrigin(*w), p);
    if (u > w->fontSize) continue;
    // Recorded before the reach test, so a line which that test skips can still serve the fallback
    // scan. At a font size of 10 the baseline may be up to 10 away, the lines along the top and
    // bottom edges up to 12.
    if (u < nearestDistance) nearestLine = line, nearestDistance = u;
    const double reach = 1.2 * w->fontSize;
    const auto [topStart, bottomStart] = LeadingEdge(*w, 0);
    const auto [topEnd, bottomEnd] = LeadingEdge(*w, w->count);
    if (SnappedPointLineDistance(bottomStart, bottomEnd, p) > reach ||
        SnappedPointLineDistance(topStart, topEnd, p) > reach) {
      continue;
    }
    if (search.scan(words, first, end)) return search.hit;
  }
  // Runs when no scanned line gave a hit or a near word. The nearest line may have been skipped
  // above, so its words get their chance here.
  if (search.found() < 0 && nearestLine >= 0) {
    const auto [first, end] = entry.lineWords(nearestLine);
    search.scan(words, first, end);
  }
  return search.found();
}

}  // namespace

// position and box are written after the last failure check, so a false return leaves both as they
// were.
bool CPDFTextEngine::FindCaretAt(TextPosition& position, CaretBox* box, double x, double y, int page) {
  TextPageAccess access = GetPageEntry(page, true, true);
  const std::optional<TextSpace> space = GetTextSpace(page);
  if (!access || !space) return false;
  const TextSpacePoint p = space->PageToTextPoint(x, y);
  const int found = findWord(*access, p);
  if (found < 0) return false;
  const TextWord& w = *access->words()[at(found)];
  position = {found, nearestCharacter(w, p)};
  if (box) *box = caretBox(w, position.character, *space);
  return true;
}

std::shared_ptr<const TextWord> CPDFTextEngine::FindWordAt(double x, double y, int page) {
  TextPageAccess access = GetPageEntry(page, true, true);
  const std::optional<TextSpace> space = GetTextSpace(page);
  if (!access || !space) return nullptr;
  const int found = findWord(*access, space->PageToTextPoint(x, y));
  if (found < 0) return nullptr;
  // The word shares its entry's life, so it stays valid after the cache lets the page go.
  return std::shared_ptr<const TextWord>(access.shared(), access->words()[at(found)]);
}

// Clamps position in place: on a page of 10 words, word 99 becomes 9. A null word returns false
// with position.word already clamped.
bool CPDFTextEngine::GetCaretRect(TextPosition& position, int page, CaretBox& box) {
  TextPageAccess access = GetPageEntry(page, true, true);
  const std::optional<TextSpace> space = GetTextSpace(page);
  // The empty check must come before std::clamp, whose upper bound would otherwise be -1, below
  // its lower one.
  if (!access || !space || access->words().empty()) return false;
  const std::vector<TextWord*>& words = access->words();
  position.word = std::clamp(position.word, 0, access->wordCount() - 1);
  const TextWord* w = words[at(position.word)];
  if (!w) return false;
  position.character = std::clamp(position.character, 0, w->count);
  box = caretBox(*w, position.character, *space);
  return true;
}

// box is input and output: the centre of the old caret's box picks the place on the new line, then
// the new caret's box replaces it. A false return leaves position and box alone.
bool CPDFTextEngine::FindCaretOnLine(const CTextPageCacheEntry& entry, int line, TextPosition& position,
                                     CaretBox& box) {
  const std::optional<TextSpace> space = GetTextSpace(entry.page());
  if (!space) return false;
  const TextSpacePoint centre = space->PageToTextPoint((box.x1 + box.x2) / 2, (box.y1 + box.y2) / 2);
  const auto [first, end] = entry.lineWords(line);
  int best = -1;
  double bestDistance = 0;
  for (int i = first; i < end; ++i) {
    const TextWord* w = entry.words()[at(i)];
    if (!w) continue;
    const double start = SnappedDistance(centre, FirstOrigin(*w)), finish = SnappedDistance(centre, EndOrigin(*w));
    if (best < 0) {
      best = i, bestDistance = std::min(start, finish);
    } else if (start < bestDistance) {
      best = i, bestDistance = start;
    } else if (finish < bestDistance) {
      best = i, bestDistance = finish;
    }
  }
  if (best < 0) return false;
  const TextWord& w = *entry.words()[at(best)];
  position = {best, nearestCharacter(w, centre)};
  box = caretBox(w, position.character, *space);
  return true;
}

namespace {

// The keys follow the text: on a word turned by a quarter, "right" runs down the line.
void turnWithText(int direction, int& dx, int& dy) {
  // Angles 5 to 85 degrees past a quarter leave the keys unchanged; nearer ones round to the
  // quarter. 88 gives (88 + 5) / 90 = 1, while 358 gives 4 and -1 gives 0, which both fall to the
  // default.
  const int offAxis = direction % 90;
  if (offAxis >= 5 && offAxis <= 85) return;
  switch ((direction + 5) / 90) {
    case 1: {
      // dy is saved because the next line overwrites it. Right (1, 0) becomes (0, -1), the
      // previous line; down (0, 1) becomes (1, 0), the next character.
      const int line = dy;
      dy = -dx;
      dx = line;
      break;
    }
    case 2:
      dx = -dx;
      break;
    case 3:
      if (dy != 0) {
        dx = -dy;
        dy = 0;
      } else {
        dy = dx;
        dx = 0;
      }
      break;
    default:
      break;
  }
}

int lineOf(const CTextPageCacheEntry& entry, int word) {
  const std::vector<int>& starts = *entry.lineStarts();
  for (std::size_t line = 0; line < starts.size(); ++line) {
    const int next = line + 1 < starts.size() ? starts[line + 1] : std::numeric_limits<int>::max();
    if (starts[line] <= word && word < next) return static_cast<int>(line);
  }
  return static_cast<int>(starts.size()) - 1;
}

}  // namespace

// Steps by character for dx of 1 or -1, by word for 2 or -2, and by lines for dy. Returns 1 with
// position and box set, 0 on failure, or a code for leaving the page, where box stays as it was.
int CPDFTextEngine::MoveCaret(int page, TextPosition& position, CaretBox& box, int dx, int dy) {
  if (page < 1 || page > pageCount_) return 0;
  TextPageAccess access = GetPageEntry(page, true, true);
  const std::optional<TextSpace> space = GetTextSpace(page);
  if (!access || !space) return 0;
  const CTextPageCacheEntry& entry = *access;
  const int count = entry.wordCount();
  auto before = [&] {
    position = {-1, kTextEnd};
    return kCaretBeforeFirst;
  };
  auto after = [&] {
    position = {kTextEnd, 0};
    return kCaretAfterLast;
  };
  if (count == 0) return dx < 0 || dy < 0 ? before() : after();
  // Turns the markers set by before() and after() back into real places, so the next call can
  // start from them. It must precede the angle lookup, which indexes by position.word.
  if (position.word < 0) position = {0, 0};
  if (position.word >= count) position = {count - 1, kTextEnd};
  const auto wordAt = [&](int i) -> const TextWord& { return *entry.words()[at(i)]; };
  turnWithText(wordAt(position.word).angle, dx, dy);

  if (dy != 0 && dx == 0 && entry.lineStarts() && entry.lineCount() > 0) {
    const int target = lineOf(entry, position.word) + dy;
    if (target < 0) return before();
    if (target >= entry.lineCount()) return after();
    return FindCaretOnLine(entry, target, position, box) ? 1 : 0;
  }
  const TextWord& w = wordAt(position.word);
  const int character = std::min(position.character, w.count);
  if (dx == 1 || dx == -1) {
    position.character = character + dx;
    if (position.character < 0) {
      // The boundary that two words share is visited once: a word joined to the next ends before its last letter.
      if (position.word == 0) return before();
      const TextWord& left = wordAt(position.word - 1);
      const bool separate = left.flags & (text_flag::kSpaceAfter | text_flag::kLineEnd);
      position = {position.word - 1, separate ? left.count : left.count - 1};
    } else if (position.character > w.count) {
      // With two joined words of 2 characters, a step right from the end of the first makes 3 > 2
      // and lands at 1 in the second, since 0 is the same spot. After a space or line end it lands
      // at 0.
      const bool separate = w.flags & (text_flag::kSpaceAfter | text_flag::kLineEnd);
      position = {position.word + 1, separate ? 0 : 1};
    }
  } else if (dx == 2 || dx == -2) {
    // From word 4, a dx of 2 goes to the start of word 5 and -2 to the end of word 3, where the
    // clamp below turns kTextEnd into that word's count.
    position = {position.word + dx / 2, dx > 0 ? 0 : kTextEnd};
  }
  if (position.word < 0) return before();
  if (position.word >= count) return after();
  const TextWord& moved = wordAt(position.word);
  position.character = std::clamp(position.character, 0, moved.count);
  box = caretBox(moved, position.character, *space);
  return 1;
}
