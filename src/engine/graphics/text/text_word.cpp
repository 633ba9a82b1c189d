/*
 * Collects the characters of one word with their geometry, and searches and reverses the result.
 * The constructor takes angle, style and box from the first character but stores no character, so
 * addChar must still be called for that one. addChar keeps parallel arrays in step: character i
 * has one entry in each, and runs from edge i to edge i + 1, which is why the edge arrays hold one
 * value more than count. The match methods differ only in how they fetch a value, and share one
 * set of anchor rules. A word can also be matched as if joined to its successor across a line-end
 * hyphen.
 */
#include "engine/graphics/text/text_word.h"

#include <algorithm>
#include <cmath>

#include "engine/graphics/text/text_page.h"

namespace {

constexpr int kGrowStep = 16;

// Several private-use codes fold to the same Thai mark, as U+F705, U+F70A and U+F713 all give
// U+0E48. A code without a case passes through unchanged.
char32_t thaiGlyphForm(char32_t u) {
  switch (u) {
    case 0xF701:
      return 0x0E34;
    case 0xF702:
      return 0x0E35;
    case 0xF703:
      return 0x0E36;
    case 0xF704:
      return 0x0E37;
    case 0xF706:
    case 0xF70B:
    case 0xF714:
      return 0x0E49;
    case 0xF707:
    case 0xF70C:
    case 0xF715:
      return 0x0E4A;
    case 0xF708:
    case 0xF70D:
    case 0xF716:
      return 0x0E4B;
    case 0xF709:
    case 0xF70E:
    case 0xF717:
      return 0x0E4C;
    case 0xF710:
      return 0x0E31;
    case 0xF711:
      return 0x0E4D;
    case 0xF712:
      return 0x0E47;
    case 0xF718:
      return 0x0E38;
    case 0xF719:
      return 0x0E39;
    case 0xF71A:
      return 0x0E3A;
    case 0xF71B:
      return 0x0E33;
    case 0xF705:
    case 0xF70A:
    case 0xF713:
      return 0x0E48;
    default:
      return u;
  }
}

// Decides whether a final hyphen stands between two letters. ASCII digits are outside the ranges,
// so a hyphen after a number is kept when words are joined.
bool isLetter(char32_t u) {
  return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= 0xC0 && u <= 0x24F) ||
         (u >= 0x1E00 && u <= 0x1FFF) || (u >= 0x2C60 && u <= 0x2C7F) || (u >= 0xA720 && u <= 0xA7FF) ||
         (u >= 0xFB00 && u <= 0xFB4F) || (u >= 0x370 && u <= 0x58F) || (u >= 0x10A0 && u <= 0x10FF) ||
         (u >= 0x2C80 && u <= 0x2D2F) || (u >= 0x2DE0 && u <= 0x2DFF) || (u >= 0xA640 && u <= 0xA69F);
}

// Folds a to z only: the search upper-cases ASCII and nothing else.
std::uint32_t foldAscii(std::uint32_t c) { return c >= 'a' && c <= 'z' ? c - 32 : c; }

// The anchor rules shared by both matchers, over a sequence of values.
template <typename At, typename Char>
int matchSequence(int length, At at, const Char* text, int n, bool whole, bool caseless, int anchor, int from) {
  // Past this test n lies between 0 and length, so no start tried below reads beyond the sequence.
  if (n > length || n < 0 || (whole && n != length)) return -1;
  auto matchesAt = [&](int start) {
    for (int i = 0; i < n; ++i) {
      std::uint32_t c = at(start + i);
      // Only the word's side is folded; a lower-case a to z in the searched text can therefore
      // never match when caseless is set.
      if (caseless) c = foldAscii(c);
      if (c != static_cast<std::uint32_t>(text[i])) return false;
    }
    return true;
  };
  // A negative anchor ties the match to the start, a positive one to the end: with length 5 and n
  // 2 the only start tried is 3. Both ignore from, as does a whole match.
  if (anchor < 0) return matchesAt(0) ? 0 : -1;
  if (anchor > 0) return matchesAt(length - n) ? length - n : -1;
  if (whole) return matchesAt(0) ? 0 : -1;
  for (int start = std::max(from, 0); start <= length - n; ++start) {
    if (matchesAt(start)) return start;
  }
  return -1;
}

}  // namespace

TextWord::TextWord(const TextChar& h)
    : angle(textAngle(h.dx, h.dy)),
      contentPos(h.contentPos),
      font(h.font),
      fontSize(h.fontSize),
      r(h.r),
      g(h.g),
      b(h.b),
      render(h.render),
      lineWidth(h.lineWidth) {
  // The box starts at a real corner of the character. Starting from the zero defaults would
  // stretch it to the page origin.
  xMin = xMax = h.x + h.ax;
  yMin = yMax = h.y + h.ay;
  addPoint(h.x + h.bx, h.y + h.by);
  addPoint(h.x + h.ax + h.dx, h.y + h.ay + h.dy);
  addPoint(h.x + h.bx + h.dx, h.y + h.by + h.dy);
  flags = h.vertical ? kVerticalForm : 0;
}

void TextWord::addPoint(double x, double y) {
  xMin = std::min(xMin, x);
  xMax = std::max(xMax, x);
  yMin = std::min(yMin, y);
  yMax = std::max(yMax, y);
}

void TextWord::grow() {
  capacity += kGrowStep;
  const auto cap = static_cast<std::size_t>(capacity);
  for (auto* v : {&edgeX, &edgeY}) v->reserve(cap + 1);
  for (auto* v : {&descX, &descY, &ascX, &ascY}) v->reserve(cap);
  text.reserve(cap);
}

void TextWord::addChar(const TextChar& h, char32_t u) {
  if (count + 1 > capacity) grow();
  // Control codes and the replacement character are stored as a space rather than skipped, so each
  // call adds exactly one entry to every array.
  if (u <= 0x1F || u == 0xFFFD) u = 0x20;
  if (u == 0x2219) u = 0xB7;
  // Private-use codes mean Thai marks only by context, so they are translated only right after a
  // character of the Thai block.
  if (count > 0 && u >= 0xF701 && u <= 0xF71B && text.back() >= 0xE00 && text.back() <= 0xE7F) u = thaiGlyphForm(u);
  const int charAngle = textAngle(h.dx, h.dy);
  // Once set to -1 the angle stays there, even if later characters have the first one's angle
  // again.
  if (count > 0 && angle != -1 && std::abs(charAngle - angle) > 1) angle = -1;

  const auto i = static_cast<std::size_t>(count);
  edgeX.resize(i + 2);
  edgeY.resize(i + 2);
  // The new origin overwrites the previous character's end edge, so a small gap goes to the
  // previous character: edges 10, 15 and a character at 16 with advance 5 give 10, 16, 21.
  if (count == 0 || h.dx != 0 || h.dy != 0) {
    edgeX[i] = h.x;
    edgeY[i] = h.y;
    edgeX[i + 1] = h.x + h.dx;
    edgeY[i + 1] = h.y + h.dy;
  } else if (textDistance(edgeX[0], edgeY[0], h.x, h.y) > textDistance(edgeX[0], edgeY[0], edgeX[i], edgeY[i])) {
    // A mark without advance that lies beyond the last edge gets zero width there: edges 10, 15
    // and a mark at 17 give 10, 17, 17.
    edgeX[i] = h.x;
    edgeY[i] = h.y;
    edgeX[i + 1] = h.x;
    edgeY[i + 1] = h.y;
  } else {
    // A mark inside the word must not pull its end back. The old end moves up one place and the
    // mark takes the rest of the previous character: edges 10, 15 and a mark at 13 give 10, 13,
    // 15.
    edgeX[i + 1] = edgeX[i];
    edgeY[i + 1] = edgeY[i];
    edgeX[i] = h.x;
    edgeY[i] = h.y;
  }
  descX.push_back(h.x + h.bx);
  descY.push_back(h.y + h.by);
  ascX.push_back(h.x + h.ax);
  ascY.push_back(h.y + h.ay);
  addPoint(h.x + h.ax, h.y + h.ay);
  addPoint(h.x + h.bx, h.y + h.by);
  addPoint(h.x + h.ax + h.dx, h.y + h.ay + h.dy);
  addPoint(h.x + h.bx + h.dx, h.y + h.by + h.dy);
  text.push_back(u);

  // The script flag is decided by the first character alone, while the space flag follows
  // whichever character came last.
  if (count == 0) {
    if (h.spaced) flags |= kSpacedScript | kSpaceAfter;
  } else if (h.spaced) {
    flags |= kSpaceAfter;
  } else {
    flags &= static_cast<std::uint16_t>(~kSpaceAfter);
  }
  ++count;
}

int TextWord::getText(char16_t* buffer, int capacity_) const {
  if (!buffer) return count;
  const int n = std::min(count, std::max(capacity_, 0));
  // Values are cut to their low 16 bits, not turned into surrogate pairs: U+1F600 comes out as
  // 0xF600.
  for (int i = 0; i < n; ++i) buffer[i] = static_cast<char16_t>(text[static_cast<std::size_t>(i)] & 0xFFFF);
  if (n < capacity_) buffer[n] = 0;
  return n;
}

int TextWord::matchText(const char16_t* text_, int n, bool whole, bool caseless, int anchor, int from) const {
  // The word's value is compared uncut, so a character beyond U+FFFF matches no 16-bit text here;
  // the 16-bit matchWithNext compares low halves instead.
  auto at = [this](int i) { return static_cast<std::uint32_t>(text[static_cast<std::size_t>(i)]); };
  return matchSequence(count, at, text_, n, whole, caseless, anchor, from);
}

int TextWord::matchText(const char32_t* text_, int n, bool whole, bool caseless, int anchor, int from) const {
  auto at = [this](int i) { return static_cast<std::uint32_t>(text[static_cast<std::size_t>(i)]); };
  return matchSequence(count, at, text_, n, whole, caseless, anchor, from);
}

int TextWord::joinedLength(const TextWord* nextWord) const {
  // A word that is only a hyphen keeps it.
  if (count < 2) return count;
  const char32_t last = text[static_cast<std::size_t>(count - 1)];
  const bool nextStartsLetter = nextWord && nextWord->count > 0 && isLetter(nextWord->text[0]);
  const bool dropped =
      last == 0xAD || (last == '-' && isLetter(text[static_cast<std::size_t>(count - 2)]) && nextStartsLetter);
  return dropped ? count - 1 : count;
}

int TextWord::matchWithNext(const char16_t* text_, int n, bool whole, bool caseless, int anchor,
                            const TextWord* nextWord, int from) const {
  // The result counts in the joined sequence, so an index of d or more lies in the next word.
  // "exam-" before "ple" gives d = 4 and length 7, and "MPLE" is found caselessly at 3.
  const int d = joinedLength(nextWord);
  const int nextCount = nextWord ? nextWord->count : 0;
  auto at = [&](int i) {
    const char32_t c = i < d ? text[static_cast<std::size_t>(i)] : nextWord->text[static_cast<std::size_t>(i - d)];
    return static_cast<std::uint32_t>(c & 0xFFFF);
  };
  return matchSequence(d + nextCount, at, text_, n, whole, caseless, anchor, from);
}

int TextWord::matchWithNext(const char32_t* text_, int n, bool whole, bool caseless, int anchor,
                            const TextWord* nextWord, int from) const {
  const int d = joinedLength(nextWord);
  const int nextCount = nextWord ? nextWord->count : 0;
  auto at = [&](int i) {
    const char32_t c = i < d ? text[static_cast<std::size_t>(i)] : nextWord->text[static_cast<std::size_t>(i - d)];
    return static_cast<std::uint32_t>(c);
  };
  return matchSequence(d + nextCount, at, text_, n, whole, caseless, anchor, from);
}

void TextWord::reverse() {
  const auto n = static_cast<std::size_t>(count);
  // Side points are made relative to their character's starting edge before the arrays turn round,
  // because that start becomes the other end: edges 0, 10, 25 turn into 25, 10, 0, and the last
  // character now starts at 25 instead of 10.
  for (std::size_t i = 0; i < n; ++i) {
    descX[i] -= edgeX[i];
    descY[i] -= edgeY[i];
    ascX[i] -= edgeX[i];
    ascY[i] -= edgeY[i];
  }
  std::reverse(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(n));
  for (auto* v : {&descX, &descY, &ascX, &ascY}) std::reverse(v->begin(), v->begin() + static_cast<std::ptrdiff_t>(n));
  for (auto* v : {&edgeX, &edgeY}) std::reverse(v->begin(), v->begin() + static_cast<std::ptrdiff_t>(n + 1));
  for (std::size_t i = 0; i < n; ++i) {
    descX[i] += edgeX[i];
    descY[i] += edgeY[i];
    ascX[i] += edgeX[i];
    ascY[i] += edgeY[i];
  }
  // First and last character change places, so the flags that describe the two ends are swapped as
  // well.
  const bool bit0 = flags & kSpacedScript, bit1 = flags & kSpaceAfter;
  flags = static_cast<std::uint16_t>((flags & ~(kSpacedScript | kSpaceAfter)) | kReversed | (bit1 ? kSpacedScript : 0) |
                                     (bit0 ? kSpaceAfter : 0));
}

// The pointers are gathered once; words linked to the page afterwards do not appear.
TextWordList::TextWordList(const TextPage& page) {
  for (TextWord* w = page.firstWord(); w; w = w->next) words_.push_back(w);
}
