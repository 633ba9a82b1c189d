/*
 * Drives a CExtImageEditWnd with mouse, key and wheel events and checks its pixels, history, zoom,
 * selection and clipboard. The fixture turns image pixels into window points, so a drag written in
 * picture coordinates holds at other zooms and scroll positions. It remembers the pressed button
 * from press through move to release, which therefore have to come in that order. Colours go into
 * the editor with red in the low byte, while pixels are read back as QRgb: 0x0000FF goes in,
 * 0xFFFF0000 comes out.
 */
#include "toolkit/grids/image_edit/image_edit_wnd.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QMouseEvent>
#include <QTest>
#include <QWheelEvent>
#include <memory>

#include "../grid_test_support.h"

namespace velto::toolkit::testing {
namespace {

constexpr QRgb kWhite = 0xFFFFFFFF;
constexpr QRgb kRed = 0xFFFF0000;  // ColorRef 0x0000FF

// An editor on a window of its own over a white picture, shown and active so that it gets real input.
class EditorFixture {
 public:
  // A constructor cannot use ASSERT_TRUE, which needs a void function to return from, so the
  // outcome of showing the window is kept in ok for tests to assert.
  EditorFixture(unsigned style, QSize picture, QSize window = QSize(240, 180)) {
    host.resize(window);
    edit = new CExtImageEditWnd;
    edit->Create(&host, style, QRect(QPoint(0, 0), window), true, true, 40000);
    QImage white(picture, QImage::Format_RGB32);
    white.fill(Qt::white);
    edit->SetBitmap(white, true);
    ok = showActive(&host);
  }

  // The window point at the middle of an image pixel.
  QPoint at(QPoint pixel) const {
    const int half = edit->GetZoom() / 2;
    return edit->ImageToClient(pixel, false) + QPoint(half, half);
  }
  void press(QPoint window, Qt::MouseButton button = Qt::LeftButton, Qt::KeyboardModifiers keys = {}) {
    held = button;
    QTest::mousePress(edit, button, keys, window);
  }
  // Sent straight to the editor, so it has been handled when this returns, and the point may lie
  // outside the window. The held button goes into the set of pressed buttons; without it the move
  // would be plain hovering.
  void move(QPoint window, Qt::KeyboardModifiers keys = {}) {
    QMouseEvent event(QEvent::MouseMove, QPointF(window), QPointF(edit->mapToGlobal(window)), Qt::NoButton, held, keys);
    QApplication::sendEvent(edit, &event);
  }
  void release(QPoint window, Qt::KeyboardModifiers keys = {}) {
    QTest::mouseRelease(edit, held, keys, window);
    held = Qt::NoButton;
  }
  // Takes image pixels, where press, move and release take window points. Points are converted
  // right before their event, so a scroll during the drag does not throw off the next one.
  void drag(QPoint from, QPoint to, Qt::MouseButton button = Qt::LeftButton, Qt::KeyboardModifiers keys = {}) {
    press(at(from), button, keys);
    move(at(to), keys);
    release(at(to), keys);
  }
  QRgb pixel(int x, int y) const { return edit->GetBitmap().pixel(x, y); }
  int count(QRgb colour) const {
    const QImage image = edit->GetBitmap();
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) n += image.pixel(x, y) == colour;
    return n;
  }

  QWidget host;
  CExtImageEditWnd* edit = nullptr;
  Qt::MouseButton held = Qt::NoButton;
  bool ok = false;
};

// As the colouring widget sets the editor up.
std::unique_ptr<EditorFixture> colouringEditor() {
  auto f = std::make_unique<EditorFixture>(45, QSize(40, 30));
  f->edit->SetZoom(1, true);
  f->edit->SetTool(8);
  f->edit->SetBrushSize(21);
  f->edit->SetForeColor(0x0000FF);
  f->edit->SetTransparentColor(0xFFFFFF);
  return f;
}

TEST(ImageEditWndTest, BrushStrokePaintsWithinItsReachAndEscTakesItBack) {
  auto f = colouringEditor();
  ASSERT_TRUE(f->ok);
  f->drag(QPoint(10, 15), QPoint(30, 15));
  for (int x = 10; x <= 30; ++x) EXPECT_EQ(f->pixel(x, 15), kRed) << x;
  const QImage image = f->edit->GetBitmap();
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      // Distance from the pixel to the stroke's centre line: dx is 0 between the ends and counts
      // from the nearer end outside them. For (2,6) that is 8 across and 9 up, 64 + 81 = 145, over
      // 144, so the pixel must be white; (2,7) gives 128 and is left open.
      const int dx = x < 10 ? 10 - x : x > 30 ? x - 30 : 0, dy = std::abs(y - 15);
      if (dx * dx + dy * dy > 12 * 12) {
        EXPECT_EQ(image.pixel(x, y), kWhite) << x << "," << y;
      }
    }

  const QImage painted = f->edit->GetBitmap();
  // This stroke is cancelled halfway: Esc comes while the button is down, so the release after it
  // must find no stroke to finish.
  f->press(f->at(QPoint(5, 5)));
  f->move(f->at(QPoint(20, 25)));
  EXPECT_NE(f->edit->GetBitmap(), painted);
  QTest::keyClick(f->edit, Qt::Key_Escape);
  f->release(f->at(QPoint(20, 25)));
  EXPECT_EQ(f->edit->GetBitmap(), painted);
  EXPECT_FALSE(f->edit->IsStrokeActive());
}

// Tools 21 to 26 record nothing, so cancelling one of them must not take back the edit before it.
TEST(ImageEditWndTest, EscWithAToolThatRecordsNothingKeepsTheEditBefore) {
  auto f = colouringEditor();
  ASSERT_TRUE(f->ok);
  f->drag(QPoint(10, 15), QPoint(30, 15));
  const QImage painted = f->edit->GetBitmap();
  const int index = f->edit->GetHistoryIndex();
  for (int tool = 21; tool <= 26; ++tool) {
    f->edit->SetTool(tool);
    f->press(f->at(QPoint(5, 5)));
    f->move(f->at(QPoint(20, 25)));
    QTest::keyClick(f->edit, Qt::Key_Escape);
    f->release(f->at(QPoint(20, 25)));
    EXPECT_EQ(f->edit->GetBitmap(), painted) << tool;
    EXPECT_EQ(f->edit->GetHistoryIndex(), index) << tool;
    EXPECT_FALSE(f->edit->IsStrokeActive()) << tool;
  }
}

TEST(ImageEditWndTest, HistoryKeepsSixtyFourStatesAndANewEditEndsRedo) {
  auto f = colouringEditor();
  ASSERT_TRUE(f->ok);
  f->edit->SetBrushSize(1);
  // The 70 points all differ, as the pair i % 40 and i % 30 repeats only after 120 steps.
  for (int i = 0; i < 70; ++i) f->drag(QPoint(i % 40, i % 30), QPoint(i % 40, i % 30));
  EXPECT_EQ(f->edit->GetHistoryCount(), 64);
  int undone = 0;
  while (f->edit->StepHistory(1) != 0) ++undone;
  // The 64 states include the present one, which leaves 63 steps back. Negative steps then redo up
  // to the newest state.
  EXPECT_EQ(undone, 63);
  EXPECT_EQ(f->edit->StepHistory(-63), -63);

  EXPECT_EQ(f->edit->StepHistory(2), 64);
  // Drawn from an undone state, the stroke replaces the states ahead of it and becomes the newest,
  // so there is nothing to redo.
  f->drag(QPoint(1, 1), QPoint(2, 2));
  EXPECT_EQ(f->edit->StepHistory(-1), 0);
  EXPECT_EQ(f->edit->GetHistoryIndex(), 0);

  // Even a limit of 0 keeps the present state and the one before it, so a single undo remains.
  f->edit->SetUndoLimit(0);
  EXPECT_EQ(f->edit->GetHistoryCount(), 2);
}

TEST(ImageEditWndTest, ZoomStaysInRangeAndFollowsCtrlWheel) {
  EditorFixture f(0x40, QSize(20, 20));
  ASSERT_TRUE(f.ok);
  // Requests outside 1 to 16 go to the nearer end. The 4 comes last because the wheel steps below
  // start from it.
  for (auto [asked, got] : {std::pair{0, 1}, {40, 16}, {-5, 1}, {4, 4}}) {
    f.edit->SetZoom(asked, true);
    EXPECT_EQ(f.edit->GetZoom(), got) << asked;
  }
  const QPointF point(10, 10);
  // One notch is 120. The negative sign means a turn toward the user, which zooms in from 4 to 5;
  // the opposite notch goes back to 4.
  QWheelEvent toward(point, f.edit->mapToGlobal(point), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::ControlModifier,
                     Qt::NoScrollPhase, false);
  QApplication::sendEvent(f.edit, &toward);
  EXPECT_EQ(f.edit->GetZoom(), 5);
  QWheelEvent away(point, f.edit->mapToGlobal(point), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::ControlModifier,
                   Qt::NoScrollPhase, false);
  QApplication::sendEvent(f.edit, &away);
  EXPECT_EQ(f.edit->GetZoom(), 4);
}

TEST(ImageEditWndTest, PixelGridShowsFromZoomFour) {
  EditorFixture f(0x40, QSize(20, 20));
  ASSERT_TRUE(f.ok);
  // The picture is white, so dark pixels in its zoomed area stand for grid lines.
  auto darkPixels = [&](int zoom) {
    f.edit->SetZoom(zoom, true);
    const QImage shot = f.edit->grab(QRect(0, 0, 20 * zoom, 20 * zoom)).toImage();
    int dark = 0;
    for (int y = 0; y < shot.height(); ++y)
      for (int x = 0; x < shot.width(); ++x) dark += qGray(shot.pixel(x, y)) < 64;
    return dark;
  };
  EXPECT_EQ(darkPixels(3), 0);
  EXPECT_GT(darkPixels(4), 0);
}

TEST(ImageEditWndTest, ZoomBandLargerThanTheWindowKeepsZoomOne) {
  EditorFixture f(0, QSize(400, 300), QSize(200, 150));
  ASSERT_TRUE(f.ok);
  f.edit->SetTool(3);
  f.press(f.at(QPoint(0, 0)));
  f.move(QPoint(199, 149));
  f.move(QPoint(260, 200));
  f.release(QPoint(260, 200));
  EXPECT_EQ(f.edit->GetZoom(), 1);

  // A small band zooms in until it fills the window.
  f.edit->SetTool(3);
  f.drag(QPoint(10, 10), QPoint(19, 19));
  EXPECT_EQ(f.edit->GetZoom(), 13);
}

TEST(ImageEditWndTest, PressesJustOutsideTheImageAreIgnoredButDragsGoOn) {
  EditorFixture f(0x05, QSize(20, 20));
  ASSERT_TRUE(f.ok);
  f.edit->SetZoom(4, true);
  f.edit->SetTool(4);
  // Two window pixels left of the edge, half an image pixel at zoom 4. A conversion that cuts
  // toward zero would turn -2 / 4 into column 0 and paint there.
  const QPoint left = f.edit->ImageToClient(QPoint(0, 5), false) - QPoint(2, 0);
  f.press(left);
  f.move(left + QPoint(0, 8));
  f.release(left + QPoint(0, 8));
  EXPECT_EQ(f.count(kWhite), 400);

  // From inside out over the edge: the pixels up to the edge are painted.
  f.press(f.at(QPoint(3, 10)));
  // Column -5 is 20 window pixels left of the edge at zoom 4. The stroke has to be clipped at the
  // edge, not dropped.
  f.move(f.edit->ImageToClient(QPoint(-5, 10), false));
  f.release(f.edit->ImageToClient(QPoint(-5, 10), false));
  for (int x = 0; x <= 3; ++x) EXPECT_EQ(f.pixel(x, 10), 0xFF000000) << x;
}

TEST(ImageEditWndTest, MovedSelectionFillsItsOldPlaceOnce) {
  EditorFixture f(0x05, QSize(30, 30));
  ASSERT_TRUE(f.ok);
  f.edit->SetTool(2);
  f.edit->SetForeColor(0x00FF00);
  f.press(f.at(QPoint(0, 0)));  // the whole picture green
  f.release(f.at(QPoint(0, 0)));
  f.edit->SetBackColor(0xFF0000);  // blue
  f.edit->SetTool(0);
  f.drag(QPoint(2, 2), QPoint(6, 6));
  EXPECT_EQ(f.edit->GetSelectionRect(), QRect(2, 2, 5, 5));

  // A drag that starts inside the selection moves it: ten pixels to the right takes its left edge
  // from 2 to 12. The 5 by 5 hole turns blue, 25 pixels.
  f.drag(QPoint(3, 3), QPoint(13, 3));
  EXPECT_EQ(f.pixel(4, 4), 0xFF0000FF);
  EXPECT_EQ(f.edit->GetSelectionRect(), QRect(12, 2, 5, 5));
  EXPECT_EQ(f.count(0xFF0000FF), 25);

  // The selection still floats, so this second move must not fill the place at (12,2) that it
  // hovered over.
  f.drag(QPoint(13, 3), QPoint(13, 13));
  EXPECT_EQ(f.count(0xFF0000FF), 25);
  EXPECT_EQ(f.edit->GetSelectionRect(), QRect(12, 12, 5, 5));

  // Delete fills the place where the selection now lies, 25 more pixels, and drops the selection.
  // One undo takes back just those.
  QTest::keyClick(f.edit, Qt::Key_Delete);
  EXPECT_EQ(f.count(0xFF0000FF), 50);
  EXPECT_TRUE(f.edit->GetSelectionRect().isEmpty());
  f.edit->StepHistory(1);
  EXPECT_EQ(f.count(0xFF0000FF), 25);
}

TEST(ImageEditWndTest, DeleteNeedsASelectionAndNoCtrl) {
  EditorFixture f(0x05, QSize(20, 20));
  ASSERT_TRUE(f.ok);
  f.edit->SetBackColor(0xFF0000);
  QTest::keyClick(f.edit, Qt::Key_Delete);
  EXPECT_EQ(f.count(kWhite), 400);
  EXPECT_EQ(f.edit->GetHistoryCount(), 1);

  f.edit->SetTool(0);
  f.drag(QPoint(1, 1), QPoint(4, 4));
  // Ctrl+Delete is tried while a selection exists, so the unchanged picture is due to the
  // modifier. The plain key then clears 4 by 4 pixels.
  QTest::keyClick(f.edit, Qt::Key_Delete, Qt::ControlModifier);
  EXPECT_EQ(f.count(kWhite), 400);
  QTest::keyClick(f.edit, Qt::Key_Delete);
  EXPECT_EQ(f.count(0xFF0000FF), 16);
}

TEST(ImageEditWndTest, PasteFloatsAtTheVisibleTopLeftAndCopyTakesTheSelection) {
  EditorFixture f(0, QSize(400, 300), QSize(200, 150));
  ASSERT_TRUE(f.ok);
  f.edit->SetTool(8);
  f.edit->HandleScrollBy(QSize(50, 40), true);
  QImage green(6, 3, QImage::Format_RGB32);
  green.fill(Qt::green);
  QGuiApplication::clipboard()->setImage(green);
  ASSERT_TRUE(f.edit->PasteFromClipboard(true));
  EXPECT_EQ(f.edit->GetTool(), 0);
  EXPECT_EQ(f.edit->GetSelectionRect(), QRect(50, 40, 6, 3));
  // Until it is committed the paste floats as a selection; (52,41) lies inside its 6 by 3 pixels.
  f.edit->CommitSelection();
  EXPECT_EQ(f.pixel(52, 41), 0xFF00FF00);

  f.drag(QPoint(60, 60), QPoint(64, 63));
  ASSERT_TRUE(f.edit->CopyToClipboard(true));
  EXPECT_EQ(QGuiApplication::clipboard()->image().size(), QSize(5, 4));

  f.edit->SetBackColor(0xFF0000);
  // The cut fills the 5 by 4 selection with blue, 20 pixels, and leaves nothing selected, so a
  // second cut returns false.
  ASSERT_TRUE(f.edit->CutToClipboard(true, true));
  EXPECT_EQ(f.count(0xFF0000FF), 20);
  EXPECT_EQ(QGuiApplication::clipboard()->image().size(), QSize(5, 4));
  EXPECT_FALSE(f.edit->CutToClipboard(true, true));
}

TEST(ImageEditWndTest, ShapesUseTheirColoursAndUndo) {
  EditorFixture f(0, QSize(40, 40));
  ASSERT_TRUE(f.ok);
  f.edit->SetForeColor(0x0000FF);  // red
  f.edit->SetBackColor(0x00FF00);  // green
  f.edit->SetTool(47);
  // The right button swaps the roles of the two colours; the left-button drag further down has a
  // red outline and a green fill.
  f.drag(QPoint(2, 2), QPoint(12, 12), Qt::RightButton);
  EXPECT_EQ(f.pixel(2, 7), 0xFF00FF00);  // outline in the background colour
  EXPECT_EQ(f.pixel(7, 7), kRed);        // fill in the foreground colour
  EXPECT_EQ(f.pixel(13, 7), kWhite);

  f.edit->SetTool(67);
  // Drawn from 20 to 36, the shape has its middle at 28. Row 28 shows an outline one pixel wide,
  // and the white corner shows that the shape does not fill its bounding rectangle.
  f.drag(QPoint(20, 20), QPoint(36, 36));
  EXPECT_EQ(f.pixel(28, 28), 0xFF00FF00);
  EXPECT_EQ(f.pixel(20, 28), kRed);
  EXPECT_EQ(f.pixel(21, 28), 0xFF00FF00);
  EXPECT_EQ(f.pixel(20, 20), kWhite);
  f.edit->StepHistory(1);
  EXPECT_EQ(f.pixel(28, 28), kWhite);
}

TEST(ImageEditWndTest, ImageHandleStretchesWithCtrlAndExtendsWithout) {
  EditorFixture f(CExtImageEditWnd::kDefaultStyle, QSize(10, 10));
  ASSERT_TRUE(f.ok);
  f.edit->SetForeColor(0x0000FF);
  f.edit->SetTool(2);
  f.drag(QPoint(0, 0), QPoint(0, 0));
  f.edit->SetBackColor(0x00FF00);
  // (10,10) is the first pixel past the 10 by 10 picture, and 2 more window pixels lead into the
  // handle.
  const QPoint handle = f.edit->ImageToClient(QPoint(10, 10), false) + QPoint(2, 2);
  const QPoint to = f.edit->ImageToClient(QPoint(20, 20), false);
  f.press(handle);
  f.move(to);
  f.release(to);
  EXPECT_EQ(f.edit->GetImageSize(), QSize(20, 20));
  EXPECT_EQ(f.pixel(5, 5), kRed);
  EXPECT_EQ(f.pixel(15, 15), 0xFF00FF00);

  // The undo restores the 10 by 10 size, so the handle point found earlier is valid again.
  f.edit->StepHistory(1);
  const QPoint stretched = f.edit->ImageToClient(QPoint(20, 20), false);
  f.press(handle, Qt::LeftButton, Qt::ControlModifier);
  f.move(stretched, Qt::ControlModifier);
  f.release(stretched, Qt::ControlModifier);
  EXPECT_EQ(f.edit->GetImageSize(), QSize(20, 20));
  EXPECT_EQ(f.count(kRed), 400);
}

TEST(ImageEditWndTest, ClickWithoutMovePaintsOneDab) {
  EditorFixture f(0, QSize(20, 20));
  ASSERT_TRUE(f.ok);
  f.edit->SetTool(4);
  f.drag(QPoint(5, 5), QPoint(5, 5));
  EXPECT_EQ(f.count(0xFF000000), 1);
  f.edit->SetTool(10);
  // Adds 16 pixels to the one of the first dab. The corners show where the 4 by 4 nib sits: two
  // pixels up and left of the point, one down and right.
  f.drag(QPoint(12, 12), QPoint(12, 12));
  EXPECT_EQ(f.count(0xFF000000), 17);
  EXPECT_EQ(f.pixel(10, 10), 0xFF000000);
  EXPECT_EQ(f.pixel(13, 13), 0xFF000000);
}

TEST(ImageEditWndTest, BrushNibsPaintTheirShapes) {
  struct Case {
    int tool;
    int brushSize;
    QPoint from, to;
    int painted;
  };
  // One dab each, then a diagonal run of slash nibs, whose gaps get a nib more per step.
  const Case cases[] = {{12, 5, {8, 8}, {8, 8}, 25}, {16, 6, {8, 8}, {8, 8}, 7}, {20, 1, {8, 8}, {8, 8}, 3},
                        {13, 0, {8, 8}, {8, 8}, 3},  {19, 0, {8, 8}, {8, 8}, 7}, {11, 0, {8, 8}, {8, 8}, 36},
                        {13, 0, {4, 4}, {6, 6}, 15}};
  // A new editor per case keeps the counts apart. The last case covers three points: 3 nibs of 3
  // pixels, plus 3 pixels for each of the 2 steps, 9 + 6 = 15.
  for (const Case& c : cases) {
    EditorFixture f(0, QSize(20, 20));
    ASSERT_TRUE(f.ok);
    f.edit->SetTool(c.tool);
    f.edit->SetBrushSize(c.brushSize);
    f.drag(c.from, c.to);
    EXPECT_EQ(f.count(0xFF000000), c.painted) << c.tool;
  }
}

TEST(ImageEditWndTest, ReadOnlyEditorIgnoresEveryTool) {
  EditorFixture f(CExtImageEditWnd::kReadOnly, QSize(20, 20));
  ASSERT_TRUE(f.ok);
  for (int tool : {4, 2, 47, 0}) {
    f.edit->SetTool(tool);
    f.drag(QPoint(2, 2), QPoint(9, 9));
  }
  EXPECT_EQ(f.count(kWhite), 400);
  EXPECT_EQ(f.edit->GetHistoryCount(), 1);
  EXPECT_FALSE(f.edit->CanCut(false));
}

TEST(ImageEditWndTest, RefusedResizeLeavesTheHistoryAlone) {
  EditorFixture f(0, QSize(20, 20));
  ASSERT_TRUE(f.ok);
  f.edit->SetTool(4);
  f.drag(QPoint(1, 1), QPoint(3, 3));
  // Undoing first leaves a redo to lose: had the refused call recorded a state, the redo below
  // could not return -1.
  f.edit->StepHistory(1);
  EXPECT_FALSE(f.edit->SetImageSize(30, 30, QBrush(), true));
  EXPECT_EQ(f.edit->StepHistory(-1), -1);
  EXPECT_TRUE(f.edit->SetImageSize(30, 25, QBrush(Qt::blue), true));
  EXPECT_EQ(f.edit->GetImageSize(), QSize(30, 25));
  EXPECT_EQ(f.pixel(25, 5), 0xFF0000FF);
}

TEST(ImageEditWndTest, FloodFillTakesExactlyTheConnectedColour) {
  EditorFixture f(0, QSize(20, 20));
  ASSERT_TRUE(f.ok);
  f.edit->SetTool(42);
  // The outline takes rows and columns 2 to 10, which leaves 3 to 9 inside, 7 by 7 pixels for the
  // fill.
  f.drag(QPoint(2, 2), QPoint(10, 10));
  f.edit->SetTool(2);
  f.edit->SetForeColor(0x0000FF);
  f.drag(QPoint(5, 5), QPoint(5, 5));
  EXPECT_EQ(f.count(kRed), 7 * 7);
  const int states = f.edit->GetHistoryCount();
  f.drag(QPoint(5, 5), QPoint(5, 5));
  EXPECT_EQ(f.edit->GetHistoryCount(), states);
}

TEST(ImageEditWndTest, SprayDotsFollowTheSeed) {
  auto sprayed = [](unsigned seed) {
    EditorFixture f(0, QSize(40, 40));
    f.edit->SetTool(29);
    f.edit->SeedRandom(seed);
    f.press(f.at(QPoint(20, 20)));
    // The button is held without a move; qWait keeps the event loop running meanwhile, which
    // timers need.
    QTest::qWait(180);
    f.release(f.at(QPoint(20, 20)));
    return f.edit->GetBitmap();
  };
  const QImage a = sprayed(7), b = sprayed(7);
  EXPECT_EQ(a, b);
  int dots = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x)
      if (a.pixel(x, y) != kWhite) {
        ++dots;
        EXPECT_LE((x - 20) * (x - 20) + (y - 20) * (y - 20), 13 * 13);
      }
  // Without a single dot, two blank pictures would pass as equal and the distance check would test
  // nothing.
  EXPECT_GT(dots, 0);
}

}  // namespace
}  // namespace velto::toolkit::testing
