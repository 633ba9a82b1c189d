#include "book/layout/zoom/zoom.h"

#include <gtest/gtest.h>

#include "book/layout/geometry/book_layout.h"
#include "table_document.h"

namespace {

TEST(Zoom, ScalesAndPercentsAndRotations) {
  EXPECT_EQ(ClampZoom(5), 10);
  EXPECT_EQ(ClampZoom(10000), 6400);
  EXPECT_EQ(ZoomForScale(96.0f, 96.0f), 100);
  EXPECT_EQ(ZoomForScale(47.9f, 96.0f), 50);
  EXPECT_FLOAT_EQ(ScaleForZoom(150, 96.0f), 144.0f);
  struct {
    int angle, rotation;
  } turns[] = {{45, 0}, {135, 90}, {450, 90}, {-90, 270}, {-1, 270}, {-450, 270}, {-360, 0}, {359, 270}};
  for (auto t : turns) EXPECT_EQ(NormalizeRotation(t.angle), t.rotation) << t.angle;
}

TEST(Zoom, NextStepPrefersTheFitsOnATie) {
  struct {
    int current;
    bool in;
    int widthFit, heightFit;
    int next;
  } cases[] = {
      {100, true, 112, 90, 112},     {100, true, 125, 90, 125}, {100, true, 300, 90, 125},
      {100, false, 300, 90, 90},     {10, false, 300, 200, 10}, {6400, true, 100, 100, 6400},
      {3000, true, 20000, 90, 3200}, {10, false, 0, 0, 10},  // fits that could not be made (no window) are no zooms
  };
  for (auto c : cases) {
    EXPECT_EQ(NextZoomStep(c.current, c.in, std::nullopt, c.widthFit, c.heightFit), c.next) << c.current;
  }
  EXPECT_EQ(NextZoomStep(100, true, 105, 112, 90), 105);
}

TEST(Zoom, RectangleFitsTheWindowWithinTheMargins) {
  // 216 x 72 points are 288 x 96 pixels at 100 %; the window holds 592 x 392 inside the margins.
  EXPECT_EQ(CalcRectZoom({600, 400}, 4, 96, 0, 0, 216, 72), 205);
  EXPECT_EQ(CalcRectZoom({600, 400}, 4, 96, 10, 10, 10, 300), 0);
  EXPECT_EQ(CalcRectZoom({600, 400}, 4, 96, 10, 10, 300, 10), 0);
}

TEST(Zoom, WholePageImagesStayWithinATileUnlessPagesTurn) {
  WholePageLimits limits;
  EXPECT_TRUE(FitsWholePageImage({600, 400}, false, limits));
  EXPECT_FALSE(FitsWholePageImage({601, 400}, false, limits));
  EXPECT_TRUE(FitsWholePageImage({1200, 1456}, true, limits));  // 5119 KB
  EXPECT_FALSE(FitsWholePageImage({1200, 1457}, true, limits));
}

// A window that shows the scroll bars of 17 pixels the layout needs at the current zoom.
FitWindow WindowOf(QSize client, bool vertical = false, bool horizontal = false) {
  return {client, vertical, horizontal, 17, 17};
}

TEST(Zoom, WidthFitOfATallDocumentLeavesRoomForTheVerticalBar) {
  auto doc = TableDocument::OfSizes({{612, 792}, {612, 792}, {612, 792}});
  BookLayout layout;
  LayoutInputs in = doc.Inputs(3);
  // The window shows its vertical bar now; the fit counts its room back, then takes it off once.
  FitWindow window = WindowOf({783, 500}, true);
  int zoom = CalcFitZoom(layout, doc, in, 96, 1, FitKind::kWidth, window);
  QSize content = layout.ContentSize(doc, in, ScaleForZoom(zoom, 96), 1);
  EXPECT_LE(content.width() + 8, 800 - 17);
  EXPECT_GT(layout.ContentSize(doc, in, ScaleForZoom(zoom + 1, 96), 1).width() + 8, 800 - 17);
  EXPECT_EQ(zoom, 95);

  // A short document needs no bar, and the fit takes the whole width.
  auto one = TableDocument::OfSizes({{612, 100}});
  EXPECT_EQ(CalcFitZoom(layout, one, one.Inputs(3), 96, 1, FitKind::kWidth, window), 97);
}

TEST(Zoom, FitsOfEachKind) {
  auto doc = TableDocument::OfSizes({{612, 792}, {612, 792}});
  BookLayout layout;
  LayoutInputs single = doc.Inputs(1);
  EXPECT_EQ(CalcFitZoom(layout, doc, single, 96, 1, FitKind::kPage, WindowOf({1000, 800})), 75);
  EXPECT_EQ(CalcFitZoom(layout, doc, single, 96, 1, FitKind::kHeight, WindowOf({1000, 800})), 75);
  // A page fit in a window too small for 10 % answers 10.
  EXPECT_EQ(CalcFitZoom(layout, doc, single, 96, 1, FitKind::kPage, WindowOf({20, 20})), 10);
  EXPECT_EQ(CalcFitZoom(layout, doc, single, 96, 1, FitKind::kPage, WindowOf({0, 800})), 0);
  // One page of a two-page spread fills the width.
  LayoutInputs spread = doc.Inputs(2);
  spread.startAtLeft = true;
  EXPECT_EQ(CalcFitZoom(layout, doc, spread, 96, 1, FitKind::kSpreadPage, WindowOf({824, 800})), 100);
  EXPECT_EQ(CalcFitZoom(layout, doc, spread, 96, 1, FitKind::kWidth, WindowOf({1640, 1200})), 100);
  EXPECT_EQ(CalcFitZoom(layout, doc, spread, 96, 1, FitKind::kWidth, WindowOf({200000, 800})), 6400);
}

TEST(Zoom, PagesWithoutSizeHaveNoFit) {
  auto doc = TableDocument::OfSizes({{0, 792}, {612, 0}});
  BookLayout layout;
  for (FitKind kind : {FitKind::kPage, FitKind::kWidth, FitKind::kSpreadPage}) {
    EXPECT_EQ(CalcFitZoom(layout, doc, doc.Inputs(1), 96, 1, kind, WindowOf({800, 600})), 0);
  }
  for (FitKind kind : {FitKind::kPage, FitKind::kHeight}) {
    EXPECT_EQ(CalcFitZoom(layout, doc, doc.Inputs(1), 96, 2, kind, WindowOf({800, 600})), 0);
  }
}

}  // namespace
