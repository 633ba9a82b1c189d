/*
 * Works out where a dropped or reset piece lands in its zone, and at what size, from plain
 * rectangles and numbers. PlacePiece turns zone, piece and occupants into the reader's
 * orientation, scales by the fit, picks a centre by the alignment and turns the result back to
 * page space. A free drop takes a shorter way and stays in page space throughout. The name lookups
 * turn names into the two enums it switches on.
 */
#include "app/media/interactive/drag_drop/drop_placement.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string_view>
#include <utility>

#include "app/media/interactive/stickers/quarter_turn.h"

namespace {

// AlignFromName casts the position found here to DropAlign, so the order must stay that of the
// enum.
constexpr std::array<std::string_view, 8> kAlignNames = {"Center", "Left",    "Right",  "Top",
                                                         "Bottom", "Aligned", "Random", "None"};
constexpr std::array<std::string_view, 4> kFitNames = {"None", "FitH", "FitV", "Fit"};

double Width(const DRect& r) { return r.x2 - r.x1; }
double Height(const DRect& r) { return r.y2 - r.y1; }
// The negated comparisons make a NaN side count as empty too.
bool Empty(const DRect& r) { return !(Width(r) > 0) || !(Height(r) > 0); }

// Turned by degrees (a multiple of 90) about the origin, corners ordered.
DRect Turned(const DRect& r, int degrees) {
  const auto turn = [&](double x, double y) { return QuarterTurn(x, y, degrees); };
  // Two opposite corners are enough for quarter turns: (0, 0, 200, 100) turned by 90 becomes (0,
  // -200, 100, 0).
  const auto [ax, ay] = turn(r.x1, r.y1);
  const auto [bx, by] = turn(r.x2, r.y2);
  return {std::min(ax, bx), std::min(ay, by), std::max(ax, bx), std::max(ay, by)};
}

// Divides by the piece's sides, so callers rule out empty pieces first. Zone 100 x 50 and piece 20
// x 20 give 5 for kFitH, 2.5 for kFitV and the smaller, 2.5, for kFit.
double FitFactor(DropFit fit, const DRect& zone, const DRect& piece) {
  const double zw = Width(zone), zh = Height(zone), pw = Width(piece), ph = Height(piece);
  switch (fit) {
    case DropFit::kFitH:
      return zw / pw;
    case DropFit::kFitV:
      return zh / ph;
    case DropFit::kFit:
      return std::min(zh / ph, zw / pw);
    default:
      return 1;
  }
}

DRect CentredAt(double x, double y, double w, double h) { return {x - w / 2, y - h / 2, x + w / 2, y + h / 2}; }

// trunc(a / b) for a positive cell side, at least 1, in 64 bits.
std::int64_t Cells(double length, double cell) {
  if (!(cell > 0)) return 1;
  const double n = std::trunc(length / cell);
  if (!(n >= 1)) return 1;
  // The cap keeps columns * rows within 1e18, which 64 bits hold.
  return n > 1e9 ? std::int64_t{1000000000} : static_cast<std::int64_t>(n);
}

}  // namespace

DropAlign AlignFromName(std::string_view name) {
  const auto it = std::find(kAlignNames.begin(), kAlignNames.end(), name);
  return it == kAlignNames.end() ? DropAlign::kCenter : static_cast<DropAlign>(it - kAlignNames.begin());
}

DropFit FitFromName(std::string_view name) {
  const auto it = std::find(kFitNames.begin(), kFitNames.end(), name);
  return it == kFitNames.end() ? DropFit::kNone : static_cast<DropFit>(it - kFitNames.begin());
}

PlacedPiece PlacePiece(const DropPlacement& d) {
  const bool empty = Empty(d.zone) || Empty(d.piece);
  const DropFit fit = empty ? DropFit::kNone : d.fit;
  const bool moved = d.ddx != 0 || d.ddy != 0;
  // Without a generator every draw is 0; the clamp keeps the scaled draws below inside the zone.
  auto rand = [&] { return d.random ? std::clamp(d.random(), 0, 32767) : 0; };
  if (d.align == DropAlign::kNone && moved) {
    const DRect& p = d.piece;
    if (fit == DropFit::kNone) return {{p.x1 + d.ddx, p.y1 + d.ddy, p.x2 + d.ddx, p.y2 + d.ddy}, false};
    // Sides are measured in page space here, so on a page turned by 90 or 270 the reader's
    // horizontal is the page's vertical and the two one-sided fits swap.
    const bool upright = d.pageRotation % 180 == 0;
    DropFit along = fit;
    if (!upright && fit == DropFit::kFitH) along = DropFit::kFitV;
    if (!upright && fit == DropFit::kFitV) along = DropFit::kFitH;
    const double k = FitFactor(along, d.zone, p);
    const double cx = (p.x1 + p.x2) / 2 + d.ddx, cy = (p.y1 + p.y2) / 2 + d.ddy;
    return {CentredAt(cx, cy, Width(p) * k, Height(p) * k), true};
  }
  const int r = d.pageRotation;
  const DRect z = Turned(d.zone, r);
  DRect p = Turned(d.piece, r);
  if (fit != DropFit::kNone) {
    const double k = FitFactor(fit, z, p);
    // Just the new size matters; the centre is chosen further down.
    p = {p.x1, p.y1, p.x1 + Width(p) * k, p.y1 + Height(p) * k};
  }
  double cw = Width(p), ch = Height(p);
  std::vector<DRect> occupants;
  for (const DRect& o : d.occupants) {
    DRect t = Turned(o, r);
    if (fit != DropFit::kNone && !Empty(t)) {
      const double k = FitFactor(fit, z, t);
      t = {t.x1, t.y1, t.x1 + Width(t) * k, t.y1 + Height(t) * k};
    }
    // A cell is as large as the largest piece, so neighbours in the grid don't overlap.
    cw = std::max(cw, Width(t));
    ch = std::max(ch, Height(t));
    occupants.push_back(t);
  }
  if (empty) cw = ch = 0;
  const double zw = Width(z), zh = Height(z);
  const double zx = (z.x1 + z.x2) / 2, zy = (z.y1 + z.y2) / 2;
  double x = zx, y = zy;
  const double pw = Width(p), ph = Height(p);
  switch (d.align) {
    case DropAlign::kLeft:
      x = z.x1 + pw / 2;
      break;
    case DropAlign::kRight:
      x = z.x2 - pw / 2;
      break;
    case DropAlign::kTop:
      // With y up, the top edge is y2.
      y = z.y2 - ph / 2;
      break;
    case DropAlign::kBottom:
      y = z.y1 + ph / 2;
      break;
    case DropAlign::kAligned: {
      const std::int64_t columns = empty ? 1 : Cells(zw, cw);
      // The count picks the cell, filling rows from the bottom: zone 100 x 100 at the origin, cell
      // 30, dropped 4 gives column 1, row 1 and centre (45, 45).
      const std::int64_t n = std::max(0, d.dropped);
      if (columns >= 2) x = z.x1 + static_cast<double>(n % columns) * cw + cw / 2;
      const std::int64_t row = n / columns;
      if (!empty && Cells(zh, ch) >= 2) y = z.y1 + static_cast<double>(row) * ch + ch / 2;
      break;
    }
    case DropAlign::kRandom:
    // kNone arrives here only without a move, since a real one returned above.
    case DropAlign::kNone: {
      const std::int64_t columns = empty ? 1 : Cells(zw, cw), rows = empty ? 1 : Cells(zh, ch);
      const std::int64_t cells = columns * rows;
      const std::size_t checked =
          moved ? occupants.size() : std::min<std::size_t>(occupants.size(), std::max(0, d.dropped));
      bool found = false;
      if (!occupants.empty() && cells >= static_cast<std::int64_t>(occupants.size())) {
        // rand() * c * w / 32767, kept inside 64 bits for any cell count.
        const auto start = static_cast<std::int64_t>(static_cast<double>(rand()) * static_cast<double>(cells) / 32767);
        // A damaged file may give a zone millions of cells; the search stays short.
        const std::int64_t tries = std::min<std::int64_t>(cells, std::int64_t{1} << 20);
        for (std::int64_t t = 0; t < tries && !found; ++t) {
          const std::int64_t k = start + t;
          // A draw of 32767 makes start equal to cells; the modulo on the row brings it back to
          // cell 0.
          const std::int64_t column = k % columns, row = (k / columns) % rows;
          const double cx = columns > 1 ? z.x1 + static_cast<double>(column) * cw + cw / 2 : zx;
          const double cy = rows > 1 ? z.y1 + static_cast<double>(row) * ch + ch / 2 : zy;
          bool free = true;
          // A cell is taken when an occupant covers its centre; a partial overlap elsewhere
          // doesn't count.
          for (std::size_t o = 0; o < checked && free; ++o) free = !occupants[o].Contains(cx, cy);
          if (free) {
            x = cx;
            y = cy;
            found = true;
          }
        }
      }
      if (!found) {
        // Shifts by whole units and keeps the piece inside: zone 0 to 100, piece 30 wide, draw
        // 16384 gives 15 + 35 = 50. An axis without room stays centred.
        if (pw < zw) x = z.x1 + pw / 2 + std::trunc(rand() * (zw - pw) / 32767);
        if (ph < zh) y = z.y1 + ph / 2 + std::trunc(rand() * (zh - ph) / 32767);
      }
      break;
    }
    default:
      break;
  }
  const DRect placed = CentredAt(x, y, pw, ph);
  return {Turned(placed, -r), fit != DropFit::kNone};
}
