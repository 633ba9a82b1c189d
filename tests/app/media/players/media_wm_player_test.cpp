/*
 * Plays real media files through players made by CreateMediaWMPlayer and checks what reaches the
 * screen, the audio output and the window's notifications. A test puts its file into the window's
 * own surroundings, describes it in a clip record from clipFor and makes a player from the two.
 * Playback advances on the event loop, so the tests poll with waitFor and take the clip-ended
 * notification that MediaTestWindow records as the sign that a clip is over. Record and window are
 * handed over by address, so they are declared before the player and outlive it. The last test
 * goes through MediaPlayerManager instead, for a kind that gets no player.
 */
#include "app/media/players/sound_video/media_wm_player.h"

#include <gtest/gtest.h>

#include <QAudioOutput>
#include <QMediaPlayer>
#include <QMessageBox>
#include <memory>

#include "app/media/players/media_factories.h"
#include "app/media/players/media_player_manager.h"
#include "app/media/players/media_swf_player.h"
#include "app/media/players/sound_video/media_video_view.h"
#include "media_test_window.h"
#include "support/message_box_answer.h"

namespace {

using mediatest::clipFor;
using mediatest::MediaTestWindow;
using mediatest::waitFor;

constexpr int kWav = 11;
constexpr int kUnknownType = 0;
constexpr int kEmbedded = 3;
constexpr int kHidden = 2;

std::unique_ptr<MediaWMPlayer> Made(MediaRendition& clip, MediaTestWindow& window, QRect rect) {
  // The cast is unchecked, so it holds only while this factory makes a MediaWMPlayer; a null
  // result stays null for the caller to assert on. The rectangle is a local copy whose address is
  // good only during this call.
  return std::unique_ptr<MediaWMPlayer>(static_cast<MediaWMPlayer*>(CreateMediaWMPlayer(&clip, &window, &rect)));
}

// Whether the image shows anything but black.
bool ShowsPicture(const QImage& image) {
  // Every fourth pixel each way is enough: a picture of 160 by 120 takes at most 40 times 30, or
  // 1200, samples. An empty image runs no loop and counts as black.
  for (int y = 0; y < image.height(); y += 4) {
    for (int x = 0; x < image.width(); x += 4) {
      // Grey levels run from 0 to 255, and the margin of 40 keeps nearly black pixels from passing
      // as a picture.
      if (qGray(image.pixel(x, y)) > 40) return true;
    }
  }
  return false;
}

TEST(MediaWMPlayer, ShowsAnEmbeddedVideosFramesInItsRectangleAndFollowsIt) {
  MediaTestWindow window;
  const QString path = window.surroundings().path("clip.ogv");
  if (const auto reason = mediatest::makeTheoraClip(path)) GTEST_SKIP() << reason->toStdString();
  MediaRendition clip = clipFor(path, kUnknownType, kEmbedded);
  const QRect rect(40, 30, 160, 120);
  auto player = Made(clip, window, rect);
  ASSERT_NE(player, nullptr);
  ASSERT_TRUE(player->Start());

  MediaControlView* control = player->control();
  // Several frames, not one, show that the video is running, and the grab below needs a picture to
  // have arrived.
  ASSERT_TRUE(waitFor([&] { return control->video()->frameCount() >= 5; }));
  EXPECT_EQ(control->parentWidget(), window.widget());
  EXPECT_TRUE(player->IsVisible());
  // The player's rectangle is in device pixels but widget geometry is in logical ones. At a ratio
  // of 2 the rectangle 40, 30, 160 by 120 becomes 20, 15, 80 by 60.
  const qreal ratio = window.pixelRatio();
  EXPECT_EQ(control->geometry(),
            QRect((QRectF(rect).topLeft() / ratio).toPoint(), (QSizeF(rect.size()) / ratio).toSize()));
  EXPECT_TRUE(ShowsPicture(window.widget()->grab(control->geometry()).toImage()));

  // Scrolling by 50 pixels moves the picture with the page; moved past the top it is clipped by the window.
  player->Move(rect.translated(0, -50));
  // The top turns negative, 30 - 50 = -20 at a ratio of 1, and must not be clamped to 0.
  EXPECT_EQ(control->geometry().top(), qRound((rect.top() - 50) / ratio));

  ASSERT_TRUE(waitFor([&] { return !window.endedClips().empty(); }));
  // The notification carries the address of the caller's own record, and it comes exactly once.
  EXPECT_EQ(window.endedClips(), std::vector<MediaRendition*>{&clip});
  // The view is a child of the window's widget, which lives on, so the player has to remove it
  // itself.
  player.reset();
  EXPECT_TRUE(window.widget()->findChildren<MediaControlView*>().isEmpty());
}

TEST(MediaWMPlayer, PlaysAsOftenAsTheClipAsks) {
  MediaTestWindow window;
  const QString path = window.surroundings().path("tone.wav");
  ASSERT_TRUE(mediatest::writeWav(path, 200));

  MediaRendition thrice = clipFor(path, kWav, kEmbedded);
  // The fraction is dropped, not rounded: 3.7 gives three plays.
  thrice.repeatCount = 3.7;
  auto player = Made(thrice, window, QRect(0, 0, 50, 50));
  ASSERT_NE(player, nullptr);
  player->Start();
  ASSERT_TRUE(waitFor([&] { return !window.endedClips().empty(); }));
  EXPECT_EQ(player->playsEnded(), 3);
  // Longer than the 200 ms tone, so a surplus fourth play would have time to end and show up here.
  mediatest::settle(300);
  EXPECT_EQ(window.endedClips().size(), 1u);
  EXPECT_FALSE(player->IsPlaying());

  MediaRendition endless = clipFor(path, kWav, kEmbedded);
  // A count below one means without end, so plays add up while no ended notification comes.
  endless.repeatCount = 0.5;
  auto looping = Made(endless, window, QRect(0, 0, 50, 50));
  looping->Start();
  ASSERT_TRUE(waitFor([&] { return looping->playsEnded() >= 4; }));
  EXPECT_TRUE(looping->IsPlaying());
  // The one entry is still that of the first clip.
  EXPECT_EQ(window.endedClips().size(), 1u);
  // Stopping is what ends an endless clip; its notification is posted, so the queue must run
  // before it can be seen.
  looping->Stop();
  mediatest::settle();
  EXPECT_EQ(window.endedClips().back(), &endless);
}

TEST(MediaWMPlayer, AppliesVolumeAndStartPositionAndIgnoresASecondStart) {
  MediaTestWindow window;
  const QString path = window.surroundings().path("tone.wav");
  ASSERT_TRUE(mediatest::writeWav(path, 2000));
  struct Row {
    int volume;
    float expected;
  };
  // Volume is a percentage: 40 gives 0.4, 150 is capped at 1.0, and the negative value plays at
  // full volume.
  for (const Row& row : {Row{40, 0.4f}, Row{150, 1.0f}, Row{-1, 1.0f}}) {
    SCOPED_TRACE(row.volume);
    MediaRendition clip = clipFor(path, kWav, kEmbedded);
    clip.volume = row.volume;
    auto player = Made(clip, window, QRect(0, 0, 50, 50));
    player->Start();
    EXPECT_FLOAT_EQ(player->mediaPlayer()->audioOutput()->volume(), row.expected);
  }

  MediaRendition clip = clipFor(path, kWav, kEmbedded);
  // In seconds, which leaves 0.8 of the two-second tone to play.
  clip.startTime = 1.2;
  auto player = Made(clip, window, QRect(0, 0, 50, 50));
  player->Start();
  ASSERT_TRUE(waitFor([&] { return player->IsPlaying() && player->GetPosition() >= 1.2; }));
  const double before = player->GetPosition();
  // A second start reports success but neither rewinds nor interrupts the clip.
  EXPECT_TRUE(player->Start());
  mediatest::settle(100);
  EXPECT_GE(player->GetPosition(), before);
  EXPECT_TRUE(player->IsPlaying());
}

TEST(MediaWMPlayer, AHiddenClipPlaysWithoutEverShowing) {
  MediaTestWindow window;
  const QString path = window.surroundings().path("tone.wav");
  ASSERT_TRUE(mediatest::writeWav(path, 300));
  MediaRendition clip = clipFor(path, kWav, kHidden);
  auto player = Made(clip, window, QRect(10, 10, 100, 100));
  player->Start();
  // Gathered at each poll, since a look at the end alone would miss a view that was shown and
  // hidden again.
  bool everShown = false;
  ASSERT_TRUE(waitFor([&] {
    everShown = everShown || player->IsVisible();
    return !window.endedClips().empty();
  }));
  EXPECT_FALSE(everShown);
  // The rectangle of 100 by 100 that was asked for is ignored for a hidden clip.
  EXPECT_TRUE(player->control()->size().isEmpty());
}

TEST(MediaWMPlayer, ASmilClipOrAnUnreadableFileShowsAnErrorThatWaitsForNoAnswerAndEnds) {
  MediaTestWindow window;
  const QString smil = window.surroundings().path("show.smil"), broken = window.surroundings().path("broken.wav");
  ASSERT_TRUE(booktest::writeFile(smil, "<smil><body/></smil>"));
  ASSERT_TRUE(booktest::writeFile(broken, std::string(4000, 'x')));
  struct Row {
    const char* what;
    QString path;
    int kind;
  };
  for (const Row& row :
       {Row{"SMIL", smil, 9}, Row{"unreadable", broken, kWav},
        Row{"missing", window.surroundings().path("gone.wav"), kWav}, Row{"no file found", QString(), kWav}}) {
    SCOPED_TRACE(row.what);
    MediaRendition clip = clipFor(row.path, row.kind, kEmbedded);
    auto player = Made(clip, window, QRect(0, 0, 50, 50));
    // The window is shared by the rows and its list keeps growing, so each row counts from where
    // it began.
    const size_t endedBefore = window.endedClips().size();
    // Starts as true so that the check below fails unless messageDuring clears it.
    bool held = true;
    const QString text = mediatest::messageDuring(
        [&] {
          player->Start();
          // The failure may be reported after Start returns, and only a box that shows during this
          // action is caught.
          waitFor([&] { return window.endedClips().size() > endedBefore; });
        },
        &held);
    EXPECT_TRUE(text.startsWith("Cannot play")) << text.toStdString();
    EXPECT_FALSE(held) << "the clip's error must not wait for an answer";
    ASSERT_TRUE(waitFor([&] { return window.endedClips().size() == endedBefore + 1; }));
    EXPECT_EQ(window.endedClips().back(), &clip);
  }
}

TEST(MediaSWFPlayer, AlwaysFailsWithTheViewerMessage) {
  MediaTestWindow window;
  MediaRendition clip = clipFor("movie.swf", MediaPlayerManager::kKindShockwaveFlash, kEmbedded);
  clip.trustState = MediaPlayerManager::kTrustTrusted;
  const QRect rect(0, 0, 50, 50);
  // A marker that is never dereferenced; it makes the null below prove that GetPlayer returned
  // null.
  IMediaPlayer* player = reinterpret_cast<IMediaPlayer*>(1);
  const QString text = velto::testing::closeMessageBoxOf(
      [&] { player = MediaPlayerManager::instance().GetPlayer(&clip, &window, &rect); });
  EXPECT_EQ(text, "Failed to create Media Player Viewer");
  EXPECT_EQ(player, nullptr);
  // The failed player must not stay in the manager's list for this window.
  EXPECT_EQ(MediaPlayerManager::instance().First(&window), nullptr);
}

}  // namespace
