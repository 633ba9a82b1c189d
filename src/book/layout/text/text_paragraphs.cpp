// Paragraphs from a page's lines: the lines that follow one another at one size and spacing.

#include "book/layout/text/text_paragraphs.h"

#include <array>

#include "book/layout/text/text_page_entry.h"
#include "book/layout/text/text_word_geometry.h"

using namespace text_word;

namespace text_structure {

namespace {

// Up to ten distinct values in order of first appearance, weighted by characters; the first heaviest wins.
template <typename Value, typename Same>
class Histogram {
 public:
  explicit Histogram(Same same) : same_(same) {}
  // A value joins the first slot that matches it, and the slot keeps the value it was opened with,
  // so sizes that count as the same gather under the first one seen.
  void Add(const Value& v, int weight) {
    for (std::size_t i = 0; i < size_; ++i) {
      if (same_(values_[i], v)) {
        weights_[i] += weight;
        return;
      }
    }
    // With ten slots taken, an eleventh distinct value is dropped, while values already held go on
    // gaining weight.
    if (size_ == values_.size()) return;
    values_[size_] = v;
    weights_[size_++] = weight;
  }
  Value Dominant() const {
    std::size_t best = 0;
    for (std::size_t i = 1; i < size_; ++i) {
      if (weights_[i] > weights_[best]) best = i;
    }
    // With nothing added the result is a default value: a null font, size 0 or black.
    return size_ ? values_[best] : Value{};
  }

 private:
  std::array<Value, 10> values_{};
  std::array<int, 10> weights_{};
  std::size_t size_ = 0;
  Same same_;
};

using Colour = std::array<std::uint8_t, 3>;

Colour colourOf(const TextWord& w) {
  return {static_cast<std::uint8_t>(w.r * 255), static_cast<std::uint8_t>(w.g * 255),
          static_cast<std::uint8_t>(w.b * 255)};
}

// Whether line k (first word v, last word h) may not continue the paragraph whose last line runs from e to u. g is
// the distance of v's first origin from u's baseline.
bool breaksParagraph(const TextWord& e, const TextWord& u, const TextWord& v, const TextWord& h, double g,
                     bool beadChanged) {
  if (beadChanged || IsVertical(v) != IsVertical(u) || !SameSize(v.fontSize, u.fontSize)) return true;
  // Fonts break the paragraph only when all four pairings of the lines' end words differ, so a
  // line that opens in bold but closes in the previous line's closing font still continues it.
  if (v.font != e.font && h.font != u.font && v.font != u.font && e.font != h.font) return true;
  const int turn = v.angle - u.angle;
  if (turn < -1 || turn > 1) return true;
  if (g > 2.5 * v.fontSize) return true;
  // A line above the previous baseline starts afresh, as at the top of the next column.
  if (IsAboveBaseline(FirstOrigin(u), EndOrigin(u), FirstOrigin(v))) return true;
  // On one baseline the gap between the words decides: at size 12, a line offset by less than 1.2
  // breaks off once it starts more than 18 from the previous end.
  return g < 0.1 * v.fontSize && SnappedDistance(EndOrigin(u), FirstOrigin(v)) > 1.5 * u.fontSize;
}

}  // namespace

TextBlock* MakeParagraphBlock(Analysis& analysis, const CTextPageCacheEntry& entry, int firstLine, int lastLine,
                              double spacing) {
  auto block = std::make_unique<TextBlock>();
  block->firstLine = firstLine;
  block->lastLine = lastLine;
  block->lineCount = lastLine - firstLine + 1;
  block->lineSpacing = spacing;
  Histogram<const TextFontInfo*, bool (*)(const TextFontInfo* const&, const TextFontInfo* const&)> fonts(
      [](const TextFontInfo* const& a, const TextFontInfo* const& b) { return a == b; });
  Histogram<double, bool (*)(const double&, const double&)> sizes(
      [](const double& held, const double& size) { return SameSize(held, size); });
  Histogram<Colour, bool (*)(const Colour&, const Colour&)> colours(
      [](const Colour& a, const Colour& b) { return a == b; });
  int verticalWords = 0, longest = -1;
  bool first = true;
  for (int line = firstLine; line <= lastLine; ++line) {
    const auto [begin, end] = entry.lineWords(line);
    for (int i = begin; i < end; ++i) {
      const TextWord* w = entry.words()[at(i)];
      if (!w) continue;
      ++block->wordCount;
      block->charCount += w->count + ((w->flags & text_flag::kSpaceAfter) ? 1 : 0);
      block->box = first ? Box(*w) : BoxUnion(block->box, Box(*w));
      first = false;
      if (IsVertical(*w)) ++verticalWords;
      if (w->count > longest) longest = w->count, block->direction = w->angle;
      fonts.Add(w->font, w->count);
      sizes.Add(w->fontSize, w->count);
      colours.Add(colourOf(*w), w->count);
    }
  }
  // Halving rounds down, so 3 vertical words of 5 make the block vertical but 2 of 4 do not.
  block->vertical = verticalWords > block->wordCount / 2;
  block->font = fonts.Dominant();
  block->fontSize = sizes.Dominant();
  block->colour = colours.Dominant();
  return analysis.Keep(std::move(block));
}

BlockList MakeParagraphs(Analysis& analysis, const CTextPageCacheEntry& entry) {
  BlockList paragraphs;
  const std::vector<TextWord*>& words = entry.words();
  const std::vector<int>& ids = entry.articleIds();
  // Both helpers need a line with at least one word, since an empty range would index outside it.
  auto firstOf = [&](int line) { return words[at(entry.lineWords(line).first)]; };
  auto lastOf = [&](int line) { return words[at(entry.lineWords(line).second - 1)]; };
  const int lines = entry.lineCount();
  int line = 0;
  while (line < lines) {
    const int start = line;
    double sum = 0;
    int counted = 0;
    // Stepping before the first test gives a paragraph at least one line, so the outer loop always
    // advances.
    for (++line; line < lines; ++line) {
      const TextWord &e = *firstOf(line - 1), &u = *lastOf(line - 1), &v = *firstOf(line), &h = *lastOf(line);
      const bool beadChanged =
          !ids.empty() && ids[at(entry.lineWords(line).first)] != ids[at(entry.lineWords(line - 1).first)];
      const double g = SnappedPointLineDistance(FirstOrigin(u), EndOrigin(u), FirstOrigin(v));
      if (breaksParagraph(e, u, v, h, g, beadChanged)) break;
      // Pieces on the same baseline are left out, so gaps of 14, 0 and 14 average 14.
      if (g > 0.1 * v.fontSize) sum += g, ++counted;
    }
    lastOf(line - 1)->flags |= text_flag::kSentenceEnd | text_flag::kParagraphEnd;
    // Ten per cent of slack goes on the mean gap: 14 and 16 give 16.5, a single 14 gives 15.4, and
    // no counted gap gives 0. MarkSentenceEnds takes a larger gap inside the paragraph as a
    // sentence end.
    const double spacing = 1.1 * (counted >= 2 ? sum / counted : sum);
    TextBlock* p = MakeParagraphBlock(analysis, entry, start, line - 1, spacing);
    p->id = static_cast<int>(paragraphs.size()) + 1;
    paragraphs.push_back(p);
  }
  return paragraphs;
}

}  // namespace text_structure
