/*
 * Gathers glyphs into runs that share a line and, at the end of the page, feeds those runs into
 * words. addChar stamps each glyph with the current font and content position, folds accents into
 * letters and places the glyph in current_. When a glyph leaves the line, the run closes:
 * replacement text is applied, repeats of earlier print are removed, and the run is stored in
 * runs_ and indexed by position. reset must come first, since its page size decides which glyphs
 * are kept, and updateFont must precede the glyphs of a font. endPage empties the runs, and
 * finished words hang on a linked list that the page owns.
 */
#include "engine/graphics/text/text_page.h"

#include <algorithm>
#include <cmath>

#include "engine/core/base/stable_sort.h"
#include "engine/graphics/font/gfxfont/gfx_8bit_font.h"
#include "engine/graphics/font/gfxfont/gfx_font.h"
#include "engine/graphics/state/gfx_state.h"

namespace {

bool isSpace(const TextChar& c) { return c.nUnicode == 1 && c.u[0] == 0x20; }

// Positions count all content bytes, including those of dropped glyphs, so equality means that
// nothing was drawn between the two.
bool drawnRightAfter(const TextChar& before, const TextChar& c) {
  return before.contentPos + before.nBytes == c.contentPos;
}

// A space whose origin lies inside a character already on the line was drawn over a word (a string of spaces shown
// for justification where the word stands): it neither breaks that word nor adds a character. The character ends
// where the glyph drawn right after it starts, when that comes before the end of its advance: a font without widths
// advances every glyph by a whole em, and the content moves the next glyph back by its real width.
bool spaceOverText(const TextChar& space, const TextChar& c, const TextChar* neighbour) {
  if (isSpace(c)) return false;
  const double length2 = c.dx * c.dx + c.dy * c.dy;
  if (!(length2 > 0)) return false;
  // Projects an origin onto c's advance, where 0 is c's origin and 1 its end: with c at 100 and an
  // advance of 10, a point at 105 gives 0.5.
  auto alongOf = [&](const TextChar& p) { return ((p.x - c.x) * c.dx + (p.y - c.y) * c.dy) / length2; };
  // A space that starts in the last tenth of the advance still counts as following the character.
  double end = 0.9;
  // If the space itself came right after c, the end is no further than the space's own place, so
  // the final test fails and the space is kept.
  if (drawnRightAfter(c, space)) {
    end = std::min(end, alongOf(space));
  } else if (neighbour && drawnRightAfter(c, *neighbour)) {
    // With an advance of 10 but the next glyph drawn at 5, the character ends at 0.5, and a space
    // at 6 is not over it.
    end = std::min(end, alongOf(*neighbour));
  }
  const double along = alongOf(space);
  return along > -0.1 && along < end;
}

bool zeroAdvance(const TextChar& c) { return c.dx == 0 && c.dy == 0; }

bool isTiny(double x, double y) { return std::fabs(x) < 0.001 && std::fabs(y) < 0.001; }

// The reference supplies the line and its direction, and distance limits how far the test origin
// may stray from it.
bool onSameLine(const TextChar& ref, const TextChar& test, double distance) {
  return textSameLine(1, ref.x, ref.y, ref.dx, ref.dy, test.x, test.y, test.dx, test.dy, distance, -1);
}

void removeRunDuplicates(TextRun& run) {
  if (run.size() < 2) return;
  const int mode = duplicateMode(run.front());
  // Runs backwards so that erasing does not shift the pairs still to be compared, and each repeat
  // goes while its predecessor stays. The size check above keeps the unsigned start value from
  // wrapping.
  for (std::size_t i = run.size() - 1; i >= 1; --i) {
    if (textCharsDuplicate(run[i - 1], run[i], mode)) run.erase(run.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

}  // namespace

TextPage::~TextPage() { freeWords(); }

// Words are owned through raw next pointers, so the link is read before its word is deleted. The
// open word_ is not on the list until endWord links it and needs its own delete.
void TextPage::freeWords() {
  for (TextWord* w = firstWord_; w;) {
    TextWord* next = w->next;
    delete w;
    w = next;
  }
  firstWord_ = lastWord_ = nullptr;
  delete word_;
  word_ = nullptr;
}

void TextPage::reset(const GfxState* state) {
  freeWords();
  runs_.clear();
  current_.clear();
  horizontalRuns_.clear();
  verticalRuns_.clear();
  slantedRuns_.clear();
  haveLast_ = haveWordLast_ = false;
  images_.clear();
  // fonts_ owns the entries that font_ and the glyphs point to, so font_ has to be cleared along
  // with it.
  fonts_.clear();
  font_ = nullptr;
  gfxFont_.reset();
  fontSize_ = 0;
  contentPos_ = 0;
  endWordNesting_ = 0;
  actualText_.clear();
  actualTextLeft_ = 0;
  actualTextStart_ = 0;
  pageWidth_ = state ? state->getPageWidth() : 0;
  pageHeight_ = state ? state->getPageHeight() : 0;
}

void TextPage::updateFont(const GfxState& state) {
  gfxFont_ = state.getFont();
  const GfxFont* gfxFont = gfxFont_.get();
  const Ref ref = gfxFont ? gfxFont->getID() : Ref{0, 0};
  font_ = nullptr;
  for (const auto& info : fonts_) {
    // Fonts are matched by reference, so all text drawn without a font shares the entry 0 0.
    if (info->ref == ref) font_ = info.get();
  }
  if (!font_) {
    auto info = std::make_unique<TextFontInfo>();
    info->ref = ref;
    if (gfxFont) {
      info->name = gfxFont->getName();
      info->flags = gfxFont->getFlags();
    }
    font_ = info.get();
    // Entries are held by pointer so that their addresses survive growth of the vector, because
    // stored glyphs keep them.
    fonts_.push_back(std::move(info));
  }

  fontSize_ = state.getTransformedFontSize();
  if (gfxFont && gfxFont->getType() == GfxFontType::Type3) {
    const auto* type3 = dynamic_cast<const Gfx8BitFont*>(gfxFont);
    if (type3) {
      if (type3->getMaxCharWidth() > 0) {
        // Type 3 glyph space has no fixed em, so the nominal size is scaled by the widest glyph
        // when that width is known.
        fontSize_ *= type3->getMaxCharWidth();
      } else {
        // An x-height guess from the glyph "m", a one-letter glyph, or any glyph with a width.
        const auto& names = type3->getEncoding();
        int code = -1;
        double scale = 0;
        for (int i = 0; i < 256 && code < 0; ++i) {
          // The loops are ranked, each running only while no code was found. An "m" of width 0.6
          // gives a factor of 1, and one of width 0.3 gives 0.5.
          if (names[static_cast<std::size_t>(i)] == "m") code = i, scale = 1 / 0.6;
        }
        for (int i = 0; i < 256 && code < 0; ++i) {
          const std::string& n = names[static_cast<std::size_t>(i)];
          if (n.size() == 1 && std::isalpha(static_cast<unsigned char>(n[0]))) code = i, scale = 2;
        }
        for (int i = 0; i < 256 && code < 0; ++i) {
          if (type3->getWidth(static_cast<std::uint8_t>(i)) > 0) code = i, scale = 2;
        }
        if (code >= 0) {
          const double w = type3->getWidth(static_cast<std::uint8_t>(code));
          if (w > 0) fontSize_ *= w * scale;
        }
      }
      const auto& m = type3->getFontMatrix();
      // The factors so far come from widths. This ratio carries them over to the height when the
      // font matrix scales the axes differently: 0.001 across and -0.002 up doubles the size.
      if (m[0] != 0) fontSize_ *= std::fabs(m[3] / m[0]);
    }
  }
}

// Only notes the replacement and where it starts in current_. The glyphs change when the span ends
// or the run closes.
void TextPage::beginActualText(std::span<const char32_t> u) {
  actualText_.assign(u.begin(), u.end());
  actualTextLeft_ = static_cast<int>(actualText_.size());
  actualTextStart_ = current_.size();
}

void TextPage::endActualText() {
  // Values already given to closed runs: of 5 values with 2 left, 3 are used, and the last two
  // glyphs take values 3 and 4.
  const std::size_t used = actualText_.size() - static_cast<std::size_t>(actualTextLeft_);
  // Replacement needs exactly one remaining value for each glyph added since the start. On a
  // mismatch the glyphs keep their own text.
  if (!current_.empty() && actualTextLeft_ > 0 && actualTextStart_ <= current_.size() &&
      current_.size() - actualTextStart_ == static_cast<std::size_t>(actualTextLeft_)) {
    for (std::size_t i = 0; i < static_cast<std::size_t>(actualTextLeft_); ++i) {
      TextChar& ch = current_[actualTextStart_ + i];
      ch.u[0] = actualText_[used + i];
      ch.nUnicode = 1;
    }
  }
  actualText_.clear();
  actualTextLeft_ = 0;
  actualTextStart_ = 0;
}

// A run closing in the middle of ActualText takes the next values for its characters; the rest go on to the
// following runs.
void TextPage::applyActualText() {
  if (actualTextLeft_ <= 0 || actualTextStart_ > current_.size()) return;
  const std::size_t added = current_.size() - actualTextStart_;
  // With more glyphs than values left, no pairing is possible and the run keeps its own text.
  if (added == 0 || added > static_cast<std::size_t>(actualTextLeft_)) return;
  const std::size_t used = actualText_.size() - static_cast<std::size_t>(actualTextLeft_);
  for (std::size_t i = 0; i < added; ++i) {
    TextChar& ch = current_[actualTextStart_ + i];
    ch.u[0] = actualText_[used + i];
    ch.nUnicode = 1;
  }
  actualTextLeft_ -= static_cast<int>(added);
  // The next run begins empty, so the rest of the values apply from its first glyph.
  actualTextStart_ = 0;
}

// Drops glyphs that repeat earlier print, such as text painted twice for a bold look. The earlier
// copy stays.
void TextPage::removeAgainstFinished(TextRun& run) {
  if (run.empty() || runs_.empty()) return;
  const TextChar& first = run.front();
  const double distance = 0.2 * first.fontSize;
  const int mode = duplicateMode(first);
  auto clean = [&](std::size_t index) {
    const TextRun& done = runs_[index];
    // The emptiness test must come first: first refers to slot 0 of run, and an earlier pass may
    // have erased everything.
    if (run.empty() || done.empty() || !onSameLine(first, done.front(), distance)) return;
    // Runs that do not overlap along the line cannot share a glyph, which spares the pairwise
    // comparison.
    if (compareTextChars(run.front(), done.back()) > 0 || compareTextChars(run.back(), done.front()) < 0) return;
    std::erase_if(run, [&](const TextChar& ch) {
      return std::any_of(done.begin(), done.end(), [&](const TextChar& d) { return textCharsDuplicate(d, ch, mode); });
    });
  };
  // Only runs whose first character lies within the distance of the line can match, so the index narrows them.
  auto scan = [&](const std::multimap<double, std::size_t>& index, double at) {
    std::vector<std::size_t> hits;
    // At size 10 and y 200 this visits the runs keyed 198 to 202, and clean then applies the exact
    // line test.
    for (auto it = index.lower_bound(at - distance); it != index.end() && it->first <= at + distance; ++it) {
      hits.push_back(it->second);
    }
    for (std::size_t i : hits) clean(i);
  };
  if (isHorizontalVector(first.dx, first.dy)) {
    scan(horizontalRuns_, first.y);
  } else if (isVerticalVector(first.dx, first.dy)) {
    scan(verticalRuns_, first.x);
  } else {
    // Slanted lines have no single coordinate to search by, so every finished run is tried.
    for (std::size_t i = 0; i < runs_.size(); ++i) clean(i);
  }
}

void TextPage::finishRun(TextRun run) {
  if (removeDuplicates_) {
    removeRunDuplicates(run);
    removeAgainstFinished(run);
  }
  if (run.empty()) return;  // everything in it was printed before
  // Taken before the push, so it equals the slot the run will occupy, which is what the indexes
  // store.
  const std::size_t index = runs_.size();
  const TextChar& first = run.front();
  // A first glyph with almost no advance gives no clear direction, so its run is entered in both
  // maps and can be found from either.
  const bool tiny = isTiny(first.dx, first.dy);
  const bool horizontal = tiny || isHorizontalVector(first.dx, first.dy);
  const bool vertical = tiny || isVerticalVector(first.dx, first.dy);
  if (horizontal) horizontalRuns_.emplace(first.y, index);
  if (vertical) verticalRuns_.emplace(first.x, index);
  if (!horizontal && !vertical) slantedRuns_.push_back(index);
  runs_.push_back(std::move(run));
}

// Removes the entries without renumbering others, so it suits only the last run. Taking out an
// earlier one would leave later indexes pointing at the wrong slots.
void TextPage::unindexRun(std::size_t index) {
  for (auto* map : {&horizontalRuns_, &verticalRuns_}) {
    std::erase_if(*map, [index](const auto& entry) { return entry.second == index; });
  }
  std::erase(slantedRuns_, index);
}

// Takes the last finished run back as the current one; answers its length.
std::size_t TextPage::reopenLastFinished() {
  // Must happen before the pop, while size still names the last slot. A stale entry would later
  // send clean to a run that is gone.
  unindexRun(runs_.size() - 1);
  TextRun run = std::move(runs_.back());
  runs_.pop_back();
  // The old run goes in front of whatever current_ already holds.
  current_.insert(current_.begin(), run.begin(), run.end());
  return run.size();
}

void TextPage::closeRun() {
  // Comes before finishRun, whose duplicate removal could change the number of glyphs that the
  // replacement values are matched against.
  applyActualText();
  if (!current_.empty()) finishRun(std::move(current_));
  current_.clear();
}

// Folds a separate accent glyph into its letter. Answers false when c is to be dropped.
bool TextPage::handleAccent(TextChar& c) {
  // Accents are paired with the glyph stored last, and only when both are horizontal and carry a
  // single character.
  if (!haveLast_ || last_.nUnicode != 1 || c.nUnicode != 1 || last_.vertical || c.vertical) return true;
  auto findLast = [&]() -> std::ptrdiff_t {
    for (std::size_t i = current_.size(); i-- > 0;) {
      // last_ is a copy, so its original is found again by content position and character. It may
      // have left current_ with a closed run, and then the answer is -1.
      if (current_[i].contentPos == last_.contentPos && current_[i].u[0] == last_.u[0]) {
        return static_cast<std::ptrdiff_t>(i);
      }
    }
    return -1;
  };
  if (isAccentChar(last_.u[0]) && isAccentOver(c, last_)) {
    // The accent came first: the letter arrives under it.
    if (const char32_t composed = composeAccent(last_.u[0], c.u[0])) {
      c.u[0] = composed;
      if (const std::ptrdiff_t at = findLast(); at >= 0) current_.erase(current_.begin() + at);
      if (current_.empty() && !runs_.empty()) {
        // The accent was alone in its run, having broken the line by its height. Reopening the run
        // before it lets the letter continue that line.
        reopenLastFinished();
      }
      if (!current_.empty()) last_ = current_.back();
    }
    std::size_t moved = 0;
    std::size_t i = current_.size();
    while (i > 0 && current_[i - 1].nUnicode == 1 && isAccentChar(current_[i - 1].u[0]) &&
           isAccentOver(c, current_[i - 1])) {
      TextChar& a = current_[i - 1];
      // A mark that does not compose becomes a narrow cell ending at the letter's origin: for a
      // letter at 100 with advance 10 it sits at 99 with advance 1. That puts it on the letter's
      // line, ahead of it.
      a.x = c.x - c.dx / 10;
      a.y = c.y - c.dy / 10;
      a.dx = c.dx / 10;
      a.dy = c.dy / 10;
      a.ax = c.ax, a.ay = c.ay, a.bx = c.bx, a.by = c.by;
      ++moved;
      --i;
    }
    if (moved > 0 && moved == current_.size()) {
      // Nothing but marks was in current_, so the previous run is taken back if the letter
      // continues its line.
      if (!runs_.empty() && onSameLine(runs_.back().front(), c, 0.2 * fontSize_)) reopenLastFinished();
    } else if (moved > 0 && !onSameLine(current_[i - 1], c, 0.2 * fontSize_)) {
      // The text before the marks lies on another line. It is split off and finished by itself,
      // and the marks stay behind to join the letter.
      TextRun unmoved(current_.begin(), current_.begin() + static_cast<std::ptrdiff_t>(i));
      current_.erase(current_.begin(), current_.begin() + static_cast<std::ptrdiff_t>(i));
      // The comparison is no strict order for every position a file can give, so the sort must stay in range.
      stableSort(std::span<TextChar>(unmoved), compareTextChars);
      finishRun(std::move(unmoved));
    }
    return true;
  }
  if (isAccentChar(c.u[0]) && isAccentOver(last_, c)) {
    // The accent follows its letter.
    if (const char32_t composed = composeAccent(c.u[0], last_.u[0])) {
      // Both the stored glyph and the copy are changed, so that a further mark meets the composed
      // letter. For 'a' and U+0301 that is 0xE1, and the mark itself is dropped.
      if (const std::ptrdiff_t at = findLast(); at >= 0) current_[static_cast<std::size_t>(at)].u[0] = composed;
      last_.u[0] = composed;
      return false;
    }
    // A mark without a composed form is set just behind its letter: for a letter at 100 with
    // advance 10 it goes to 111 with advance 1.
    c.x = last_.x + 1.1 * last_.dx;
    c.y = last_.y + 1.1 * last_.dy;
    c.dx = last_.dx / 10;
    c.dy = last_.dy / 10;
    c.ax = last_.ax, c.ay = last_.ay, c.bx = last_.bx, c.by = last_.by;
  }
  return true;
}

void TextPage::addChar(TextChar c, std::uint32_t code, int nBytes, std::span<const char32_t> u) {
  const int position = contentPos_;
  // Counted before any early return, since drawnRightAfter relies on dropped glyphs leaving a gap.
  contentPos_ += nBytes;
  // Drops glyphs outside the page and those whose advance exceeds it.
  if (c.x + c.dx < 0 || c.x > pageWidth_ || c.y + c.dy < 0 || c.y > pageHeight_ || c.dx > pageWidth_ ||
      c.dy > pageHeight_) {
    return;
  }
  if (!u.empty() && u[0] == 0) return;
  c.nUnicode = 0;
  // Values beyond the eighth are cut off, as the array holds no more.
  for (char32_t v : u.first(std::min<std::size_t>(u.size(), 8))) c.u[static_cast<std::size_t>(c.nUnicode++)] = v;
  if (c.nUnicode == 0) {
    // Without a Unicode value, code 0 is dropped and any other code is kept as U+FFFD.
    if (code == 0) return;
    c.u[0] = 0xFFFD;
    c.nUnicode = 1;
  }
  c.contentPos = position;
  c.nBytes = nBytes;
  c.fontSize = fontSize_;
  c.font = font_;

  if (!handleAccent(c)) return;

  bool onLine = false;
  TextChar stored = c;
  if (!current_.empty()) {
    const TextChar& first = current_.front();
    // Horizontal glyphs join a vertical run only from the run's own font (Latin letters set upright in a vertical
    // font); the vertical form does not carry over to the next font's horizontal text.
    if (first.vertical && !c.vertical && c.font == first.font) stored = normalize(c);
    // Tests the stored form, because a glyph brought into the vertical form has a different origin
    // and advance.
    onLine = onSameLine(first, stored, 0.2 * fontSize_);
  }
  if (!onLine) closeRun();
  stored.spaced = isSpacedScriptChar(stored.u[0], gfxFont_.get()) ? 1 : 0;

  if (onLine) {
    const TextChar& back = current_.back();
    // The glyph belongs before the end of the run and is inserted in reading order. Glyphs without
    // an advance have no direction to compare by and are appended.
    if (!zeroAdvance(stored) && !zeroAdvance(back) && compareTextChars(stored, back) < 0) {
      std::size_t at = 0;
      for (std::size_t j = current_.size() - 1; j-- > 0;) {
        // Searching backwards, it goes behind the first glyph that does not come after it, or to
        // the front if none is found. Glyphs without an advance are not passed over.
        if (zeroAdvance(current_[j]) || compareTextChars(stored, current_[j]) >= 0) {
          at = j + 1;
          break;
        }
      }
      const TextChar* afterAt = at + 1 < current_.size() ? &current_[at + 1] : nullptr;
      // The space could lie over the glyph it would precede or the one it would follow, so both
      // are tested. A dropped space leaves last_ as it was.
      if (isSpace(stored) && (spaceOverText(stored, current_[at], afterAt) ||
                              (at > 0 && spaceOverText(stored, current_[at - 1], &current_[at]))))
        return;
      current_.insert(current_.begin() + static_cast<std::ptrdiff_t>(at), stored);
      // Follows drawing order, not place in the run, because an accent belongs to the glyph drawn
      // just before it.
      last_ = stored;
      haveLast_ = true;
      return;
    }
    if (isSpace(stored) && spaceOverText(stored, back, nullptr)) return;
  } else if (isSpace(stored)) {
    // A space never opens a run, though it has already closed the one before it.
    return;
  }
  current_.push_back(stored);
  last_ = stored;
  haveLast_ = true;
}

void TextPage::addImage(const GfxState& state, Ref ref) {
  double xs[4], ys[4];
  // Images fill the unit square. All four corners are mapped so that rotated ones get correct
  // bounds.
  state.transform(0, 0, xs[0], ys[0]);
  state.transform(1, 0, xs[1], ys[1]);
  state.transform(0, 1, xs[2], ys[2]);
  state.transform(1, 1, xs[3], ys[3]);
  double x0 = *std::min_element(xs, xs + 4), x1 = *std::max_element(xs, xs + 4);
  double y0 = *std::min_element(ys, ys + 4), y1 = *std::max_element(ys, ys + 4);
  x0 = std::max(x0, state.getClipXMin());
  y0 = std::max(y0, state.getClipYMin());
  x1 = std::min(x1, state.getClipXMax());
  y1 = std::min(y1, state.getClipYMax());
  // Converting a double beyond the int range is undefined. The bound also keeps the differences
  // below within int, at 2e9 at most.
  auto toInt = [](double v) { return static_cast<int>(std::clamp(v, -1e9, 1e9)); };
  TextImageRect rect{toInt(x0), toInt(y0), toInt(x1), toInt(y1), ref};
  // Also catches images wholly outside the clip, whose width or height comes out negative.
  if (rect.xMax - rect.xMin < 16 || rect.yMax - rect.yMin < 16) return;
  images_.push_back(rect);
}

void TextPage::endPage() {
  if (!current_.empty()) finishRun(std::move(current_));
  current_.clear();
  for (const TextRun& run : runs_) {
    haveWordLast_ = false;
    for (const TextChar& c : run) addCharToWord(c);
  }
  // The indexes hold positions in runs_, so they are emptied together with it.
  runs_.clear();
  horizontalRuns_.clear();
  verticalRuns_.clear();
  slantedRuns_.clear();
  haveLast_ = false;
  endWord();
}

void TextPage::endWord() {
  // Each pending nesting level absorbs one call and leaves the word open.
  if (endWordNesting_ > 0) {
    --endWordNesting_;
    return;
  }
  if (word_) {
    // A word with characters passes to the list, which then owns it, and an empty one is deleted
    // here. Either way word_ is cleared, so freeWords cannot delete it twice.
    if (word_->count > 0) {
      if (lastWord_) {
        lastWord_->next = word_;
      } else {
        firstWord_ = word_;
      }
      lastWord_ = word_;
    } else {
      delete word_;
    }
  }
  word_ = nullptr;
  haveWordLast_ = false;
}
