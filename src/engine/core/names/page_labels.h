#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/object/object.h"

// How a page-label range numbers its pages; the numbers are the engine's.
enum class PageLabelStyle : int {
  None = 0,          // the prefix alone
  Decimal = 1,       // "D"
  UpperRoman = 2,    // "R"
  LowerRoman = 3,    // "r"
  UpperLetters = 4,  // "A": A to Z, then AA to ZZ, ...
  LowerLetters = 5,  // "a"
};

// The pages from one "Nums" key of the page-label tree on (ISO 32000-1, 12.4.2).
struct PageLabelRange {
  int first = 0;  // 0-based index of the range's first page
  PageLabelStyle style = PageLabelStyle::None;
  std::u16string prefix;  // "P", decoded
  int start = 1;          // "St": the label number of the first page

  // The label of page (1-based): the prefix, then the number text.
  std::u16string label(int page) const;
  // Writes at most capacity units of the label into buffer, with a terminating zero when room is left, and answers
  // the count written; a null buffer answers the label's length.
  int formatLabel(int page, char16_t* buffer, int capacity) const;
};

// The document's page labels, read once from the catalog's "PageLabels" tree.
class PageLabels {
 public:
  PageLabels() = default;
  // root: the "PageLabels" value, fetched. Kids are read before a node's own "Nums", depth first.
  PageLabels(const Object& root, RefResolver* xref);

  bool empty() const { return ranges_.empty(); }
  const std::vector<PageLabelRange>& ranges() const { return ranges_; }
  // The last range, in tree order, that starts at or before page (1-based); null when none does.
  const PageLabelRange* findRange(int page) const;

 private:
  std::vector<PageLabelRange> ranges_;
};
