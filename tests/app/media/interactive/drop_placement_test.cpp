/*
 * Checks the geometry of a drop with no page or view: PlacePiece gets zone, piece, alignment and
 * fit, and returns the final rectangle and whether it was resized. A table covers ordinary cases,
 * a second test feeds extreme and empty sizes, and a third covers names and numbered suffixes.
 * Page coordinates grow upwards, so the top of a zone is its larger y.
 */
#include "app/media/interactive/drag_drop/drop_placement.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "app/media/interactive/drag_drop/drag_drop_layer.h"

namespace {

struct Case {
  const char* what;
  DropPlacement drop;
  DRect expected;
  bool resized;
};

DRect Sized(double cx, double cy, double w, double h) { return {cx - w / 2, cy - h / 2, cx + w / 2, cy + h / 2}; }

TEST(DropPlacement, PlacesByAlignmentFitAndPageRotation) {
  const DRect zone{100, 100, 200, 160};  // 100 x 60
  const DRect piece{0, 0, 30, 20};
  auto drop = [&](DropAlign align, DropFit fit = DropFit::kNone) {
    DropPlacement d;
    d.zone = zone;
    d.piece = piece;
    d.align = align;
    d.fit = fit;
    return d;
  };
  // Three pieces are already in: 100 / 30 gives three columns, so index 3 goes to column 0 of row
  // 1, x 100 to 130 and y 120 to 140.
  DropPlacement aligned = drop(DropAlign::kAligned);
  aligned.dropped = 3;
  // The piece's height of 20 grows to the zone's 60, a factor of 3, which makes the width 90.
  DropPlacement turnedFit = drop(DropAlign::kCenter, DropFit::kFitH);
  turnedFit.pageRotation = 90;
  DropPlacement staysMoved = drop(DropAlign::kNone);
  staysMoved.ddx = 7;
  staysMoved.ddy = -3;
  // The centre (15, 10) moves to (25, 10) and the factor 3 is applied around it.
  DropPlacement turnedMovedFit = drop(DropAlign::kNone, DropFit::kFitH);
  turnedMovedFit.pageRotation = 90;
  turnedMovedFit.ddx = 10;
  DropPlacement emptyPiece = drop(DropAlign::kAligned, DropFit::kFit);
  emptyPiece.piece = {5, 5, 5, 25};
  emptyPiece.dropped = 4;
  DropPlacement randomFull = drop(DropAlign::kRandom);
  randomFull.random = [] { return 0; };
  randomFull.occupants = {{100, 100, 130, 120}};
  randomFull.dropped = 1;

  // Fitting the width scales by 100 / 30, giving a height of 66.7 that may exceed the zone's 60;
  // fitting inside takes the smaller factor 3.
  const std::vector<Case> cases = {
      {"centre", drop(DropAlign::kCenter), Sized(150, 130, 30, 20), false},
      {"left", drop(DropAlign::kLeft), Sized(115, 130, 30, 20), false},
      {"right", drop(DropAlign::kRight), Sized(185, 130, 30, 20), false},
      {"top", drop(DropAlign::kTop), Sized(150, 150, 30, 20), false},
      {"bottom", drop(DropAlign::kBottom), Sized(150, 110, 30, 20), false},
      // Three columns of 30: the fourth piece opens the second row, filled from the bottom.
      {"aligned fourth", aligned, Sized(115, 130, 30, 20), false},
      {"fit width", drop(DropAlign::kCenter, DropFit::kFitH), Sized(150, 130, 100, 200.0 / 3), true},
      {"fit inside", drop(DropAlign::kCenter, DropFit::kFit), Sized(150, 130, 90, 60), true},
      // Turned a quarter, the reader's width is the zone's height.
      {"fit width turned", turnedFit, Sized(150, 130, 90, 60), true},
      {"none after a move", staysMoved, {7, -3, 37, 17}, false},
      {"none fitted turned", turnedMovedFit, Sized(25, 10, 90, 60), true},
      {"empty side: centre only", emptyPiece, Sized(150, 130, 0, 20), false},
      // The first cell is taken: the next one of the row.
      {"random next free cell", randomFull, Sized(145, 110, 30, 20), false},
  };
  for (const Case& c : cases) {
    const PlacedPiece placed = PlacePiece(c.drop);
    EXPECT_NEAR(placed.rect.x1, c.expected.x1, 1e-9) << c.what;
    EXPECT_NEAR(placed.rect.y1, c.expected.y1, 1e-9) << c.what;
    EXPECT_NEAR(placed.rect.x2, c.expected.x2, 1e-9) << c.what;
    EXPECT_NEAR(placed.rect.y2, c.expected.y2, 1e-9) << c.what;
    EXPECT_EQ(placed.resized, c.resized) << c.what;
  }
}

TEST(DropPlacement, DamagedSizesNeitherDivideByZeroNorSearchForever) {
  DropPlacement d;
  // About 1e12 cells fit along each side, too many to visit or to count in a 32-bit int, and the
  // 50 occupants each cover the whole zone, so no free cell exists.
  d.zone = {0, 0, 1e9, 1e9};
  d.piece = {0, 0, 0.001, 0.001};
  d.align = DropAlign::kRandom;
  d.random = [] { return 32767; };
  for (int k = 0; k < 50; ++k) d.occupants.push_back({0, 0, 1e9, 1e9});
  d.dropped = 50;
  const PlacedPiece placed = PlacePiece(d);
  EXPECT_TRUE(std::isfinite(placed.rect.x1) && std::isfinite(placed.rect.y2));
  // A zone with no area gives no usable scale, so the piece's size is kept.
  d.zone = {10, 10, 10, 10};
  d.fit = DropFit::kFit;
  const PlacedPiece flat = PlacePiece(d);
  EXPECT_TRUE(std::isfinite(flat.rect.x1) && std::isfinite(flat.rect.y2));
  EXPECT_FALSE(flat.resized);
}

TEST(DropPlacement, NamesAndStepSuffixes) {
  EXPECT_EQ(AlignFromName("Aligned"), DropAlign::kAligned);
  EXPECT_EQ(AlignFromName("nonsense"), DropAlign::kCenter);
  EXPECT_EQ(FitFromName("Fit"), DropFit::kFit);
  EXPECT_EQ(FitFromName(""), DropFit::kNone);
  EXPECT_EQ(StepValue("box#0", 1), "box#1");
  // The cut is at the first hash, and the rest is no number, so counting restarts from 0. A step
  // of -1 returns to 0 and does not subtract: box#3 becomes box#0.
  EXPECT_EQ(StepValue("a#b#9", 1), "a#1");
  EXPECT_EQ(StepValue("box#3", -1), "box#0");
  EXPECT_EQ(StepValue("box", 1), "box");
  EXPECT_EQ(CLayerDragDrop::FindHashSuffix(""), -1);
}

}  // namespace
