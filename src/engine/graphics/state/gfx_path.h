#pragma once

#include <cstdint>
#include <memory>
#include <vector>

// The current path: one flat list of points in user space with a flag byte each, and the bounding box of every
// point that belongs to a drawn segment (control points included). A finished path is shared read-only by
// recorded operator lists through shared_ptr; a path being built belongs to one interpreter thread.
class GfxPath {
 public:
  static constexpr std::uint8_t firstFlag = 0x01;   // the subpath's moveto point
  static constexpr std::uint8_t lastFlag = 0x02;    // the subpath's last point
  static constexpr std::uint8_t closedFlag = 0x04;  // on the first and last point of a closed subpath
  static constexpr std::uint8_t curveFlag = 0x08;   // a Bezier control point: two of them, then the end point

  struct Point {
    double x, y;
    std::uint8_t flags;
  };

  GfxPath() = default;

  // A copy whose storage holds exactly its points.
  std::shared_ptr<GfxPath> copy() const;

  void moveTo(double x, double y);
  void lineTo(double x, double y);
  void curveTo(double x1, double y1, double x2, double y2, double x3, double y3);
  void close();
  // Prepares a finished path for keeping: drops a trailing lone moveto and trims spare storage.
  void compact();

  int getNumPoints() const { return static_cast<int>(pts_.size()); }
  const Point& getPoint(int i) const { return pts_[i]; }
  double getX(int i) const { return pts_[i].x; }
  double getY(int i) const { return pts_[i].y; }
  std::uint8_t getFlags(int i) const { return pts_[i].flags; }
  bool isEmpty() const { return pts_.empty(); }
  // A subpath is open: segments may be added to it.
  bool isOpen() const { return curSubpath_ < getNumPoints(); }
  // A current point exists (an open subpath, or the closing point of the last one).
  bool isCurPt() const { return !pts_.empty(); }
  int getCapacity() const { return static_cast<int>(pts_.capacity()); }
  double getXMin() const { return xMin_; }
  double getYMin() const { return yMin_; }
  double getXMax() const { return xMax_; }
  double getYMax() const { return yMax_; }

 private:
  // The open subpath holds only its moveto point.
  bool onlyMoveTo() const { return curSubpath_ == getNumPoints() - 1; }
  void grow(int k);
  void append(double x, double y, std::uint8_t flags);
  void addToBBox(double x, double y);
  // Opens a subpath for a segment: after a close, a new one starts at the closing point.
  void beginSegment();

  std::vector<Point> pts_;
  int curSubpath_ = 0;
  double xMin_ = 0, yMin_ = 0, xMax_ = 0, yMax_ = 0;
};

// x raised to an integer power by repeated squaring; a negative n gives the reciprocal.
double powInt(double x, int n);
