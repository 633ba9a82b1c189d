// Column sets grown from a page's largest paragraphs, and the article beads of a page.

#include <algorithm>

#include "book/layout/text/text_structure_rules.h"
#include "engine/core/articles/article.h"

namespace text_structure {

namespace {

// The seed's column is 100, which leaves room for columns found before it to count down, 99 then
// 98, without reaching 0, which means no column.
constexpr int kFirstColumn = 100;
constexpr int kFirstBeadColumn = 100;
constexpr double kColumnOverlap = 0.2;

double extent(const DRect& b, bool vertical) { return vertical ? b.y2 - b.y1 : b.x2 - b.x1; }

bool meetsAny(const DRect& box, const BlockList& blocks) {
  return std::any_of(blocks.begin(), blocks.end(), [&](const TextBlock* b) { return BoxesMeet(box, b->box); });
}

int indexOf(const BlockList& list, const TextBlock* b) {
  const auto it = std::find(list.begin(), list.end(), b);
  return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

// The cast drops the fraction, so sizes less than 1 apart match: 10 and 10.9 do, 10 and 11 do not.
bool sameStyle(const TextBlock& b, const TextBlock& seed) {
  return b.font == seed.font && static_cast<int>(b.fontSize - seed.fontSize) == 0;
}

// Writing the group number is what takes b out of the free blocks; the list itself keeps it, so
// positions in the list stay valid.
void join(TextBlock& column, TextBlock* b, std::size_t at = SIZE_MAX) {
  b->group = column.group;
  b->column = column.column;
  column.AddChild(b, at);
}

// A box is empty when its far edge lies before its near one.
bool isEmpty(const DRect& b) { return b.x2 < b.x1 || b.y2 < b.y1; }

// The growing set: its columns from left to right (right to left for vertical writing) and the scan's state.
class ColumnSetBuilder {
 public:
  ColumnSetBuilder(Analysis& analysis, BlockList& list, BlockList& outside, TextBlock& seed)
      : analysis_(analysis), list_(list), outside_(outside), seed_(seed), vertical_(seed.vertical) {
    set_ = NewColumnLike(kFirstColumn, seed);
    set_->column = 0;
    first_ = NewColumnLike(kFirstColumn, seed);
    set_->children.push_back(first_);
    join(*first_, &seed);
    reach_ = 10 * (seed.box.x2 - seed.box.x1);
  }

  // The scans come first, backward before forward, and fix the number of columns. Only then do the
  // columns go into outside_, because the scans stop at blocks there and would otherwise stop at
  // the set's own columns. FillGaps reads the set's box for the gaps at a column's ends, so the
  // box must be set before it; it is taken again at the end since AddNeighbours and FillGaps can
  // enlarge columns.
  TextBlock* Build() {
    const int seedAt = indexOf(list_, &seed_);
    ScanBackward(seedAt);
    ScanForward(seedAt);
    set_->memberCount = static_cast<int>(set_->children.size());
    set_->box = UnionOfColumns();
    outside_.insert(outside_.end(), set_->children.begin(), set_->children.end());
    for (std::size_t c = 0; c < set_->children.size(); ++c) AddNeighbours(*set_->children[c]);
    for (std::size_t c = 0; c < set_->children.size(); ++c) FillGaps(*set_->children[c]);
    set_->box = UnionOfColumns();
    return set_;
  }

 private:
  TextBlock* NewColumnLike(int number, const TextBlock& like) {
    TextBlock* c = analysis_.NewContainer({});
    // This number must be above 0, or the blocks joined under it would still count as free.
    c->group = analysis_.counter;
    c->column = number;
    c->font = like.font;
    c->fontSize = like.fontSize;
    c->vertical = vertical_;
    c->direction = seed_.direction;
    return c;
  }

  DRect UnionOfColumns() const {
    DRect box = set_->children.front()->box;
    for (const TextBlock* c : set_->children) box = BoxUnion(box, c->box);
    return box;
  }

  // A block of another style ends the scan when it lies far from the last join, or when it spans more than the
  // column on the scan's side of the last joined block (it then stays outside the set).
  bool StopsAtOtherStyle(TextBlock* b, int distance, const TextBlock& last, TextBlock& current, bool backward) {
    // Counted in list positions from the last join: with that at 10, the block at 14 is still
    // weighed and the one at 15 ends the scan.
    if (distance > 4) return true;
    const int order = CompareBlocks(*b, last, vertical_);
    // With a column 200 across, a block 301 across on the scan's side ends the scan; one of 300 is
    // merely passed over. Recording it in outside_ keeps later unions from running across it.
    if ((backward ? order < 0 : order > 0) && extent(b->box, vertical_) > 1.5 * extent(current.box, vertical_)) {
      outside_.push_back(b);
      return true;
    }
    return false;
  }

  void ScanBackward(int seedAt) {
    TextBlock* last = &seed_;
    TextBlock* current = first_;
    int lastJoin = seedAt;
    for (int i = seedAt - 1; i >= 0; --i) {
      TextBlock* b = list_[static_cast<std::size_t>(i)];
      if (b->group > 0) continue;
      if (!sameStyle(*b, seed_)) {
        if (StopsAtOtherStyle(b, lastJoin - i, *last, *current, true)) break;
        continue;
      }
      if (meetsAny(BoxUnion(current->box, b->box), outside_)) break;
      if (LinkCostBelow(*last, *b, *current, kColumnOverlap, vertical_) <= reach_) {
        join(*current, b, 0);
      } else if (IsNextColumn(*current, *b)) {
        TextBlock* column = NewColumnLike(current->column - 1, *b);
        set_->children.insert(set_->children.begin(), column);
        join(*column, b);
        current = column;
      } else {
        // A block that fits neither way stays free, and last and lastJoin keep their values, so
        // the distance to the last join goes on growing.
        continue;
      }
      last = b;
      lastJoin = i;
      covered_ = BoxUnion(covered_, b->box);
    }
  }

  void ScanForward(int seedAt) {
    TextBlock* last = &seed_;
    TextBlock* current = first_;
    int lastJoin = seedAt;
    for (int i = seedAt + 1; i < static_cast<int>(list_.size()); ++i) {
      TextBlock* b = list_[static_cast<std::size_t>(i)];
      if (b->group > 0) continue;
      if (!sameStyle(*b, seed_)) {
        if (StopsAtOtherStyle(b, i - lastJoin, *last, *current, false)) break;
        continue;
      }
      // Stricter than the backward scan: covered_ spans the blocks joined so far, those of
      // ScanBackward included, not just the current column.
      if (meetsAny(BoxUnion(covered_, b->box), outside_)) break;
      if (LinkCostAbove(*last, *b, *current, kColumnOverlap, vertical_) <= reach_) {
        join(*current, b);
      } else if (IsNextColumn(*b, *current)) {
        TextBlock* column = NewColumnLike(current->column + 1, *b);
        set_->children.push_back(column);
        join(*column, b);
        current = column;
      } else {
        continue;
      }
      last = b;
      lastJoin = i;
      covered_ = BoxUnion(covered_, b->box);
    }
  }

  // Free blocks just before, between and just after the column's members that belong with them.
  void AddNeighbours(TextBlock& column) {
    // No style is compared in this method, so a free block in another font can join if its link
    // cost is at most 1.5 font sizes, 15 at size 10.
    const double near = 1.5 * column.fontSize;
    TextBlock* q = column.children.front();
    for (int i = indexOf(list_, q) - 1; i >= 0; --i) {
      TextBlock* x = list_[static_cast<std::size_t>(i)];
      if (x->group > 0) continue;
      if (LinkCostBelow(*q, *x, column, kColumnOverlap, vertical_) > near) break;
      join(column, x, 0);
      q = x;
    }
    for (std::size_t k = 0; k + 1 < column.children.size(); ++k) {
      TextBlock *r = column.children[k], *next = column.children[k + 1];
      // In vertical writing the next member lies to the left, so the space runs from its right
      // edge to r's left edge.
      const DRect between = vertical_ ? DRect{next->box.x2, column.box.y1, r->box.x1, column.box.y2}
                                      : DRect{column.box.x1, r->box.y2, column.box.x2, next->box.y1};
      if (isEmpty(between)) continue;
      const int from = indexOf(list_, next), to = indexOf(list_, r);
      for (int i = from - 1; i > to; --i) {
        TextBlock* x = list_[static_cast<std::size_t>(i)];
        if (x->group > 0 || !BoxesMeet(x->box, between)) break;
        join(column, x, k + 1);  // in front of those joined before, so the list's order stays
      }
    }
    for (int i = indexOf(list_, column.children.back()) + 1; i < static_cast<int>(list_.size()); ++i) {
      TextBlock* x = list_[static_cast<std::size_t>(i)];
      if (x->group > 0) continue;
      // Each joined block becomes the new last member, so the limit is measured from block to
      // block and not from the original end.
      if (LinkCostAbove(*column.children.back(), *x, column, 0, vertical_) > near) break;
      join(column, x);
    }
  }

  // The gap before member k of the column (k = member count: after the last one), up to the set's edge at the ends.
  DRect GapBefore(const TextBlock& column, std::size_t k) const {
    const auto& m = column.children;
    const DRect& s = set_->box;
    const DRect& c = column.box;
    if (!vertical_) {
      // At the column's ends the set's edge stands in for the missing member: a set from 50 and a
      // first member from 80 give the gap 50 to 80.
      const double top = k == 0 ? s.y1 : m[k - 1]->box.y2, bottom = k == m.size() ? s.y2 : m[k]->box.y1;
      return {c.x1, top, c.x2, bottom};
    }
    const double right = k == 0 ? s.x2 : m[k - 1]->box.x1, left = k == m.size() ? s.x1 : m[k]->box.x2;
    return {left, c.y1, right, c.y2};
  }

  // Blocks that fill a gap of the column wholly, and none of them grouped, join it there in reading order.
  void FillGaps(TextBlock& column) {
    for (std::size_t k = 0; k <= column.children.size(); ++k) {
      const DRect gap = GapBefore(column, k);
      if (isEmpty(gap)) continue;
      const TextBlock* before = k > 0 ? column.children[k - 1] : nullptr;
      const TextBlock* after = k < column.children.size() ? column.children[k] : nullptr;
      const double s = column.fontSize;
      // One font size of overhang is tolerated: at size 10, a gap from 100 to 140 accepts blocks
      // lying between 90 and 150.
      const DRect allowed{gap.x1 - s, gap.y1 - s, gap.x2 + s, gap.y2 + s};
      BlockList touching;
      bool fits = true;
      for (TextBlock* b : list_) {
        if (b == before || b == after || !BoxesMeet(b->box, gap)) continue;
        // One grouped or overhanging block rejects the whole gap; nothing is joined in part.
        if (b->group > 0 || !BoxInside(b->box, allowed)) {
          fits = false;
          break;
        }
        touching.push_back(b);
      }
      if (!fits || touching.empty()) continue;
      SortBlocks(touching, vertical_);
      for (std::size_t i = 0; i < touching.size(); ++i) join(column, touching[i], k + i);
      // Skips the blocks just inserted, so the smaller gaps between them are not tried again: two
      // joined at k = 1 make it 3, and the loop goes on with 4.
      k += touching.size();
    }
  }

  Analysis& analysis_;
  BlockList& list_;
  BlockList& outside_;
  TextBlock& seed_;
  bool vertical_;
  TextBlock* set_ = nullptr;
  TextBlock* first_ = nullptr;
  double reach_ = 0;
  DRect covered_ = seed_.box;
};

}  // namespace

TextBlock* ExtractColumnSet(Analysis& analysis, BlockList& list, BlockList& outside) {
  TextBlock* seed = FindLargestFreeBlock(list);
  // A seed needs at least two lines and 20 characters; when the largest free block falls short, no
  // smaller one is tried.
  if (!seed || seed->lineCount <= 1 || seed->charCount <= 19) return nullptr;
  return ColumnSetBuilder(analysis, list, outside, *seed).Build();
}

TextBlock* BuildArticleBlock(Analysis& analysis, BlockList& paragraphs, const Article& thread, int page,
                             const TextSpace& space, BlockList& outside) {
  TextBlock* article = analysis.NewContainer({});
  article->group = analysis.counter;
  article->article = thread.getNum();
  for (int j = 0; j < thread.getNumBeads(); ++j) {
    const ArticleBead* bead = thread.getBead(j);
    if (!bead || bead->getPage() != page) continue;
    const DRect& r = bead->getRect();
    const TextSpacePoint a = space.PageToTextPoint(r.x1, r.y1), b = space.PageToTextPoint(r.x2, r.y2);
    // Converting to text space can swap which corner is the smaller, so the coordinates are sorted
    // again for BoxInside, which relies on x1 <= x2 and y1 <= y2.
    const DRect beadBox{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
    TextBlock* container = analysis.NewContainer({});
    container->group = article->group;
    // Uses the bead's index in the thread, not on the page: if beads 0 to 2 lie on other pages,
    // the first one here gets 103.
    container->column = j + kFirstBeadColumn;
    container->article = article->article;
    article->children.push_back(container);
    const TextBlock* largest = nullptr;
    double verticalArea = 0, horizontalArea = 0;
    for (TextBlock* p : paragraphs) {
      // Taking a paragraph sets its group, so where beads overlap the first in thread order gets
      // it.
      if (p->group > 0) continue;
      const double s = p->fontSize;
      if (!BoxInside(p->box, {beadBox.x1 - s, beadBox.y1 - s, beadBox.x2 + s, beadBox.y2 + s})) continue;
      p->group = container->group;
      p->column = container->column;
      p->article = container->article;
      container->children.push_back(p);
      if (!largest || p->charCount > largest->charCount) largest = p;
      (p->vertical ? verticalArea : horizontalArea) += p->Area();
    }
    if (largest) {
      container->font = largest->font;
      container->fontSize = largest->fontSize;
    }
    container->vertical = verticalArea > horizontalArea;
    SortBlocks(container->children, container->vertical);
    // The bead's own rectangle, not the union of its paragraphs, which is why they were pushed
    // directly and not through AddChild.
    container->box = beadBox;
    outside.push_back(container);
  }
  article->memberCount = static_cast<int>(article->children.size());
  for (const TextBlock* bead : article->children) {
    // Starts from the first bead's box so that the article's initial box does not enter the union;
    // with no bead on the page the box is left as it was.
    article->box = article->children.front() == bead ? bead->box : BoxUnion(article->box, bead->box);
  }
  return article;
}

}  // namespace text_structure
