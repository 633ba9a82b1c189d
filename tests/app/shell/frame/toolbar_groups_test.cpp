#include "app/shell/frame/toolbar_groups.h"

#include <gtest/gtest.h>

#include <QMenu>

#include "app/shell/buttons/combo_button.h"
#include "app/shell/buttons/edit_button.h"
#include "app/shell/frame/frame_commands.h"
#include "frame_fixture.h"
#include "toolkit/bars/tool_bar/tool_control_bar.h"
#include "toolkit/controls/label/ext_label.h"

using frametest::ShownFrame;
namespace frame_id = velto::app::frame_id;

namespace {

std::vector<int> buttonsOf(const velto::toolkit::CExtToolControlBar& bar) {
  std::vector<int> ids;
  for (int i = 0; i < bar.GetButtonsCount(); ++i) ids.push_back(bar.GetButtonAt(i)->GetCmdID());
  return ids;
}

bool checked(velto::app::CMainFrame& frame, int command) {
  velto::platform::CommandUpdate update(command);
  frame.router().update(update);
  return update.check() == velto::platform::CommandUpdate::Check::kChecked;
}

TEST(ToolBarGroups, ThePageGroupComesBackWithTheSameBoxAndLabel) {
  ShownFrame shown;
  ASSERT_TRUE(shown.openDocument(frametest::pagesWithLabels(3, true)));
  shown.view().TurnToPage(2);
  frametest::settle();
  velto::app::CMainFrame& frame = shown.frame();
  velto::toolkit::CExtToolControlBar& bar = *frame.toolBar();
  const std::vector<int> before = buttonsOf(bar);
  ASSERT_TRUE(checked(frame, frame_id::kGroupPages));
  frame.router().execute(frame_id::kGroupPages);
  frametest::settle();
  EXPECT_FALSE(checked(frame, frame_id::kGroupPages));
  EXPECT_LT(bar.FindButtonByCommand(frame_id::kPageCount), 0);
  // The frame keeps its controls: taken off the bar they are only hidden.
  ASSERT_NE(frame.pageBox(), nullptr);
  EXPECT_FALSE(frame.pageBox()->isVisible());
  EXPECT_FALSE(frame.pageCountLabel()->isVisible());
  frame.router().execute(frame_id::kGroupPages);
  frametest::settle();
  const int label = bar.FindButtonByCommand(frame_id::kPageCount);
  ASSERT_GE(label, 0);
  EXPECT_EQ(bar.GetButtonAt(label)->CtrlGet(), frame.pageCountLabel());
  EXPECT_EQ(bar.GetButtonAt(bar.FindButtonByCommand(frame_id::kPageBox))->CtrlGet(), frame.pageBox());
  EXPECT_TRUE(frame.pageBox()->isVisible());
  // It shows the current page again, not a blank.
  EXPECT_EQ(frame.pageBox()->currentText(), "ii");
  EXPECT_EQ(buttonsOf(bar), before);
}

TEST(ToolBarGroups, EachGroupGoesAfterTheGroupsBeforeIt) {
  ShownFrame shown;
  velto::app::CMainFrame& frame = shown.frame();
  velto::toolkit::CExtToolControlBar& bar = *frame.toolBar();
  // With the zoom group off, the page group follows the text tool directly.
  frame.ApplyToolbarLayout(frame_id::kGroupZoom);
  frame.ApplyToolbarLayout(frame_id::kGroupPages);
  frame.ApplyToolbarLayout(frame_id::kGroupPages);
  EXPECT_FALSE(frame.zoomBox()->isVisible());
  EXPECT_EQ(bar.FindButtonByCommand(312), bar.FindButtonByCommand(305) + 2);
  // The history group, taken off and put back, comes after the page group.
  frame.ApplyToolbarLayout(frame_id::kGroupHistory);
  EXPECT_LT(bar.FindButtonByCommand(317), 0);
  frame.ApplyToolbarLayout(frame_id::kGroupHistory);
  EXPECT_EQ(bar.FindButtonByCommand(317), bar.FindButtonByCommand(frame_id::kPageCount) + 2);
  // The zoom group comes back with its box and its drop-down menus.
  frame.ApplyToolbarLayout(frame_id::kGroupZoom);
  EXPECT_TRUE(frame.zoomBox()->isVisible());
  EXPECT_NE(bar.GetButtonMenu(bar.FindButtonByCommand(306)), nullptr);
  EXPECT_NE(bar.GetButtonMenu(bar.FindButtonByCommand(309)), nullptr);
}

}  // namespace
