#include <gtest/gtest.h>

#include <QPainterPath>
#include <QTemporaryDir>
#include <array>

#include "app/view/link_layer/link_region.h"
#include "app/view/text_tool/file_exists.h"
#include "app/view/trackers/line_snap.h"
#include "app/view/trackers/scale_geometry.h"
#include "app/view/zoom_tool/zoom_geometry.h"

namespace {

TEST(ScaleGeometryTest, HandlesMoveTheirEdgesWithShiftKeepingTheAspectAndCtrlTheCentre) {
  const EdgeRect initial{100, 100, 200, 150};
  struct Case {
    const char* name;
    ResizeHandle handle;
    QPoint delta;
    bool shift, ctrl;
    EdgeRect expected;
  };
  const Case cases[] = {
      {"corner", ResizeHandle::kBottomRight, {20, 10}, false, false, {100, 100, 220, 160}},
      // Wider by half, taller by a tenth: the height follows the width.
      {"shift corner", ResizeHandle::kBottomRight, {50, 5}, true, false, {100, 100, 250, 175}},
      {"shift top left", ResizeHandle::kTopLeft, {-50, -5}, true, false, {50, 75, 200, 150}},
      {"shift and ctrl", ResizeHandle::kBottomRight, {50, 5}, true, true, {50, 75, 250, 175}},
      {"ctrl corner", ResizeHandle::kTopRight, {10, -10}, false, true, {90, 90, 210, 160}},
      {"shift edge", ResizeHandle::kRight, {30, 40}, true, false, {100, 100, 230, 150}},
      {"ctrl edge", ResizeHandle::kRight, {30, 40}, false, true, {70, 100, 230, 150}},
      {"ctrl top edge", ResizeHandle::kTop, {5, -20}, false, true, {100, 80, 200, 170}},
      {"across the opposite edge", ResizeHandle::kBottomRight, {-150, 0}, false, false, {100, 100, 50, 150}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ScaleRect(initial, c.handle, c.delta, c.shift, c.ctrl), c.expected);
  }
  EXPECT_EQ(ScaleRect(initial, ResizeHandle::kBottomRight, {-150, 0}, false, false).toRect(), QRect(50, 100, 50, 50));
}

TEST(ScaleGeometryTest, AFlatRectangleHasNoAspectToKeep) {
  // Dividing by the zero width would make the step meaningless: the rectangle follows the pointer instead.
  EXPECT_EQ(ScaleRect({100, 100, 100, 150}, ResizeHandle::kBottomRight, {20, 10}, true, false),
            (EdgeRect{100, 100, 120, 160}));
  EXPECT_EQ(ScaleRect({100, 100, 200, 100}, ResizeHandle::kTopLeft, {-10, -30}, true, true),
            (EdgeRect{90, 70, 210, 130}));
}

TEST(ScaleGeometryTest, HandlesSitOnCornersAndEdgeMiddles) {
  const EdgeRect r{10, 20, 31, 41};
  EXPECT_EQ(HandlePoint(r, ResizeHandle::kTopLeft), QPoint(10, 20));
  EXPECT_EQ(HandlePoint(r, ResizeHandle::kBottomLeft), QPoint(10, 41));
  EXPECT_EQ(HandlePoint(r, ResizeHandle::kTop), QPoint(20, 20));
  EXPECT_EQ(HandlePoint(r, ResizeHandle::kRight), QPoint(31, 30));
}

TEST(LineSnapTest, SnapsToTheNearestEighthOfATurn) {
  const QPoint fixed(100, 100);
  struct Case {
    QPoint offset;
    QPoint expected;
  };
  const Case cases[] = {
      {{1000, 384}, {1100, 100}},    // 21 degrees stays horizontal
      {{1000, 405}, {862, 862}},     // 22 degrees goes to the diagonal
      {{866, 500}, {807, 807}},      // 30 degrees
      {{1000, 2247}, {1839, 1839}},  // 66 degrees is still diagonal
      {{1000, 2356}, {100, 2456}},   // 67 degrees is vertical
      {{-866, -500}, {-607, -607}},  // up and to the left
      {{-500, 866}, {-607, 807}},    // down and to the left
      {{0, -40}, {100, 60}},        {{40, 0}, {140, 100}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.offset.x() << "," << c.offset.y());
    EXPECT_EQ(SnapLineEnd(fixed, fixed + c.offset), c.expected);
  }
}

TEST(ZoomGeometryTest, ClicksAndRectangles) {
  EXPECT_EQ(ZoomInClick(100), 120);
  EXPECT_EQ(ZoomOutClick(100), 80);
  EXPECT_EQ(ZoomInClick(33), 39);
  const QSize client(800, 600);
  EXPECT_EQ(ZoomForWindowRect(100, client, QRect(300, 200, 200, 150)), 400);
  // The side that fits worse decides.
  EXPECT_EQ(ZoomForWindowRect(100, client, QRect(0, 0, 400, 100)), 200);
  // A band flat on one axis is fitted by the other side alone.
  EXPECT_EQ(ZoomForWindowRect(100, client, QRect(0, 0, 200, 0)), 400);
  EXPECT_EQ(ZoomForWindowRect(150, client, QRect(0, 0, 0, 300)), 300);
  EXPECT_EQ(ZoomForWindowRect(150, client, QRect(0, 0, 0, 0)), 150);
}

TEST(LinkRegionTest, QuadPointsInEitherOrderMakeAQuadrilateralNotABowTie) {
  // The order links carry in practice (top pair, then bottom pair) and the standard's order around the shape.
  const std::array<QPoint, 4> zOrder = {QPoint(10, 10), QPoint(110, 10), QPoint(10, 30), QPoint(110, 30)};
  const std::array<QPoint, 4> around = {QPoint(10, 30), QPoint(110, 30), QPoint(110, 10), QPoint(10, 10)};
  for (const auto& corners : {zOrder, around}) {
    const QPainterPath area = QuadArea(corners);
    // A bow tie would leave out the middles of the left and right sides.
    EXPECT_TRUE(area.contains(QPointF(14, 20)));
    EXPECT_TRUE(area.contains(QPointF(106, 20)));
    EXPECT_TRUE(area.contains(QPointF(60, 12)));
    EXPECT_FALSE(area.contains(QPointF(120, 20)));
  }
}

TEST(LinkRegionTest, OverlappingQuadrilateralsStayInsideAndAPartialOneIsIgnored) {
  const std::array<QPoint, 10> points = {QPoint(0, 0),     QPoint(50, 0),   QPoint(0, 20),  QPoint(50, 20),
                                         QPoint(30, 0),    QPoint(90, 0),   QPoint(30, 20), QPoint(90, 20),
                                         QPoint(200, 200), QPoint(300, 300)};
  const QPainterPath area = QuadArea(points);
  EXPECT_TRUE(area.contains(QPointF(40, 10)));
  EXPECT_TRUE(area.contains(QPointF(80, 10)));
  EXPECT_FALSE(area.contains(QPointF(250, 250)));
}

TEST(FileExistsTest, FilesAndFoldersExistAndEmptyNamesDoNot) {
  QTemporaryDir dir;
  EXPECT_TRUE(FileExists(dir.path()));
  EXPECT_FALSE(FileExists(dir.filePath("missing.pdf")));
  EXPECT_FALSE(FileExists(QString()));
}

}  // namespace
