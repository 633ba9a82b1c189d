#include "app/media/players/animation/animation_player.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QTemporaryDir>
#include <QWidget>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "../../view/tools/tool_view.h"
#include "app/media/interactive/stickers/sticker_manager.h"
#include "app/media/interactive/stickers/zip_animation_player.h"
#include "app/media/players/animation/gif_frame_delays.h"
#include "app/media/players/animation/media_animation_player.h"
#include "app/media/players/media_dialog.h"
#include "app/media/players/media_player_manager.h"
#include "book/core/facade/pdf_book.h"
#include "engine/annot/media/media_rendition.h"
#include "media_test_window.h"
#include "platform/command/command_router.h"
#include "support/message_box_answer.h"

namespace {

constexpr int kAnimatedImage = 15;
constexpr int kZipAnimation = 17;
constexpr int kHidden = 2;
constexpr int kEmbedded = 3;

// A frame clock that ticks only when the test says so, and remembers every interval it was armed for.
class TestClock : public FrameClock {
 public:
  void Arm(int milliseconds) override {
    armed_ = milliseconds;
    intervals.push_back(milliseconds);
  }
  void Disarm() override { armed_.reset(); }
  bool IsArmed() const override { return armed_.has_value(); }
  // The armed interval passes.
  bool Tick() {
    if (!armed_) return false;
    armed_.reset();
    Fire();
    return true;
  }
  std::optional<int> armed() const { return armed_; }
  std::vector<int> intervals;

 private:
  std::optional<int> armed_;
};

// A page window that records every notification posted to it, as it is posted.
class RecordingWindow : public mediatest::MediaTestWindow {
 public:
  void postNotify(BookNotification code, NotifyArg arg) override {
    const MediaRendition* const* clip = arg.object<MediaRendition*>();
    posted.emplace_back(code, clip ? *clip : nullptr);
  }
  int count(BookNotification code) const {
    return static_cast<int>(
        std::count_if(posted.begin(), posted.end(), [&](const auto& p) { return p.first == code; }));
  }

  std::vector<std::pair<BookNotification, const MediaRendition*>> posted;
};

QImage Solid(QColor colour, QSize size = {20, 20}) {
  QImage image(size, QImage::Format_RGB32);
  image.fill(colour);
  return image;
}

void WriteImage(const QString& path, QColor colour) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  ASSERT_TRUE(Solid(colour).save(path, "PNG")) << path.toStdString();
}

void WriteText(const QString& path, const std::string& text) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(text.data(), static_cast<qint64>(text.size()));
}

std::string Description(const std::string& inside) {
  return "<?xml version=\"1.0\"?>\n<VELTOANIMATION>" + inside + "</VELTOANIMATION>\n";
}

// A GIF of 2 by 2 pixels per frame; a delay of -1 writes no control extension, a loop count of -1 no loop block.
// The pixels are coded with a clear code before each one, so the code table never grows.
std::string Gif(const std::vector<int>& delaysInHundredths, int loops) {
  std::string out = "GIF89a";
  auto word = [&](int v) {
    out += static_cast<char>(v & 0xff);
    out += static_cast<char>((v >> 8) & 0xff);
  };
  word(2);
  word(2);
  out += static_cast<char>(0x80);  // a global table of two colours
  out += '\0';
  out += '\0';
  out += std::string("\0\0\0\xff\xff\xff", 6);
  if (loops >= 0) {
    out += "\x21\xff\x0bNETSCAPE2.0\x03\x01";
    word(loops);
    out += '\0';
  }
  for (std::size_t i = 0; i < delaysInHundredths.size(); ++i) {
    if (delaysInHundredths[i] >= 0) {
      out += "\x21\xf9\x04";
      out += '\0';
      word(delaysInHundredths[i]);
      out += '\0';
      out += '\0';
    }
    out += '\x2c';
    word(0);
    word(0);
    word(2);
    word(2);
    out += '\0';
    out += '\x02';  // the smallest code size
    std::vector<int> codes;
    for (int p = 0; p < 4; ++p) {
      codes.push_back(4);
      codes.push_back(static_cast<int>(i % 2));
    }
    codes.push_back(5);
    std::string data;
    unsigned bits = 0, count = 0;
    for (int code : codes) {
      bits |= static_cast<unsigned>(code) << count;
      count += 3;
      while (count >= 8) {
        data += static_cast<char>(bits & 0xff);
        bits >>= 8;
        count -= 8;
      }
    }
    if (count > 0) data += static_cast<char>(bits & 0xff);
    out += static_cast<char>(data.size());
    out += data;
    out += '\0';
  }
  out += '\x3b';
  return out;
}

MediaRendition Clip(int kind, const QString& path, int windowType = kHidden) {
  MediaRendition clip;
  clip.kind = kind;
  clip.filePath = path.toStdU16String();
  clip.windowType = windowType;
  clip.clipId = 77;
  clip.page = 1;
  return clip;
}

// A player on the window with a test clock, created and started.
struct Played {
  Played(MediaRendition& clip, PageWindow& owner, QRect rect = {10, 10, 100, 80}) {
    auto made = std::make_unique<TestClock>();
    clock = made.get();
    player = std::make_unique<MediaAnimationPlayer>(&clip, std::move(made));
    EXPECT_TRUE(player->Create(&owner, rect));
    player->Start();
  }
  QString current() const {
    const CAnimationPlayer& w = *player->window();
    return w.CurrentFrame() >= 0 && w.CurrentFrame() < w.FrameCount() ? w.Sequence().frames[w.CurrentFrame()].fileName
                                                                      : QString();
  }
  // The frame names shown as the clock ticks, the first one included.
  std::vector<QString> play(int ticks) {
    std::vector<QString> seen{current()};
    for (int i = 0; i < ticks && clock->Tick(); ++i) seen.push_back(current());
    return seen;
  }
  TestClock* clock;
  std::unique_ptr<MediaAnimationPlayer> player;
};

std::vector<QString> Names(std::initializer_list<const char*> names) {
  std::vector<QString> out;
  for (const char* n : names) out.push_back(QString::fromLatin1(n));
  return out;
}

std::vector<QString> FrameNames(const AnimationSequence& sequence) {
  std::vector<QString> out;
  for (const AnimationFrame& frame : sequence.frames) out.push_back(frame.fileName);
  return out;
}

TEST(AnimationPlayer, ScannedFramesPlayInNumberOrderAndOnlyLowerCaseImagesAreFrames) {
  QTemporaryDir dir;
  for (const char* name : {"f10.png", "f2.png", "f1.png", "F3.PNG", "b1.png", "cover.bmp"}) {
    WriteImage(dir.filePath(QString::fromLatin1(name)), Qt::red);
  }
  WriteText(dir.filePath(QStringLiteral("notes.txt")), "not a frame");
  RecordingWindow owner;
  MediaRendition clip = Clip(kZipAnimation, dir.path());
  Played played(clip, owner);
  // A name without digits comes first; b1 and f1 share their number and keep name order.
  EXPECT_EQ(played.play(5), Names({"cover.bmp", "b1.png", "f1.png", "f2.png", "f10.png", "cover.bmp"}));
  // Frames of a scanned package wait the default delay.
  EXPECT_EQ(played.clock->intervals.front(), 150);
}

TEST(AnimationPlayer, DescribedFramesStayInsideTheFolderAndTakeTheDefaults) {
  QTemporaryDir root;
  const QString folder = root.filePath(QStringLiteral("package"));
  WriteImage(folder + QStringLiteral("/f1.png"), Qt::red);
  WriteImage(folder + QStringLiteral("/f2.png"), Qt::green);
  WriteImage(folder + QStringLiteral("/f3.png"), Qt::blue);
  // Files that exist, but outside the package.
  WriteImage(root.filePath(QStringLiteral("x.png")), Qt::black);
  const QString outside = root.filePath(QStringLiteral("x.png"));
  WriteText(folder + QStringLiteral("/animation.xml"),
            Description("<TITLE>Moon</TITLE><DEFAULT_DELAY>70</DEFAULT_DELAY><DEFAULT_TRANSITION>5</DEFAULT_TRANSITION>"
                        "<FRAME_LIST>"
                        "<FRAME no=\"1\" filename=\"f2.png\" delay=\"0\"/>"
                        "<FRAME no=\"2\" filename=\"missing.png\" delay=\"20\"/>"
                        "<FRAME no=\"3\" filename=\"../x.png\" delay=\"20\"/>"
                        "<FRAME no=\"4\" filename=\"" +
                        outside.toStdString() +
                        "\" delay=\"20\"/>"
                        "<FRAME no=\"5\" filename=\"f1.png\" delay=\"30\" transition=\"-1\"/>"
                        "<FRAME no=\"6\" filename=\"f3.png\" delay=\"3\" transition=\"2\"/>"
                        "</FRAME_LIST>"));
  RecordingWindow owner;
  MediaRendition clip = Clip(kZipAnimation, folder);
  Played played(clip, owner);
  const AnimationSequence& sequence = played.player->window()->Sequence();
  EXPECT_EQ(FrameNames(sequence), Names({"f2.png", "f1.png", "f3.png"}));
  std::vector<std::pair<int, int>> timing;
  for (const AnimationFrame& frame : sequence.frames) timing.emplace_back(frame.delay, frame.transition);
  EXPECT_EQ(timing, (std::vector<std::pair<int, int>>{{70, 0}, {30, 5}, {3, 2}}));
  EXPECT_EQ(sequence.title, QStringLiteral("Moon"));
  // A delay of 3 ms is never armed below 10.
  played.play(3);
  EXPECT_EQ(played.clock->intervals, (std::vector<int>{70, 30, 10, 70}));
}

// Every frame stays decoded while the clip plays: a description that names one file over and over reads it once, and
// what does not fit the memory budget is left out.
TEST(AnimationPlayer, FramesShareTheirFilesImageAndStopAtTheMemoryBudget) {
  QTemporaryDir dir;
  WriteImage(dir.filePath(QStringLiteral("a1.png")), Qt::red);
  WriteImage(dir.filePath(QStringLiteral("a2.png")), Qt::green);
  std::string list;
  for (int i = 0; i < 2000; ++i) list += "<FRAME filename=\"a1.png\"/>";
  list += "<FRAME filename=\"a2.png\"/>";
  WriteText(dir.filePath(QStringLiteral("animation.xml")), Description("<FRAME_LIST>" + list + "</FRAME_LIST>"));

  const std::optional<AnimationSequence> all = LoadAnimationPackage(dir.path(), false, AnimationSequence());
  ASSERT_TRUE(all);
  ASSERT_EQ(all->frames.size(), 2001u);
  EXPECT_EQ(all->frames.front().image.cacheKey(), all->frames[1999].image.cacheKey());
  EXPECT_EQ(all->frames.back().fileName, QStringLiteral("a2.png"));

  // Room for the first image and a hundred frames of it.
  const qsizetype image = all->frames.front().image.sizeInBytes();
  const qsizetype budget = image + 100 * qsizetype{sizeof(AnimationFrame)};
  const std::optional<AnimationSequence> cut = LoadAnimationPackage(dir.path(), false, AnimationSequence(), budget);
  ASSERT_TRUE(cut);
  EXPECT_EQ(cut->frames.size(), 100u);
  EXPECT_EQ(cut->frames.back().fileName, QStringLiteral("a1.png"));

  // An animated image stops at the budget too.
  const QString gif = dir.filePath(QStringLiteral("long.gif"));
  WriteText(gif, Gif(std::vector<int>(50, 2), 0));
  EXPECT_EQ(LoadAnimationImageFile(gif, AnimationSequence()).frames.size(), 50u);
  const qsizetype perFrame = qsizetype{2 * 2 * 4} + qsizetype{sizeof(AnimationFrame)};
  const qsizetype file = QFileInfo(gif).size();
  const std::size_t kept = LoadAnimationImageFile(gif, AnimationSequence(), file + 10 * perFrame).frames.size();
  EXPECT_GE(kept, 10u);
  EXPECT_LT(kept, 50u);
  // A file larger than the budget is not read at all.
  EXPECT_TRUE(LoadAnimationImageFile(gif, AnimationSequence(), file - 1).frames.empty());
}

TEST(AnimationPlayer, TheDescriptionsDefaultDelayTimesScannedFramesFromTheFirstLoad) {
  QTemporaryDir dir;
  WriteImage(dir.filePath(QStringLiteral("a1.png")), Qt::red);
  WriteImage(dir.filePath(QStringLiteral("a2.png")), Qt::green);
  WriteText(dir.filePath(QStringLiteral("animation.xml")),
            Description("<DEFAULT_DELAY>40</DEFAULT_DELAY><NUFRAMES>2</NUFRAMES>"));
  RecordingWindow owner;
  MediaRendition clip = Clip(kZipAnimation, dir.path());
  Played played(clip, owner);
  played.play(2);
  EXPECT_EQ(played.clock->intervals, (std::vector<int>{40, 40, 40}));
  // A description that is no XML leaves the scanned frames at the defaults.
  WriteText(dir.filePath(QStringLiteral("animation.xml")), "<VELTOANIMATION><DEFAULT_DELAY>");
  MediaRendition broken = Clip(kZipAnimation, dir.path());
  Played again(broken, owner);
  EXPECT_EQ(FrameNames(again.player->window()->Sequence()), Names({"a1.png", "a2.png"}));
  EXPECT_EQ(again.clock->armed(), 150);
}

TEST(AnimationPlayer, RepeatCountEndsOnTheLastFrameWithTheClipEnded) {
  QTemporaryDir dir;
  for (const char* name : {"s1.png", "s2.png", "s3.png"}) WriteImage(dir.filePath(QString::fromLatin1(name)), Qt::red);
  WriteText(dir.filePath(QStringLiteral("animation.xml")), Description("<REPEAT_COUNT>2</REPEAT_COUNT>"));
  RecordingWindow owner;
  MediaRendition clip = Clip(kZipAnimation, dir.path());
  Played played(clip, owner);
  EXPECT_EQ(played.play(10), Names({"s1.png", "s2.png", "s3.png", "s1.png", "s2.png", "s3.png", "s3.png"}));
  EXPECT_FALSE(played.player->IsPlaying());
  ASSERT_EQ(owner.count(BookNotification::kMediaStop), 1);
  EXPECT_EQ(owner.posted.back().second, &clip);
  // A hidden clip draws nothing in the page and asks for no redraw.
  EXPECT_EQ(owner.count(BookNotification::kAnimationEvent), 0);
}

TEST(AnimationPlayer, AGifKeepsItsDelaysAndLoopCount) {
  QTemporaryDir dir;
  const QString looped = dir.filePath(QStringLiteral("looped.image"));
  WriteText(looped, Gif({1, 5, -1}, 2));
  RecordingWindow owner;
  MediaRendition clip = Clip(kAnimatedImage, looped);
  Played played(clip, owner);
  const AnimationSequence& sequence = played.player->window()->Sequence();
  ASSERT_EQ(sequence.frames.size(), 3u);
  std::vector<int> delays;
  for (const AnimationFrame& frame : sequence.frames) delays.push_back(frame.delay);
  // A frame without a delay of its own waits the default.
  EXPECT_EQ(delays, (std::vector<int>{10, 50, 150}));
  EXPECT_EQ(sequence.repeatCount, 2);
  for (int i = 0; i < 10; ++i) played.clock->Tick();
  EXPECT_EQ(played.player->GetPosition(), 2);
  // A file cut short anywhere keeps the delays of the frames it still holds whole.
  const std::string whole = Gif({1, 5, 7}, 2);
  for (std::size_t size = 0; size < whole.size(); ++size) {
    const std::vector<int> cut = GifFrameDelays(QByteArray(whole.data(), static_cast<qsizetype>(size)));
    ASSERT_LE(cut.size(), 3u) << size;
    EXPECT_TRUE(std::equal(cut.begin(), cut.end(), std::vector<int>{10, 50, 70}.begin())) << size;
  }
  EXPECT_EQ(GifFrameDelays(QByteArray(whole.data(), static_cast<qsizetype>(whole.size()))),
            (std::vector<int>{10, 50, 70}));
  EXPECT_EQ(owner.count(BookNotification::kMediaStop), 1);

  // An endless loop (0 in the file) and no loop block both play until stopped; without delay blocks every frame
  // waits the default.
  for (int loops : {0, -1}) {
    const QString path = dir.filePath(QStringLiteral("endless%1.gif").arg(loops + 1));
    WriteText(path, Gif({-1, -1}, loops));
    MediaRendition endless = Clip(kAnimatedImage, path);
    Played looping(endless, owner);
    EXPECT_EQ(looping.player->window()->Sequence().repeatCount, 0) << loops;
    EXPECT_EQ(looping.clock->armed(), 150) << loops;
    for (int i = 0; i < 9; ++i) EXPECT_TRUE(looping.clock->Tick()) << loops;
  }
}

TEST(AnimationPlayer, AStillImageIsShownOnceAndAMissingOneHasNoFrames) {
  QTemporaryDir dir;
  const QString still = dir.filePath(QStringLiteral("still.png"));
  WriteImage(still, Qt::red);
  RecordingWindow owner;
  MediaRendition clip = Clip(19, still);
  Played played(clip, owner);
  EXPECT_TRUE(played.clock->Tick());
  EXPECT_FALSE(played.player->IsPlaying());
  EXPECT_EQ(played.player->GetPosition(), 0);

  MediaRendition missing = Clip(19, dir.filePath(QStringLiteral("none.png")));
  Played nothing(missing, owner);
  EXPECT_EQ(nothing.player->window()->FrameCount(), 0);
  EXPECT_FALSE(nothing.player->IsPlaying());
  EXPECT_FALSE(nothing.player->window()->CommandEnabled(CAnimationPlayer::kStopCommand));
}

TEST(AnimationPlayer, OnlyAFolderUnpackedForTheClipIsFlattened) {
  for (const bool unpacked : {false, true}) {
    QTemporaryDir dir;
    WriteImage(dir.filePath(QStringLiteral("p1.png")), Qt::red);
    WriteImage(dir.filePath(QStringLiteral("art/deep/p2.png")), Qt::green);
    // The name is taken at the top: this one stays where it is.
    WriteImage(dir.filePath(QStringLiteral("art/p1.png")), Qt::blue);
    RecordingWindow owner;
    MediaRendition clip = Clip(kZipAnimation, dir.path());
    clip.isTemporary = unpacked;
    Played played(clip, owner);
    EXPECT_EQ(FrameNames(played.player->window()->Sequence()),
              unpacked ? Names({"p1.png", "p2.png"}) : Names({"p1.png"}));
    EXPECT_EQ(QFileInfo::exists(dir.filePath(QStringLiteral("art/deep/p2.png"))), !unpacked);
    EXPECT_TRUE(QFileInfo::exists(dir.filePath(QStringLiteral("art/p1.png"))));
  }
}

TEST(AnimationPlayer, HidingPausesAndShowingResumesOnlyWhatTheHidePaused) {
  QTemporaryDir dir;
  for (const char* name : {"s1.png", "s2.png"}) WriteImage(dir.filePath(QString::fromLatin1(name)), Qt::red);
  RecordingWindow owner;
  MediaRendition clip = Clip(kZipAnimation, dir.path(), kEmbedded);
  Played played(clip, owner);
  ASSERT_TRUE(played.player->IsPlaying());
  EXPECT_TRUE(played.player->IsVisible());
  EXPECT_TRUE(played.player->IsInPage(-1));
  EXPECT_FALSE(played.player->window()->isVisible());
  // An in-page clip asks its page window to draw each frame.
  const int before = owner.count(BookNotification::kAnimationEvent);
  played.clock->Tick();
  EXPECT_EQ(owner.count(BookNotification::kAnimationEvent), before + 1);

  played.player->Show(false, true);
  EXPECT_FALSE(played.player->IsPlaying());
  played.player->Show(true, true);
  EXPECT_TRUE(played.player->IsPlaying());

  // The page shows its in-page clips at every paint: a pause must outlast them.
  played.player->Pause();
  played.player->Show(true, true);
  EXPECT_FALSE(played.player->IsPlaying());
  played.player->Show(false, true);
  played.player->Show(true, true);
  EXPECT_FALSE(played.player->IsPlaying());
  played.player->Play();
  EXPECT_TRUE(played.player->IsPlaying());

  // A background colour keeps a clip out of the page for any given background.
  clip.backgroundRed = clip.backgroundGreen = clip.backgroundBlue = 0;
  EXPECT_TRUE(played.player->IsInPage(-1));
  EXPECT_FALSE(played.player->IsInPage(0));
}

TEST(AnimationPlayer, OperationsOfStart) {
  QTemporaryDir dir;
  for (const char* name : {"s1.png", "s2.png", "s3.png"}) WriteImage(dir.filePath(QString::fromLatin1(name)), Qt::red);
  RecordingWindow owner;
  struct Row {
    int operation;
    bool playing;
    int frame;
  };
  // Play and play again rewind; stop then play goes on from the frame reached; the others stop.
  for (const Row& row :
       {Row{0, true, 0}, Row{4, true, 0}, Row{3, true, 2}, Row{1, false, 2}, Row{2, false, 2}, Row{9, false, 2}}) {
    MediaRendition clip = Clip(kZipAnimation, dir.path());
    Played played(clip, owner);
    played.clock->Tick();
    played.clock->Tick();
    played.player->Pause();
    clip.operation = row.operation;
    played.player->Start();
    EXPECT_EQ(played.player->IsPlaying(), row.playing) << row.operation;
    EXPECT_EQ(played.player->GetPosition(), row.frame) << row.operation;
  }
}

TEST(AnimationPlayer, ContextMenuCommandsFollowThePlayState) {
  QTemporaryDir dir;
  for (const char* name : {"s1.png", "s2.png"}) WriteImage(dir.filePath(QString::fromLatin1(name)), Qt::red);
  RecordingWindow owner;
  MediaRendition clip = Clip(kZipAnimation, dir.path(), kEmbedded);
  Played played(clip, owner);
  velto::platform::CommandRouter* router = velto::platform::CommandRouter::of(played.player->window());
  ASSERT_NE(router, nullptr);
  auto enabled = [&](int command) {
    velto::platform::CommandUpdate update(command);
    router->update(update);
    return update.enabled();
  };
  EXPECT_TRUE(enabled(CAnimationPlayer::kPauseCommand));
  EXPECT_FALSE(enabled(CAnimationPlayer::kResumeCommand));
  EXPECT_TRUE(enabled(CAnimationPlayer::kStopCommand));
  owner.posted.clear();
  router->execute(CAnimationPlayer::kPauseCommand);
  played.player->Pause();
  EXPECT_FALSE(enabled(CAnimationPlayer::kPauseCommand));
  EXPECT_TRUE(enabled(CAnimationPlayer::kResumeCommand));
  router->execute(CAnimationPlayer::kResumeCommand);
  router->execute(CAnimationPlayer::kStopCommand);
  std::vector<BookNotification> codes;
  for (const auto& [code, record] : owner.posted) {
    codes.push_back(code);
    EXPECT_EQ(record, &clip);
  }
  EXPECT_EQ(codes, (std::vector<BookNotification>{BookNotification::kMediaPause, BookNotification::kMediaResume,
                                                  BookNotification::kMediaStop}));

  // The menu comes up over the page at the point.
  EXPECT_TRUE(played.player->OnContextMenu(50, 50));
  QWidget* menu = QApplication::activePopupWidget();
  ASSERT_NE(menu, nullptr);
  menu->close();
  MediaAnimationPlayer uncreated(&clip);
  EXPECT_FALSE(uncreated.OnContextMenu(50, 50));
}

TEST(AnimationPlayer, TheManagerMakesItForImagesAndPackagesAndItsFailureIsShown) {
  QTemporaryDir dir;
  WriteImage(dir.filePath(QStringLiteral("s1.png")), Qt::red);
  RecordingWindow owner;
  MediaRendition clip = Clip(kZipAnimation, dir.path());
  MediaPlayerManager& manager = MediaPlayerManager::instance();
  const QRect rect(0, 0, 50, 50);
  IMediaPlayer* player = manager.GetPlayer(&clip, &owner, &rect);
  ASSERT_NE(dynamic_cast<MediaAnimationPlayer*>(player), nullptr);
  manager.DestroyAll(&owner);

  const QString text = velto::testing::closeMessageBoxOf([&] {
    QRect none;
    EXPECT_EQ(CreateMediaAnimationPlayer(&clip, nullptr, &none), nullptr);
  });
  EXPECT_EQ(text, QStringLiteral("Failed to create Animation Player Viewer"));
}

TEST(AnimationPlayer, AFloatingClipPlaysInItsOwnFrameWhichGoesWithThePlayer) {
  QTemporaryDir dir;
  WriteImage(dir.filePath(QStringLiteral("s1.png")), Qt::red);
  WriteImage(dir.filePath(QStringLiteral("s2.png")), Qt::green);
  RecordingWindow owner;
  owner.widget()->show();
  MediaRendition clip = Clip(kZipAnimation, dir.path(), 0);
  clip.floatingRect[2] = 120;
  clip.floatingRect[3] = 90;
  auto played = std::make_unique<Played>(clip, owner);
  QPointer<CMediaDlg> frame = played->player->frame();
  ASSERT_NE(frame, nullptr);
  EXPECT_TRUE(frame->isVisible());
  EXPECT_EQ(frame->clientRectPixels().size(), QSize(120, 90));
  CAnimationPlayer& window = *played->player->window();
  EXPECT_EQ(window.geometry(), QRect(0, 0, 120, 90));
  EXPECT_TRUE(window.isVisible());
  EXPECT_TRUE(window.testAttribute(Qt::WA_TransparentForMouseEvents));
  EXPECT_FALSE(played->player->IsInPage(-1));
  // A framed clip draws itself: its frames ask the page for nothing.
  played->clock->Tick();
  EXPECT_EQ(owner.count(BookNotification::kAnimationEvent), 0);
  EXPECT_EQ(window.grab().toImage().pixelColor(60, 45), QColor(Qt::green));
  // The window lets the mouse through, so the frame takes a right click, as the focus widget takes the menu key:
  // either way the player's menu comes up.
  for (const QContextMenuEvent::Reason reason : {QContextMenuEvent::Mouse, QContextMenuEvent::Keyboard}) {
    QContextMenuEvent request(reason, QPoint(60, 45), frame->mapToGlobal(QPoint(60, 45)));
    QApplication::sendEvent(frame.data(), &request);
    QWidget* menu = QApplication::activePopupWidget();
    ASSERT_NE(menu, nullptr) << "reason " << reason;
    menu->close();
  }

  played.reset();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(frame.isNull());

  // Over the whole screen, the window fills its frame.
  MediaRendition whole = Clip(kZipAnimation, dir.path(), 1);
  Played full(whole, owner);
  ASSERT_NE(full.player->frame(), nullptr);
  EXPECT_TRUE(full.player->frame()->isFullScreenFrame());
  EXPECT_EQ(full.player->window()->size(), owner.widget()->screen()->geometry().size());
  EXPECT_TRUE(full.player->IsPlaying());
}

TEST(AnimationPlayer, AnEmbeddedClipIsDrawnIntoThePageAndAPauseSurvivesRepaints) {
  QTemporaryDir dir;
  WriteImage(dir.filePath(QStringLiteral("m1.png")), Qt::red);
  WriteImage(dir.filePath(QStringLiteral("m2.png")), Qt::green);
  toolstest::ToolView view(toolstest::toolDocument({{}}));
  CPDFBook& book = view.book();
  MediaRendition clip = Clip(kZipAnimation, dir.path(), kEmbedded);
  // x1, x2, y1, y2 on the page.
  clip.pageRect[0] = 50;
  clip.pageRect[1] = 150;
  clip.pageRect[2] = 50;
  clip.pageRect[3] = 150;
  const QRect rect = book.Coords().PageToWindowRect(1, 50, 50, 150, 150).normalized();
  Played played(clip, view.view(), rect);
  auto zip = std::make_unique<CZipAnimationPlayer>(played.player.get(), &view.view(), &book);
  EXPECT_EQ(zip->GetBounds(), rect);
  view.view().stickers().Add(std::move(zip), 77);

  auto shown = [&] {
    // What the link layer does at every paint: the clip is shown again.
    played.player->Show(true, true);
    view.viewport()->repaint();
    QApplication::processEvents();
    return view.shownAt(rect.center());
  };
  EXPECT_EQ(shown(), QColor(Qt::red));
  played.clock->Tick();
  EXPECT_EQ(shown(), QColor(Qt::green));
  played.player->Pause();
  EXPECT_EQ(shown(), QColor(Qt::green));
  EXPECT_EQ(shown(), QColor(Qt::green));
  EXPECT_FALSE(played.player->IsPlaying());
  // The sticker manager keeps the clip's player through its paints; only the link layer takes it out.
  EXPECT_NE(view.view().stickers().Find(77), nullptr);
  // Hidden, it draws nothing.
  played.player->Show(false, true);
  view.viewport()->repaint();
  EXPECT_NE(view.shownAt(rect.center()), QColor(Qt::green));
  view.view().stickers().Remove(77);
}

}  // namespace
