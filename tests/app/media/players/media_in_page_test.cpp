// Clips played the way a reader meets them: a click on a screen annotation in the program's page view, through the
// link layer, the trust question and the real players.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "../../view/tools/tool_view.h"
#include "app/media/players/media_player_manager.h"
#include "app/media/players/protect_dialog.h"
#include "app/media/players/sound_video/media_video_view.h"
#include "app/media/players/sound_video/media_wm_player.h"
#include "book/core/facade/pdf_book.h"
#include "media_test_window.h"
#include "platform/settings/settings_store.h"
#include "support/book/book_documents.h"

namespace {

using toolstest::ToolView;

using Screen = mediatest::ScreenClip;

enum class Answer { kCancel, kOneTime, kAddToTrusted };

class MediaInPageTest : public ::testing::Test {
 protected:
  void TearDown() override { view_.reset(); }
  // The application's settings, which the view's surroundings keep in a folder of the test's own.
  velto::platform::SettingsStore& settings() { return velto::platform::SettingsStore::application(); }
  void open(const std::vector<Screen>& screens) {
    view_ = std::make_unique<ToolView>(mediatest::ScreenDocument(screens), 1, QSize(600, 500));
    paint();
  }
  void paint() {
    view_->viewport()->repaint();
    mediatest::settle(50);
  }
  QString tone(const char* name, int milliseconds) {
    const QString path = folder_.path(name);
    EXPECT_TRUE(mediatest::writeWav(path, milliseconds));
    return path;
  }
  // The window point at the middle of a page rectangle.
  QPoint middle(double x1, double y1, double x2, double y2) { return view_->at(1, (x1 + x2) / 2, (y1 + y2) / 2); }

  // A click as the user makes it: the press tracks the mouse until the release over the same point.
  void click(QPoint at) {
    toolstest::Script script;
    script.start({[this, at] { QTest::mouseRelease(view_->viewport(), Qt::LeftButton, Qt::NoModifier, at); }});
    QTest::mousePress(view_->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    mediatest::settle(100);
  }
  // Clicks, answering the trust question if one comes; the question's title, empty when none came.
  QString clickAnswering(QPoint at, Answer answer) {
    QString title;
    mediatest::answerModal(
        [&](QWidget* modal) {
          auto* dialog = dynamic_cast<CProtectDlg*>(modal);
          ASSERT_NE(dialog, nullptr);
          title = dialog->windowTitle();
          if (answer == Answer::kCancel) {
            dialog->findChildren<QPushButton*>().last()->click();
            return;
          }
          dialog
              ->findChild<QRadioButton*>(answer == Answer::kOneTime ? CProtectDlg::kOneTimeName
                                                                    : CProtectDlg::kAddToTrustedName)
              ->click();
          dialog->findChild<QPushButton*>(CProtectDlg::kPlayName)->click();
        },
        [&] { click(at); });
    return title;
  }
  std::vector<IMediaPlayer*> players() {
    MediaPlayerManager& manager = MediaPlayerManager::instance();
    const bool first = manager.Lock();
    std::vector<IMediaPlayer*> found;
    for (IMediaPlayer* p = first ? manager.First(&view_->view()) : nullptr; p; p = manager.Next()) found.push_back(p);
    manager.Unlock();
    return found;
  }
  MediaWMPlayer* onlyPlayer() {
    const std::vector<IMediaPlayer*> all = players();
    return all.size() == 1 ? dynamic_cast<MediaWMPlayer*>(all.front()) : nullptr;
  }

  booktest::BookSurroundings folder_;
  std::unique_ptr<ToolView> view_;
};

TEST_F(MediaInPageTest, AClickOnAScreenAsksForTrustAndKeepsTheAnswer) {
  const QString path = tone("tone.wav", 150);
  const std::string file = path.toStdString();
  open({{"20 800 120 880", "audio/wav", file},
        {"140 800 240 880", "audio/wav", file},
        {"20 700 120 780", "audio/wav", file}});
  const QPoint refused = middle(20, 800, 120, 880), once = middle(140, 800, 240, 880),
               trusted = middle(20, 700, 120, 780);

  // Cancel plays nothing, and the next click on it asks nothing.
  EXPECT_EQ(clickAnswering(refused, Answer::kCancel), "Manage Trust for Multimedia Content");
  EXPECT_TRUE(players().empty());
  EXPECT_EQ(clickAnswering(refused, Answer::kOneTime), "");
  EXPECT_TRUE(players().empty());

  // One time: it plays, and ends by itself; the next start asks again.
  EXPECT_FALSE(clickAnswering(once, Answer::kOneTime).isEmpty());
  ASSERT_NE(onlyPlayer(), nullptr);
  ASSERT_TRUE(mediatest::waitFor([&] { return players().empty(); }));
  EXPECT_FALSE(clickAnswering(once, Answer::kOneTime).isEmpty());
  EXPECT_EQ(players().size(), 1u);
  ASSERT_TRUE(mediatest::waitFor([&] { return players().empty(); }));
  EXPECT_TRUE(settings().valueNames("TrustedDocs/MultiMedia").isEmpty());

  // Add: the document goes into the list under "1"; from then on no clip of it asks.
  EXPECT_FALSE(clickAnswering(trusted, Answer::kAddToTrusted).isEmpty());
  EXPECT_EQ(players().size(), 1u);
  const QString document = view_->book().GetFilePath();
  velto::platform::SettingsStore reread(settings().path());
  EXPECT_EQ(reread.textOr("TrustedDocs/MultiMedia", "1"), document);
  ASSERT_TRUE(mediatest::waitFor([&] { return players().empty(); }));
  EXPECT_EQ(clickAnswering(once, Answer::kCancel), "");
  EXPECT_EQ(players().size(), 1u);
}

TEST_F(MediaInPageTest, AnEmbeddedVideoPlaysInItsRectangleScrollsWithThePageAndGivesItBackAtTheEnd) {
  const QString clip = folder_.path("clip.ogv");
  if (const auto reason = mediatest::makeTheoraClip(clip)) GTEST_SKIP() << reason->toStdString();
  open({{"40 700 200 820", "video/ogg", {}, booktest::readFile(clip), "/W 3"}});
  const QPoint inside = middle(40, 700, 200, 820);

  EXPECT_FALSE(clickAnswering(inside, Answer::kOneTime).isEmpty());
  MediaWMPlayer* player = onlyPlayer();
  ASSERT_NE(player, nullptr);
  MediaControlView* control = player->control();
  ASSERT_TRUE(mediatest::waitFor([&] { return control->video()->frameCount() >= 3; }));
  const QRect area(view_->at(1, 40, 820), view_->at(1, 200, 700));
  EXPECT_EQ(control->parentWidget(), view_->viewport());
  EXPECT_LE((control->geometry().topLeft() - area.topLeft()).manhattanLength(), 2);

  // Scrolling the page by 60 pixels takes the picture with it.
  const QRect before = control->geometry();
  view_->view().verticalScrollBar()->setValue(view_->view().verticalScrollBar()->value() + 60);
  paint();
  EXPECT_EQ(control->geometry(), before.translated(0, -60));

  // At the end the player goes, and its picture with it.
  QPointer<MediaControlView> gone(control);
  ASSERT_TRUE(mediatest::waitFor([&] { return players().empty(); }));
  mediatest::settle(50);
  EXPECT_TRUE(gone.isNull());
}

TEST_F(MediaInPageTest, AHiddenSoundPlaysToItsEndWithoutEverShowing) {
  const std::string file = tone("tone.wav", 150).toStdString();
  open({{"20 800 120 880", "audio/wav", file, {}, "/W 2"}});
  EXPECT_FALSE(clickAnswering(middle(20, 800, 120, 880), Answer::kOneTime).isEmpty());
  MediaWMPlayer* player = onlyPlayer();
  ASSERT_NE(player, nullptr);
  bool everShown = false;
  ASSERT_TRUE(mediatest::waitFor([&] {
    if (onlyPlayer() == nullptr) return true;
    everShown = everShown || player->IsVisible();
    view_->viewport()->repaint();  // every paint places the page's clips
    return false;
  }));
  EXPECT_FALSE(everShown);
}

TEST_F(MediaInPageTest, WhatCannotPlayTellsWhyAndEnds) {
  const QString smil = folder_.path("show.smil"), broken = folder_.path("broken.wav");
  ASSERT_TRUE(booktest::writeFile(smil, "<smil><body/></smil>"));
  ASSERT_TRUE(booktest::writeFile(broken, std::string(4000, 'x')));
  open({{"20 800 120 880", "application/smil", smil.toStdString()},
        {"140 800 240 880", "audio/wav", broken.toStdString()},
        {"20 700 120 780", "application/x-shockwave-flash", broken.toStdString()}});
  settings().setValue("TrustedDocs/MultiMedia", "1", view_->book().GetFilePath());
  struct Row {
    const char* what;
    QPoint at;
    const char* message;
  };
  for (const Row& row : {Row{"SMIL", middle(20, 800, 120, 880), "Cannot play \""},
                         Row{"unreadable", middle(140, 800, 240, 880), "Cannot play \""},
                         Row{"Flash", middle(20, 700, 120, 780), "Failed to create Media Player Viewer"}}) {
    SCOPED_TRACE(row.what);
    const QString text = mediatest::messageDuring([&] {
      click(row.at);
      mediatest::waitFor([&] { return players().empty(); }, 5000);
    });
    EXPECT_TRUE(text.startsWith(row.message)) << text.toStdString();
    ASSERT_TRUE(mediatest::waitFor([&] { return players().empty(); }));
  }
}

}  // namespace
