#include <gtest/gtest.h>

#include <QPainter>
#include <QTest>
#include <QTimer>

#include "../frame/frame_fixture.h"
#include "app/shell/skin_buttons/image_command.h"
#include "app/shell/skin_dialog/dialog_sk.h"
#include "app/shell/skin_dialog/progress_dlg.h"
#include "platform/command/command_router.h"

using velto::app::CDialogSK;
using velto::app::CImageCommandButton;
using velto::app::CImageCommandMap;
using velto::app::SkinBackground;

namespace {

// Columns coloured by their number, so a painted row tells which column of the picture landed where.
QImage numberedColumns(int width, int height) {
  QImage picture(width, height, QImage::Format_RGB32);
  for (int x = 0; x < width; ++x)
    for (int y = 0; y < height; ++y) picture.setPixel(x, y, qRgb(x, 0, 0));
  return picture;
}

TEST(SkinBackground, StretchesTheStripAtTheSplitOverTheMissingWidth) {
  QImage client(400, 10, QImage::Format_RGB32);
  client.fill(Qt::white);
  QPainter painter(&client);
  SkinBackground background;  // three-part, split -1: the strip two pixels from the right edge
  background.paint(painter, numberedColumns(200, 10), client.size());
  painter.end();
  EXPECT_EQ(qRed(client.pixel(0, 5)), 0);
  EXPECT_EQ(qRed(client.pixel(197, 5)), 197);
  // Columns 198 to 397 repeat the strip; the last two show the picture's last two columns.
  EXPECT_GE(qRed(client.pixel(300, 5)), 198);
  EXPECT_LE(qRed(client.pixel(300, 5)), 199);
  EXPECT_EQ(qRed(client.pixel(398, 5)), 198);
  EXPECT_EQ(qRed(client.pixel(399, 5)), 199);
}

TEST(SkinBackground, CropsACoveringPictureAfterItsSplit) {
  QImage client(100, 4, QImage::Format_RGB32);
  QPainter painter(&client);
  SkinBackground background;
  background.cropMode = 2;
  background.splitX = 9;
  background.paint(painter, numberedColumns(150, 4), client.size());
  painter.end();
  EXPECT_EQ(qRed(client.pixel(9, 1)), 9);
  // The rest is right-aligned: the client's last column is the picture's last.
  EXPECT_EQ(qRed(client.pixel(99, 1)), 149);
  EXPECT_EQ(qRed(client.pixel(10, 1)), 60);
}

TEST(ProgressWindow, CountsNothingOfAnEmptyTotalAndTreatsNoWindowAsCancelled) {
  frametest::ensureFrameApplication();
  velto::app::CProgressDlg dialog;
  EXPECT_EQ(dialog.UpdatePercent(3, 0), 1);
  EXPECT_EQ(dialog.percent(), 0);
  dialog.UpdatePercent(1, 4);
  EXPECT_EQ(dialog.percent(), 25);
  EXPECT_TRUE(velto::app::CProgressDlg::IsCancelled(nullptr));
  velto::app::CProgressDlg::SetProgress(nullptr, 1, 2);
  velto::app::CProgressDlg::Close(nullptr);
}

TEST(ProgressWindow, RunsAModalJobAndAnswersItsResult) {
  frametest::ensureFrameApplication();
  velto::app::CProgressDlg::Job job;
  job.run = [](velto::app::CProgressDlg& dialog) {
    dialog.UpdatePercent(1, 2);
    return dialog.percent();
  };
  EXPECT_EQ(velto::app::CProgressDlg::RunModal("Working", nullptr, job), 50);
}

TEST(ProgressWindow, SurvivesBeingClosedByAnEventThatItsOwnProgressPumps) {
  frametest::ensureFrameApplication();
  velto::app::ProgressWindow window("Downloading", nullptr);
  ASSERT_NE(window.dialog(), nullptr);
  // As when the end of a download is queued behind a progress report: the report's pumping closes the window.
  QTimer::singleShot(0, [&window] { window.close(); });
  window.setProgress(1, 2);
  EXPECT_EQ(window.dialog(), nullptr);
}

// Counts the paints of a window.
struct PaintCounter : QObject {
  int paints = 0;
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return false;
  }
};

TEST(ProgressWindow, DrawsAChangedProgressAtOnceAndAnUnchangedOneNotAgain) {
  frametest::ensureFrameApplication();
  // A window that does not pump: only the report itself can draw it before the caller's work goes on.
  velto::app::CProgressDlg* dialog = velto::app::CProgressDlg::Open("Working", nullptr, false);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
  QCoreApplication::processEvents();
  PaintCounter counter;
  dialog->installEventFilter(&counter);
  velto::app::CProgressDlg::SetProgress(dialog, 1, 2);
  EXPECT_EQ(dialog->percent(), 50);
  const int drawn = counter.paints;
  EXPECT_GT(drawn, 0);
  velto::app::CProgressDlg::SetProgress(dialog, 2, 4);
  EXPECT_EQ(counter.paints, drawn);
  dialog->removeEventFilter(&counter);
  velto::app::CProgressDlg::Close(dialog);
}

// A skinned window with two elements: one that posts command 7 and one whose value marks it as no plain command.
struct SkinnedWindow {
  CDialogSK dialog;
  std::unique_ptr<CImageCommandMap> map = CImageCommandMap::CreateFor(&dialog);
  velto::platform::CommandRouter* router = new velto::platform::CommandRouter(&dialog);
  velto::platform::CommandHandlers handlers;
  std::vector<int> received;

  SkinnedWindow() {
    frametest::ensureFrameApplication();
    handlers.on(7, [this](int id) { received.push_back(id); });
    router->addTarget(&handlers);
    CImageCommandButton::InitFromMap(
        CImageCommandButton::Create({10, 10, 40, 20}, &dialog, velto::app::kCommandMessage, 7), *map);
    auto valued = CImageCommandButton::Create({210, 10, 40, 20}, &dialog, velto::app::kCommandMessage, 7);
    valued->m_value = 3;
    CImageCommandButton::InitFromMap(std::move(valued), *map);
    dialog.resize(300, 100);
  }
  ~SkinnedWindow() { router->removeTarget(&handlers); }
};

TEST(ImageCommandMap, AReleaseOutsideThePressedElementPostsNothing) {
  SkinnedWindow skin;
  ASSERT_TRUE(skin.map->OnLButtonDown({20, 15}));
  skin.map->OnMouseMove({100, 80});
  EXPECT_TRUE(skin.map->OnLButtonUp({100, 80}));
  frametest::settle();
  EXPECT_TRUE(skin.received.empty());
  skin.map->OnLButtonDown({20, 15});
  skin.map->OnLButtonUp({25, 18});
  frametest::settle();
  EXPECT_EQ(skin.received, std::vector<int>{7});
  EXPECT_FALSE(skin.map->OnLButtonDown({150, 50}));
}

TEST(ImageCommandMap, FindsPlainCommandsAndShiftsOnlyTheElementsPastTheOrigin) {
  SkinnedWindow skin;
  EXPECT_EQ(skin.map->FindButton(velto::app::kCommandMessage, 7), skin.map->elements()[0].get());
  skin.map->elements()[0]->m_value = 1;
  EXPECT_EQ(skin.map->FindButton(velto::app::kCommandMessage, 7), nullptr);
  skin.map->Layout(300, 200, 0, 30, 0);
  EXPECT_EQ(skin.map->elements()[0]->placed().left(), 10);
  EXPECT_EQ(skin.map->elements()[1]->placed().left(), 240);
  EXPECT_EQ(skin.map->HitTest({245, 15}), skin.map->elements()[1].get());
}

}  // namespace
