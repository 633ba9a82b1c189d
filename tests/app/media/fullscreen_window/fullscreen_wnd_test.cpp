// The full-screen page window on its own, inside a plain top-level widget: keys, wheel, commands and notifications
// as its frame and the reader give them, on real documents.

#include "app/media/fullscreen_window/fullscreen_wnd.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <limits>

#include "../../view/view_fixture.h"
#include "../interactive/exercise_book.h"
#include "app/media/edge_buttons/scroller_dlg.h"
#include "app/media/fullscreen_window/fullscreen_keys.h"
#include "app/media/interactive/stickers/sticker_manager.h"
#include "app/shell/painting/painting_store.h"
#include "app/view/annotation_layer/annotation_layer.h"
#include "app/view/commands/view_commands.h"
#include "app/view/editors/tb_edit.h"
#include "app/view/paint_layer/paint_layer.h"
#include "app/view/paint_layer/painting_tool.h"
#include "app/view/widget_layer/widget_layer.h"
#include "book/annots/list/annot_list.h"
#include "book/annots/objects/annot_manager.h"
#include "book/core/context/book_type.h"
#include "book/core/facade/pdf_book.h"
#include "book/core/prefs/view_preferences.h"
#include "book/core/strings/pdf_text_string.h"
#include "book/forms/fields/pdf_form_fields.h"
#include "book/forms/script/script_engine.h"
#include "book/forms/script/script_fixture.h"
#include "book/layout/bookmarks/page_view_info.h"
#include "book/layout/drawing/book_page_drawing.h"
#include "book/layout/geometry/book_layout.h"
#include "book/layout/navigation/book_navigation.h"
#include "book/net/book_download.h"
#include "book/net/net_test_support.h"
#include "book/net/streamed_book.h"
#include "engine/annot/action/link_dest.h"
#include "engine/core/object/array.h"
#include "engine/core/object/object.h"
#include "platform/command/command_router.h"
#include "support/book/book_documents.h"
#include "support/book/fake_book_prompts.h"
#include "support/pdf_builder.h"
#include "uncreatable_page_window.h"

using velto::platform::CommandUpdate;
namespace cmd = view_command;

namespace {

// The frame as the window sees it: what it was told, and the settings it answers with.
class RecordingHost : public FullScreenWndHost {
 public:
  void forwardNotification(BookNotification code, const NotifyArg&) override { forwarded.push_back(code); }
  void viewStateChanged() override { ++stateChanges; }
  void closeFrame() override { ++closes; }
  void pointerMoved(QPoint) override {}
  bool showContextMenu(int menu, QPoint) override {
    menus.push_back(menu);
    return true;
  }
  bool postFrameCommand(int command) override {
    frameCommands.push_back(command);
    return true;
  }
  void setDocumentModified(bool modified) override { documentModified = modified; }
  void setDocumentPath(const QString& path) override { documentPath = path; }
  ViewSettings settings() const override { return viewSettings; }

  int count(BookNotification code) const {
    return static_cast<int>(std::count(forwarded.begin(), forwarded.end(), code));
  }

  std::vector<BookNotification> forwarded;
  std::vector<int> menus;
  std::vector<int> frameCommands;
  int stateChanges = 0;
  int closes = 0;
  bool documentModified = false;
  QString documentPath;
  ViewSettings viewSettings;
};

// A book shown in a full-screen window that fills a plain top-level widget.
class ShownFullScreen {
 public:
  explicit ShownFullScreen(const std::string& document, int viewMode = 1, bool fullScreen = true,
                           bool edgeButtons = false, QSize size = {800, 600}, const char* bookType = nullptr,
                           CPaintingToolData* paintings = nullptr) {
    viewtest::ensureApplication();
    path_ = surroundings_.path("book.pdf");
    EXPECT_TRUE(booktest::writeFile(path_, document));
    book_ = CPDFBook::Create(bookType);
    book_->SetPrompts(&prompts_);
    EXPECT_NE(book_->OpenFile(path_), 0) << book_->GetLastErrorText().toStdString();
    book_->SetViewMode(viewMode);
    book_->SetPageTurnMode(0);
    frame_ = std::make_unique<QWidget>();
    frame_->resize(size);
    auto* layout = new QVBoxLayout(frame_.get());
    layout->setContentsMargins(0, 0, 0, 0);
    window_ = new CFullScreenWnd(fullScreen, frame_.get());
    layout->addWidget(window_);
    window_->setHost(&host_);
    window_->setEdgeButtonsWanted(edgeButtons);
    window_->SetPaintingStore(paintings);
    window_->SetBook(book_.get());
    EXPECT_TRUE(window_->Create());
    frame_->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(frame_.get()));
    QApplication::setActiveWindow(frame_.get());
    paint();
  }
  ~ShownFullScreen() {
    if (book_) book_->StopBackgroundWork();
    frame_.reset();
  }
  ShownFullScreen(const ShownFullScreen&) = delete;
  ShownFullScreen& operator=(const ShownFullScreen&) = delete;

  CFullScreenWnd& window() { return *window_; }
  CPDFBook& book() { return *book_; }
  RecordingHost& host() { return host_; }
  const QString& path() const { return path_; }
  QWidget* client() { return window_->widget(); }

  void paint() {
    viewtest::settle();
    client()->repaint();
    viewtest::settle();
  }
  void key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(client(), static_cast<Qt::Key>(key), modifiers);
    paint();
  }
  bool checked(int command) {
    CommandUpdate update(command);
    window_->updateCommand(update);
    return update.check() == CommandUpdate::Check::kChecked;
  }
  bool enabled(int command) {
    CommandUpdate update(command);
    window_->updateCommand(update);
    return update.enabled();
  }
  bool run(int command) {
    const bool ran = window_->executeCommand(command);
    paint();
    return ran;
  }
  // A click whose release comes while the press is being tracked, as a hand's would.
  void click(QPoint point) {
    QTimer::singleShot(0, client(),
                       [this, point] { QTest::mouseRelease(client(), Qt::LeftButton, Qt::NoModifier, point); });
    QTest::mousePress(client(), Qt::LeftButton, Qt::NoModifier, point);
    paint();
  }
  QPointF pointAt(QPoint client) {
    int page = -1;
    return book_->Coords().WindowToPagePoint(&page, client);
  }

 private:
  booktest::BookSurroundings surroundings_;
  FakeBookPrompts prompts_;
  RecordingHost host_;
  QString path_;
  std::unique_ptr<CPDFBook> book_;
  std::unique_ptr<QWidget> frame_;
  CFullScreenWnd* window_ = nullptr;
};

// A destination on a page counted from 1, of a kind with its numbers (a NaN stands for null).
LinkDest destination(int page, const char* kind, std::vector<double> numbers) {
  Array array;
  array.add(Object::integer(page - 1));
  array.add(Object::name(kind));
  for (double n : numbers) array.add(std::isnan(n) ? Object::null() : Object::real(n));
  return LinkDest(array);
}

std::int64_t goTo(CFullScreenWnd& window, const LinkDest& dest) {
  return window.sendNotify(BookNotification::kGoToDest, NotifyArg::object(dest));
}

}  // namespace

TEST(FullScreenKeys, AreTheFramesKeysButEscapeWithShiftF5ForTheSlideShow) {
  viewtest::ensureApplication();
  const std::vector<velto::toolkit::Accelerator> table = FullScreenKeyTable();
  for (const auto& accelerator : table) EXPECT_NE(accelerator.keys, QKeySequence(Qt::Key_Escape));
  EXPECT_EQ(FullScreenKeyCommand(QKeySequence(Qt::SHIFT | Qt::Key_F5)), cmd::kSlideShow);
  EXPECT_EQ(FullScreenKeyCommand(QKeySequence(Qt::CTRL | Qt::Key_0)), cmd::kZoom100);
  EXPECT_EQ(FullScreenKeyCommand(QKeySequence(Qt::Key_F11)), 32800);
  EXPECT_EQ(FullScreenKeyCommand(QKeySequence(Qt::Key_Home)), cmd::kFirstPage);
  EXPECT_FALSE(FullScreenKeyCommand(QKeySequence(Qt::Key_Escape)));
}

TEST(FullScreenWindow, OneThatCannotBeMadeAnswersFalseAndShowsNothing) {
  viewtest::ensureApplication();
  fullscreentest::ScopedUncreatablePageWindows refusing;
  QWidget frame;
  std::unique_ptr<CFullScreenWnd> window = CFullScreenWnd::Make(true, &frame);
  EXPECT_FALSE(window->Create());
  EXPECT_FALSE(window->isCreated());
  EXPECT_TRUE(window->layers().empty());
}

TEST(FullScreenWindow, ShowsTheBooksPageWithoutScrollBarsAndFewerLayers) {
  ShownFullScreen shown(booktest::pagesDocument(12));
  shown.book().Navigation().GoToPage(5, true);
  shown.paint();
  CFullScreenWnd& window = shown.window();
  EXPECT_EQ(shown.book().Navigation().CurrentPage(), 5);
  EXPECT_FALSE(window.showsHorizontalScrollBar());
  EXPECT_FALSE(window.showsVerticalScrollBar());
  EXPECT_EQ(window.fitKind(), FitKind::kPage);
  EXPECT_EQ(window.findLayer("TEXT"), nullptr);
  EXPECT_EQ(window.findLayer("SCRAP"), nullptr);
  EXPECT_EQ(window.findLayer("PAINT"), nullptr) << "no painting store was given";
  EXPECT_NE(window.findLayer(CLayerWidget::kName), nullptr);
  EXPECT_EQ(window.toolId(), cmd::kHandTool);
  // A layout narrower than the window stays at 0 whatever is asked.
  window.ScrollTo(500, 500);
  EXPECT_EQ(window.scrollPosition(), QPoint(0, 0));
}

// The four scroll buttons show only where the layout is larger than the window that way, and scroll it.
TEST(FullScreenWindow, EdgeButtonsShowWhereThereIsSomewhereToScroll) {
  ShownFullScreen shown(booktest::pagesDocument(3), 1, true, true);
  CFullScreenWnd& window = shown.window();
  ASSERT_EQ(window.edgeButtons().size(), 4u);
  auto button = [&window](int command) -> velto::app::CScrollerDlg& {
    for (const auto& b : window.edgeButtons())
      if (b->command() == command) return *b;
    ADD_FAILURE() << "no button for " << command;
    return *window.edgeButtons().front();
  };
  for (const auto& b : window.edgeButtons()) EXPECT_FALSE(b->isVisible()) << b->command();
  shown.run(cmd::kZoom400);
  for (const auto& b : window.edgeButtons()) EXPECT_TRUE(b->isVisible()) << b->command();
  velto::app::CScrollerDlg& right = button(cmd::kScrollRight);
  EXPECT_GT(right.x(), window.width() / 2) << "at the right edge";
  const int x = window.scrollPosition().x();
  QTest::mousePress(&right, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
  QTest::mouseRelease(&right, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
  shown.paint();
  EXPECT_GT(window.scrollPosition().x(), x);
  // Back to a page that fits: the buttons go.
  shown.run(cmd::kFitPage);
  for (const auto& b : window.edgeButtons()) EXPECT_FALSE(b->isVisible()) << b->command();
}

// The slide show turns a page each interval, its check follows the timer, and at the last page it starts again
// only when it repeats.
TEST(FullScreenWindow, SlideShowTurnsPagesAndStopsOrRepeatsAtTheEnd) {
  for (const bool repeat : {false, true}) {
    SCOPED_TRACE(repeat ? "repeat" : "no repeat");
    ShownFullScreen shown(booktest::pagesDocument(5));
    shown.host().viewSettings.slideShowInterval = 300;
    shown.host().viewSettings.slideShowRepeat = repeat;
    shown.book().Navigation().GoToPage(4, true);
    shown.paint();
    EXPECT_FALSE(shown.checked(cmd::kSlideShow));
    // Shift+F5 reaches the slide show through the key table.
    shown.key(Qt::Key_F5, Qt::ShiftModifier);
    EXPECT_TRUE(shown.window().isSlideShowRunning());
    EXPECT_TRUE(shown.checked(cmd::kSlideShow));
    EXPECT_EQ(shown.book().Navigation().CurrentPage(), 4) << "nothing turns before the interval";
    QTRY_COMPARE_WITH_TIMEOUT(shown.book().Navigation().CurrentPage(), 5, 3000);
    if (repeat) {
      // Shift+F5 again stops the show: nothing turns for several intervals; once more and it goes on.
      shown.key(Qt::Key_F5, Qt::ShiftModifier);
      EXPECT_FALSE(shown.window().isSlideShowRunning());
      EXPECT_FALSE(shown.checked(cmd::kSlideShow));
      QTest::qWait(1000);
      EXPECT_EQ(shown.book().Navigation().CurrentPage(), 5);
      shown.key(Qt::Key_F5, Qt::ShiftModifier);
      EXPECT_TRUE(shown.checked(cmd::kSlideShow));
      QTRY_COMPARE_WITH_TIMEOUT(shown.book().Navigation().CurrentPage(), 1, 3000);
      EXPECT_TRUE(shown.checked(cmd::kSlideShow));
      shown.run(cmd::kSlideShow);
      EXPECT_FALSE(shown.checked(cmd::kSlideShow));
    } else {
      QTRY_VERIFY_WITH_TIMEOUT(!shown.window().isSlideShowRunning(), 3000);
      EXPECT_FALSE(shown.checked(cmd::kSlideShow));
      QTest::qWait(500);
      EXPECT_EQ(shown.book().Navigation().CurrentPage(), 5);
    }
  }
}

// A page changed while the window is locked for a relayout is still heard: its stickers are there before the paint
// that the unlock brings.
TEST(FullScreenWindow, APageChangedWhileLockedLoadsItsStickers) {
  exercisetest::ExerciseBook pages(3, 400, 300);
  const int sticker =
      pages.sticker(3, {20, 20, 50, 50}, " /VELTO_DRAGNDROP.ANIMATION.TYPE 1 /VELTO_DRAGNDROP.ANIMATION.DELAY 100000 ");
  // Stickers are those of the program's own books.
  ShownFullScreen shown(pages.bytes(), 1, true, false, {800, 600}, book_type::kReader);
  CFullScreenWnd& window = shown.window();
  const auto key = static_cast<std::uint32_t>(sticker);
  ASSERT_EQ(window.stickers().Find(key), nullptr);
  window.LockUpdate();
  shown.book().Navigation().GoToPage(3, true);
  EXPECT_NE(window.stickers().Find(key), nullptr);
  window.UnlockUpdate();
  EXPECT_EQ(shown.book().Navigation().CurrentPage(), 3);
}

// An interactive book works here as in the main view: a note opens, a cover flips, a piece lands in its zone, a
// link turns the page and a stroke on page 3 goes to the document's paintings, with the palette over the window.
// Escape leaves it all as it is. (Typing into a field is FullScreenFieldTyping's.)
TEST(FullScreenWindow, AnInteractiveBookWorksAsInTheMainView) {
  exercisetest::ExerciseBook pages(3, 400, 300);
  pages.add(1, {150, 200, 170, 218}, "/Subtype /Text /C [1 1 0] /T (Kim) /Contents (old) /Name /Comment");
  const int cover =
      pages.add(1, {10, 250, 40, 280}, "/Subtype /Stamp /Name /Cover /VELTO_TOGGLELAYER.ACTION /Show /CA 1", "0 0 1");
  pages.zone(1, {200, 50, 300, 150}, "box#0");
  const int piece =
      pages.sticker(1, {40, 100, 70, 130}, "/VELTO_DRAGNDROP.TYPE /Drag /VELTO_DRAGNDROP.TARGET /box#230", "0 0.6 0");
  pages.add(1, {320, 20, 380, 60}, "/Subtype /Link /Border [0 0 0] /A << /S /Named /N /NextPage >>");
  QTemporaryDir paintingRoot;
  CPaintingToolData paintings(paintingRoot.path());
  paintings.Load("doc");
  ShownFullScreen shown(pages.bytes(), 1, true, false, {800, 600}, book_type::kReader, &paintings);
  CFullScreenWnd& window = shown.window();
  CPDFBook& book = shown.book();
  QWidget* client = shown.client();
  const auto at = [&](int page, double x, double y) { return book.Coords().PageToWindowPoint(page, x, y); };
  const auto entry = [&](int number, auto read) {
    CPDFAnnotList& list = *book.GetAnnotList();
    list.BeginPage(1);
    const auto value = read(list, list.FindByObjNum(number));
    list.EndPage();
    return value;
  };
  const auto opacity = [&](int number) {
    return entry(number, [](CPDFAnnotList& list, int i) { return list.GetOpacity(i); });
  };
  const auto centreX = [&](int number) {
    return entry(number, [](CPDFAnnotList& list, int i) {
      double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
      list.GetRect(i, x1, y1, x2, y2, false);
      return (x1 + x2) / 2;
    });
  };
  const auto drag = [&](QPoint from, QPoint to) {
    QTest::mouseMove(client, from);
    QTest::mousePress(client, Qt::LeftButton, Qt::NoModifier, from);
    for (int k = 1; k <= 20; ++k) {
      const QPoint p = from + (to - from) * k / 20;
      QMouseEvent move(QEvent::MouseMove, QPointF(p), QPointF(client->mapToGlobal(p)), Qt::NoButton, Qt::LeftButton,
                       Qt::NoModifier);
      QApplication::sendEvent(client, &move);
    }
    QTest::mouseRelease(client, Qt::LeftButton, Qt::NoModifier, to);
    shown.paint();
  };

  auto* annotations = dynamic_cast<CLayerAnnotation*>(window.findLayer(QString::fromLatin1(CLayerAnnotation::kName)));
  ASSERT_NE(annotations, nullptr);
  QTest::mouseDClick(client, Qt::LeftButton, Qt::NoModifier, at(1, 160, 209));
  shown.paint();
  EXPECT_NE(annotations->popupWindow(), nullptr) << "the note opens";
  annotations->ClosePopupNote();

  ASSERT_DOUBLE_EQ(opacity(cover), 1);
  QTest::mouseClick(client, Qt::LeftButton, Qt::NoModifier, at(1, 25, 265));
  shown.paint();
  EXPECT_NE(opacity(cover), 1) << "the cover flips";

  drag(at(1, 55, 115), at(1, 250, 100));
  EXPECT_GT(centreX(piece), 200) << "the piece lands in its zone";
  EXPECT_LT(centreX(piece), 300);

  shown.click(at(1, 350, 40));
  EXPECT_EQ(book.Navigation().CurrentPage(), 2) << "the link turns the page";

  book.Navigation().GoToPage(3, true);
  shown.paint();
  ASSERT_TRUE(window.executeCommand(CToolPainting::kCommandId));
  shown.paint();
  auto* paint = dynamic_cast<CLayerPaint*>(window.findLayer(CLayerPaint::kName));
  ASSERT_NE(paint, nullptr);
  ASSERT_NE(paint->Palette(), nullptr);
  EXPECT_TRUE(paint->Palette()->isVisible());
  EXPECT_TRUE(paint->Palette()->isWindow());
  EXPECT_EQ(paint->Palette()->parentWidget()->window(), window.window()) << "the palette stays above";
  drag(at(3, 100, 150), at(3, 300, 150));
  EXPECT_NE(paintings.GetPage(3), nullptr) << "the stroke is in the document's paintings";

  shown.key(Qt::Key_Escape);
  EXPECT_EQ(shown.host().closes, 1) << "Escape leaves full screen";
  EXPECT_NE(opacity(cover), 1);
  EXPECT_GT(centreX(piece), 200);
  ASSERT_NE(paintings.GetPage(3), nullptr);
  EXPECT_TRUE(paintings.Save("doc"));
  EXPECT_TRUE(QFile::exists(paintings.FolderOf("doc") + "/3.png"));
}

TEST(FullScreenWindow, ZoomsRelativeToFitPageAndFitsToggle) {
  ShownFullScreen shown(booktest::pagesDocument(4));
  CFullScreenWnd& window = shown.window();
  CPDFBook& book = shown.book();
  const int fitPage = book.GetZoomPercent();
  // Ctrl+0 is 100% of the page's fit: the fit stays, checked.
  shown.key(Qt::Key_0, Qt::ControlModifier);
  EXPECT_EQ(window.fitKind(), FitKind::kPage);
  EXPECT_TRUE(shown.checked(cmd::kFitPage));
  EXPECT_EQ(book.GetZoomPercent(), fitPage);
  // 200% doubles the page's fit and leaves no fit checked; 100% fits the page again.
  shown.run(cmd::kZoom200);
  EXPECT_EQ(book.GetZoomPercent(), 2 * fitPage);
  EXPECT_EQ(window.fitKind(), FitKind::kNone);
  shown.run(cmd::kZoom100);
  EXPECT_EQ(book.GetZoomPercent(), fitPage);
  EXPECT_TRUE(shown.checked(cmd::kFitPage));
  // Fit Width, then again: the second only clears the fit, and the zoom stays.
  shown.run(cmd::kFitWidth);
  const int fitWidth = book.GetZoomPercent();
  EXPECT_TRUE(shown.checked(cmd::kFitWidth));
  shown.run(cmd::kFitWidth);
  EXPECT_EQ(window.fitKind(), FitKind::kNone);
  EXPECT_FALSE(shown.checked(cmd::kFitWidth));
  EXPECT_FALSE(shown.checked(cmd::kFitPage));
  EXPECT_EQ(book.GetZoomPercent(), fitWidth);
}

TEST(FullScreenWindow, ArrowsAndDigitsScrollOrTurnAndViewModesChangeOnlyWhenNew) {
  ShownFullScreen shown(booktest::pagesDocument(4));
  CFullScreenWnd& window = shown.window();
  CPDFBook& book = shown.book();
  // The page fits: the digit 6 turns it, the digit 4 turns back.
  shown.key(Qt::Key_6);
  EXPECT_EQ(book.Navigation().CurrentPage(), 2);
  shown.key(Qt::Key_4);
  EXPECT_EQ(book.Navigation().CurrentPage(), 1);
  // The view mode shown already: nothing changes, not even the fit.
  shown.run(cmd::kZoom400);
  const int zoom = book.GetZoomPercent();
  const QPoint scroll = window.scrollPosition();
  shown.run(cmd::kSinglePage);
  EXPECT_EQ(book.GetZoomPercent(), zoom);
  EXPECT_EQ(window.fitKind(), FitKind::kNone);
  EXPECT_EQ(window.scrollPosition(), scroll);
  // Zoomed in, Right scrolls by the scroll size instead of turning.
  ASSERT_TRUE(window.widerThanClient());
  shown.key(Qt::Key_Right);
  EXPECT_EQ(book.Navigation().CurrentPage(), 1);
  EXPECT_EQ(window.scrollPosition().x(), scroll.x() + 20);
  // A new mode takes its default fit.
  shown.run(cmd::kOneColumn);
  EXPECT_EQ(book.GetViewMode(), 3);
  EXPECT_EQ(window.fitKind(), FitKind::kWidth);
  EXPECT_TRUE(shown.checked(cmd::kOneColumn));
}

TEST(FullScreenWindow, ControlWheelKeepsThePagePointUnderThePointer) {
  ShownFullScreen shown(booktest::pagesDocument(2));
  CPDFBook& book = shown.book();
  // Zoomed in and scrolled into the page, so that the page may keep any point under the pointer.
  shown.run(cmd::kZoom200);
  shown.window().ScrollTo(300, 300);
  shown.paint();
  const QPoint pointer(500, 350);
  const QPointF before = shown.pointAt(pointer);
  const int zoom = book.GetZoomPercent();
  QWheelEvent wheel(QPointF(pointer), QPointF(shown.client()->mapToGlobal(pointer)), QPoint(), QPoint(0, 120),
                    Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(shown.client(), &wheel);
  shown.paint();
  EXPECT_GT(book.GetZoomPercent(), zoom);
  EXPECT_EQ(shown.window().fitKind(), FitKind::kNone);
  const QPointF after = shown.pointAt(pointer);
  EXPECT_NEAR(after.x(), before.x(), 2.0);
  EXPECT_NEAR(after.y(), before.y(), 2.0);
}

TEST(FullScreenWindow, TheWheelScrollsByScrollSizeThenTurnsPagesOnlyForWholeNotches) {
  ShownFullScreen shown(booktest::pagesDocument(3));
  CFullScreenWnd& window = shown.window();
  CPDFBook& book = shown.book();
  auto turn = [&shown](int delta) {
    const QPoint pointer(400, 300);
    QWheelEvent wheel(QPointF(pointer), QPointF(shown.client()->mapToGlobal(pointer)), QPoint(), QPoint(0, delta),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(shown.client(), &wheel);
    shown.paint();
  };
  // A fitting page: a touchpad's line-sized pieces turn no page until they make a whole notch.
  ASSERT_FALSE(window.tallerThanClient());
  const int line = 120 / std::max(1, QApplication::wheelScrollLines());
  turn(-line);
  EXPECT_EQ(book.Navigation().CurrentPage(), 1);
  turn(-(120 - line));
  EXPECT_EQ(book.Navigation().CurrentPage(), 2);
  turn(120);
  EXPECT_EQ(book.Navigation().CurrentPage(), 1);
  // Taller than the window: a notch scrolls its lines of "ScrollSize" first.
  shown.run(cmd::kZoom400);
  window.ScrollTo(0, 0);
  shown.paint();
  ASSERT_TRUE(window.tallerThanClient());
  const int lines = 120 / line;
  turn(-120);
  EXPECT_EQ(book.Navigation().CurrentPage(), 1);
  EXPECT_EQ(window.scrollPosition().y(), lines * std::max(1, ViewPreferences::instance().scrollSize));
  // Nothing left above the top of page 2: a notch up turns back to page 1 and shows its bottom.
  book.Navigation().GoNextPage();
  shown.paint();
  window.ScrollTo(0, 0);
  ASSERT_EQ(book.Navigation().CurrentPage(), 2);
  turn(120);
  EXPECT_EQ(book.Navigation().CurrentPage(), 1);
  EXPECT_EQ(window.scrollPosition().y(), book.GetLayoutHeight() - window.clientSize().height());
}

TEST(FullScreenWindow, AZoomInToolClickZoomsOnceAndTheHandIsBack) {
  ShownFullScreen shown(booktest::pagesDocument(2));
  CPDFBook& book = shown.book();
  ASSERT_TRUE(shown.run(cmd::kZoomInTool));
  EXPECT_EQ(shown.window().toolId(), cmd::kZoomInTool);
  EXPECT_TRUE(shown.checked(cmd::kZoomInTool));
  const int zoom = book.GetZoomPercent();
  shown.click(QPoint(400, 300));
  const int once = book.GetZoomPercent();
  EXPECT_GT(once, zoom);
  EXPECT_EQ(shown.window().toolId(), cmd::kHandTool);
  EXPECT_TRUE(shown.checked(cmd::kHandTool));
  // The next click is the hand's: no zoom.
  shown.click(QPoint(400, 300));
  EXPECT_EQ(book.GetZoomPercent(), once);
}

// The layers ask the book which tool is current: a window that takes the book over tells it its own, and one that
// goes away afterwards leaves it so, whatever tool it had.
TEST(FullScreenWindow, TheBooksToolIsThatOfTheWindowShowingIt) {
  ShownFullScreen shown(booktest::pagesDocument(2));
  CPDFBook& book = shown.book();
  ASSERT_TRUE(shown.run(cmd::kZoomInTool));
  EXPECT_EQ(book.GetView()->GetCurrentTool(), cmd::kZoomInTool);
  QWidget next;
  auto* nextWindow = new CFullScreenWnd(true, &next);
  nextWindow->SetBook(&book);
  ASSERT_TRUE(nextWindow->Create());
  EXPECT_EQ(book.GetView()->GetWindow(), nextWindow);
  EXPECT_EQ(book.GetView()->GetCurrentTool(), cmd::kHandTool);
  delete &shown.window();
  EXPECT_EQ(book.GetView()->GetWindow(), nextWindow);
  EXPECT_EQ(book.GetView()->GetCurrentTool(), cmd::kHandTool);
  nextWindow->SetBook(nullptr);
}

TEST(FullScreenWindow, ReadArticleEntersTheFirstBeadAndRestoresTheMode) {
  ShownFullScreen shown(viewtest::articleDocument(3, {{{2, 72, 400, 300, 700}, {3, 72, 100, 540, 300}}}));
  CPDFBook& book = shown.book();
  ASSERT_TRUE(shown.enabled(cmd::kReadArticle));
  shown.key(Qt::Key_F9);
  EXPECT_EQ(book.GetViewMode(), 0);
  EXPECT_EQ(book.Navigation().CurrentPage(), 2);
  EXPECT_TRUE(shown.checked(cmd::kReadArticle));
  // A right press beside the bead does nothing; on it, the menu shows.
  shown.window().setContextMenuHidden(false);
  const QRect bead = book.Layout().BeadWindowRect().translated(-shown.window().scrollPosition());
  ASSERT_GT(bead.left(), 10);
  for (const QPoint at : {QPoint(bead.left() / 2, bead.center().y()), bead.center()}) {
    QTest::mousePress(shown.client(), Qt::RightButton, Qt::NoModifier, at);
    QTest::mouseRelease(shown.client(), Qt::RightButton, Qt::NoModifier, at);
  }
  EXPECT_EQ(shown.host().menus.size(), 1u);
  shown.key(Qt::Key_F9);
  EXPECT_EQ(book.GetViewMode(), 1);
  EXPECT_FALSE(shown.checked(cmd::kReadArticle));
}

TEST(FullScreenWindow, SpaceAndPageKeysScrollThenTurnAndStopAtTheEnds) {
  ShownFullScreen shown(booktest::pagesDocument(3));
  CFullScreenWnd& window = shown.window();
  CPDFBook& book = shown.book();
  // Page Up at the top of page 1 does nothing.
  shown.key(Qt::Key_PageUp);
  EXPECT_EQ(book.Navigation().CurrentPage(), 1);
  // A fitting page turns with Space.
  shown.key(Qt::Key_Space);
  EXPECT_EQ(book.Navigation().CurrentPage(), 2);
  // Ctrl+Page Down: the last page, its bottom.
  shown.key(Qt::Key_PageDown, Qt::ControlModifier);
  EXPECT_EQ(book.Navigation().CurrentPage(), 3);
  // Space at the end of the last page does nothing.
  shown.key(Qt::Key_Space);
  EXPECT_EQ(book.Navigation().CurrentPage(), 3);
  // Taller than the window: Space scrolls a window's height first, and Page Up comes back.
  shown.run(cmd::kZoom400);
  shown.window().ScrollTo(0, 0);
  ASSERT_TRUE(window.tallerThanClient());
  const QPoint top = window.scrollPosition();
  shown.key(Qt::Key_Space);
  EXPECT_EQ(book.Navigation().CurrentPage(), 3);
  EXPECT_EQ(window.scrollPosition().y(), top.y() + window.clientSize().height());
  shown.key(Qt::Key_PageUp);
  EXPECT_EQ(window.scrollPosition(), top);
}

TEST(FullScreenWindow, EscapeClosesFullScreenAndInAClipDeselectsStopsTheShowAndTakesTheHand) {
  {
    ShownFullScreen shown(booktest::pagesDocument(2));
    shown.key(Qt::Key_Escape);
    EXPECT_EQ(shown.host().closes, 1);
  }
  ShownFullScreen clip(booktest::pagesDocument(2), 1, false);
  clip.run(cmd::kZoomOutTool);
  clip.run(cmd::kSlideShow);
  ASSERT_TRUE(clip.window().isSlideShowRunning());
  clip.key(Qt::Key_Escape);
  EXPECT_EQ(clip.host().closes, 0);
  EXPECT_FALSE(clip.window().isSlideShowRunning());
  EXPECT_EQ(clip.window().toolId(), cmd::kHandTool);
}

TEST(FullScreenWindow, AnswersScrollQueriesItselfAndKeepsDestinationsBeyondTheBook) {
  ShownFullScreen shown(booktest::pagesDocument(3));
  CFullScreenWnd& window = shown.window();
  shown.run(cmd::kZoom400);
  window.ScrollTo(130, 70);
  const QPoint scroll = window.scrollPosition();
  ASSERT_NE(scroll, QPoint(0, 0));
  EXPECT_EQ(window.sendNotify(BookNotification::kQueryScrollPos), (scroll.y() << 16) | scroll.x());
  EXPECT_EQ(window.sendNotify(BookNotification::kQueryScrollX), scroll.x());
  EXPECT_EQ(window.sendNotify(BookNotification::kQueryScrollY), scroll.y());
  // Also while a relayout holds the window.
  window.LockUpdate();
  EXPECT_EQ(window.sendNotify(BookNotification::kQueryScrollX), scroll.x());
  window.UnlockUpdate();
  EXPECT_EQ(shown.host().count(BookNotification::kQueryScrollX), 0);

  const int zoom = shown.book().GetZoomPercent();
  EXPECT_EQ(goTo(window, destination(9, "XYZ", {0, 0, 2})), 0);
  EXPECT_EQ(shown.book().Navigation().CurrentPage(), 1);
  EXPECT_EQ(shown.book().GetZoomPercent(), zoom);
  EXPECT_EQ(shown.host().count(BookNotification::kGoToDest), 0);
  // One on the book: answered 1, never passed on.
  EXPECT_EQ(goTo(window, destination(2, "Fit", {})), 1);
  EXPECT_EQ(shown.book().Navigation().CurrentPage(), 2);
  EXPECT_EQ(window.fitKind(), FitKind::kPage);
  EXPECT_EQ(shown.host().count(BookNotification::kGoToDest), 0);
}

TEST(FullScreenWindow, AViewRecordCentresItsPointAndKeepsAFitOfNone) {
  ShownFullScreen shown(booktest::pagesDocument(3));
  CFullScreenWnd& window = shown.window();
  CPageViewInfo record;
  record.zoom = 300;
  record.page = 2;
  record.centerX = 306;
  record.centerY = 396;
  record.zoomMode = 0;
  window.sendNotify(BookNotification::kZoomToRect, NotifyArg::object(record));
  shown.paint();
  EXPECT_EQ(shown.book().GetZoomPercent(), 300);
  EXPECT_EQ(window.fitKind(), FitKind::kNone);
  const QSize client = window.clientSize();
  const QPointF centre = shown.pointAt(QPoint(client.width() / 2, client.height() / 2));
  EXPECT_NEAR(centre.x(), 306, 2.0);
  EXPECT_NEAR(centre.y(), 396, 2.0);
  record.zoomMode = 2;
  window.sendNotify(BookNotification::kZoomToRect, NotifyArg::object(record));
  EXPECT_EQ(window.fitKind(), FitKind::kWidth);
}

// A FitR rectangle fills the window and stands in its middle; an empty one keeps the zoom.
TEST(FullScreenWindow, FitRFitsItsRectangleIntoTheWindowAndAnEmptyOneKeepsTheZoom) {
  ShownFullScreen shown(booktest::pagesDocument(3));
  CFullScreenWnd& window = shown.window();
  ASSERT_EQ(goTo(window, destination(2, "FitR", {100, 500, 300, 650})), 1);
  shown.paint();
  const QSize client = window.clientSize();
  const QPoint topLeft = shown.book().Coords().PageToWindowPoint(2, 100, 650);
  const QPoint bottomRight = shown.book().Coords().PageToWindowPoint(2, 300, 500);
  const QRect shownRect = QRect(topLeft, bottomRight).normalized();
  EXPECT_TRUE(QRect(QPoint(0, 0), client).adjusted(-2, -2, 2, 2).contains(shownRect));
  // It fills one direction of the window, more or less.
  EXPECT_TRUE(shownRect.width() > client.width() * 0.8 || shownRect.height() > client.height() * 0.8);
  EXPECT_NEAR(shownRect.center().x(), client.width() / 2, 3);
  EXPECT_NEAR(shownRect.center().y(), client.height() / 2, 3);
  EXPECT_EQ(window.fitKind(), FitKind::kNone);

  const int zoom = shown.book().GetZoomPercent();
  ASSERT_EQ(goTo(window, destination(3, "FitR", {200, 400, 200, 400})), 1);
  EXPECT_EQ(shown.book().Navigation().CurrentPage(), 3);
  EXPECT_EQ(shown.book().GetZoomPercent(), zoom);
}

// A fit to the height shows the whole page from its top, also when a scroll mode showed the page's middle.
TEST(FullScreenWindow, FitVShowsThePageFromItsTop) {
  ShownFullScreen shown(booktest::pagesDocument(3), 3);
  CFullScreenWnd& window = shown.window();
  CPDFBook& book = shown.book();
  const QRect second = book.GetPageWindowRect(2);
  ASSERT_GT(second.height(), window.clientSize().height()) << "fit width makes the page taller than the window";
  window.ScrollTo(0, second.y() + second.height() / 4);
  shown.paint();
  ASSERT_EQ(book.Navigation().CurrentPage(), 2);
  ASSERT_EQ(goTo(window, destination(2, "FitV", {std::numeric_limits<double>::quiet_NaN()})), 1);
  shown.paint();
  EXPECT_EQ(window.fitKind(), FitKind::kHeight);
  EXPECT_NEAR(window.scrollPosition().y(), book.GetPageWindowRect(2).y(), 1);
}

// The book marks its page images stale when its changes need them drawn again; the next paint draws them and marks
// them current, so that later paints stand in for missing images rather than render them while the reader waits.
TEST(FullScreenWindow, APaintMarksStaleImagesCurrentAgain) {
  ShownFullScreen shown(booktest::pagesDocument(2));
  BookPageDrawing& drawing = shown.book().PageDrawing();
  ASSERT_TRUE(drawing.AreImagesCurrent());
  drawing.SetImagesCurrent(false);
  shown.paint();
  EXPECT_TRUE(drawing.AreImagesCurrent());
}

TEST(FullScreenWindow, TheContextMenuShowsOnlyWhenNotHidden) {
  ShownFullScreen shown(booktest::pagesDocument(2));
  shown.window().setContextMenuHidden(false);
  QTest::mousePress(shown.client(), Qt::RightButton, Qt::NoModifier, QPoint(300, 300));
  QTest::mouseRelease(shown.client(), Qt::RightButton, Qt::NoModifier, QPoint(300, 300));
  ASSERT_EQ(shown.host().menus.size(), 1u);
  EXPECT_EQ(shown.host().menus[0], CFullScreenWnd::kContextMenu);
  shown.window().setContextMenuHidden(true);
  QTest::mousePress(shown.client(), Qt::RightButton, Qt::NoModifier, QPoint(300, 300));
  QTest::mouseRelease(shown.client(), Qt::RightButton, Qt::NoModifier, QPoint(300, 300));
  EXPECT_EQ(shown.host().menus.size(), 1u);
}

namespace {

// One page with one text field.
std::string TextFieldDocument() {
  PdfBuilder pdf;
  const int catalog = pdf.reserve();
  const int tree = pdf.reserve();
  const int page = pdf.reserve();
  const int font = pdf.object("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>");
  const int field = pdf.object("<< /Type /Annot /Subtype /Widget /P " + std::to_string(page) +
                               " 0 R /F 4 /FT /Tx /T (name) /Rect [40 500 400 540] >>");
  pdf.object(page, "<< /Type /Page /Parent " + std::to_string(tree) + " 0 R /MediaBox [0 0 612 792] /Annots [" +
                       std::to_string(field) + " 0 R] >>");
  pdf.object(tree, "<< /Type /Pages /Kids [" + std::to_string(page) + " 0 R] /Count 1 >>");
  pdf.object(catalog, "<< /Type /Catalog /Pages " + std::to_string(tree) + " 0 R /AcroForm << /Fields [" +
                          std::to_string(field) + " 0 R] /DA (/Helv 12 Tf 0 g) /DR << /Font << /Helv " +
                          std::to_string(font) + " 0 R >> >> >> >>");
  pdf.xrefTable(catalog);
  return pdf.bytes();
}

}  // namespace

TEST(FullScreenWindow, SaveWritesTheDocumentInPlaceAndSaveAsDoesNothing) {
  ShownFullScreen shown(TextFieldDocument());
  CPDFBook& book = shown.book();
  EXPECT_FALSE(shown.enabled(57603)) << "nothing to save";
  EXPECT_TRUE(shown.enabled(57604));
  const std::string before = booktest::readFile(shown.path());
  EXPECT_TRUE(shown.run(57604));
  EXPECT_EQ(booktest::readFile(shown.path()), before);

  CPDFFormFields& fields = *book.GetFormFields();
  const QString value = QStringLiteral("kept");
  fields.SetValue(fields.FindByName(QStringLiteral("name")), &value);
  book.SetModified(true);
  ASSERT_TRUE(shown.enabled(57603));
  EXPECT_TRUE(shown.run(57603));
  EXPECT_FALSE(book.IsModified());
  EXPECT_FALSE(shown.host().documentModified);
  EXPECT_FALSE(shown.enabled(57603));
  std::unique_ptr<CPDFBook> reopened = CPDFBook::Create(nullptr);
  ASSERT_NE(reopened->OpenFile(shown.path()), 0);
  CPDFFormFields& saved = *reopened->GetFormFields();
  const std::optional<GString> stored = saved.GetValue(saved.FindByName(QStringLiteral("name")));
  EXPECT_EQ(PDFTextToCString(stored ? &*stored : nullptr), "kept");
}

// The form fields' scripts run as in the program; a click into the text field of TextFieldDocument gives its editor
// the keyboard.
class FullScreenFieldTyping : public ::testing::Test {
 protected:
  void SetUp() override {
    viewtest::ensureApplication();
    InitScriptEngine(scripttest::startupScript());
    shown_ = std::make_unique<ShownFullScreen>(TextFieldDocument());
  }
  void TearDown() override {
    shown_.reset();
    ShutdownScriptEngine();
  }
  // The field's editor, focused, or null when the click opened none.
  TB_Edit* clickIntoField() {
    auto* layer = dynamic_cast<CLayerWidget*>(shown_->window().findLayer(CLayerWidget::kName));
    if (!layer) return nullptr;
    QWidget* frame = shown_->window().window();
    frame->activateWindow();
    (void)QTest::qWaitForWindowActive(frame);
    QTest::mouseClick(shown_->client(), Qt::LeftButton, Qt::NoModifier,
                      shown_->book().Coords().PageToWindowPoint(1, 100, 520));
    viewtest::settle();
    TB_Edit* editor = layer->TextEditor();
    return editor && editor->hasFocus() ? editor : nullptr;
  }
  QString fieldValue(CPDFBook& book) {
    CPDFFormFields& fields = *book.GetFormFields();
    const std::optional<GString> value = fields.GetValue(fields.FindByName(QStringLiteral("name")));
    return PDFTextToCString(value ? &*value : nullptr);
  }

  std::unique_ptr<ShownFullScreen> shown_;
};

// Typing into a field of the full-screen window: its editor gets every key, the space included.
TEST_F(FullScreenFieldTyping, TypingIntoATextFieldKeepsTheSpace) {
  TB_Edit* editor = clickIntoField();
  ASSERT_NE(editor, nullptr);
  QTest::keyClicks(editor, "a b");
  QTest::keyClick(editor, Qt::Key_Return);
  viewtest::settle();
  EXPECT_EQ(fieldValue(shown_->book()), "a b");
  EXPECT_EQ(shown_->book().Navigation().CurrentPage(), 1);
}

// Save while a field's editor still holds what was typed: the text is committed first and lands in the file.
TEST_F(FullScreenFieldTyping, SaveCommitsTheFieldBeingEdited) {
  TB_Edit* editor = clickIntoField();
  ASSERT_NE(editor, nullptr);
  QTest::keyClicks(editor, "typed");
  ASSERT_FALSE(shown_->book().IsModified()) << "still in the editor";
  ASSERT_TRUE(shown_->enabled(57603));
  EXPECT_TRUE(shown_->run(57603));
  EXPECT_FALSE(shown_->book().IsModified());
  std::unique_ptr<CPDFBook> reopened = CPDFBook::Create(nullptr);
  ASSERT_NE(reopened->OpenFile(shown_->path()), 0);
  EXPECT_EQ(fieldValue(*reopened), "typed");
}

// A streamed document that arrives completely while it is shown here is reopened once, here: the frame hears the
// file's path and the window's own notice of the reload, and the reopened document's note is there.
TEST(FullScreenWindow, AStreamedDocumentIsReopenedOnceWhenItHasArrived) {
  viewtest::ensureApplication();
  booktest::BookSurroundings surroundings;
  net_test::StreamedBook streamed;
  ASSERT_TRUE(streamed.open(true));
  CPDFBook* book = streamed.book.get();
  RecordingHost host;
  QWidget frame;
  frame.resize(600, 400);
  auto* window = new CFullScreenWnd(true, &frame);
  window->resize(600, 400);
  window->setHost(&host);
  window->SetBook(book);
  ASSERT_TRUE(window->Create());
  frame.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
  window->widget()->repaint();
  // The main view started the download when it first showed the document.
  book->ShowDownloadProgress();
  EXPECT_TRUE(QTest::qWaitFor([&] { return !host.documentPath.isEmpty(); }, 10000));
  viewtest::settle();
  EXPECT_EQ(host.documentPath, book->GetFilePath());
  EXPECT_EQ(book->GetHttpStreamState(), HttpStreamState::kDownloaded);
  EXPECT_EQ(host.count(BookNotification::kDownload), 2) << "the book's notice and the window's own";
  EXPECT_TRUE(book->IsOpen());
  // The reopened document's note is among the annotations of the page shown.
  window->widget()->repaint();
  viewtest::settle();
  CVeltoAnnotManager* annotations = book->GetAnnotManager();
  ASSERT_NE(annotations, nullptr);
  bool noteThere = false;
  for (int i = 0; i < annotations->GetCount(); ++i) noteThere = noteThere || annotations->GetAt(i)->page == 1;
  EXPECT_TRUE(noteThere);
  book->StopBackgroundWork();
  window->SetBook(nullptr);
}
