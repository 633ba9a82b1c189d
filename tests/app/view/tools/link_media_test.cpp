#include "app/view/link_layer/link_media.h"

#include <gtest/gtest.h>

#include <QTest>
#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/media/interactive/stickers/sticker_manager.h"
#include "app/media/players/media_player.h"
#include "app/media/players/media_player_manager.h"
#include "app/view/commands/view_commands.h"
#include "app/view/layer/layer_base.h"
#include "app/view/link_layer/link_layer.h"
#include "app/view/link_layer/link_timers.h"
#include "book/core/facade/pdf_book.h"
#include "book/layout/actions/book_actions.h"
#include "book/layout/actions/book_launcher.h"
#include "book/layout/edit/book_page_edits.h"
#include "book/layout/navigation/book_navigation.h"
#include "engine/annot/annotation/annot.h"
#include "engine/annot/link/link.h"
#include "engine/annot/media/link_rendition.h"
#include "tool_view.h"

namespace {

using toolstest::ToolView;

// The time the scripted players and the layer's timers share, in milliseconds.
struct TestClock {
  int now = 0;
};

// A player that plays nothing: its position follows the test clock while it plays.
class ScriptedPlayer : public IMediaPlayer {
 public:
  ScriptedPlayer(MediaRendition* clip, TestClock& clock) : IMediaPlayer(clip), clock_(clock) {}
  bool Create(PageWindow*, QRect) override { return true; }
  bool Start() override {
    ++starts;
    origin_ = clock_.now - static_cast<int>(clip()->startTime * 1000);
    playing_ = true;
    return true;
  }
  bool IsReady() override { return true; }
  void Move(QRect) override {}
  bool IsInPage(int) override { return inPage; }
  void Show(bool show, bool) override { shown = show; }
  double GetPosition() override { return (playing_ ? clock_.now - origin_ : paused_) / 1000.0; }
  bool IsPlaying() override { return playing_; }
  void Play() override {
    if (!playing_) origin_ = clock_.now - paused_;
    playing_ = true;
  }
  void Stop() override { playing_ = false; }
  void Pause() override {
    paused_ = clock_.now - origin_;
    playing_ = false;
  }
  bool IsVisible() override { return true; }

  int starts = 0;
  bool shown = false;
  // Drawn into the page among the stickers, as an image sequence is.
  static inline bool inPage = false;

 private:
  TestClock& clock_;
  int origin_ = 0;
  int paused_ = 0;
  bool playing_ = false;
};

// Timers that fire when the test moves the clock on, earliest first.
class ClockTimers : public LinkTimers {
 public:
  explicit ClockTimers(TestClock& clock) : clock_(clock) {}
  void arm(LinkTimerKind kind, int number, int ms) override { due_[{kind, number}] = clock_.now + std::max(0, ms); }
  void kill(LinkTimerKind kind, int number) override { due_.erase({kind, number}); }
  void killAll() override { due_.clear(); }
  bool armed(LinkTimerKind kind, int number) const override { return due_.count({kind, number}) != 0; }

  void advanceTo(int time) {
    for (;;) {
      auto next = std::min_element(due_.begin(), due_.end(), [](auto& a, auto& b) { return a.second < b.second; });
      if (next == due_.end() || next->second > time) break;
      const auto [key, when] = *next;
      due_.erase(next);
      clock_.now = std::max(clock_.now, when);
      fire(key.first, key.second);
      QApplication::processEvents();
    }
    clock_.now = time;
    QApplication::processEvents();
  }

 private:
  TestClock& clock_;
  std::map<std::pair<LinkTimerKind, int>, int> due_;
};

// Sees the notifications that no earlier layer took: the animations the link layer starts and stops.
class RecordingLayer : public CLayerBase {
 public:
  RecordingLayer() : CLayerBase("RECORD", nullptr, nullptr) {}
  bool OnBookNotify(BookNotification code, const NotifyArg& arg) override {
    if (code == BookNotification::kAnimationStarted || code == BookNotification::kAnimationEnded ||
        code == BookNotification::kAutoplayEnded)
      seen.push_back({code, arg.number()});
    return false;
  }
  int count(BookNotification code, std::int64_t number) const {
    return static_cast<int>(std::count(seen.begin(), seen.end(), std::make_pair(code, number)));
  }
  std::vector<std::pair<BookNotification, std::int64_t>> seen;
};

TestClock* gClock = nullptr;
std::vector<ScriptedPlayer*> gPlayers;

IMediaPlayer* ScriptedFactory(MediaRendition* clip, PageWindow*, const QRect*) {
  auto* player = new ScriptedPlayer(clip, *gClock);
  gPlayers.push_back(player);
  return player;
}

// The kinds of the test's clips: a WAV file, and a clip whose type the book does not tell apart. The tests play them
// in scripted players.
constexpr int kScriptedKinds[] = {0, 11};

std::string Quad(double x1, double y1, double x2, double y2) {
  // Top left, top right, bottom left, bottom right, as QuadPoints list them.
  auto n = [](double v) { return std::to_string(v); };
  return n(x1) + " " + n(y2) + " " + n(x2) + " " + n(y2) + " " + n(x1) + " " + n(y1) + " " + n(x2) + " " + n(y1);
}

// A screen annotation (object number self) whose rendition plays an audio clip, with the rendition's extra keys.
std::string Screen(int self, const std::string& rect, const std::string& extra = {}, const std::string& own = {}) {
  return "<< /Type /Annot /Subtype /Screen /Rect [" + rect + "] " + own + " /A << /S /Rendition /OP 0 /AN " +
         std::to_string(self) +
         " 0 R /R << /S /MR /C << /S /MCD /CT (audio/wav) /D << /Type /Filespec /F (a.wav) >> >> " + extra +
         " >> >> >>";
}

class LinkMediaTest : public ::testing::Test {
 protected:
  void open(const std::vector<toolstest::PageContent>& pages, int viewMode = 1, int pageHeight = 300) {
    if (view_) view_->view().AttachBook(nullptr);
    view_.reset();
    gPlayers.clear();
    view_ = std::make_unique<ToolView>(toolstest::toolDocument(pages, 300, pageHeight), viewMode);
    layer_ = static_cast<CLayerLink*>(view_->view().findLayer(CLayerLink::kName));
    auto recorder = std::make_unique<RecordingLayer>();
    recorder_ = recorder.get();
    view_->view().appendLayer(std::move(recorder));
    auto timers = std::make_unique<ClockTimers>(clock_);
    timers_ = timers.get();
    layer_->SetTimers(std::move(timers));
  }
  void SetUp() override {
    gClock = &clock_;
    gPlayers.clear();
    for (int kind : kScriptedKinds) MediaPlayerManager::instance().RegisterFactory(kind, ScriptedFactory);
  }
  void TearDown() override {
    ScriptedPlayer::inPage = false;
    if (view_) view_->view().AttachBook(nullptr);
    view_.reset();
    gClock = nullptr;
  }
  // The rendition of the screen annotation, trusted so that no question is asked.
  LinkRendition* rendition(int page, int number) {
    Link* link = view_->book().Actions().FindLinkByObjNum(page, number);
    if (link == nullptr || link->getAction()->getKind() != LinkActionKind::Rendition) return nullptr;
    auto* r = static_cast<LinkRendition*>(link->getAction());
    r->getRendition().trustState = MediaPlayerManager::kTrustTrusted;
    // A clip played through its annotation (auto-play, page events) is the annotation's own copy of the action.
    if (Annot* annot = view_->book().Actions().FindAnnotByRef(number, 0, page)) {
      if (LinkAction* own = annot->getAdditionalAction(); own && own->getKind() == LinkActionKind::Rendition)
        static_cast<LinkRendition*>(own)->getRendition().trustState = MediaPlayerManager::kTrustTrusted;
    }
    return r;
  }
  void play(LinkRendition* r) { view_->book().Actions().ExecuteAction(r, nullptr); }
  int liveCount() {
    MediaPlayerManager& players = MediaPlayerManager::instance();
    const bool first = players.Lock();
    int count = 0;
    for (IMediaPlayer* p = first ? players.First(&view_->view()) : nullptr; p != nullptr; p = players.Next()) ++count;
    players.Unlock();
    return count;
  }

  TestClock clock_;
  std::unique_ptr<ToolView> view_;
  CLayerLink* layer_ = nullptr;
  RecordingLayer* recorder_ = nullptr;
  ClockTimers* timers_ = nullptr;
};

TEST_F(LinkMediaTest, ReadAlongMovesTheTintWithTheEntriesAndStopsTheirAnimations) {
  const std::string entries = "/VELTO_SUBTITLES [ << /Range [0 1000] /QuadPoints [" + Quad(20, 200, 120, 230) +
                              "] /Animation 70 0 R /AnimationDuration 1 >> << /Range [1000 2000] /QuadPoints [" +
                              Quad(150, 200, 250, 230) + "] /Animation 71 0 R /AnimationDuration 3000 >> ]";
  open({{{}, {Screen(5, "20 20 80 60", entries)}}});
  LinkRendition* r = rendition(1, 5);
  ASSERT_NE(r, nullptr);
  play(r);
  ASSERT_EQ(gPlayers.size(), 1u);
  timers_->advanceTo(0);
  EXPECT_EQ(r->currentSubtitle, 0);
  EXPECT_EQ(recorder_->count(BookNotification::kAnimationStarted, 70), 1);
  const QPoint first = view_->at(1, 70, 215), second = view_->at(1, 200, 215);
  view_->view().widget()->repaint();
  EXPECT_NE(view_->shownAt(first), QColor(Qt::white));
  EXPECT_EQ(view_->shownAt(second), QColor(Qt::white));

  timers_->advanceTo(999);
  EXPECT_EQ(r->currentSubtitle, 0);
  timers_->advanceTo(1000);
  EXPECT_EQ(r->currentSubtitle, 1);
  // The first entry's mode-1 animation ends with it; the second's runs for its own 3000 ms.
  EXPECT_EQ(recorder_->count(BookNotification::kAnimationEnded, 70), 1);
  view_->view().widget()->repaint();
  EXPECT_EQ(view_->shownAt(first), QColor(Qt::white));
  EXPECT_NE(view_->shownAt(second), QColor(Qt::white));
  timers_->advanceTo(3999);
  EXPECT_EQ(recorder_->count(BookNotification::kAnimationEnded, 71), 0);
  timers_->advanceTo(4000);
  EXPECT_EQ(recorder_->count(BookNotification::kAnimationEnded, 71), 1);
}

TEST_F(LinkMediaTest, AClickPlaysFromTheEntryUnderItAndShiftFromTheStart) {
  const std::string entries = "/VELTO_SUBTITLES [ << /Range [0 1000] /QuadPoints [" + Quad(20, 200, 120, 230) +
                              "] >> << /Range [1000 2000] /QuadPoints [" + Quad(150, 200, 250, 230) + "] >> ]";
  open({{{}, {Screen(5, "10 190 290 240", entries)}}});
  LinkRendition* r = rendition(1, 5);
  ASSERT_NE(r, nullptr);
  layer_->media().BeforeLinkAction(r, 1, QPointF(200, 215), false);
  EXPECT_EQ(r->currentSubtitle, 1);
  layer_->media().BeforeLinkAction(r, 1, QPointF(200, 215), true);
  EXPECT_EQ(r->currentSubtitle, -1);
  layer_->media().BeforeLinkAction(r, 1, QPointF(200, 215), false);
  view_->book().Actions().ExecuteAction(r, view_->book().Actions().FindAnnotByRef(5, 0, 1));
  ASSERT_EQ(gPlayers.size(), 1u);
  // The clip starts at the entry, and the limit of the entry's length ends it.
  EXPECT_DOUBLE_EQ(r->getRendition().startTime, 1.0);
  EXPECT_DOUBLE_EQ(gPlayers[0]->GetPosition(), 1.0);
  timers_->advanceTo(999);
  EXPECT_TRUE(layer_->media().pendingSubtitles(5) != nullptr);
  timers_->advanceTo(1000);
  QApplication::processEvents();
  EXPECT_EQ(layer_->media().pendingSubtitles(5), nullptr);
}

TEST_F(LinkMediaTest, ALimitFiringDuringAPauseKeepsThePlayerAndAResumeArmsTheRest) {
  open({{{}, {Screen(5, "20 20 80 60", "/P << /BE << /D << /S /T /T << /S /S /V 2.5 >> >> >> >>")}}});
  LinkRendition* r = rendition(1, 5);
  ASSERT_NE(r, nullptr);
  // The duration the book prepares, as the record carries it.
  r->getRendition().subtitleDuration = 2.5;
  r->getRendition().prepared = true;
  play(r);
  ASSERT_EQ(gPlayers.size(), 1u);
  EXPECT_TRUE(timers_->armed(LinkTimerKind::kMediaLimit, 5));
  timers_->advanceTo(500);
  view_->view().sendNotify(BookNotification::kMediaPause, NotifyArg::object(&r->getRendition()));
  timers_->advanceTo(3000);
  QApplication::processEvents();
  // The player stays, paused.
  EXPECT_EQ(gPlayers.size(), 1u);
  EXPECT_FALSE(gPlayers[0]->IsPlaying());
  // A resume at 0.5 s arms the limit for the 2.0 s left.
  view_->view().sendNotify(BookNotification::kMediaResume, NotifyArg::object(&r->getRendition()));
  EXPECT_TRUE(gPlayers[0]->IsPlaying());
  timers_->advanceTo(4999);
  EXPECT_EQ(liveCount(), 1);
  timers_->advanceTo(5000);
  QApplication::processEvents();
  EXPECT_EQ(liveCount(), 0);
}

TEST_F(LinkMediaTest, AutoPlayReadsEveryPageAloudAndEndsAfterTheLast) {
  // Page 1: two audio clips and one that auto-play leaves out; page 2: one; page 3: none; page 4: one. Page 2's clip
  // starts animation 4 for 3000 ms, which is still running while page 3 waits for page 4.
  const std::string entry = "/VELTO_SUBTITLES [ << /Range [0 500] /QuadPoints [" + Quad(20, 200, 120, 230) +
                            "] /Animation 4 0 R /AnimationDuration 3000 >> ]";
  // In pages and in one scrolling column, where more than the page read aloud may be in view.
  for (auto [mode, height] : {std::pair{1, 300}, {3, 300}, {3, 900}}) {
    SCOPED_TRACE(mode);
    SCOPED_TRACE(height);
    open({{{},
           {Screen(5, "20 20 80 60"), Screen(6, "100 20 160 60"),
            Screen(7, "180 20 240 60", {}, "/VELTO_DISABLE_AUTOPLAY 1")}},
          {{}, {Screen(10, "20 20 80 60", entry)}},
          {},
          {{}, {Screen(15, "20 20 80 60")}}},
         mode, height);
    for (auto [page, number] : {std::pair{1, 5}, {1, 6}, {1, 7}, {2, 10}, {4, 15}})
      ASSERT_NE(rendition(page, number), nullptr);
    ASSERT_TRUE(view_->view().sendCommand(LinkMediaLayer::kAutoPlay));
    EXPECT_EQ(layer_->media().autoPlayList(), (std::vector<int>{5, 6}));
    std::vector<int> played;
    std::vector<int> waited;
    for (int round = 0; round < 8 && layer_->media().autoPlaying(); ++round) {
      for (int i = 0; i < 5; ++i) QApplication::processEvents();
      if (liveCount() == 0) {
        // A page without clips waits its second.
        const int page = layer_->media().autoPlayPage();
        if (!timers_->armed(LinkTimerKind::kAutoPlayPage, page)) continue;
        waited.push_back(page);
        timers_->advanceTo(clock_.now + LinkMediaLayer::kEmptyPageMs);
        continue;
      }
      ScriptedPlayer* player = gPlayers.back();
      played.push_back(player->clip()->clipId);
      // The clip plays for 600 ms, then ends as its player tells.
      timers_->advanceTo(clock_.now + 600);
      view_->view().sendNotify(BookNotification::kMediaStop, NotifyArg::object(player->clip()));
    }
    QApplication::processEvents();
    EXPECT_EQ(played, (std::vector<int>{5, 6, 10, 15}));
    EXPECT_EQ(waited, (std::vector<int>{4}));
    EXPECT_FALSE(layer_->media().autoPlaying());
    EXPECT_EQ(recorder_->count(BookNotification::kAutoplayEnded, 0), 1);
    // The animation started with page 2's entry ends on its own time, though page 4 had a timer of that number.
    EXPECT_EQ(recorder_->count(BookNotification::kAnimationStarted, 4), 1);
    timers_->advanceTo(clock_.now + 3000);
    EXPECT_EQ(recorder_->count(BookNotification::kAnimationEnded, 4), 1);
  }
}

TEST_F(LinkMediaTest, ClosingTheDocumentEndsEveryPlayer) {
  const std::string entries =
      "/VELTO_SUBTITLES [ << /Range [0 1000] /QuadPoints [" + Quad(20, 200, 120, 230) + "] >> ]";
  open({{{}, {Screen(5, "20 20 80 60", entries), Screen(6, "100 20 160 60")}}});
  play(rendition(1, 5));
  play(rendition(1, 6));
  EXPECT_EQ(liveCount(), 2);
  EXPECT_NE(layer_->media().pendingSubtitles(5), nullptr);
  view_->view().sendNotify(BookNotification::kDocumentClosing);
  EXPECT_EQ(liveCount(), 0);
  EXPECT_EQ(layer_->media().pendingSubtitles(5), nullptr);
  // A record posted by a player that has gone is not read.
  MediaRendition* gone = &rendition(1, 5)->getRendition();
  view_->view().sendNotify(BookNotification::kMediaStop, NotifyArg::object(gone));
  EXPECT_EQ(liveCount(), 0);
}

TEST_F(LinkMediaTest, EditingAPagesLinksEndsItsClipsFirst) {
  const std::string entries =
      "/VELTO_SUBTITLES [ << /Range [0 1000] /QuadPoints [" + Quad(20, 200, 120, 230) + "] >> ]";
  open({{{}, {Screen(5, "20 20 80 60", entries), Screen(6, "100 20 160 60")}}});
  play(rendition(1, 5));
  ASSERT_EQ(liveCount(), 1);
  ASSERT_NE(layer_->media().pendingSubtitles(5), nullptr);
  // The clip's record belongs to the page's links, which the deletion reads again.
  layer_->ToggleLinkSelection({1, 6}, false);
  EXPECT_EQ(layer_->DeleteSelectedLinks(), 1);
  EXPECT_EQ(liveCount(), 0);
  EXPECT_EQ(layer_->media().pendingSubtitles(5), nullptr);
  // Nothing left behind reads the old record: not its timers, nor a paint, nor the auto-play commands.
  timers_->advanceTo(clock_.now + 2000);
  view_->view().widget()->repaint();
  QApplication::processEvents();
  EXPECT_TRUE(view_->view().sendCommand(LinkMediaLayer::kAutoPlayPause));
  EXPECT_EQ(liveCount(), 0);
  // The clip plays again from the links read afresh.
  play(rendition(1, 5));
  EXPECT_EQ(liveCount(), 1);
}

TEST_F(LinkMediaTest, AnEditOfThePagesEndsEveryClipBeforeTheLinksAreReadAgain) {
  const std::string entries =
      "/VELTO_SUBTITLES [ << /Range [0 1000] /QuadPoints [" + Quad(20, 200, 120, 230) + "] >> ]";
  const std::vector<DRect> area{DRect{10, 10, 50, 50}};
  struct Case {
    const char* name;
    std::function<int(CPDFBook&)> edit;
  };
  const Case cases[] = {
      {"rotate another page", [](CPDFBook& b) { return b.PageEdits().RotatePage(2, 90); }},
      {"rotate the clip's page", [](CPDFBook& b) { return b.PageEdits().RotatePage(1, 90); }},
      {"delete another page", [](CPDFBook& b) { return b.PageEdits().DeletePage(2); }},
      {"insert a page in front", [](CPDFBook& b) { return b.PageEdits().InsertBlankPage(0); }},
      {"move the clip's page", [](CPDFBook& b) { return b.PageEdits().MovePage(1, 2); }},
      {"copy another page", [](CPDFBook& b) { return b.PageEdits().CopyPage(2, 2); }},
      {"erase an area of another page", [&](CPDFBook& b) { return b.PageEdits().ClipPageToRects(2, area, true); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    open({{{}, {Screen(5, "20 20 80 60", entries)}}, {}});
    // Drawn into the page and followed by its subtitles and play-time limit: a paint, the sticker manager and the
    // timers all reach the record.
    ScriptedPlayer::inPage = true;
    LinkRendition* r = rendition(1, 5);
    ASSERT_NE(r, nullptr);
    r->getRendition().subtitleDuration = 2.5;
    r->getRendition().prepared = true;
    play(r);
    ASSERT_EQ(liveCount(), 1);
    ASSERT_NE(layer_->media().pendingSubtitles(5), nullptr);
    CStickerAnimationManager* stickers = layer_->stickerManager();
    ASSERT_NE(stickers, nullptr);
    ASSERT_NE(stickers->Find(5), nullptr);
    const MediaRendition* old = &r->getRendition();

    ASSERT_GT(c.edit(view_->book()), 0);
    EXPECT_EQ(liveCount(), 0);
    EXPECT_EQ(stickers->Find(5), nullptr);
    EXPECT_EQ(layer_->media().pendingSubtitles(5), nullptr);
    EXPECT_FALSE(timers_->armed(LinkTimerKind::kMediaLimit, 5));
    EXPECT_FALSE(timers_->armed(LinkTimerKind::kSubtitle, 5));
    // Nothing left behind reads the old record: not a timer, a paint, the auto-play commands, nor a code that a
    // player posted with it.
    timers_->advanceTo(clock_.now + 3000);
    view_->view().widget()->repaint();
    QApplication::processEvents();
    EXPECT_TRUE(view_->view().sendCommand(LinkMediaLayer::kAutoPlayPause));
    view_->view().sendNotify(BookNotification::kMediaStop, NotifyArg::object(const_cast<MediaRendition*>(old)));
    EXPECT_EQ(liveCount(), 0);

    // The clip plays again from the links read afresh, wherever its page went.
    int page = 0;
    for (int p = 1; p <= view_->book().GetPageCount() && page == 0; ++p) {
      if (view_->book().Actions().FindLinkByObjNum(p, 5) != nullptr) page = p;
    }
    ASSERT_GT(page, 0);
    play(rendition(page, 5));
    EXPECT_EQ(liveCount(), 1);
    ScriptedPlayer::inPage = false;
  }
}

TEST_F(LinkMediaTest, AnInPageClipStandsInForItsAnnotationUntilItEnds) {
  open({{{}, {Screen(5, "20 20 80 60")}}});
  ScriptedPlayer::inPage = true;
  play(rendition(1, 5));
  ASSERT_EQ(liveCount(), 1);
  CStickerAnimationManager* stickers = layer_->stickerManager();
  ASSERT_NE(stickers, nullptr);
  EXPECT_NE(stickers->Find(5), nullptr);
  // The clip ends as its player tells it.
  view_->view().sendNotify(BookNotification::kMediaStop, NotifyArg::object(&rendition(1, 5)->getRendition()));
  EXPECT_EQ(liveCount(), 0);
  EXPECT_EQ(stickers->Find(5), nullptr);
}

TEST_F(LinkMediaTest, AnInPageClipHidesAroundAChangeWithoutRestarting) {
  open({{{}, {Screen(5, "20 20 80 60")}}});
  ScriptedPlayer::inPage = true;
  play(rendition(1, 5));
  ASSERT_EQ(gPlayers.size(), 1u);
  ScriptedPlayer& player = *gPlayers[0];
  ASSERT_EQ(player.clip()->windowType, 3);
  view_->view().widget()->repaint();
  for (int i = 0; i < 3; ++i) QApplication::processEvents();
  EXPECT_TRUE(player.shown);
  // The clip's frames stand in for the annotation's appearance.
  auto hiddenFlag = [this] {
    const Annot* annot = view_->book().Actions().FindAnnotByRef(5, 0, 1);
    return annot != nullptr && (annot->getFlags() & Annot::kFlagFiltered) != 0;
  };
  EXPECT_TRUE(hiddenFlag());

  view_->view().sendNotify(BookNotification::kBeforeChange, 0);
  EXPECT_FALSE(player.shown);
  EXPECT_FALSE(hiddenFlag());
  view_->view().sendNotify(BookNotification::kAfterChange, 0);
  EXPECT_TRUE(player.shown);
  EXPECT_TRUE(hiddenFlag());
  EXPECT_EQ(player.starts, 1);
  EXPECT_EQ(liveCount(), 1);
}

TEST_F(LinkMediaTest, StopEndsAPausedInPageClipThroughTheWindow) {
  open({{{}, {Screen(5, "20 20 80 60"), Screen(6, "100 20 160 60")}}});
  ScriptedPlayer::inPage = true;
  play(rendition(1, 5));
  play(rendition(1, 6));
  ASSERT_EQ(liveCount(), 2);
  CStickerAnimationManager* stickers = layer_->stickerManager();
  ASSERT_NE(stickers, nullptr);
  // The clip's key is among the stickers, yet an ending animation of that number is the link layer's to handle.
  view_->view().sendNotify(BookNotification::kAnimationEnded, 6);
  EXPECT_EQ(liveCount(), 1);
  EXPECT_EQ(stickers->Find(6), nullptr);

  view_->view().sendNotify(BookNotification::kMediaPause, NotifyArg::object(&rendition(1, 5)->getRendition()));
  layer_->media().setMenuMediaAnnot(5);
  ASSERT_TRUE(view_->view().sendCommand(LinkMediaLayer::kMediaStop));
  EXPECT_EQ(liveCount(), 0);
  EXPECT_EQ(stickers->Find(5), nullptr);
  EXPECT_EQ(recorder_->count(BookNotification::kAnimationEnded, 5), 1);
}

TEST(SubtitleHighlight, AQuadrilateralIsFilledAroundItsEdgeNotAsABowTie) {
  // QuadPoints order: top left, top right, bottom left, bottom right. Alone, an upright quadrilateral is a polygon;
  // beside another it is merged as a rectangle, and the slanted one after it is a polygon.
  const std::vector<QPoint> upright = {{0, 0}, {100, 0}, {0, 20}, {100, 20}};
  const std::vector<QPoint> slanted = {{0, 40}, {100, 50}, {0, 60}, {100, 70}};
  std::vector<QPoint> both = upright;
  both.insert(both.end(), slanted.begin(), slanted.end());
  struct Case {
    std::vector<QPoint> points;
    std::vector<QPointF> inside;
  };
  const Case cases[] = {
      {upright, {{5, 10}, {95, 10}, {50, 2}, {50, 18}}},
      {slanted, {{5, 50}, {95, 60}, {50, 47}, {50, 63}}},
      {both, {{5, 10}, {95, 10}, {5, 50}, {95, 60}}},
  };
  for (const Case& c : cases) {
    const QPainterPath path = SubtitleHighlightPath(c.points);
    for (QPointF point : c.inside) {
      EXPECT_TRUE(path.contains(point)) << c.points.size() << ": " << point.x() << "," << point.y();
    }
    EXPECT_FALSE(path.contains(QPointF(50, 30)));
  }
}

// Records the addresses that page-event actions open.
class AddressLauncher : public BookLauncher {
 public:
  bool openFile(const QString&) override { return true; }
  bool openUrl(const QString& url) override {
    opened.push_back(url.section('/', 2, 2).section('.', 0, 0));
    return true;
  }
  bool startInstance(const QStringList&) override { return true; }
  std::vector<QString> opened;
};

TEST_F(LinkMediaTest, PagesThatComeIntoViewAndLeaveItRunTheirActions) {
  auto events = [](const std::string& page) {
    return "<< /Type /Annot /Subtype /Square /Rect [10 10 50 50] /AA << /PV << /S /URI /URI (http://pv" + page +
           ".example/) >> /PI << /S /URI /URI (http://pi" + page + ".example/) >> >> >>";
  };
  open({{{}, {events("1")}}, {{}, {events("2")}}});
  AddressLauncher launcher;
  view_->book().Actions().SetLauncher(&launcher);
  auto show = [this] {
    view_->view().widget()->repaint();
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
  };
  show();
  EXPECT_EQ(launcher.opened, (std::vector<QString>{"pv1"}));
  view_->book().Navigation().GoToPage(2, true);
  show();
  EXPECT_EQ(launcher.opened, (std::vector<QString>{"pv1", "pi1", "pv2"}));
  view_->book().Actions().SetLauncher(nullptr);
}

}  // namespace
