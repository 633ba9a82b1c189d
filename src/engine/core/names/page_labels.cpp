#include "engine/core/names/page_labels.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <unordered_set>

#include "engine/core/text/text_string.h"

namespace {

constexpr int kMaxTreeDepth = 256;
// Letter labels repeat their letter once per 26 pages; longer texts than this are shown as decimal numbers.
constexpr std::int64_t kMaxLetterRepeat = 64;

struct RomanDigit {
  int value;
  std::string_view upper, lower;
};
constexpr std::array<RomanDigit, 13> kRomanDigits = {{{1000, "M", "m"},
                                                      {900, "CM", "cm"},
                                                      {500, "D", "d"},
                                                      {400, "CD", "cd"},
                                                      {100, "C", "c"},
                                                      {90, "XC", "xc"},
                                                      {50, "L", "l"},
                                                      {40, "XL", "xl"},
                                                      {10, "X", "x"},
                                                      {9, "IX", "ix"},
                                                      {5, "V", "v"},
                                                      {4, "IV", "iv"},
                                                      {1, "I", "i"}}};

std::string decimal(std::int64_t k) { return std::to_string(k); }

std::string roman(std::int64_t k, bool upper) {
  if (k < 1 || k > 3999) return decimal(k);
  std::string text;
  for (const RomanDigit& digit : kRomanDigits) {
    for (; k >= digit.value; k -= digit.value) text.append(upper ? digit.upper : digit.lower);
  }
  return text;
}

std::string letters(std::int64_t k, bool upper) {
  const std::int64_t repeat = (k + 25) / 26;
  if (k < 1 || repeat > kMaxLetterRepeat) return decimal(k);
  const char letter = static_cast<char>((upper ? 'A' : 'a') + (k - 1) % 26);
  return std::string(static_cast<std::size_t>(repeat), letter);
}

std::string numberText(PageLabelStyle style, std::int64_t k) {
  switch (style) {
    case PageLabelStyle::Decimal:
      return decimal(k);
    case PageLabelStyle::UpperRoman:
    case PageLabelStyle::LowerRoman:
      return roman(k, style == PageLabelStyle::UpperRoman);
    case PageLabelStyle::UpperLetters:
    case PageLabelStyle::LowerLetters:
      return letters(k, style == PageLabelStyle::UpperLetters);
    case PageLabelStyle::None:
      break;
  }
  return {};
}

PageLabelStyle styleOf(const Object& name) {
  if (!name.isName()) return PageLabelStyle::None;
  const std::string& s = name.getName();
  if (s == "D") return PageLabelStyle::Decimal;
  if (s == "R") return PageLabelStyle::UpperRoman;
  if (s == "r") return PageLabelStyle::LowerRoman;
  if (s == "A") return PageLabelStyle::UpperLetters;
  if (s == "a") return PageLabelStyle::LowerLetters;
  return PageLabelStyle::None;
}

PageLabelRange readRange(int first, const Object& dict) {
  PageLabelRange range;
  range.first = first;
  range.style = styleOf(dict.dictLookup("S"));
  if (Object prefix = dict.dictLookup("P"); prefix.isString()) range.prefix = textStringToWide(prefix.getString());
  if (Object start = dict.dictLookup("St"); start.isInt()) range.start = start.getInt();
  return range;
}

class PageLabelReader {
 public:
  explicit PageLabelReader(RefResolver* xref) : xref_(xref) {}

  void read(const Object& node, int depth) {
    if (depth > kMaxTreeDepth) return;
    Object kids = node.dictLookup("Kids");
    for (int i = 0; i < kids.arrayGetLength(); ++i) {
      Object kidRef = kids.arrayGetNF(i);
      if (kidRef.isRef() && !visited_.insert(kidRef.getRef()).second) continue;
      Object kid = kidRef.fetch(xref_);
      if (kid.isDict()) read(kid, depth + 1);
    }
    Object nums = node.dictLookup("Nums");
    for (int i = 0; i + 1 < nums.arrayGetLength(); i += 2) {
      Object key = nums.arrayGet(i), value = nums.arrayGet(i + 1);
      if (!key.isInt() || !value.isDict()) break;
      ranges.push_back(readRange(key.getInt(), value));
    }
  }

  std::vector<PageLabelRange> ranges;

 private:
  RefResolver* xref_;
  std::unordered_set<Ref> visited_;
};

}  // namespace

std::u16string PageLabelRange::label(int page) const {
  const std::int64_t k = static_cast<std::int64_t>(page) + start - first - 1;
  std::u16string text = prefix;
  for (char c : numberText(style, k)) text.push_back(static_cast<unsigned char>(c));
  return text;
}

int PageLabelRange::formatLabel(int page, char16_t* buffer, int capacity) const {
  const std::u16string text = label(page);
  const int length = static_cast<int>(text.size());
  if (!buffer) return length;
  const int written = std::clamp(length, 0, std::max(capacity, 0));
  std::copy_n(text.begin(), written, buffer);
  if (written < capacity) buffer[written] = u'\0';
  return written;
}

PageLabels::PageLabels(const Object& root, RefResolver* xref) {
  if (!root.isDict()) return;
  PageLabelReader reader(xref);
  reader.read(root, 0);
  ranges_ = std::move(reader.ranges);
}

const PageLabelRange* PageLabels::findRange(int page) const {
  const PageLabelRange* found = nullptr;
  for (const PageLabelRange& range : ranges_) {
    if (range.first < page) found = &range;
  }
  return found;
}
