// The reading-order comparisons and link costs between blocks.

#include "book/layout/text/text_structure_rules.h"

#include "engine/core/base/stable_sort.h"
#include "engine/graphics/text/text_page.h"

namespace text_structure {

namespace {

// Coordinate differences below 1 count as equal.
int truncated(double d) { return static_cast<int>(d); }

double width(const DRect& b) { return b.x2 - b.x1; }
double height(const DRect& b) { return b.y2 - b.y1; }

// The comparison of two boxes that meet, with margin m: the larger reads first unless the smaller sticks out before
// it; otherwise by centres.
template <typename Box>
int compareMeeting(const Box& a, const Box& b, double m, bool bSmaller, bool vertical) {
  // Below zero a reads first, above zero b does. With a margin of 6, a smaller b starting 10 above
  // a reads first, and one that starts level with a's top left but reaches 10 below a reads after
  // it.
  if (!vertical) {
    if (bSmaller) {
      if (a.y1 - b.y1 > m || a.x1 - b.x1 > m) return 1;
      if (b.y2 - a.y2 > m || b.x2 - a.x2 > m) return -1;
    } else {
      if (b.y1 - a.y1 > m || b.x1 - a.x1 > m) return -1;
      if (a.y2 - b.y2 > m || a.x2 - b.x2 > m) return 1;
    }
  } else {
    // In vertical text columns run from right to left, so the block sticking out to the right
    // reads first.
    if (bSmaller) {
      if (a.y1 - b.y1 > m || b.x2 - a.x2 > m) return 1;
      if (b.y2 - a.y2 > m || a.x1 - b.x1 > m) return -1;
    } else {
      if (b.y1 - a.y1 > m || a.x2 - b.x2 > m) return -1;
      if (a.y2 - b.y2 > m || b.x1 - a.x1 > m) return 1;
    }
  }
  // Centres less than 1 apart in height count as one row, and the horizontal centres decide.
  const int byRows = truncated((a.y1 + a.y2) / 2 - (b.y1 + b.y2) / 2);
  if (byRows != 0) return byRows;
  const double across = (a.x1 + a.x2) / 2 - (b.x1 + b.x2) / 2;
  return truncated(vertical ? -across : across);
}

// Boxes apart: side by side when their rows overlap, else by their tops.
template <typename Box>
int compareApart(const Box& a, const Box& b, bool vertical) {
  // Equal tops count as overlapping even for a box without height. Rows 100..120 and 115..140
  // overlap, so the sides decide although one box starts lower.
  const bool rowsOverlap = std::max(a.y1, b.y1) < std::min(a.y2, b.y2) || a.y1 == b.y1;
  if (rowsOverlap) return truncated(vertical ? b.x2 - a.x2 : a.x1 - b.x1);
  return truncated(a.y1 - b.y1);
}

int compare(const TextBlock& a, const TextBlock& b, bool vertical) {
  // A container is compared through its last paragraph with a block inside it.
  if (!a.children.empty() && BoxInside(b.box, a.box)) return compare(a.LastLeaf(), b, vertical);
  if (!b.children.empty() && BoxInside(a.box, b.box)) return compare(a, b.LastLeaf(), vertical);
  if (BoxesMeet(a.box, b.box)) {
    // Equal areas make a the smaller one; the margin is half the smaller block's font size, 6 at
    // size 12.
    const bool bSmaller = b.Area() < a.Area();
    const double m = (bSmaller ? b.fontSize : a.fontSize) / 2;
    return compareMeeting(a.box, b.box, m, bSmaller, vertical);
  }
  return compareApart(a.box, b.box, vertical);
}

// Whether both of q's edges along the band's axis fit the band around r, allowing an overhang of f of r's size.
bool withinBand(double q0, double q1, double r0, double r1, double s, double f, bool strict) {
  const double start = r0 - s, end = r1 + s;
  auto outside = [&](double v) { return strict ? (v <= start || v >= end) : (v < start || v > end); };
  const bool out0 = outside(q0), out1 = outside(q1);
  if (!out0 && !out1) return true;
  // One edge may overhang, never both. For a band 100..300 with s 10 the limits are 90..310, and a
  // block at 80..200 overhangs by 10, which is 0.05 of 200 and passes when f is at least that.
  if (f == 0 || (out0 && out1)) return false;
  const double overhang = q0 < start ? start - q0 : (q1 > end ? q1 - end : 0);
  return overhang / (r1 - r0) <= f;
}

}  // namespace

int CompareBlocksHorizontal(const TextBlock& a, const TextBlock& b) { return compare(a, b, false); }

// Two horizontal blocks keep the horizontal rules even when the caller asks for the vertical
// order.
int CompareBlocksVertical(const TextBlock& a, const TextBlock& b) { return compare(a, b, a.vertical || b.vertical); }

int CompareBlocks(const TextBlock& a, const TextBlock& b, bool vertical) {
  return vertical ? CompareBlocksVertical(a, b) : CompareBlocksHorizontal(a, b);
}

int CompareTextRectsForReading(const TextImageRect& a, const TextImageRect& b) {
  struct Box {
    double x1, y1, x2, y2;
  };
  const Box ba{double(a.xMin), double(a.yMin), double(a.xMax), double(a.yMax)};
  const Box bb{double(b.xMin), double(b.yMin), double(b.xMax), double(b.yMax)};
  const DRect ra{ba.x1, ba.y1, ba.x2, ba.y2}, rb{bb.x1, bb.y1, bb.x2, bb.y2};
  if (BoxesMeet(ra, rb)) {
    const bool bSmaller = (rb.x2 - rb.x1) * (rb.y2 - rb.y1) < (ra.x2 - ra.x1) * (ra.y2 - ra.y1);
    // Images bring no font size to this comparison, so the margin is a fixed 10.
    return compareMeeting(ba, bb, 10, bSmaller, false);
  }
  return compareApart(ba, bb, false);
}

void SortBlocks(BlockList& list, bool vertical) {
  // The sort is stable, so blocks that compare as equal keep their order in the list.
  stableSort(std::span<TextBlock*>(list), [vertical](const TextBlock* a, const TextBlock* b) {
    return vertical ? CompareBlocksVertical(*a, *b) : CompareBlocksHorizontal(*a, *b);
  });
}

// A rejected pair gets this large cost instead of a distance: 20000 for an r 200 wide.
double NoLink(const TextBlock& r, bool vertical) { return 100 * (vertical ? height(r.box) : width(r.box)); }

double LinkCostBelow(const TextBlock& p, const TextBlock& q, const TextBlock& r, double f, bool vertical, double k) {
  const double none = NoLink(r, vertical), s = r.fontSize;
  if (CompareBlocks(p, q, vertical) < 0) return none;
  const DRect &pb = p.box, &qb = q.box, &rb = r.box;
  const bool meet = BoxesMeet(pb, qb);
  if (!vertical) {
    if (!withinBand(qb.x1, qb.x2, rb.x1, rb.x2, s, f, false)) return none;
    // The cost is the gap from q's bottom to p's top. It turns negative when they overlap, and
    // with k 0.5 and s 12 an overlap of 6 or more is refused.
    if (pb.y1 >= qb.y1 && (!meet || qb.y2 - pb.y1 < k * s)) return pb.y1 - qb.y2;
  } else {
    if (!withinBand(qb.y1, qb.y2, rb.y1, rb.y2, s, f, false)) return none;
    if (pb.x1 <= qb.x1 && (!meet || pb.x2 - qb.x1 < k * s)) return qb.x1 - pb.x2;
  }
  return none;
}

double LinkCostAbove(const TextBlock& p, const TextBlock& q, const TextBlock& r, double f, bool vertical, double k) {
  const double none = NoLink(r, vertical), s = r.fontSize;
  if (CompareBlocks(p, q, vertical) > 0) return none;
  const DRect &pb = p.box, &qb = q.box, &rb = r.box;
  const bool meet = BoxesMeet(pb, qb);
  if (!vertical) {
    // Unlike in LinkCostBelow, this band is strict: with f at 0, an edge exactly on the limit is
    // refused.
    if (!withinBand(qb.x1, qb.x2, rb.x1, rb.x2, s, f, true)) return none;
    if (pb.y2 <= qb.y2 && (!meet || pb.y2 - qb.y1 < k * s)) return qb.y1 - pb.y2;
  } else {
    if (!withinBand(qb.y1, qb.y2, rb.y1, rb.y2, s, f, true)) return none;
    // Vertical columns advance leftwards, so the earlier p stands to the right of q.
    if (pb.x1 >= qb.x1 && (!meet || qb.x2 - pb.x1 < k * s)) return pb.x1 - qb.x2;
  }
  return none;
}

bool IsNextColumn(const TextBlock& c, const TextBlock& b) {
  // Overlapping blocks fail; a c 200 wide may stand up to 60 to the right of b. When c is vertical
  // the same rule runs downwards, measured by its height.
  if (!c.vertical) return c.box.x1 >= b.box.x2 && c.box.x1 - b.box.x2 <= 0.3 * width(c.box);
  return c.box.y1 >= b.box.y2 && c.box.y1 - b.box.y2 <= 0.3 * height(c.box);
}

TextBlock* FindLargestFreeBlock(const BlockList& list) {
  TextBlock* best = nullptr;
  for (TextBlock* b : list) {
    // Equal counts keep the earlier block, and the result is null when none is free.
    if (b->group <= 0 && (!best || b->charCount > best->charCount)) best = b;
  }
  return best;
}

TextBlock* FindLargestGroupedBlock(const BlockList& list) {
  TextBlock* best = nullptr;
  for (TextBlock* b : list) {
    if (b->HasGroupedLeaf() && (!best || b->Area() > best->Area())) best = b;
  }
  return best;
}

}  // namespace text_structure
