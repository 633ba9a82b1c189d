// The edge buttons on a full-screen page window showing a real book: a skin's button turns the page, and a hover
// button's opacity shows over the painted pages.

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include "../../view/view_fixture.h"
#include "app/media/edge_buttons/scroller_dlg.h"
#include "app/media/fullscreen_window/fullscreen_wnd.h"
#include "book/core/facade/pdf_book.h"
#include "book/core/skins/skin_location.h"
#include "book/layout/navigation/book_navigation.h"
#include "support/book/book_documents.h"
#include "support/book/fake_book_prompts.h"
#include "support/book/skin_images.h"

namespace {

// Runs one test that builds a skin file and its picture in a temporary folder, opens a generated
// book in a page window inside a plain frame, and checks the edge buttons by geometry, page number
// and grabbed pixels. The window needs a host to report to, and the stub here ignores what it is
// told and answers with default settings. The skin folder is shared state, replaced before the
// window reads the skin and put back at the end.
class QuietHost : public FullScreenWndHost {
 public:
  void forwardNotification(BookNotification, const NotifyArg&) override {}
  void viewStateChanged() override {}
  void closeFrame() override {}
  void pointerMoved(QPoint) override {}
  bool showContextMenu(int, QPoint) override { return true; }
  bool postFrameCommand(int) override { return true; }
  void setDocumentModified(bool) override {}
  void setDocumentPath(const QString&) override {}
  ViewSettings settings() const override { return {}; }
};

TEST(EdgeButtonsOnTheWindow, ASkinButtonTurnsThePageAndHoverShowsOverThePages) {
  viewtest::ensureApplication();
  booktest::BookSurroundings surroundings;
  const QString saved = SkinLocation::folder();
  SkinLocation::folder() = surroundings.folder();

  // A 40 x 30 picture: a red plate on the key green.
  QImage picture(40, 30, QImage::Format_RGB32);
  picture.fill(qRgb(0, 255, 0));
  for (int y = 5; y < 25; ++y)
    for (int x = 5; x < 35; ++x) picture.setPixel(x, y, qRgb(200, 0, 0));
  const QString image = booktest::saveSkinImage(surroundings.folder(), picture);
  QFile skin(surroundings.path("show.skn"));
  ASSERT_TRUE(skin.open(QIODevice::WriteOnly));
  // LB with 10,20 puts the picture 10 from the left edge of the pages and 20 above their bottom
  // edge, which the geometry check below confirms.
  skin.write(("[PopupButton-01]\nCmd=GOTO_NEXT\nImg=" + image + "\nPos=LB,10,20\n").toUtf8());
  skin.close();

  const QString path = surroundings.path("book.pdf");
  ASSERT_TRUE(booktest::writeFile(path, viewtest::wordPages(12, 300, 400)));
  FakeBookPrompts prompts;
  std::unique_ptr<CPDFBook> book = CPDFBook::Create(nullptr);
  book->SetPrompts(&prompts);
  ASSERT_NE(book->OpenFile(path), 0);
  book->SetViewMode(1);
  book->SetPageTurnMode(0);
  // Declared after the book, so the frame and the window it owns are destroyed before the book
  // they show.
  QWidget frame;
  frame.resize(800, 600);
  auto* layout = new QVBoxLayout(&frame);
  layout->setContentsMargins(0, 0, 0, 0);
  QuietHost host;
  auto* window = new CFullScreenWnd(true, &frame);
  layout->addWidget(window);
  window->setHost(&host);
  // Without the window's own edge buttons, the skin's button is the only entry and sits at index
  // 0.
  window->setEdgeButtonsWanted(false);
  window->SetBook(book.get());
  ASSERT_TRUE(window->Create());
  frame.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
  window->CreatePopupButtons("show.skn");
  viewtest::settle();

  ASSERT_EQ(window->edgeButtons().size(), 1u);
  velto::app::CScrollerDlg& button = *window->edgeButtons()[0];
  const QRect client = window->viewport()->geometry();
  // QRect::bottom() is the last row inside, hence the + 1. In an 800 x 600 viewport at the origin
  // the top is 599 + 1 - 20 - 30 = 550.
  EXPECT_EQ(button.geometry(), QRect(client.left() + 10, client.bottom() + 1 - 20 - 30, 40, 30));
  const int before = book->Navigation().CurrentPage();
  QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(20, 15));
  viewtest::settle();
  EXPECT_EQ(book->Navigation().CurrentPage(), before + 1);

  // The main view's next-page button over the same pages: dim, then bright under the pointer.
  const int at = velto::app::CreateScrollerButton(u"RM", *window, 32772, velto::app::edge_bitmaps::kScrollRight, 10, 0,
                                                  false, true, std::nullopt);
  velto::app::CScrollerDlg& next = *window->edgeButtons()[at];
  window->viewport()->repaint();
  const QPoint inside = next.geometry().topLeft() + QPoint(4, 4);
  const QRgb plate = next.bitmap().pixel(4, 4);
  // The page colour is sampled at the same pixel with the button hidden, then the button is shown
  // again for the grabs that follow.
  const QRgb page = [&] {
    next.hide();
    const QRgb under = window->grab().toImage().pixel(inside);
    next.show();
    return under;
  }();
  auto expected = [&](int alpha) {
    // Plain alpha blending per channel in integers: 200 over 255 gives 244 at alpha 50 and 211 at
    // alpha 200.
    const auto mix = [&](int over, int under) { return (over * alpha + under * (255 - alpha)) / 255; };
    return qRgb(mix(qRed(plate), qRed(page)), mix(qGreen(plate), qGreen(page)), mix(qBlue(plate), qBlue(page)));
  };
  // A difference of 2 per channel leaves room for rounding in the painting.
  auto close = [](QRgb a, QRgb b) {
    return std::abs(qRed(a) - qRed(b)) <= 2 && std::abs(qGreen(a) - qGreen(b)) <= 2 &&
           std::abs(qBlue(a) - qBlue(b)) <= 2;
  };
  EXPECT_TRUE(close(window->grab().toImage().pixel(inside), expected(50)));
  // The enter event is sent directly, so the hover does not depend on where the real pointer is.
  QEnterEvent enter(QPointF(4, 4), QPointF(4, 4), QPointF(4, 4));
  QCoreApplication::sendEvent(&next, &enter);
  const QImage bright = window->grab().toImage();
  EXPECT_TRUE(close(bright.pixel(inside), expected(200)));
  // The skin button's green never shows.
  const QRect popup = button.geometry();
  for (int y = popup.top(); y <= popup.bottom(); ++y)
    for (int x = popup.left(); x <= popup.right(); ++x)
      ASSERT_FALSE(qGreen(bright.pixel(x, y)) > 200 && qRed(bright.pixel(x, y)) < 100);

  book->StopBackgroundWork();
  SkinLocation::folder() = saved;
}

}  // namespace
