/*
 * Drives the drag-and-drop layer with simulated mouse input on small generated PDF books, then
 * checks what the book and the view hold afterwards. A test first adds zones, pieces and
 * animations to an ExerciseBook, since an ExerciseView takes the book's bytes when it is built. It
 * then presses, moves and releases at page points turned into pixels by view.at, and reads
 * rectangles, names and counters back by object number. Between them the tests cover drops and
 * refusals, capacity and alignment, click against drag, resets, paths, and a book detached in
 * mid-drag.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QTest>
#include <cmath>

#include "app/media/interactive/drag_drop/annotation_dragger.h"
#include "app/media/interactive/drag_drop/drag_drop_layer.h"
#include "app/media/interactive/stickers/sticker_keys.h"
#include "app/media/interactive/stickers/sticker_manager.h"
#include "book/annots/list/annot_list.h"
#include "book/core/context/book_type.h"
#include "book/core/facade/pdf_book.h"
#include "exercise_book.h"

namespace {

using exercisetest::Box;
using exercisetest::ExerciseBook;
using exercisetest::ExerciseView;
using exercisetest::LastLayer;
using exercisetest::PdfName;

const std::string kSlow = " /VELTO_DRAGNDROP.ANIMATION.DELAY 100000 ";
const std::string kAnimated = " /VELTO_DRAGNDROP.ANIMATION.TYPE 1" + kSlow;

std::string Ref(int number) { return std::to_string(number) + " 0 R"; }
// The entries are pasted in as raw PDF, so a target with a hash must come already escaped:
// /box#230 is read as box#0, since #23 stands for the hash.
std::string Piece(const std::string& entries) { return "/VELTO_DRAGNDROP.TYPE /Drag " + entries; }
QPointF Centre(const Box& b) { return {(b.x1 + b.x2) / 2, (b.y1 + b.y2) / 2}; }

// The piece starts centred on (55, 235) and is dropped at (250, 150), the centre of box#0. Success
// shows in the rectangle, the zone's counter, the piece's next target and the two players. The
// same zone then refuses the piece, because its target has moved on to box#1.
TEST(DragDrop, APieceDroppedOnItsZoneIsCentredCountedAndAdvancedThenFailsThere) {
  ExerciseBook book(1);
  const int zoneCheer = book.sticker(1, {300, 250, 320, 270}, kAnimated);
  const int pieceCheer = book.sticker(1, {330, 250, 350, 270}, kAnimated);
  const int sulk = book.sticker(1, {360, 250, 380, 270}, kAnimated);
  const int box0 = book.zone(1, {200, 100, 300, 200}, "box#0",
                             "/VELTO_DRAGNDROP.ALIGN /Center "
                             "/VELTO_DRAGNDROP.ANIMATION " +
                                 Ref(zoneCheer));
  book.zone(1, {20, 20, 80, 80}, "box#1");
  const int piece = book.sticker(1, {40, 220, 70, 250},
                                 Piece("/VELTO_DRAGNDROP.TARGET /box#230 /VELTO_DRAGNDROP.ANIMATION " +
                                       Ref(pieceCheer) + " /VELTO_DRAGNDROP.FAIL_ANIMATION " + Ref(sulk)),
                                 "0 0.6 0");
  ExerciseView view(book);
  view.drag(view.at(1, 55, 235), view.at(1, 250, 150));
  const Box placed = view.rect(1, piece);
  EXPECT_NEAR(Centre(placed).x(), 250, 0.01);
  EXPECT_NEAR(Centre(placed).y(), 150, 0.01);
  EXPECT_NEAR(placed.x2 - placed.x1, 30, 0.01);
  EXPECT_EQ(view.integer(1, box0, sticker_key::kNumDropped), 1);
  EXPECT_EQ(view.name(1, piece, sticker_key::kTarget), "box#1");
  EXPECT_EQ(view.player(zoneCheer)->state, sticker_state::kAnimating);
  EXPECT_EQ(view.player(pieceCheer)->state, sticker_state::kAnimating);
  EXPECT_EQ(view.player(sulk)->state, sticker_state::kIdle);
  EXPECT_TRUE(view.book().IsModified());

  // box#1 has room elsewhere, so the piece comes out again; box#0 is not its zone any more.
  view.drag(view.at(1, 250, 150), view.at(1, 240, 110));
  // The point (240, 110) is still inside box#0, so this is a drop on the wrong zone and not one on
  // empty page. The piece goes back to where the drag picked it up, and the counter stays at 1.
  EXPECT_EQ(view.player(sulk)->state, sticker_state::kAnimating);
  EXPECT_NEAR(Centre(view.rect(1, piece)).x(), 250, 0.01);
  EXPECT_EQ(view.integer(1, box0, sticker_key::kNumDropped), 1);

  // Reading a saved copy shows that position, target and counter were written to the file and not
  // just held by the open book.
  std::unique_ptr<CPDFBook> reopened = exercisetest::SavedAndReopened(view.book());
  ASSERT_NE(reopened, nullptr);
  CPDFAnnotList& list = *reopened->GetAnnotList();
  list.BeginPage(1);
  // A full save numbers the objects afresh: the entries are found by what they are.
  int i = -1, zone = -1;
  for (int k = 0; k < list.GetCount(); ++k) {
    if (IsExerciseKind(list, k, "Drag")) i = k;
    const std::optional<GString> id = list.GetNameEntry(k, sticker_key::kId);
    if (id && id->view() == "box#0") zone = k;
  }
  ASSERT_GE(i, 0);
  ASSERT_GE(zone, 0);
  Box r{};
  list.GetRect(i, r.x1, r.y1, r.x2, r.y2, false);
  EXPECT_NEAR(Centre(r).x(), 250, 0.01);
  EXPECT_EQ(list.GetNameEntry(i, sticker_key::kTarget)->view(), "box#1");
  // The fallback of -1 keeps a missing counter from passing as a real count.
  EXPECT_EQ(list.GetIntEntryOr(zone, sticker_key::kNumDropped, -1), 1);
  list.EndPage();
}

// Animations that no layer plays reach the end of the list: the zone's comes before the piece's, and a failed drop
// announces the piece's failure animation.
TEST(DragDrop, ADropAnnouncesTheZonesAnimationThenThePiecesOrItsFailure) {
  ExerciseBook book(1);
  // Plain squares lack the sticker name that book.sticker writes, so here the started animations
  // are followed through notifications carrying object numbers instead of through player states.
  const int zoneShow = book.add(1, {300, 250, 320, 270}, "/Subtype /Square /C [1 0 0]");
  const int pieceShow = book.add(1, {330, 250, 350, 270}, "/Subtype /Square /C [0 1 0]");
  const int failShow = book.add(1, {360, 250, 380, 270}, "/Subtype /Square /C [0 0 1]");
  book.zone(1, {200, 100, 300, 200}, "box#0", "/VELTO_DRAGNDROP.ANIMATION " + Ref(zoneShow));
  book.zone(1, {20, 20, 80, 80}, "box#1");
  book.sticker(1, {40, 220, 70, 250},
               Piece("/VELTO_DRAGNDROP.TARGET /box#230 /VELTO_DRAGNDROP.ANIMATION " + Ref(pieceShow) +
                     " /VELTO_DRAGNDROP.FAIL_ANIMATION " + Ref(failShow)));
  ExerciseView view(book);
  // The view takes ownership, so the raw pointer is kept only to read the log and is good for as
  // long as the view keeps the layer.
  auto* last = new LastLayer;
  view.view().appendLayer(std::unique_ptr<CLayerBase>(last));
  view.drag(view.at(1, 55, 235), view.at(1, 250, 150));
  EXPECT_EQ(last->numbers(BookNotification::kAnimationStarted), (std::vector<std::int64_t>{zoneShow, pieceShow}));
  view.drag(view.at(1, 250, 150), view.at(1, 240, 110));
  // The log goes on from the first drag, so the refused drop adds failShow alone and does not
  // start the zone's animation again.
  EXPECT_EQ(last->numbers(BookNotification::kAnimationStarted),
            (std::vector<std::int64_t>{zoneShow, pieceShow, failShow}));
}

TEST(DragDrop, CapacityClicksLocksAndAlignmentsThatHoldTheirPieces) {
  ExerciseBook book(1);
  const int full =
      book.zone(1, {250, 150, 350, 250}, "two", "/VELTO_DRAGNDROP.CAPACITY 2 /VELTO_DRAGNDROP.ALIGN /Aligned");
  int two[3];
  for (int k = 0; k < 3; ++k)
    two[k] = book.sticker(1, {20.0 + 40 * k, 20, 50.0 + 40 * k, 40}, Piece("/VELTO_DRAGNDROP.TARGET /two"));
  book.zone(1, {20, 150, 120, 250}, "left", "/VELTO_DRAGNDROP.ALIGN /Left");
  book.zone(1, {140, 150, 240, 250}, "none", "/VELTO_DRAGNDROP.ALIGN /None");
  const int toLeft = book.sticker(1, {20, 60, 50, 80}, Piece("/VELTO_DRAGNDROP.TARGET /left"));
  const int toNone = book.sticker(1, {60, 60, 90, 80}, Piece("/VELTO_DRAGNDROP.TARGET /none"));
  const int clicked = book.sticker(1, {150, 60, 180, 90}, Piece(kAnimated));
  // 132 is 128 + 4, the PDF flags Locked and Print; 68 below is 64 + 4, ReadOnly and Print. Giving
  // /F here also keeps ExerciseBook::add from writing its own default.
  const int locked = book.sticker(1, {200, 60, 230, 90}, Piece(kAnimated) + " /F 132");
  const int readOnly = book.sticker(1, {250, 60, 280, 90}, Piece(kAnimated) + " /F 68");
  const int sliding = book.sticker(1, {300, 60, 330, 90}, Piece(""));
  ExerciseView view(book);
  auto at = [&](double x, double y) { return view.at(1, x, y); };

  view.drag(at(35, 30), at(300, 200));
  view.drag(at(75, 30), at(300, 200));
  EXPECT_EQ(view.integer(1, full, sticker_key::kNumDropped), 2);
  // The zone is full: the third piece cannot even be picked up.
  const Box third = view.rect(1, two[2]);
  view.drag(at(115, 30), at(300, 200));
  EXPECT_EQ(view.rect(1, two[2]).x1, third.x1);
  EXPECT_EQ(view.integer(1, full, sticker_key::kNumDropped), 2);
  // Aligned: the two sit side by side from the zone's left, on its bottom row.
  EXPECT_NEAR(view.rect(1, two[0]).x1, 250, 0.01);
  EXPECT_NEAR(view.rect(1, two[1]).x1, 280, 0.01);

  // "Left" keeps its piece, "None" lets it go on.
  view.drag(at(35, 70), at(70, 200));
  // The zone spans 20 to 120 across and 150 to 250 up, so a piece 20 high lands at x 20 and y 190,
  // halfway up the left edge.
  EXPECT_NEAR(view.rect(1, toLeft).x1, 20, 0.01);
  view.drag(at(35, 200), at(35, 100));
  EXPECT_NEAR(view.rect(1, toLeft).x1, 20, 0.01);
  EXPECT_NEAR(view.rect(1, toLeft).y1, 190, 0.01);
  view.drag(at(75, 70), at(190, 200));
  // A free drop follows the mouse, which moves in whole pixels, so the tolerance is a full point
  // and not 0.01.
  const Box inNone = view.rect(1, toNone);
  EXPECT_NEAR(Centre(inNone).x(), 190, 1);
  view.drag(at(190, 200), at(170, 210));
  EXPECT_NEAR(Centre(view.rect(1, toNone)).x(), 170, 1);

  // 8 pixels is a click: the idle piece starts, the next click stops it; 9 pixels drags.
  const QPoint c = at(165, 75);
  const Box before = view.rect(1, clicked);
  // With a step of 8 the whole distance is one move event. The diagonal is about 11 pixels long
  // yet still a click, so the limit applies to each axis by itself.
  view.drag(c, c + QPoint(8, 8), 8);
  EXPECT_EQ(view.player(clicked)->state, sticker_state::kAnimating);
  EXPECT_EQ(view.rect(1, clicked).x1, before.x1);
  view.drag(c, c + QPoint(0, 8), 8);
  EXPECT_EQ(view.player(clicked)->state, sticker_state::kIdle);
  view.drag(c, c + QPoint(9, 0), 9);
  EXPECT_GT(view.rect(1, clicked).x1, before.x1);

  // A purely horizontal drag of a free piece moves it by the distance dragged.
  view.drag(at(315, 75), at(365, 75));
  EXPECT_NEAR(view.rect(1, sliding).x1, 350, 1);
  EXPECT_NEAR(view.rect(1, sliding).y1, 60, 0.01);

  // Locked: a click toggles, a drag never moves it. Read-only: nothing at all.
  view.drag(at(215, 75), at(215, 130));
  EXPECT_EQ(view.player(locked)->state, sticker_state::kAnimating);
  EXPECT_NEAR(view.rect(1, locked).y1, 60, 0.01);
  view.drag(at(265, 75), at(265, 130));
  EXPECT_EQ(view.player(readOnly)->state, sticker_state::kIdle);
  EXPECT_NEAR(view.rect(1, readOnly).y1, 60, 0.01);
  // Hovering, with no button held, follows the same rule: the layer returns false over the
  // read-only piece and true over the one that can be dragged, which moved just 9 pixels from this
  // spot.
  EXPECT_FALSE(view.dragDrop().OnMouseMove({at(265, 75), Qt::NoModifier, Qt::NoButton}));
  EXPECT_TRUE(view.dragDrop().OnMouseMove({at(165, 75), Qt::NoModifier, Qt::NoButton}));
}

// Page 1 gets its state from real drags and page 2 from the file, so that the page reset can be
// seen to leave page 2 alone before the reset of all pages changes it.
TEST(DragDrop, ResetPutsEveryPieceHomeOnOneOrAllPages) {
  ExerciseBook book(2);
  const int home = book.zone(1, {20, 20, 120, 120}, "home");
  const int target = book.zone(1, {200, 20, 300, 120}, "goal#0");
  book.zone(1, {200, 150, 300, 250}, "goal#1");
  const int piece =
      book.sticker(1, {55, 55, 85, 85}, Piece("/VELTO_DRAGNDROP.TARGET /goal#230 /VELTO_DRAGNDROP.SOURCE /home"));
  const int cover =
      book.add(2, {10, 10, 40, 40}, "/Subtype /Stamp /Name /Cover /VELTO_TOGGLELAYER.ACTION /Show /CA 0", "0 0 1");
  // A piece of page 2 that the file keeps three steps on, away from its home zone.
  book.zone(2, {20, 150, 120, 250}, "den");
  // Its target reads as goal#3, and den is centred on (70, 200), the point the full reset must
  // bring the piece to.
  const int away =
      book.sticker(2, {250, 200, 280, 230}, Piece("/VELTO_DRAGNDROP.TARGET /goal#233 /VELTO_DRAGNDROP.SOURCE /den"));
  ExerciseView view(book);
  view.drag(view.at(1, 70, 70), view.at(1, 250, 70));
  ASSERT_EQ(view.name(1, piece, sticker_key::kTarget), "goal#1");
  view.drag(view.at(1, 250, 70), view.at(1, 250, 200));
  ASSERT_EQ(view.name(1, piece, sticker_key::kTarget), "goal#2");
  ASSERT_NEAR(Centre(view.rect(1, piece)).y(), 200, 0.01);

  ASSERT_TRUE(view.view().executeCommand(drag_drop_command::kResetPage));
  QApplication::processEvents();
  EXPECT_EQ(view.name(1, piece, sticker_key::kTarget), "goal#0");
  EXPECT_EQ(view.integer(1, target, sticker_key::kNumDropped), 0);
  EXPECT_NEAR(Centre(view.rect(1, piece)).x(), 70, 0.01);
  EXPECT_NEAR(Centre(view.rect(1, piece)).y(), 70, 0.01);
  // Putting the piece back counted it in its home zone.
  EXPECT_EQ(view.integer(1, home, sticker_key::kNumDropped), 1);
  EXPECT_EQ(view.opacity(2, cover), 0);
  EXPECT_EQ(view.name(2, away, sticker_key::kTarget), "goal#3");

  ASSERT_TRUE(view.view().executeCommand(drag_drop_command::kResetAllPages));
  QApplication::processEvents();
  EXPECT_EQ(view.opacity(2, cover), 1);
  EXPECT_EQ(view.name(2, away, sticker_key::kTarget), "goal#0");
  EXPECT_NEAR(Centre(view.rect(2, away)).x(), 70, 0.01);
  EXPECT_NEAR(Centre(view.rect(2, away)).y(), 200, 0.01);

  view.view().AttachBook(nullptr);
  EXPECT_FALSE(view.view().executeCommand(drag_drop_command::kResetPage));
  view.view().AttachBook(&view.book());
}

// The press and the moves are sent by hand because the checks have to look at the dragger between
// moves, which view.drag does not allow. The track runs from x 50 to 350 at y 150.
TEST(DragDrop, APathLeadsThePieceForwardOnlyAndItsTrailShowsDuringTheDrag) {
  ExerciseBook book(1);
  book.add(1, {40, 140, 360, 160},
           "/Subtype /Ink /C [0 0 1] /InkList [[50 150 150 150 250 150 350 150]] /VELTO_DRAGNDROP.TYPE /Path "
           "/VELTO_DRAGNDROP.ID /track");
  const int piece = book.sticker(1, {40, 140, 60, 160},
                                 Piece("/VELTO_DRAGNDROP.PATH /track /VELTO_DRAGNDROP.ROTATABLE 1 "
                                       "/VELTO_DRAGNDROP.PATH_DRAW 1 /VELTO_DRAGNDROP.PATH_WIDTH 6 "
                                       "/VELTO_DRAGNDROP.PATH_ALPHA 100 /VELTO_DRAGNDROP.PATH_COLOR 255"),
                                 "0 0 1");
  ExerciseView view(book);
  QWidget* port = view.port();
  const QPoint start = view.at(1, 50, 150);
  const float reach = view.book().PointsToPixels(50);
  QTest::mouseMove(port, start);
  QTest::mousePress(port, Qt::LeftButton, Qt::NoModifier, start);
  auto moveTo = [&](QPoint p) {
    // Qt move events carry NoButton as their button and report the held one in buttons, which is
    // what marks this as a drag.
    QMouseEvent move(QEvent::MouseMove, QPointF(p), QPointF(port->mapToGlobal(p)), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(port, &move);
  };
  // 12 pixels is past the 8 that still count as a click, so a dragger exists from here on.
  moveTo(start + QPoint(12, 0));
  ASSERT_NE(view.dragDrop().ActiveDragger(), nullptr);
  int last = view.dragDrop().ActiveDragger()->End().x();
  // The piece follows the mouse along the path, never more than 50 points of it per move, however far the mouse
  // goes at once.
  for (double x : {90.0, 130.0, 170.0, 210.0, 340.0}) {
    moveTo(view.at(1, x, 150));
    const int now = view.dragDrop().ActiveDragger()->End().x();
    EXPECT_GE(now, last) << x;
    // The extra pixel allows for rounding. The last jump, from 210 to 340, is 130 points and is
    // the one the limit cuts short.
    EXPECT_LE(now - last, reach + 1) << x;
    last = now;
  }
  EXPECT_GT(last, view.at(1, 200, 150).x());
  // Back towards the start: it stays.
  moveTo(view.at(1, 60, 150));
  EXPECT_GE(view.dragDrop().ActiveDragger()->End().x(), last);
  // Along a straight path to the right the piece turns with the tangent: not at all.
  EXPECT_EQ(view.player(piece)->dragRotation, 0);
  view.paint();
  const QImage during = port->grab().toImage();
  const QPoint onTrail = view.at(1, 100, 150);
  // The point at x 100 is already behind the piece, which has passed x 200, so the pixel shows the
  // trail itself. The colour entry 255 comes out as pure red, its low byte being red, and alpha
  // 100 lets nothing of the page through.
  EXPECT_EQ(during.pixelColor(onTrail), QColor(255, 0, 0));
  QTest::mouseRelease(port, Qt::LeftButton, Qt::NoModifier, view.at(1, 350, 150));
  QApplication::processEvents();
  view.paint();
  EXPECT_NE(port->grab().toImage().pixelColor(onTrail), QColor(255, 0, 0));
}

TEST(DragDrop, ARotatablePieceTurnsWithItsPath) {
  ExerciseBook book(1);
  book.add(1, {40, 40, 260, 260},
           "/Subtype /Ink /C [0 0 1] /InkList [[50 50 150 150 250 250]] /VELTO_DRAGNDROP.TYPE /Path "
           "/VELTO_DRAGNDROP.ID /slope");
  const int piece =
      book.sticker(1, {40, 40, 60, 60}, Piece("/VELTO_DRAGNDROP.PATH /slope /VELTO_DRAGNDROP.ROTATABLE 1"));
  ExerciseView view(book);
  QWidget* port = view.port();
  const QPoint start = view.at(1, 50, 50);
  QTest::mouseMove(port, start);
  QTest::mousePress(port, Qt::LeftButton, Qt::NoModifier, start);
  // Each move covers about 14 points along the diagonal, well under the 50 a move may cover, so
  // the piece keeps up with the mouse.
  for (double d : {60.0, 70.0, 80.0}) {
    const QPoint p = view.at(1, d, d);
    QMouseEvent move(QEvent::MouseMove, QPointF(p), QPointF(port->mapToGlobal(p)), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(port, &move);
  }
  // Up and to the right on the screen, whose y grows downwards.
  EXPECT_NEAR(view.player(piece)->dragRotation, -45, 1);
  QTest::mouseRelease(port, Qt::LeftButton, Qt::NoModifier, view.at(1, 80, 80));
}

// Detaching the book while the button is down must end the drag from outside: no dragger, no mouse
// capture and no drag cursor may remain.
TEST(DragDrop, ABookReplacedDuringADragEndsItCleanly) {
  ExerciseBook book(1);
  book.sticker(1, {40, 140, 70, 170}, Piece(""));
  const int plain = book.sticker(1, {200, 140, 230, 170}, kAnimated);
  ExerciseView view(book);
  QWidget* port = view.port();
  const QPoint start = view.at(1, 55, 155);
  QTest::mouseMove(port, start);
  QTest::mousePress(port, Qt::LeftButton, Qt::NoModifier, start);
  QMouseEvent move(QEvent::MouseMove, QPointF(start + QPoint(30, 0)), QPointF(port->mapToGlobal(start + QPoint(30, 0))),
                   Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(port, &move);
  ASSERT_NE(view.dragDrop().ActiveDragger(), nullptr);
  view.view().AttachBook(nullptr);
  EXPECT_EQ(view.dragDrop().ActiveDragger(), nullptr);
  EXPECT_FALSE(view.view().hasMouseCapture());
  // The override cursor belongs to the whole application, so one left behind would outlast this
  // view.
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  // The button's release still arrives after the book is gone and has to pass without a drag to
  // finish.
  QTest::mouseRelease(port, Qt::LeftButton, Qt::NoModifier, start + QPoint(30, 0));
  // Bound again, the stickers are the manager's to draw once more.
  view.view().AttachBook(&view.book());
  EXPECT_NE(view.player(plain), nullptr);
}

}  // namespace
