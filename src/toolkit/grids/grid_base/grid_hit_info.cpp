/*
 * Classifies a grid hit by its flags and indices and compares two hits, so that hover, press and
 * drag code can tell whether the pointer is still on the same cell.
 */
#include "toolkit/grids/grid_base/grid_hit_info.h"

namespace velto::toolkit {

void GridHitInfo::Reset() {
  point = QPoint(-1, -1);
  row = column = visibleRow = visibleColumn = extra = -1;
  flags = 0;
  cellRect = QRect();
  extraRect = QRect();
}

// The side flags count only together with kOuter, and a corner belongs to neither header. When the
// index is negative the result is false, yet rowHeader has already been written.
bool GridHitInfo::IsHeaderCell(bool* rowHeader) const {
  if (!(flags & kOuter) || IsCorner()) return false;
  const bool rows = (flags & (kLeftOuter | kRightOuter)) != 0;
  const bool columns = (flags & (kTopOuter | kBottomOuter)) != 0;
  if (!rows && !columns) return false;
  if (rowHeader) *rowHeader = rows;
  return (rows ? row : column) >= 0;
}

bool GridHitInfo::IsEmpty() const {
  if (flags & kData) return !(row >= 0 && column >= 0);
  return !IsHeaderCell();
}

// Two hits that lie in no area are never the same cell, and neither are two corners. A header cell
// is matched only by the index along its own side.
bool GridHitInfo::IsSameCell(const GridHitInfo& other, bool compareRects, bool requireRect, bool compareHalf) const {
  if (compareRects) {
    if (cellRect != other.cellRect) return false;
    if (requireRect && !HasRect()) return false;
  }
  const unsigned kinds = kData | kOuter;
  if ((flags & kinds) != (other.flags & kinds)) return false;
  bool same = false;
  if ((flags & kinds) == kData) {
    same = row == other.row && column == other.column;
  } else if ((flags & kinds) == kOuter) {
    const unsigned sides = kTopOuter | kBottomOuter | kLeftOuter | kRightOuter;
    if ((flags & sides) != (other.flags & sides) || IsCorner()) return false;
    if (flags & (kLeftOuter | kRightOuter))
      same = row == other.row;
    else if (flags & (kTopOuter | kBottomOuter))
      same = column == other.column;
  }
  if (same && compareHalf) same = (flags & kSecondHalf) == (other.flags & kSecondHalf);
  return same;
}

// For example, (-1, 1) gives 0x104 | 0x102 = 0x106, which is kAreaBottomLeft.
unsigned GridHitInfo::AreaCode(int columnKind, int rowKind) {
  unsigned code = columnKind < 0 ? kAreaLeft : columnKind > 0 ? kAreaRight : 0;
  if (rowKind < 0)
    code |= kAreaTop;
  else if (rowKind > 0)
    code |= kAreaBottom;
  if (columnKind == 0 && rowKind == 0) code = kAreaData;
  return code;
}

}  // namespace velto::toolkit
