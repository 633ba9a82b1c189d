/*
 * Drives sticker animations in a real book view and checks their steps, visibility, mirroring, hit
 * percentages, autoplay and drawing. A test writes stickers into an ExerciseBook, keeps the object
 * numbers it answers, opens the book in an ExerciseView and fetches the players by those numbers.
 * Time moves by hand: the player's TimerId() goes to the manager's OnTimer(), and the player's
 * state or a drawn frame is read afterwards. Effects that hang on the page layout or on posted
 * events show after a paint or processEvents().
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QTest>
#include <utility>

#include "app/media/interactive/drag_drop/drag_drop_layer.h"
#include "app/media/interactive/stickers/sticker_manager.h"
#include "book/annots/edit/book_annotations.h"
#include "book/annots/objects/annot_manager.h"
#include "book/core/facade/pdf_book.h"
#include "book/layout/navigation/book_navigation.h"
#include "engine/graphics/font/config/global_params.h"
#include "exercise_book.h"

namespace {

using exercisetest::Box;
using exercisetest::ExerciseBook;
using exercisetest::ExerciseView;

// Real timers never fire within a test: steps come from the timer ids.
const std::string kSlow = " /VELTO_DRAGNDROP.ANIMATION.TYPE 1 /VELTO_DRAGNDROP.ANIMATION.DELAY 100000 ";

// Draws into a throwaway image so that LastFrame() tells of the player's present step; after a
// tick, the frame has to be drawn again before it is read.
StickerFrame Drawn(CStickerAnimationPlayer& player) {
  QImage image(800, 600, QImage::Format_ARGB32_Premultiplied);
  QPainter painter(&image);
  player.Draw(painter);
  return player.LastFrame();
}

// Each row samples its own sticker. There and back, n frames make a cycle of 2 * (n - 1) steps: 6
// frames give 10, so two repeats fill the 20 samples.
TEST(Stickers, TimingFollowsTheKeysStepByStep) {
  ExerciseBook book(1);
  struct Row {
    const char* what;
    std::string keys;
    int steps;
    std::function<int(CStickerAnimationPlayer&)> value;
    std::vector<int> expected;
  };
  auto keyFrame = [](CStickerAnimationPlayer& p) { return static_cast<int>(p.KeyFrame(p.step)); };
  auto scaleOf = [](CStickerAnimationPlayer& p) { return Drawn(p).scaleX; };
  auto turnOf = [](CStickerAnimationPlayer& p) { return Drawn(p).rotation; };
  // Values move evenly over frames - 1 steps. Scale 100 to 200 with 5 frames goes by 25, and its
  // sixth sample is already on the way back at 175; a turn of 90 with 4 frames goes by 30.
  const std::vector<Row> rows = {
      {"there and back twice",
       "/VELTO_DRAGNDROP.ANIMATION.FRAMES 6 /VELTO_DRAGNDROP.ANIMATION.REPEAT 2",
       20,
       keyFrame,
       {0, 1, 2, 3, 4, 5, 4, 3, 2, 1, 0, 1, 2, 3, 4, 5, 4, 3, 2, 1}},
      {"one way",
       "/VELTO_DRAGNDROP.ANIMATION.FRAMES 2 /VELTO_DRAGNDROP.ANIMATION.ONEWAY 1",
       5,
       keyFrame,
       {0, 1, 0, 1, 0}},
      {"scale",
       "/VELTO_DRAGNDROP.ANIMATION.S0 100 /VELTO_DRAGNDROP.ANIMATION.S1 200 /VELTO_DRAGNDROP.ANIMATION.FRAMES 5",
       6,
       scaleOf,
       {100, 125, 150, 175, 200, 175}},
      {"turn",
       "/VELTO_DRAGNDROP.ANIMATION.R0 0 /VELTO_DRAGNDROP.ANIMATION.R1 90 /VELTO_DRAGNDROP.ANIMATION.FRAMES 4",
       4,
       turnOf,
       {0, 30, 60, 90}},
  };
  std::vector<int> numbers;
  for (std::size_t k = 0; k < rows.size(); ++k) {
    numbers.push_back(book.sticker(1, {20.0 + 60 * k, 200, 50.0 + 60 * k, 230}, kSlow + rows[k].keys));
  }
  ExerciseView view(book);
  for (std::size_t k = 0; k < rows.size(); ++k) {
    CStickerAnimationPlayer* player = view.player(numbers[k]);
    ASSERT_NE(player, nullptr) << rows[k].what;
    player->Start();
    std::vector<int> seen;
    for (int s = 0; s < rows[k].steps; ++s) {
      // The first sample is the starting position, so 20 samples take 19 ticks.
      if (s > 0) {
        EXPECT_TRUE(view.stickers().OnTimer(player->TimerId()));
      }
      seen.push_back(rows[k].value(*player));
    }
    EXPECT_EQ(seen, rows[k].expected) << rows[k].what;
  }
  // After the second cycle the first posts its end and arms nothing more; the exercise layer stops it then.
  CStickerAnimationPlayer* twice = view.player(numbers[0]);
  view.stickers().OnTimer(twice->TimerId());
  EXPECT_FALSE(twice->TimerArmed());
  EXPECT_EQ(twice->state, sticker_state::kAnimating);
  // The end was posted, not carried out: the state changes when the event queue runs.
  QApplication::processEvents();
  EXPECT_EQ(twice->state, sticker_state::kIdle);
  // Ids outside the range are not the stickers'.
  EXPECT_FALSE(view.stickers().OnTimer(999));
  EXPECT_FALSE(view.stickers().OnTimer(10000));
}

TEST(Stickers, HotSpotHidingFlipsAndOrder) {
  ExerciseBook book(1);
  const int hot = book.sticker(1, {20, 200, 50, 230}, kSlow + "/VELTO_DRAGNDROP.HOTSPOT 12850");
  const int initial = book.sticker(1, {80, 200, 110, 230}, kSlow + "/VELTO_DRAGNDROP.ANIMATION.INITIAL_HIDDEN 1");
  const int final = book.sticker(1, {140, 200, 170, 230}, kSlow + "/VELTO_DRAGNDROP.ANIMATION.FINAL_HIDDEN 1");
  const std::string flip =
      kSlow + "/VELTO_DRAGNDROP.FLIPX 1 /VELTO_DRAGNDROP.DIR 0 /VELTO_DRAGNDROP.ANIMATION.FRAMES 4 ";
  const int left =
      book.sticker(1, {20, 100, 50, 130}, flip + "/VELTO_DRAGNDROP.ANIMATION.DX0 10 /VELTO_DRAGNDROP.ANIMATION.DX1 0");
  const int right =
      book.sticker(1, {80, 100, 110, 130}, flip + "/VELTO_DRAGNDROP.ANIMATION.DX0 0 /VELTO_DRAGNDROP.ANIMATION.DX1 10");
  ExerciseView view(book);
  CStickerAnimationPlayer& h = *view.player(hot);
  // Both percentages sit in one number, x in the low byte and y in the next: 50 * 256 + 50 =
  // 12850.
  EXPECT_EQ(h.hotSpot, 12850);
  EXPECT_EQ(h.hotX, 50);
  EXPECT_EQ(h.hotY, 50);

  CStickerAnimationPlayer& i = *view.player(initial);
  EXPECT_FALSE(Drawn(i).visible);
  // INITIAL_HIDDEN hides the sticker until it starts; FINAL_HIDDEN, below, leaves it visible at
  // rest and hides it once it has run and stopped.
  i.Start();
  EXPECT_TRUE(Drawn(i).visible);
  CStickerAnimationPlayer& f = *view.player(final);
  EXPECT_TRUE(Drawn(f).visible);
  f.Start();
  f.Stop();
  EXPECT_FALSE(Drawn(f).visible);

  // The sticker is drawn at step 0, ticked once and drawn again, so the checked frame follows a
  // real move. Going left, from DX 10 towards 0, must mirror it (negative scaleX); going right
  // must not.
  for (const auto& [number, mirrored] : {std::pair{left, true}, std::pair{right, false}}) {
    CStickerAnimationPlayer& p = *view.player(number);
    p.Start();
    Drawn(p);
    view.stickers().OnTimer(p.TimerId());
    EXPECT_EQ(Drawn(p).scaleX < 0, mirrored) << number;
  }

  CStickerAnimationManager& manager = view.stickers();
  // Added in the order 3, 2, 3, the players are expected back with both of type 3 ahead of type 2.
  for (const auto& [key, type] : {std::pair{90001u, 3}, std::pair{90002u, 2}, std::pair{90003u, 3}}) {
    auto player = std::make_unique<CStickerAnimationPlayer>(&view.view(), &view.book(), nullptr, 0);
    player->type = type;
    manager.Add(std::move(player), key);
  }
  std::vector<int> types;
  for (CStickerAnimationPlayer* player : manager.Players()) {
    // The list holds the book's own stickers too; Key() is 0 for the players made here, although
    // they are filed under 90001 to 90003.
    if (player->Key() == 0) types.push_back(player->type);
  }
  EXPECT_EQ(types, (std::vector<int>{3, 3, 2}));
  for (std::uint32_t key : {90001u, 90002u, 90003u}) manager.Remove(key);
}

// A sticker turned at rest about a hot spot off its centre: a point of it and its percentages match again, whichever
// way the view is turned.
TEST(Stickers, PercentagesTurnAboutTheHotSpotAtEveryViewRotation) {
  ExerciseBook book(1);
  // 30 * 256 + 20 = 7700, hence hotX 20 and hotY 30. Unequal sides, 200 by 150 points, help
  // swapped axes show up as wrong percentages.
  const int number = book.sticker(1, {50, 50, 250, 200}, kSlow + "/VELTO_DRAGNDROP.HOTSPOT 7700");
  ExerciseView view(book);
  CStickerAnimationPlayer& player = *view.player(number);
  player.restRotation = 90;
  ASSERT_EQ(player.hotX, 20);
  ASSERT_EQ(player.hotY, 30);
  for (int rotation : {0, 90, 180, 270}) {
    view.book().SetRotation(rotation);
    view.book().RecalcLayout();
    view.paint();
    const QPoint percent = player.WindowPointToPercent(player.HotSpotToWindow(true, 70, 80));
    // Window points are whole pixels, so the way there and back may lose a little to rounding.
    EXPECT_NEAR(percent.x(), 70, 2) << rotation;
    EXPECT_NEAR(percent.y(), 80, 2) << rotation;
  }
}

TEST(Stickers, AutoPlayFollowsThePagesShown) {
  ExerciseBook book(3, 400, 300);
  // AUTOPLAY 2 is expected to run while its page is in view, AUTOPLAY 1 while its page is the
  // current one.
  const int visible = book.sticker(2, {20, 20, 50, 50}, kSlow + "/VELTO_DRAGNDROP.ANIMATION.AUTOPLAY 2");
  const int current = book.sticker(3, {20, 20, 50, 50}, kSlow + "/VELTO_DRAGNDROP.ANIMATION.AUTOPLAY 1");
  ExerciseView view(book, {800, 600}, 3);
  auto shows = [&](int page) {
    const auto [first, last] = view.book().Navigation().GetVisiblePageRange();
    return page >= first && page <= last;
  };
  view.view().ScrollToPage(1, 0);
  view.paint();
  ASSERT_NE(view.player(visible), nullptr);
  ASSERT_TRUE(shows(2));
  EXPECT_EQ(view.player(visible)->state, sticker_state::kAnimating);
  view.view().ScrollToPage(3, 0);
  view.paint();
  ASSERT_NE(view.player(current), nullptr);
  ASSERT_EQ(view.book().Navigation().CurrentPage(), 3);
  EXPECT_EQ(view.player(current)->state, sticker_state::kAnimating);
  // Whether page 2 still shows beside page 3 depends on the layout, so the expected state is
  // worked out from the visible range.
  EXPECT_EQ(view.player(visible)->state, shows(2) ? sticker_state::kAnimating : sticker_state::kIdle);
  view.view().ScrollToPage(1, 0);
  view.paint();
  ASSERT_EQ(view.book().Navigation().CurrentPage(), 1);
  // Page 3 may still show, but it is no longer the current page.
  EXPECT_EQ(view.player(current)->state, sticker_state::kIdle);
  EXPECT_EQ(view.player(visible)->state, sticker_state::kAnimating);
}

TEST(Stickers, FramesArePresentedWithoutPaintingThePageAndLeaveNoTraces) {
  ExerciseBook book(1);
  const int mover = book.sticker(1, {20, 150, 60, 190},
                                 kSlow +
                                     "/VELTO_DRAGNDROP.ANIMATION.FRAMES 8 /VELTO_DRAGNDROP.ANIMATION.DX1 200 "
                                     "/VELTO_DRAGNDROP.ANIMATION.R1 90 /VELTO_DRAGNDROP.ANIMATION.S1 150");
  ExerciseView view(book);
  CStickerAnimationPlayer& player = *view.player(mover);
  player.Start();
  view.paint();
  // Counted after the paint that follows Start(), so that the loop below answers for its own
  // paints alone.
  const int paints = view.view().clientPaintCount();
  for (int frame = 0; frame < 20; ++frame) {
    view.stickers().OnTimer(player.TimerId());
    view.stickers().Redraw();
    QApplication::processEvents();
  }
  EXPECT_EQ(view.view().clientPaintCount(), paints);
  EXPECT_GE(view.stickers().RedrawCount(), 20);
  // The picture left by the frames is kept before the page is painted afresh: remains of an
  // earlier position would make the two grabs differ.
  const QImage presented = view.port()->grab().toImage();
  view.view().viewport()->update();
  view.paint();
  EXPECT_GT(view.view().clientPaintCount(), paints);
  EXPECT_EQ(presented, view.port()->grab().toImage());
}

TEST(Stickers, DamagedKeysAndObjectsThatGoUnderARunningSticker) {
  ExerciseBook book(2);
  // 2147483647 is the largest 32-bit int, so doubling it for a there-and-back cycle would overflow
  // one.
  const int huge = book.sticker(1, {20, 200, 50, 230},
                                kSlow +
                                    "/VELTO_DRAGNDROP.ANIMATION.FRAMES 2147483647 "
                                    "/VELTO_DRAGNDROP.ANIMATION.DX1 100");
  // The piece is 0.2 points wide, which the zoom of 25 per cent below shrinks to 0.05, too little
  // for a width in whole pixels.
  const int tiny = book.sticker(1, {100, 200, 100.2, 230}, kSlow + "/VELTO_DRAGNDROP.TYPE /Drag");
  const int doomed = book.sticker(1, {150, 200, 180, 230}, kSlow);
  ExerciseView view(book);
  CStickerAnimationPlayer& h = *view.player(huge);
  h.Start();
  for (int s = 0; s < 3; ++s) view.stickers().OnTimer(h.TimerId());
  EXPECT_EQ(h.step, 3);
  EXPECT_TRUE(Drawn(h).visible);
  EXPECT_FALSE(view.stickers().AreaOf(h).isEmpty());
  // A sliver of a piece at a quarter of the size: percentages stay whole and a drag neither crashes nor hangs.
  view.view().ApplyZoom(25);
  view.paint();
  ASSERT_NE(view.player(tiny), nullptr);
  const QPoint sliver = view.at(1, 100.1, 215);
  EXPECT_EQ(view.player(tiny)->WindowPointToPercent(sliver).x(), 50);
  view.drag(sliver, sliver + QPoint(40, 10));
  view.view().ApplyZoom(100);
  // Deleting every object under a running sticker drops its player at the next paint.
  view.player(doomed)->Start();
  view.book().GetAnnotManager()->Delete(-1, false);
  view.paint();
  EXPECT_EQ(view.player(doomed), nullptr);
  // A tick and a redraw that come after the objects are gone: no result is asked for, both just
  // have to return.
  view.stickers().OnTimer(1000 + 3);
  view.stickers().Redraw();
  QApplication::processEvents();
}

// An import reads every object of the book again: the stickers stay the manager's to draw, so a hidden one does not
// appear at its place.
TEST(Stickers, StickersReadAgainStayTheManagers) {
  // Stickers show their appearances as the engine draws them under the program's settings.
  GlobalParams params("/nonexistent/config");
  // The settings are reached through a global pointer. params is declared ahead of the view and so
  // outlives it.
  GlobalParams* const previous = std::exchange(globalParams, &params);
  ExerciseBook book(1);
  const int hidden =
      book.sticker(1, {100, 100, 200, 200}, kSlow + "/VELTO_DRAGNDROP.ANIMATION.INITIAL_HIDDEN 1", "1 0 0");
  book.sticker(1, {250, 100, 300, 150}, kSlow, "0 0 1");
  ExerciseView view(book);
  const QPoint centre = view.at(1, 150, 150), gauge = view.at(1, 275, 125);
  // Appearances are rendered in the background: a while after the shown sticker is there, so would the hidden one be.
  const auto red = [&] {
    int settled = 0;
    // The blue sticker is the gauge: after 20 rounds in which it showed and red did not, red
    // counts as absent. If blue never comes, 300 rounds of 10 ms end the wait, also with false.
    for (int wait = 0; wait < 300 && settled < 20; ++wait) {
      view.paint();
      const QImage grab = view.port()->grab().toImage();
      if (grab.pixelColor(centre) == QColor(255, 0, 0)) return true;
      if (grab.pixelColor(gauge) == QColor(0, 0, 255)) ++settled;
      QTest::qWait(10);
    }
    return false;
  };
  EXPECT_FALSE(red());
  CVeltoAnnotManager& objects = *view.book().GetAnnotManager();
  objects.RemoveAll();
  view.book().Annotations().LoadPageAnnotations(0);
  EXPECT_FALSE(red());
  ASSERT_NE(view.player(hidden), nullptr);
  EXPECT_FALSE(view.object(hidden)->drawsItself);
  // Once started, the sticker must appear at the same point, which shows that red() can find it
  // and that its earlier answers meant something.
  view.player(hidden)->Start();
  EXPECT_TRUE(red());
  globalParams = previous;
}

}  // namespace
