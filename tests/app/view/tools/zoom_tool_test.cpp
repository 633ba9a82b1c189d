/*
 * Simulates mouse and keyboard input on a 300 by 200 page and checks the zoom percentage that
 * results. Each test picks a tool by its command, turns page points into window points and presses
 * the left button. The rest of a gesture is handed to a script started before the press, because
 * its steps have to run while the press is still being handled.
 */
#include <gtest/gtest.h>

#include <QTest>

#include "app/view/commands/view_commands.h"
#include "app/view/zoom_tool/zoom_tools.h"
#include "book/core/facade/pdf_book.h"
#include "tool_view.h"

namespace {

using toolstest::Script;
using toolstest::ToolView;

class ZoomToolTest : public ::testing::Test {
 protected:
  ZoomToolTest() : view_(toolstest::toolDocument({{{{20, 150, "Zoom here"}}}}, 300, 200)) {}

  void drag(QPoint from, QPoint to) {
    Script script;
    script.start({[this, to] { QTest::mouseMove(view_.viewport(), to); },
                  [this, to] { QTest::mouseRelease(view_.viewport(), Qt::LeftButton, Qt::NoModifier, to); }});
    QTest::mousePress(view_.viewport(), Qt::LeftButton, Qt::NoModifier, from);
  }
  // A failed assertion leaves only this helper, so the calling test carries on with whatever tool
  // is active.
  void useTool(int command) {
    ASSERT_TRUE(view_.view().executeCommand(command));
    ASSERT_EQ(view_.view().toolId(), command);
  }
  int zoom() { return view_.book().GetZoomPercent(); }

  ToolView view_;
};

TEST_F(ZoomToolTest, AClickAtAHundredPercentGivesAHundredAndTwentyAndZoomOutEighty) {
  ASSERT_EQ(zoom(), 100);
  useTool(view_command::kZoomInTool);
  const QPoint onPage = view_.at(1, 150, 100);
  drag(onPage, onPage);
  EXPECT_EQ(zoom(), 120);
  // A drag that stays within eight pixels is a click too.
  drag(onPage, onPage + QPoint(6, 5));
  // Clicks multiply the current zoom by 1.2: 120 becomes 144, not 140.
  EXPECT_EQ(zoom(), 144);

  // Back to 100 first, so that the factor of 0.8 gives 80 instead of working on 144.
  view_.view().ApplyZoom(100);
  useTool(view_command::kZoomOutTool);
  QTest::mouseClick(view_.viewport(), Qt::LeftButton, Qt::NoModifier, view_.at(1, 150, 100));
  EXPECT_EQ(zoom(), 80);
}

TEST_F(ZoomToolTest, ARectangleAQuarterOfTheWindowZoomsFourTimesAroundItsCentre) {
  useTool(view_command::kZoomInTool);
  const QSize client = view_.view().clientSize();
  const QPoint from = view_.at(1, 100, 150);
  const QPoint to = from + QPoint(client.width() / 4, client.height() / 4);
  int page = -1;
  // Taken before the drag, because zooming changes how window points map to the page.
  const QPointF centre = view_.book().Coords().WindowToPagePoint(&page, (from + to) / 2);
  drag(from, to);
  EXPECT_EQ(zoom(), 400);
  const QPoint shown = view_.at(page, centre.x(), centre.y());
  // A pixel of rounding before the zoom is four after it.
  EXPECT_NEAR(shown.x(), client.width() / 2, 4);
  EXPECT_NEAR(shown.y(), client.height() / 2, 4);
}

TEST_F(ZoomToolTest, ABandFlatOnOneAxisIsFittedByItsOtherSide) {
  useTool(view_command::kZoomInTool);
  const QSize client = view_.view().clientSize();
  const QPoint from = view_.at(1, 50, 100);
  // The band is half the window wide and has no height, so the width alone sets the factor: 100
  // times 2 is 200.
  drag(from, from + QPoint(client.width() / 2, 0));
  EXPECT_EQ(zoom(), 200);
}

TEST_F(ZoomToolTest, EscapeDuringTheBandStillAsksForTheClickZoom) {
  useTool(view_command::kZoomInTool);
  const QPoint from = view_.at(1, 50, 100);
  Script script;
  script.start({[this, from] { QTest::mouseMove(view_.viewport(), from + QPoint(100, 80)); },
                [this] { QTest::keyClick(view_.viewport(), Qt::Key_Escape); }});
  QTest::mousePress(view_.viewport(), Qt::LeftButton, Qt::NoModifier, from);
  // Escape has already ended the tracking, so this release comes after it and the band's size
  // plays no part: 100 times 1.2 is 120.
  QTest::mouseRelease(view_.viewport(), Qt::LeftButton, Qt::NoModifier, from + QPoint(100, 80));
  EXPECT_EQ(zoom(), 120);
}

}  // namespace
