#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "raster_page_fixture.h"
#include "support/error_recorder.h"

namespace {

using Matrix = OutputDev::Matrix;

const Matrix kIdentity = {1, 0, 0, 1, 0, 0};

// A pattern cell whose content paints the right half of its lower half red.
RasterOutputDev::PatternCellDrawer halfCell(RasterPage& page, int* calls = nullptr) {
  return [&page, calls](const Matrix& m) {
    if (calls) ++*calls;
    const GfxState::Matrix saved = page.state.getCTM();
    page.concat(m);
    page.setFillRGB(1, 0, 0);
    page.fillRect(5, 0, 10, 5);
    page.setCTM(saved);
  };
}

// A page drawn whole and as two page tiles side by side gives the same pixels: cells land on the same whole
// pixels whichever tile draws them, also where a tile sees a cell at a negative position.
TEST(RasterTiling, PatternIsSeamlessAcrossPageTiles) {
  constexpr double kStep = 10.3;
  RasterPage whole(80, 40);
  whole.dev.fillTilingPattern(&whole.state, halfCell(whole), kIdentity, {0, 0, 10, 10}, -1, -1, 9, 5, kStep, kStep);
  for (const int tileX : {0, 40}) {
    RasterPage tile(40, 40);
    tile.setCTM({1, 0, 0, -1, -static_cast<double>(tileX), 40});
    tile.dev.fillTilingPattern(&tile.state, halfCell(tile), kIdentity, {0, 0, 10, 10}, -1, -1, 9, 5, kStep, kStep);
    int differ = 0;
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 40; ++x) differ += whole.pixel(tileX + x, y) != tile.pixel(x, y);
    EXPECT_EQ(differ, 0) << "tile at " << tileX;
  }
  // The first cell's red part, and a gap between cells.
  EXPECT_EQ(colorText(whole.pixel(7, 37)), colorText(RasterColor{255, 0, 0}));
  EXPECT_EQ(colorText(whole.pixel(2, 37)), colorText(RasterColor{255, 255, 255}));
}

// Cells far finer than a pixel end in bounded time: each device position is stamped once, and the abort check is
// asked while the cells are stamped.
TEST(RasterTiling, MinuteStepsStampEachPixelOnceAndPollTheAbortCheck) {
  RasterPage page(40, 40);
  int calls = 0;
  page.dev.fillTilingPattern(&page.state, halfCell(page, &calls), kIdentity, {0, 0, 10, 10}, 0, 0, 2000000000,
                             2000000000, 1e-7, 1e-7);
  EXPECT_EQ(calls, 1);  // the content ran once, into the tile
  EXPECT_EQ(colorText(page.pixel(38, 38)), colorText(RasterColor{255, 0, 0}));

  RasterPage aborted(40, 40);
  int polls = 0;
  aborted.dev.setAbortCheck([](void* data) { return ++*static_cast<int*>(data) > 0; }, &polls);
  aborted.dev.startPage(1, &aborted.state);
  aborted.dev.fillTilingPattern(&aborted.state, halfCell(aborted), kIdentity, {0, 0, 10, 10}, 0, 0, 2000000000,
                                2000000000, 1e-7, 1e-7);
  EXPECT_GT(polls, 0);
  EXPECT_EQ(colorText(aborted.pixel(38, 38)), colorText(RasterColor{255, 255, 255}));
}

// Translucent cells closer than a pixel show each device position's stamp once: black at opacity 0.5 stays 127,
// however many cells round to the same row. The taller page keeps the positions of its long tile in a set rather
// than as bits.
TEST(RasterTiling, TranslucentMinuteStepsAreStampedOncePerPosition) {
  for (const int height : {40, 200}) {
    RasterPage page(40, height);
    const auto cell = [&page](const Matrix& m) {
      const GfxState::Matrix saved = page.state.getCTM();
      page.concat(m);
      page.state.setFillOpacity(0.5);
      page.dev.updateFillOpacity(&page.state);
      page.setFillRGB(0, 0, 0);
      page.state.resetPath();
      page.state.moveTo(0, 0);
      page.state.lineTo(1000000, 0);
      page.state.lineTo(1000000, 1);
      page.state.lineTo(0, 1);
      page.state.closePath();
      page.dev.fill(&page.state);
      page.state.resetPath();
      page.setCTM(saved);
    };
    // One column of cells 0.6 pixels apart, most rows reached by two of them; each cell a one-pixel row as wide as
    // a million pixels.
    page.dev.fillTilingPattern(&page.state, cell, kIdentity, {0, 0, 1000000, 1}, 0, 0, 1, 1000, 2000000, 0.6);
    int wrong = 0;
    for (int y = 0; y < height; ++y) wrong += page.pixel(20, y) != RasterColor{127, 127, 127};
    EXPECT_EQ(wrong, 0) << height;
  }
}

// A cell above a million pixels gets no tile: its content runs at every cell that can show.
TEST(RasterTiling, HugeCellsRunTheirContentPerCell) {
  RasterPage page(40, 40);
  std::vector<Matrix> cells;
  page.dev.fillTilingPattern(
      &page.state, [&](const Matrix& m) { cells.push_back(m); }, kIdentity, {0, 0, 1100, 1000}, 0, 0, 2, 1, 30, 30);
  ASSERT_EQ(cells.size(), 2u);
  EXPECT_EQ(cells[0][4], 0);
  EXPECT_EQ(cells[1][4], 30);

  // The abort check is asked before every cell's drawing, also within one row of cells.
  RasterPage aborted(40, 40);
  int polls = 0;
  aborted.dev.setAbortCheck([](void* data) { return ++*static_cast<int*>(data) > 1; }, &polls);
  aborted.dev.startPage(1, &aborted.state);
  cells.clear();
  aborted.dev.fillTilingPattern(
      &aborted.state, [&](const Matrix& m) { cells.push_back(m); }, kIdentity, {0, 0, 1100, 1000}, 0, 0, 100, 1, 1, 30);
  EXPECT_EQ(cells.size(), 1u);
}

// Cells crowded far closer than their size, as a damaged step makes them, cover the clip box only so many times
// over: the fill stops with an error instead of stamping or drawing every position, with a tile bitmap and without.
TEST(RasterTiling, CrowdedCellsStopOnceTheyCoverTheClipTooOften) {
  {
    ErrorRecorder recorder;
    RasterPage page(20, 20);
    int calls = 0;
    page.dev.fillTilingPattern(&page.state, halfCell(page, &calls), {60, 0, 0, 60, 0, 0}, {0, 0, 10, 10}, -700, -700,
                               700, 700, 1.0 / 60, 1.0 / 60);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(recorder.reports().size(), 1u);
  }
  {
    ErrorRecorder recorder;
    RasterPage page(40, 40);
    std::int64_t cells = 0;
    page.dev.fillTilingPattern(
        &page.state, [&](const Matrix&) { ++cells; }, kIdentity, {0, 0, 1100, 1000}, -2000, -2000, 2000, 2000, 1, 1);
    EXPECT_LT(cells, 50000);  // of over a million that could reach the page
    EXPECT_EQ(recorder.reports().size(), 1u);
  }
}

}  // namespace
