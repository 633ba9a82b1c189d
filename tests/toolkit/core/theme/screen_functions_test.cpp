#include "toolkit/core/theme/draw/screen_functions.h"

#include <gtest/gtest.h>

namespace velto::toolkit::testing {
namespace {

TEST(ScreenFunctions, AligningBringsLostRectanglesBackAndKeepsWholeOnesInside) {
  const QRect area(0, 0, 1000, 800);
  struct Case {
    QRect in;
    bool keepWhole;
    QRect out;
  };
  const Case cases[] = {
      {QRect(999, 100, 50, 50), false, QRect(999, 100, 50, 50)},   // overlaps by one pixel: stays
      {QRect(999, 100, 50, 50), true, QRect(950, 100, 50, 50)},    // kept whole
      {QRect(1200, 900, 50, 50), false, QRect(950, 750, 50, 50)},  // beyond the right and the bottom
      {QRect(-300, -300, 50, 50), false, QRect(0, 0, 50, 50)},
      {QRect(-10, -10, 1200, 900), true, QRect(0, 0, 1200, 900)},  // larger than the area: left and top win
  };
  for (const Case& c : cases) EXPECT_EQ(alignRectToArea(c.in, area, c.keepWhole), c.out) << c.in.x() << "," << c.in.y();
}

}  // namespace
}  // namespace velto::toolkit::testing
