#include "book/editing/areas/area_geometry.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include "book/annots/geometry/path.h"

namespace {

double cross(DPoint o, DPoint a, DPoint b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

bool axisParallel(DPoint a, DPoint b) { return std::fabs(a.x - b.x) <= 0.001 || std::fabs(a.y - b.y) <= 0.001; }

// The triangle as a quadrilateral. The rewriter judges a quadrilateral whose first edge is horizontal or vertical
// by its bounding box, so the first edge is one that is neither whenever the triangle has such an edge.
TQuad triangleQuad(DPoint a, DPoint b, DPoint c) {
  if (axisParallel(a, b)) {
    if (!axisParallel(b, c)) {
      std::tie(a, b, c) = std::make_tuple(b, c, a);
    } else if (!axisParallel(c, a)) {
      std::tie(a, b, c) = std::make_tuple(c, a, b);
    }
  }
  const DPoint corners[4] = {a, b, c, {(c.x + a.x) / 2, (c.y + a.y) / 2}};
  TQuad quad;
  quad.Init(corners);
  return quad;
}

bool insideTriangle(DPoint p, DPoint a, DPoint b, DPoint c) {
  return cross(a, b, p) >= 0 && cross(b, c, p) >= 0 && cross(c, a, p) >= 0;
}

// The outline's corners without repeats, counter-clockwise.
std::vector<DPoint> ringOf(std::span<const DPoint> points) {
  std::vector<DPoint> ring;
  for (const DPoint& p : points) {
    if (ring.empty() || std::fabs(ring.back().x - p.x) > 1e-9 || std::fabs(ring.back().y - p.y) > 1e-9) {
      ring.push_back(p);
    }
  }
  while (ring.size() > 1 && ring.front() == ring.back()) ring.pop_back();
  double twiceArea = 0;
  for (std::size_t i = 0; i < ring.size(); ++i) {
    const DPoint& p = ring[i];
    const DPoint& q = ring[(i + 1) % ring.size()];
    twiceArea += p.x * q.y - q.x * p.y;
  }
  if (twiceArea < 0) std::reverse(ring.begin(), ring.end());
  return ring;
}

bool isEar(const std::vector<DPoint>& ring, std::size_t i) {
  const std::size_t n = ring.size();
  const DPoint& a = ring[(i + n - 1) % n];
  const DPoint& b = ring[i];
  const DPoint& c = ring[(i + 1) % n];
  if (cross(a, b, c) <= 0) return false;
  for (std::size_t j = 0; j < n; ++j) {
    if (j == i || j == (i + 1) % n || j == (i + n - 1) % n) continue;
    if (insideTriangle(ring[j], a, b, c)) return false;
  }
  return true;
}

void appendPath(TPath& into, TPath& path) {
  while (path.GetCount() > 0) into.InsertSubPath(into.GetCount(), path.RemoveSubPath(0));
}

// Unites the path with the union so far; when a union cannot be completed both are kept side by side instead, which
// under the nonzero rule still covers the union.
void unite(std::unique_ptr<TPath>& total, std::unique_ptr<TPath> next) {
  if (!total) {
    total = std::move(next);
    return;
  }
  TPath keepTotal = *total;
  TPath keepNext = *next;
  CombinedPath combined = TPath::Combine(*total, *next);
  if (combined.complete && combined.path) {
    total = std::move(combined.path);
    return;
  }
  *total = std::move(keepTotal);
  appendPath(*total, keepNext);
}

// A copy of the path split at its crossings and normalised; the copy as it was when that cannot be completed.
std::unique_ptr<TPath> prepared(const TPath& path) {
  auto copy = std::make_unique<TPath>(path);
  (void)TPath::SplitSelfIntersections(*copy);
  TPath backup = *copy;
  if (!TPath::Normalize(*copy).complete) *copy = std::move(backup);
  return copy;
}

}  // namespace

TQuad rectToQuad(DRect r) {
  DRectNormalize(r);
  const DPoint corners[4] = {{r.x1, r.y1}, {r.x2, r.y1}, {r.x2, r.y2}, {r.x1, r.y2}};
  TQuad quad;
  quad.Init(corners);
  return quad;
}

std::vector<TQuad> pointsToQuads(std::span<const DPoint> points) {
  std::vector<TQuad> quads;
  for (std::size_t i = 0; i + 4 <= points.size(); i += 4) {
    // Taken third, fourth, second, first, the corners run round the area.
    const DPoint ring[4] = {points[i + 2], points[i + 3], points[i + 1], points[i]};
    TQuad quad;
    quad.Init(ring);
    quads.push_back(quad);
  }
  return quads;
}

std::vector<TQuad> outlineToQuads(std::span<const DPoint> points) {
  std::vector<DPoint> ring = ringOf(points);
  std::vector<TQuad> quads;
  while (ring.size() > 3) {
    std::size_t ear = ring.size();
    for (std::size_t i = 0; i < ring.size() && ear == ring.size(); ++i) {
      if (isEar(ring, i)) ear = i;
    }
    if (ear == ring.size()) break;
    const std::size_t n = ring.size();
    quads.push_back(triangleQuad(ring[(ear + n - 1) % n], ring[ear], ring[(ear + 1) % n]));
    ring.erase(ring.begin() + static_cast<std::ptrdiff_t>(ear));
  }
  // What no ear could be cut from (an outline that crosses itself) is fanned from its first corner.
  for (std::size_t i = 1; i + 1 < ring.size(); ++i) {
    if (std::fabs(cross(ring[0], ring[i], ring[i + 1])) > 1e-9) {
      quads.push_back(triangleQuad(ring[0], ring[i], ring[i + 1]));
    }
  }
  return quads;
}

std::optional<TPath> outlineToPath(std::span<const DPoint> points) {
  const std::vector<DPoint> ring = ringOf(points);
  if (ring.size() < 3) return std::nullopt;
  TPath path;
  path.MoveTo(ring[0].x, ring[0].y);
  for (std::size_t i = 1; i < ring.size(); ++i) path.LineTo(ring[i].x, ring[i].y);
  path.ClosePath();
  path.UpdateClosed();
  (void)TPath::SplitSelfIntersections(path);
  if (!TPath::Normalize(path).complete) return std::nullopt;
  return path;
}

std::vector<TPath> quadsToPaths(std::span<const TQuad> quads) {
  std::vector<TPath> single;
  std::unique_ptr<TPath> total;
  bool complete = true;
  for (const TQuad& q : quads) {
    TPath path;
    path.MoveTo(q.p0.x, q.p0.y);
    path.LineTo(q.p1.x, q.p1.y);
    path.LineTo(q.p2.x, q.p2.y);
    path.LineTo(q.p3.x, q.p3.y);
    path.SubPath(0).Close();
    path.UpdateClosed();
    single.push_back(path);
    if (!complete) continue;
    std::unique_ptr<TPath> next = prepared(path);
    if (!total) {
      total = std::move(next);
      continue;
    }
    CombinedPath combined = TPath::Combine(*total, *next);
    complete = combined.complete && combined.path;
    if (complete) total = std::move(combined.path);
  }
  if (!complete || !total) return single;
  std::vector<TPath> out;
  out.push_back(std::move(*total));
  return out;
}

std::unique_ptr<TPath> rectsToPath(std::span<const DRect> rects) {
  auto path = std::make_unique<TPath>();
  for (DRect r : rects) {
    DRectNormalize(r);
    path->AddRect(r.x1, r.y1, r.x2, r.y2);
  }
  return path;
}

std::unique_ptr<TPath> pathsToUnion(std::span<const TPath> paths) {
  std::unique_ptr<TPath> total;
  for (const TPath& path : paths) unite(total, prepared(path));
  return total;
}

void writePathOperators(GString& out, const TPath& path, bool reverse) {
  for (int s = 0; s < path.GetCount(); ++s) {
    std::unique_ptr<TSubPath> reversed;
    const TSubPath* sub = &path.SubPath(s);
    if (reverse) {
      reversed = sub->Clone();
      reversed->Reverse();
      sub = reversed.get();
    }
    const std::vector<TPathPoint>& points = sub->Points();
    for (std::size_t i = 0; i < points.size(); ++i) {
      const TPathPoint& p = points[i];
      switch (p.Kind()) {
        case kPointFirst:
          out.appendf("{0:.2f} {1:.2f} m\n", p.x, p.y);
          break;
        case kPointLineEnd:
          out.appendf("{0:.2f} {1:.2f} l\n", p.x, p.y);
          break;
        case kPointCurveEnd:
          if (i >= 2) {
            out.appendf("{0:.2f} {1:.2f} {2:.2f} {3:.2f} {4:.2f} {5:.2f} c\n", points[i - 2].x, points[i - 2].y,
                        points[i - 1].x, points[i - 1].y, p.x, p.y);
          }
          break;
        default:
          // Control points are written with the curve's end.
          break;
      }
    }
    out.append("h\n");
  }
}

DRect rectListBounds(std::span<const DRect> rects) {
  DRect bounds;
  for (std::size_t i = 0; i < rects.size(); ++i) {
    DRect r = rects[i];
    DRectNormalize(r);
    if (i == 0) {
      bounds = r;
    } else {
      DRectUnion(bounds, r);
    }
  }
  return bounds;
}

DRect pathListBounds(std::span<const TPath> paths) {
  DRect bounds;
  bool first = true;
  for (const TPath& path : paths) {
    TPath copy = path;
    DRect box = copy.GetBounds();
    DRectNormalize(box);
    if (first) {
      bounds = box;
      first = false;
    } else {
      DRectUnion(bounds, box);
    }
  }
  return bounds;
}
