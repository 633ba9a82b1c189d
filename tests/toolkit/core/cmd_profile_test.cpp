#include "toolkit/core/command/cmd_profile.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QToolBar>

#include "test_resources.h"
#include "toolkit/core/resource/resource_types.h"

namespace velto::toolkit {
namespace {

TEST(CmdProfileTest, AllocationCountsDownFromTheTop) {
  CExtCmdProfile profile("p");
  EXPECT_EQ(profile.AllocCommand()->GetCmdID(), 0xFFFE);
  EXPECT_EQ(profile.AllocCommand()->GetCmdID(), 0xFFFD);
  EXPECT_EQ(profile.AllocCommand()->GetCmdID(), 0xFFFC);
  EXPECT_EQ(profile.AllocCommand(0xFFFD), nullptr);
  EXPECT_EQ(profile.AllocCommand(77)->GetCmdID(), 77);
  for (int id = 1; id <= 0xFFFE; ++id) profile.SetupCommand(CExtCmdItem(id));
  EXPECT_EQ(profile.AllocCommand(), nullptr);
  EXPECT_EQ(profile.GetCommand(0), nullptr);
  EXPECT_EQ(profile.GetCommand(-5), nullptr);
}

TEST(CmdProfileTest, RemovingAnItemMovesTheLaterIconsDown) {
  CExtCmdProfile profile("p");
  std::vector<QRgb> colors = {0x100000, 0x200000, 0x300000, 0x400000, 0x500000};
  for (int i = 0; i < 5; ++i) {
    profile.SetupCommand(CExtCmdItem(10 + i));
    QImage image(2, 2, QImage::Format_RGB32);
    image.fill(colors[i]);
    ASSERT_TRUE(profile.SetCommandIcon(10 + i, std::make_unique<CExtCmdIcon>(image, std::nullopt)));
  }
  bool removed = false;
  EXPECT_TRUE(profile.RemoveCommand(99, &removed));
  EXPECT_FALSE(removed);
  EXPECT_TRUE(profile.RemoveCommand(12, &removed));
  EXPECT_TRUE(removed);
  EXPECT_EQ(profile.IconCount(), 4u);
  EXPECT_EQ(profile.GetCommand(13)->GetIconIndex(), 2);
  EXPECT_EQ(profile.GetCommand(14)->GetIconIndex(), 3);
  EXPECT_EQ(profile.GetCommandIcon(14)->GetBitmapHandle().pixel(0, 0) & 0xFFFFFF, 0x500000u);
  EXPECT_EQ(profile.GetCommandIcon(11)->GetBitmapHandle().pixel(0, 0) & 0xFFFFFF, 0x200000u);
  EXPECT_TRUE(profile.SetCommandIcon(11, std::unique_ptr<CExtCmdIcon>()));
  EXPECT_EQ(profile.GetCommand(13)->GetIconIndex(), 1);
  EXPECT_EQ(profile.GetCommandIcon(11), nullptr);
}

TEST(CmdProfileTest, MenusGiveTextsAndShortcutTextsTrimmed) {
  const auto menu = parseMenu(
      "item 5 \"  &Find \\t Ctrl+F \"\n"
      "item 6 \"Two\\ttabs\\tF3\"\n"
      "item 7 \"Wrapped\\nline\"\n"
      "separator\n"
      "popup \"Sub\"\n"
      "  item 8 \"Deep\"\n"
      "end\n");
  ASSERT_TRUE(menu);
  CExtCmdProfile profile("p");
  ASSERT_TRUE(profile.LoadMenuHandle(*menu, false, true, false));
  EXPECT_EQ(profile.GetCommand(5)->GetMenuText(), "&Find");
  EXPECT_EQ(profile.GetCommand(5)->GetAccelText(), "Ctrl+F");
  EXPECT_EQ(profile.GetCommand(6)->GetMenuText(), "Two\ttabs");
  EXPECT_EQ(profile.GetCommand(6)->GetAccelText(), "F3");
  EXPECT_EQ(profile.GetCommand(7)->GetMenuText(), "Wrappedline");
  EXPECT_NE(profile.GetCommand(8), nullptr);

  CExtCmdProfile flat("q");
  flat.LoadMenuHandle(*menu, false, false, false);
  EXPECT_EQ(flat.GetCommand(8), nullptr);
  EXPECT_FALSE(parseMenu("popup \"x\"\nitem 1 \"a\"\n"));
  EXPECT_FALSE(parseMenu("item NO_SUCH_ID \"a\"\n"));
}

TEST(CmdProfileTest, ToolBarResourcesGiveEachButtonItsImage) {
  testing::testResourceRoot();
  CExtCmdProfile profile("p");
  std::vector<int> ids;
  ASSERT_TRUE(profile.LoadToolBarResource("IDR_TEST", &ids, false, true, qRgb(0xF2, 0xF2, 0xF2)));
  EXPECT_EQ(ids, (std::vector<int>{testing::kFileOpen, 0, testing::kViewGrid}));
  const CExtCmdIcon* open = profile.GetCommandIcon(testing::kFileOpen);
  const CExtCmdIcon* grid = profile.GetCommandIcon(testing::kViewGrid);
  ASSERT_TRUE(open && grid);
  EXPECT_EQ(open->GetSize(), QSize(16, 15));
  EXPECT_EQ(open->GetBitmapHandle().pixel(5, 5), qRgb(30, 60, 200));
  EXPECT_EQ(grid->GetBitmapHandle().pixel(5, 5), qRgb(20, 160, 40));
  EXPECT_EQ(qAlpha(open->GetIconHandle().pixel(0, 0)), 0);
  EXPECT_EQ(profile.GetCommand(testing::kFileOpen)->GetToolTip(), "Open");
  EXPECT_FALSE(profile.LoadToolBarResource("IDR_MISSING"));
}

TEST(CmdProfileTest, BasicCommandsSkipWindowOperations) {
  CExtCmdProfile profile("p");
  profile.SetupCommand(CExtCmdItem(100));
  profile.SetupCommand(CExtCmdItem(0xF060));
  EXPECT_FALSE(profile.SetBasicCommands({100, 0xF060}));
  EXPECT_TRUE(profile.GetCommand(100)->IsBasic());
  EXPECT_TRUE(profile.SetBasicCommands({100}, false));
  EXPECT_FALSE(profile.GetCommand(100)->IsBasic());
}

TEST(CmdProfileTest, SetupKeepsOrUpdatesAnExistingItem) {
  CExtCmdProfile profile("p");
  CExtCmdItem first(3);
  first.SetMenuText("First");
  bool created = false;
  EXPECT_TRUE(profile.SetupCommand(first, false, &created));
  EXPECT_TRUE(created);
  CExtCmdItem second(3);
  second.SetMenuText("Second");
  second.SetStatusTip("Tip");
  EXPECT_TRUE(profile.SetupCommand(second, false, &created));
  EXPECT_FALSE(created);
  EXPECT_EQ(profile.GetCommand(3)->GetMenuText(), "First");
  EXPECT_EQ(profile.GetCommand(3)->GetStatusTip(), "Tip");
  profile.SetupCommand(second, true);
  EXPECT_EQ(profile.GetCommand(3)->GetMenuText(), "Second");
  EXPECT_EQ(profile.GetCommand(3)->GetProfile(), &profile);

  CExtCmdProfile copy("c");
  copy.AssignFrom(profile);
  EXPECT_EQ(copy.GetCommand(3)->GetProfile(), &copy);
  EXPECT_EQ(copy.m_sName, "p");
}

TEST(CmdProfileTest, LiveToolBarsKeepExistingIcons) {
  CExtCmdProfile profile("p");
  QToolBar bar;
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::red);
  QAction* action = bar.addAction(QIcon(pixmap), "Zoom");
  action->setData(500);
  bar.addSeparator();
  ASSERT_TRUE(profile.LoadToolBarWindow(&bar, false, false));
  EXPECT_EQ(profile.GetCommand(500)->GetMenuText(), "Zoom");
  ASSERT_NE(profile.GetCommandIcon(500), nullptr);
  EXPECT_FALSE(profile.LoadToolBarWindow(nullptr));
}

}  // namespace
}  // namespace velto::toolkit
