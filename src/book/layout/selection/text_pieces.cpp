// Pieces of a selection: one parallelogram per run of characters on a row, merged along the row.

#include <cmath>

#include "book/layout/selection/text_selection.h"
#include "book/layout/text/text_page_entry.h"
#include "book/layout/text/text_word_geometry.h"
#include "engine/core/geometry/angle.h"
#include "engine/core/geometry/matrix.h"

using namespace text_word;

namespace {

constexpr double kOneDegree = 0.017453292519943295;

double length(double x, double y) { return std::hypot(x, y); }

// The horizontal merge of n into p: both on one row at about one height and close along it.
bool mergeRow(TextParallelogram& p, const TextParallelogram& n) {
  const double hp = p.uy, hn = n.uy;
  if (std::fabs(hn - hp) >= std::min(hp, hn)) return false;
  const double centreP = p.y + hp / 2, centreN = n.y + hn / 2;
  if (centreP < n.y || centreP > n.y + hn || centreN < p.y || centreN > p.y + hp) return false;
  if (length(n.x - (p.x + p.wx), n.y - (p.y + p.wy)) >= 1.5 * length(n.ux, n.uy)) return false;
  p.wx = n.x + n.wx - p.x;
  const double y = std::min(p.y, n.y);
  p.uy = std::max(p.y + hp, n.y + hn) - y;
  p.y = y;
  if (p.ux != n.ux) {
    p.wx += n.ux;
    p.ux = 0;
  }
  return true;
}

TextParallelogram swapAxes(const TextParallelogram& p) { return {p.y, p.x, p.uy, p.ux, p.wy, p.wx}; }

TextParallelogram rotated(const TextParallelogram& p, double angle, double cx, double cy) {
  const TMatrix2 m = MakeRotationMatrix(angle);
  const DPoint o = TransformPoint(p.x - cx, p.y - cy, m);
  const DPoint u = TransformPoint(p.ux, p.uy, m);
  const DPoint w = TransformPoint(p.wx, p.wy, m);
  return {o.x + cx, o.y + cy, u.x, u.y, w.x, w.y};
}

// Merges n into p where they continue one row; false leaves p as it was.
bool mergePieces(TextParallelogram& p, const TextParallelogram& n, CTextSelection::PieceKind kind, bool sameAngle) {
  if (kind == CTextSelection::PieceKind::kHorizontal && p.wy == 0 && n.wy == 0) return mergeRow(p, n);
  if (kind == CTextSelection::PieceKind::kVertical && p.wx == 0 && n.wx == 0) {
    TextParallelogram swapped = swapAxes(p);
    if (!mergeRow(swapped, swapAxes(n))) return false;
    p = swapAxes(swapped);
    return true;
  }
  // A sloped row, or a row of a turned page: merged in the row's own frame.
  const TAngle a = TAngle::FromVector(p.wx, p.wy);
  if (!sameAngle && std::fabs(TAngle::Difference(TAngle::FromVector(n.wx, n.wy), a).angle) > kOneDegree) {
    return false;
  }
  TextParallelogram level = rotated(p, -a.angle, p.x, p.y);
  if (!mergeRow(level, rotated(n, -a.angle, p.x, p.y))) return false;
  p = rotated(level, a.angle, p.x, p.y);
  return true;
}

// The piece over characters [i, j) of the word, in text space.
TextParallelogram rangeParallelogram(const TextWord& w, int i, int j) {
  const auto [ti, bi] = LeadingEdge(w, i);
  const auto [tj, bj] = LeadingEdge(w, j);
  if (w.angle == 0) {
    const double m = std::max(bi.y, bj.y), t = std::min(ti.y, tj.y);
    return {bi.x, m, ti.x - bi.x, t - m, bj.x - bi.x, 0};
  }
  return {bi.x, bi.y, ti.x - bi.x, ti.y - bi.y, bj.x - bi.x, bj.y - bi.y};
}

}  // namespace

int CTextSelection::AddPiece(const TextParallelogram* piece, const TextSegment* segment, bool newRow, PieceKind kind,
                             bool sameAngle, const TextWord* word) {
  if (word) words_.push_back(word);
  if (!piece) return GetPieceCount();
  if (!newRow && !pieces_.empty() && kinds_.back() == kind && mergePieces(pieces_.back(), *piece, kind, sameAngle)) {
    if (segment) {
      segments_.back().x2 = segment->x2;
      segments_.back().y2 = segment->y2;
    }
    return GetPieceCount();
  }
  pieces_.push_back(*piece);
  segments_.push_back(segment ? *segment : TextSegment{});
  kinds_.push_back(kind);
  return GetPieceCount();
}

void CTextSelection::AddWordRange(const TextWord& word, const TextSpace& space, int start, int end, bool newRow) {
  AddPiece(nullptr, nullptr, false, PieceKind::kHorizontal, false, &word);
  const PieceKind kind = IsVertical(word) ? PieceKind::kVertical : PieceKind::kHorizontal;
  auto add = [&](int i, int j, bool row) {
    const TextParallelogram piece = space.TextToPageParallelogram(rangeParallelogram(word, i, j));
    const TextSpacePoint a = Origin(word, i), b = Origin(word, j);
    const DRect seg = space.TextToPageRect({a.x, a.y, b.x, b.y});
    const TextSegment segment{seg.x1, seg.y1, seg.x2, seg.y2};
    AddPiece(&piece, &segment, row, kind, true, nullptr);
  };
  if (word.angle == -1) {
    // Characters that run in different directions each get their own piece.
    for (int i = start; i < end; ++i) add(i, i + 1, i == start || newRow);
  } else if (word.angle >= 0) {
    add(start, end, newRow);
  }
}
