// Cutting a page's runs into words.

#include <cmath>

#include "engine/graphics/text/text_page.h"

namespace {

// ASCII digits count as left to right, so a number directly after Arabic or Hebrew letters starts
// a new word.
bool isRightToLeft(char32_t u) {
  return (u >= 0x590 && u <= 0x5FF) || (u >= 0xFB1D && u <= 0xFB4F) || (u >= 0x600 && u <= 0x6FF) ||
         (u >= 0x750 && u <= 0x77F) || (u >= 0x8A0 && u <= 0x8FF) || (u >= 0xFB50 && u <= 0xFDFF) ||
         (u >= 0xFE70 && u <= 0xFEFF);
}

// A space after these pairs is a gap inside a ligature's glyph, not between words.
bool endsInLigaturePair(const TextWord& w) {
  // Needs at least two characters in the word, which the caller checks first.
  const char32_t a = w.text[static_cast<std::size_t>(w.count - 2)], b = w.text[static_cast<std::size_t>(w.count - 1)];
  return (a == 'f' && (b == 'f' || b == 'i' || b == 'l' || b == 't')) || (a == 'I' && b == 'J') ||
         (a == 'i' && b == 'j');
}

double sideWidth(const TextChar& c) { return textDistance(c.x + c.ax, c.y + c.ay, c.x + c.bx, c.y + c.by); }

// Adds the values of h to w, spreading the advance over them; a single ligature gives its letters.
void storeValues(TextWord& w, const TextChar& h) {
  // The caller has already turned away characters without values, so the division by k below has a
  // nonzero divisor. Two values over an advance of 12 start at 0 and 6, each 6 wide.
  std::u32string_view values(h.u.data(), static_cast<std::size_t>(std::min(h.nUnicode, 8)));
  if (h.nUnicode == 1) {
    if (auto letters = ligatureLetters(h.u[0]); !letters.empty()) values = letters;
  }
  const double k = static_cast<double>(values.size());
  for (std::size_t i = 0; i < values.size(); ++i) {
    TextChar part = h;
    part.x = h.x + static_cast<double>(i) * h.dx / k;
    part.y = h.y + static_cast<double>(i) * h.dy / k;
    part.dx = h.dx / k;
    part.dy = h.dy / k;
    w.addChar(part, values[i]);
  }
}

}  // namespace

// A character joins the current word only if size, line, gap and writing direction all agree;
// otherwise the word is ended and the character opens the next one. Blanks end a word and are not
// stored.
void TextPage::addCharToWord(const TextChar& c) {
  const double s = c.fontSize;
  const int n = c.nUnicode;
  const TextChar v = c.vertical ? c : normalize(c);

  // Returns before wordLast_ is updated, so the next character is judged as if this space had not
  // been there.
  if (word_ && word_->count >= 2 && n == 1 && c.u[0] == 0x20 && endsInLigaturePair(*word_)) return;
  // U+00A0 is not among these blanks and is handled like a visible character.
  if (n <= 0 || (n == 1 && (c.u[0] <= 0x20 || (c.u[0] >= 0x2000 && c.u[0] <= 0x200F)))) {
    if (word_) {
      // Length and flag are set while word_ is still the word being closed.
      word_->contentLen += 1;
      word_->flags |= TextWord::kSpaceAfter;
      endWord();
    }
    wordLast_ = c;
    haveWordLast_ = true;
    return;
  }

  TextChar h = c;
  if (word_ && word_->count > 0) {
    TextWord& w = *word_;
    const double sw = w.fontSize;
    const auto cnt = static_cast<std::size_t>(w.count);
    const double sx = w.edgeX[0], sy = w.edgeY[0], ex = w.edgeX[cnt], ey = w.edgeY[cnt];
    const bool spaced = (haveWordLast_ && wordLast_.spaced) || c.spaced;
    // The limit is a share of the word's font size. At size 10 a gap above 1.01 cuts when either
    // neighbour belongs to a spaced script, otherwise only one above 15.
    const double t = spaced ? 0.101 : 1.5;
    const bool wordVertical = w.flags & TextWord::kVerticalForm;
    bool newWord = false;
    bool lineTestHeld = false;
    // The cast truncates towards zero, so small differences pass: in a word of size 12, sizes
    // above 10.95 and below 12.95 count as unchanged.
    const bool sizeChanged = static_cast<int>(s - sw + 0.05) != 0;
    if (sizeChanged) {
      newWord = true;
    } else {
      h = wordVertical ? v : c;
      const double lx = w.edgeX[cnt - 1], ly = w.edgeY[cnt - 1];
      if (textSameLine(10, lx, ly, ex - lx, ey - ly, h.x, h.y, h.dx, h.dy, 0.1 * s, -1)) {
        lineTestHeld = true;
        if (wordVertical) {
          const double firstWidth = textDistance(w.ascX[0], w.ascY[0], w.descX[0], w.descY[0]);
          newWord = std::fabs(firstWidth - sideWidth(h)) >= 0.101 * s;
        } else {
          // Both distances run from the word's start: start 100, end 130 and a character at 132
          // give a gap of 2. An overlap gives a negative gap and does not cut.
          const double gap = textDistance(sx, sy, h.x, h.y) - textDistance(sx, sy, ex, ey);
          newWord = gap > t * sw;
        }
      } else if (!wordVertical && w.count == 1) {
        // A lone horizontal character may be the top of a column of characters drawn upright.
        TextChar rebuilt;
        // The word stores absolute points, so the origin is subtracted to get back the offsets
        // that normalize works on.
        rebuilt.x = sx, rebuilt.y = sy;
        rebuilt.dx = w.edgeX[1] - sx, rebuilt.dy = w.edgeY[1] - sy;
        rebuilt.ax = w.ascX[0] - sx, rebuilt.ay = w.ascY[0] - sy;
        rebuilt.bx = w.descX[0] - sx, rebuilt.by = w.descY[0] - sy;
        const TextChar rv = normalize(rebuilt);
        const bool inColumn = textSameLine(10, rv.x, rv.y, rv.dx, rv.dy, v.x, v.y, v.dx, v.dy, 0.1 * s, -1);
        const bool sameWidth = std::fabs(sideWidth(rv) - sideWidth(v)) < 0.101 * s;
        const double gap = textDistance(rv.x, rv.y, v.x, v.y) - textDistance(0, 0, rv.dx, rv.dy);
        if (inColumn && sameWidth && gap <= t * sw) {
          // The stored character is rewritten in upright form along with the flag, because later
          // characters are then compared in that form against these edges.
          w.edgeX[0] = rv.x, w.edgeY[0] = rv.y;
          w.edgeX[1] = rv.x + rv.dx, w.edgeY[1] = rv.y + rv.dy;
          w.descX[0] = rv.x, w.descY[0] = rv.y;
          w.ascX[0] = rv.x + rv.ax, w.ascY[0] = rv.y + rv.ay;
          w.flags |= TextWord::kVerticalForm;
          h = v;
        } else {
          newWord = true;
        }
      } else {
        newWord = true;
      }
    }
    if (!newWord && (isRightToLeft(w.text.back()) != isRightToLeft(c.u[0]))) {
      // The cut comes from the change of direction, not from a gap, so neither side may keep a
      // mark that suggests a space.
      w.flags &= static_cast<std::uint16_t>(~TextWord::kSpaceAfter);
      h.spaced = 0;
      newWord = true;
    }
    if (newWord) {
      // A capital followed by smaller lower-case letters, such as a 12 point H before 9 point
      // letters, is still cut for its size, but loses the space mark if the letters follow
      // closely.
      const bool smallCaps = !wordVertical && (w.flags & TextWord::kSpaceAfter) && sizeChanged && s < sw && spaced &&
                             haveWordLast_ && wordLast_.nUnicode == 1 && wordLast_.u[0] >= 'A' &&
                             wordLast_.u[0] <= 'Z' && n == 1 && c.u[0] >= 'a' && c.u[0] <= 'z';
      if (smallCaps) {
        // A changed size skipped the line test above, so it is made here along the whole word.
        const bool onLine = textSameLine(10, sx, sy, ex - sx, ey - sy, c.x, c.y, c.dx, c.dy, 0.1 * s, -1);
        if ((lineTestHeld || onLine) && textDistance(sx, sy, c.x, c.y) - textDistance(sx, sy, ex, ey) <= 0.101 * sw) {
          w.flags &= static_cast<std::uint16_t>(~TextWord::kSpaceAfter);
        }
      }
      // h may hold the upright form by now. The new word starts from the character as drawn, but a
      // cleared spaced value has to survive the reset.
      const int spacedFlag = h.spaced;
      endWord();
      h = c;
      h.spaced = spacedFlag;
    }
  }

  if (!word_) word_ = new TextWord(h);
  storeValues(*word_, h);
  wordLast_ = c;
  haveWordLast_ = true;
  // Counted once per character code, even when a ligature has added several letters, so contentLen
  // and count can differ.
  word_->contentLen += c.nBytes;
}
