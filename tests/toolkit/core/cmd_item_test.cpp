/*
 * Checks a single command item: its state bits, its use count within a profile, the tips read from
 * resources, and the two ways it meets the command chain, being delivered to a window and being
 * updated from it. Use counts need a profile, because percentages and halving work on the
 * profile's total. Deliver is observed through a window that records command events, and updating
 * through a router with handlers. Ids such as 0xE110 and 0xF060 follow special rules.
 */
#include "toolkit/core/command/cmd_item.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QCursor>
#include <QWidget>

#include "platform/command/command_router.h"
#include "test_resources.h"
#include "toolkit/core/command/cmd_profile.h"

namespace velto::toolkit {
namespace {

TEST(CmdItemTest, CheckLikeAndModeBitsExcludeEachOther) {
  CExtCmdItem item(100);
  item.SetRadio(true);
  item.SetCheck(true);
  // The mask 0xE takes in the check-like bits. Check leaves 0x2 and indeterminate 0x8, so setting
  // one clears the others.
  EXPECT_EQ(item.GetStateFlags() & 0xE, 0x2u);
  item.SetIndeterminate(true);
  EXPECT_EQ(item.GetStateFlags() & 0xE, 0x8u);
  item.SetMode(kCmdModeThird, true);
  // The third mode also answers to the first, and setting the second replaces both.
  EXPECT_TRUE(item.IsMode(kCmdModeFirst));
  item.SetMode(kCmdModeSecond, true);
  EXPECT_EQ(item.GetStateFlags() & kCmdModeMask, static_cast<std::uint32_t>(kCmdModeSecond));
  item.SetEnabled(false);
  EXPECT_FALSE(item.IsEnabled());
  EXPECT_TRUE(item.GetStateFlag(kCmdDisabled));
}

TEST(CmdItemTest, SpecialIdsAreBasicAndNeverCountUse) {
  CExtCmdProfile profile("p");
  ASSERT_TRUE(profile.SetupCommand(CExtCmdItem(0xE110)));
  ASSERT_TRUE(profile.SetupCommand(CExtCmdItem(100)));
  CExtCmdItem* recent = profile.GetCommand(0xE110);
  recent->SetUsageFrozen(true);
  EXPECT_TRUE(recent->IsBasic());
  EXPECT_FALSE(recent->IsUsageFrozen());
  recent->IncrementUsage();
  EXPECT_EQ(recent->GetUsageCount(), 0u);
  // The profile's total is still 0 here, and the percentage is 0 rather than a division by it.
  EXPECT_EQ(profile.GetCommand(100)->GetUsagePercent(), 0u);
  profile.GetCommand(100)->IncrementUsage();
  EXPECT_EQ(profile.GetCommand(100)->GetUsagePercent(), 100u);
  EXPECT_FALSE(profile.GetCommand(100)->IsRarelyUsed());
}

TEST(CmdItemTest, UsageIsHalvedWhenTheTotalOverflows) {
  CExtCmdProfile profile("p");
  profile.SetupCommand(CExtCmdItem(1));
  profile.SetupCommand(CExtCmdItem(2));
  profile.GetCommand(1)->SetUsageCount(7);
  profile.GetCommand(2)->SetUsageCount(10);
  profile.m_nTotalTickCount = 0xFFFFFFFDu;
  // The numbers come out when the use is counted first and everything halved after: the total goes
  // to 0xFFFFFFFE and then 0x7FFFFFFF, 10 to 11 and then 5, and 7 to 3.
  profile.GetCommand(2)->IncrementUsage();
  EXPECT_EQ(profile.m_nTotalTickCount, 0x7FFFFFFFu);
  EXPECT_EQ(profile.GetCommand(1)->GetUsageCount(), 3u);
  EXPECT_EQ(profile.GetCommand(2)->GetUsageCount(), 5u);
}

TEST(CmdItemTest, TipsSplitAtTheLastLineFeed) {
  testing::testResourceRoot();
  struct Case {
    int id;
    bool found;
    const char* status;
    const char* tool;
  };
  for (const Case& c :
       {Case{testing::kFileOpen, true, "Open a file", "Open"}, Case{testing::kFileSave, true, "Save the document", ""},
        Case{testing::kViewGrid, true, "Show the grid\nLines", "Grid"}, Case{testing::kViewRuler, false, "", ""},
        Case{4242, false, "", ""}}) {
    CExtCmdItem item(c.id);
    // The stale tip has to vanish even when no text is found.
    item.SetToolTip("stale");
    EXPECT_EQ(item.LoadTipsFromResource(), c.found) << c.id;
    EXPECT_EQ(item.GetStatusTip().toStdString(), c.status);
    EXPECT_EQ(item.GetToolTip().toStdString(), c.tool);
  }
}

// A window that records the commands it receives.
class Recorder : public QWidget {
 public:
  std::vector<std::pair<int, bool>> received;
  std::vector<QPoint> cursors;

 protected:
  bool event(QEvent* e) override {
    if (e->type() == platform::CommandEvent::type()) {
      auto* command = static_cast<platform::CommandEvent*>(e);
      received.emplace_back(command->id(), command->isSystemCommand());
      cursors.push_back(command->cursor());
      command->setHandled(true);
      return true;
    }
    return QWidget::event(e);
  }
};

TEST(CmdItemTest, DeliverSendsWindowOperationsWithTheCursorAndPostsOthers) {
  Recorder window;
  CExtCmdItem close(0xF060), plain(100);
  EXPECT_TRUE(close.Deliver(&window, true));
  EXPECT_TRUE(plain.Deliver(&window, false));
  // The posted command still waits in the event queue; sendPostedEvents brings it in after the
  // window operation.
  EXPECT_EQ(window.received.size(), 1u);
  QCoreApplication::sendPostedEvents(&window);
  ASSERT_EQ(window.received, (std::vector<std::pair<int, bool>>{{0xF060, true}, {100, false}}));
  // Holds while the pointer stays still between the delivery and this line.
  EXPECT_EQ(window.cursors[0], QCursor::pos());
  EXPECT_FALSE(plain.Deliver(nullptr));
}

TEST(CmdItemTest, UpdateWritesTheChainsAnswerIntoTheItem) {
  QWidget window;
  platform::CommandRouter router(&window);
  platform::CommandHandlers handlers;
  handlers.on(100, [](int) {});
  handlers.onUpdate(100, [](platform::CommandUpdate& u) {
    u.setCheck(platform::CommandUpdate::Check::kIndeterminate);
    u.setText("Renamed");
  });
  router.addTarget(&handlers);
  CExtCmdItem item(100), orphan(101), system(0xF060);
  EXPECT_TRUE(item.DoUpdateCmdUI(&router));
  EXPECT_TRUE(item.IsEnabled());
  EXPECT_TRUE(item.IsIndeterminate());
  EXPECT_EQ(item.GetMenuText(), "Renamed");
  EXPECT_FALSE(orphan.DoUpdateCmdUI(&router));
  EXPECT_FALSE(orphan.IsEnabled());
  system.SetEnabled(false);
  // No handler exists for this id, yet the item comes back enabled: window operations do not
  // depend on the chain.
  EXPECT_TRUE(system.DoUpdateCmdUI(&router));
  EXPECT_TRUE(system.IsEnabled());
}

}  // namespace
}  // namespace velto::toolkit
