/*
 * Plays floating and full-screen clips through real players over an exposed test window and checks
 * where their frames sit, how large they are and how they end. Apart from the pure grid check, the
 * tests follow one path: build a rendition with FloatingClip, ask the shared manager for a player,
 * start it, then look at the player's frame. The renditions are marked trusted beforehand, so no
 * trust question opens. The end of a clip is observed through the clips the test window was told
 * about, not through the player.
 */
#include "app/media/players/media_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <memory>

#include "app/media/players/media_player_manager.h"
#include "app/media/players/sound_video/media_video_view.h"
#include "app/media/players/sound_video/media_wm_player.h"
#include "media_test_window.h"

namespace {

using mediatest::clipFor;
using mediatest::MediaTestWindow;
using mediatest::waitFor;

constexpr int kWav = 11;
constexpr int kFloating = 0;
constexpr int kFullScreen = 1;

// Elements 2 and 3 of floatingRect are the width and height of the picture, without the bar of
// controls. Position is a cell from 0 to 8, counted row by row.
MediaRendition FloatingClip(const QString& path, int position) {
  MediaRendition clip = clipFor(path, kWav, kFloating);
  clip.floatingRect[2] = 200;
  clip.floatingRect[3] = 100;
  clip.position = position;
  clip.repeatCount = 0.5;  // plays until it is ended
  clip.trustState = MediaPlayerManager::kTrustTrusted;
  return clip;
}

QString Tone(MediaTestWindow& window) {
  const QString path = window.surroundings().path("tone.wav");
  EXPECT_TRUE(mediatest::writeWav(path, 300));
  return path;
}

// Position 4 is column 1, row 1, so the frame is centred: x = 100 + (300 - 100) / 2 = 200 and y =
// 50 + (150 - 50) / 2 = 100. Position 6 is column 0, row 2, which gives the left edge 100 and y =
// 50 + 100 = 150.
TEST(CMediaDlg, GridPlacesAFrameByColumnAndRow) {
  const QRect area(100, 50, 300, 150), frame(0, 0, 100, 50);
  struct Row {
    int position;
    QPoint topLeft;
  };
  for (const Row& row : {Row{0, {100, 50}}, Row{1, {200, 50}}, Row{2, {300, 50}}, Row{4, {200, 100}},
                         Row{6, {100, 150}}, Row{8, {300, 150}}}) {
    EXPECT_EQ(CMediaDlg::GridPlacement(frame, row.position, area), QRect(row.topLeft, frame.size())) << row.position;
  }
}

TEST(CMediaDlg, AFloatingClipAtPosition8SitsAtTheWindowsBottomRight) {
  MediaTestWindow window;
  MediaRendition clip = FloatingClip(Tone(window), 8);
  clip.title = u"Tone";
  clip.showControls = true;
  // A floating clip does not take its size from this page rectangle; the size expected below comes
  // from floatingRect.
  const QRect rect(0, 0, 10, 10);
  IMediaPlayer* player = MediaPlayerManager::instance().GetPlayer(&clip, &window, &rect);
  ASSERT_NE(player, nullptr);
  player->Start();
  CMediaDlg* dialog = player->frame();
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
  mediatest::settle(200);  // placed again once the window manager framed it

  // Both rectangles are in global coordinates. The frame geometry includes the window manager's
  // border, so it is the outer edge that must meet the owner's corner.
  const QRect owner(window.widget()->mapToGlobal(QPoint(0, 0)), window.widget()->size());
  const QRect frame = dialog->frameGeometry();
  EXPECT_NEAR(frame.right(), owner.right(), 2);
  EXPECT_NEAR(frame.bottom(), owner.bottom(), 2);
  // The bar of controls adds its 65 pixels below the picture.
  const qreal ratio = window.pixelRatio();
  // The clip's sizes are device pixels, the widget's are logical ones. With a ratio of 2, 200 by
  // 165 becomes 100 by 82.5, rounded to 100 by 83.
  EXPECT_EQ(dialog->size(), (QSizeF(200, 165) / ratio).toSize());
  MediaMiniBar* bar = static_cast<MediaWMPlayer*>(player)->control()->bar();
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->height(), qRound(65 / ratio));
  EXPECT_EQ(bar->geometry().bottom(), dialog->height() - 1);
  EXPECT_EQ(dialog->windowTitle(), "Tone");
}

TEST(CMediaDlg, EscapeOrTheCloseBoxEndsThatClipOnlyAndEndingItFreesTheWindow) {
  MediaTestWindow window;
  const QString path = Tone(window);
  MediaRendition first = FloatingClip(path, 0), second = FloatingClip(path, 2);
  const QRect rect(0, 0, 10, 10);
  MediaPlayerManager& manager = MediaPlayerManager::instance();
  IMediaPlayer* firstPlayer = manager.GetPlayer(&first, &window, &rect);
  IMediaPlayer* secondPlayer = manager.GetPlayer(&second, &window, &rect);
  ASSERT_TRUE(firstPlayer && secondPlayer);
  firstPlayer->Start();
  secondPlayer->Start();
  // Guarded pointers, because the first frame is deleted during the test and must then read as
  // null.
  QPointer<CMediaDlg> firstFrame = firstPlayer->frame(), secondFrame = secondPlayer->frame();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(firstFrame) && QTest::qWaitForWindowExposed(secondFrame));

  QTest::keyClick(firstFrame, Qt::Key_Escape);
  ASSERT_TRUE(waitFor([&] { return !window.endedClips().empty(); }));
  EXPECT_EQ(window.endedClips(), std::vector<MediaRendition*>{&first});
  EXPECT_FALSE(firstFrame->isVisible());
  EXPECT_TRUE(secondFrame->isVisible());
  EXPECT_TRUE(secondPlayer->IsPlaying());

  // The layer ends the clip like any other: its player goes, and the player's window with it.
  manager.Destroy(&window, firstPlayer);
  // Unlike waitFor, settle also delivers deferred deletions, so a frame released that way is gone
  // before the next check.
  mediatest::settle();
  EXPECT_TRUE(firstFrame.isNull());

  // The close box takes the same path as Escape: the clip is reported as ended and the frame is
  // hidden.
  secondFrame->close();
  ASSERT_TRUE(waitFor([&] { return window.endedClips().size() == 2; }));
  EXPECT_EQ(window.endedClips().back(), &second);
  EXPECT_FALSE(secondFrame->isVisible());
}

TEST(CMediaDlg, AFullScreenClipCoversTheOwnersScreenWithoutAFrame) {
  MediaTestWindow window;
  MediaRendition clip = FloatingClip(Tone(window), 4);
  clip.windowType = kFullScreen;
  const QRect rect(0, 0, 10, 10);
  IMediaPlayer* player = MediaPlayerManager::instance().GetPlayer(&clip, &window, &rect);
  ASSERT_NE(player, nullptr);
  player->Start();
  CMediaDlg* dialog = player->frame();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
  EXPECT_TRUE(dialog->isFullScreenFrame());
  EXPECT_TRUE(dialog->windowFlags().testFlag(Qt::FramelessWindowHint));
  EXPECT_TRUE(dialog->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  EXPECT_EQ(dialog->geometry(), window.widget()->screen()->geometry());
  EXPECT_EQ(dialog->minimumSize(), dialog->maximumSize());  // cannot be sized
  auto* wm = static_cast<MediaWMPlayer*>(player);
  EXPECT_EQ(wm->control()->parentWidget(), dialog);
  EXPECT_EQ(wm->control()->size(), dialog->size());
}

TEST(CMediaDlg, AWindowThatGoesWithItsOwnerFreesItsPlayerAtOnce) {
  MediaTestWindow window;
  MediaRendition clip = FloatingClip(Tone(window), 4);
  const QRect rect(0, 0, 10, 10);
  MediaPlayerManager& manager = MediaPlayerManager::instance();
  IMediaPlayer* player = manager.GetPlayer(&clip, &window, &rect);
  ASSERT_NE(player, nullptr);
  player->Start();
  // The player goes together with its frame, so the player pointer must not be used after this
  // line; only the manager is asked.
  delete player->frame();  // what the owner's widget does with its children
  EXPECT_EQ(manager.First(&window), nullptr);
}

TEST(CMediaDlg, AFramedClipsErrorIsShownAndEndsTheClip) {
  MediaTestWindow window;
  // No file is written at this path, which is what makes the start fail.
  MediaRendition clip = FloatingClip(window.surroundings().path("gone.wav"), 4);
  const QRect rect(0, 0, 10, 10);
  IMediaPlayer* player = MediaPlayerManager::instance().GetPlayer(&clip, &window, &rect);
  ASSERT_NE(player, nullptr);
  // Starts as true so that the later check passes only if messageDuring really stored its result.
  bool held = true;
  const QString text = mediatest::messageDuring(
      [&] {
        player->Start();
        waitFor([&] { return !window.endedClips().empty(); });
      },
      &held);
  EXPECT_TRUE(text.startsWith("Cannot play")) << text.toStdString();
  EXPECT_FALSE(held) << "the clip's error must not wait for an answer";
  EXPECT_EQ(window.endedClips(), std::vector<MediaRendition*>{&clip});
  // Reporting the end does not destroy the player, so its frame can still be asked here.
  EXPECT_FALSE(player->frame()->isVisible());
}

}  // namespace
