#pragma once

#include <QPoint>
#include <QRect>

namespace velto::toolkit {

// Where a point lies in a grid: the cell's indices (outer indices counted from the data area outwards), its visible
// numbers, the area and edge flags, and its rectangles.
struct GridHitInfo {
  enum Flag : unsigned {
    kTopOuter = 0x1,
    kBottomOuter = 0x2,
    kLeftOuter = 0x4,
    kRightOuter = 0x8,
    kTopEdge = 0x10,
    kBottomEdge = 0x20,
    kLeftEdge = 0x40,
    kRightEdge = 0x80,
    kOuter = 0x100,
    kData = 0x200,
    kSecondHalf = 0x20000,
    kEdges = kTopEdge | kBottomEdge | kLeftEdge | kRightEdge,
    kAreaSides = kTopOuter | kBottomOuter | kLeftOuter | kRightOuter,
  };
  // Area codes.
  static constexpr unsigned kAreaTop = 0x101, kAreaBottom = 0x102, kAreaLeft = 0x104, kAreaRight = 0x108,
                            kAreaTopLeft = 0x105, kAreaTopRight = 0x109, kAreaBottomLeft = 0x106,
                            kAreaBottomRight = 0x10A, kAreaData = 0x200;

  QPoint point{-1, -1};
  int row = -1;
  int column = -1;
  int visibleRow = -1;
  int visibleColumn = -1;
  unsigned flags = 0;
  QRect cellRect;
  QRect outerRect;
  QRect extraRect;
  int extra = -1;

  GridHitInfo() = default;
  explicit GridHitInfo(QPoint at) { point = at; }

  void Reset();
  bool IsEmpty() const;
  bool IsDataCell() const { return (flags & kData) && row >= 0 && column >= 0; }
  bool IsCorner() const { return (flags & (kTopOuter | kBottomOuter)) && (flags & (kLeftOuter | kRightOuter)); }
  // A row or column header cell; rowHeader tells which.
  bool IsHeaderCell(bool* rowHeader = nullptr) const;
  bool HasRect() const { return cellRect.left() < cellRect.right() + 1 && cellRect.top() < cellRect.bottom() + 1; }
  bool HasLooseRect() const {
    return cellRect.left() <= cellRect.right() + 1 && cellRect.top() <= cellRect.bottom() + 1;
  }
  bool IsSameCell(const GridHitInfo& other, bool compareRects, bool requireRect, bool compareHalf) const;
  int ColumnKind() const { return (flags & kLeftOuter) ? -1 : (flags & kRightOuter) ? 1 : 0; }
  int RowKind() const { return (flags & kTopOuter) ? -1 : (flags & kBottomOuter) ? 1 : 0; }
  static unsigned AreaCode(int columnKind, int rowKind);
};

}  // namespace velto::toolkit
