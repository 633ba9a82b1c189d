#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include "engine/core/geometry/rect.h"

// How a zone of a drag-and-drop exercise places the pieces dropped into it, by the positions of these names in
// "VELTO_DRAGNDROP.ALIGN" and "VELTO_DRAGNDROP.FIT".
enum class DropAlign : int { kCenter = 0, kLeft, kRight, kTop, kBottom, kAligned, kRandom, kNone };
enum class DropFit : int { kNone = 0, kFitH, kFitV, kFit };

// 0 (the first) when missing or not listed.
DropAlign AlignFromName(std::string_view name);
DropFit FitFromName(std::string_view name);

// One placement of a piece into a zone, in page space (y up).
struct DropPlacement {
  DRect zone;
  DRect piece;
  DropAlign align = DropAlign::kCenter;
  DropFit fit = DropFit::kNone;
  // The page's effective rotation: the rules work in the reader's orientation.
  int pageRotation = 0;
  // The zone's dropped count before this drop.
  int dropped = 0;
  // The pieces already at home in the zone; with a real move all are checked, else the first `dropped`.
  std::vector<DRect> occupants;
  // The page-space move of the drop; (0, 0) for a reset.
  double ddx = 0, ddy = 0;
  // 0 .. 32767.
  std::function<int()> random;
};

struct PlacedPiece {
  DRect rect;
  // The piece changed size (a fit applied); otherwise it only moved.
  bool resized = false;
};

// Where the piece goes. A piece or zone with an empty side is placed by its centre only: no fit, one cell.
PlacedPiece PlacePiece(const DropPlacement& drop);
