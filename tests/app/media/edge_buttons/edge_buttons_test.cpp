/*
 * Puts edge buttons and the auto play box on a small page window and checks where they sit, how
 * they blend with the page and what they send. PageHost writes commands and notifications into one
 * log in order of arrival, so a single comparison checks both content and order. Pixel checks grab
 * the page with its buttons drawn in and compare the result with the flat page colour. Mouse and
 * hover events are sent straight to the widgets, so the position of the real pointer does not
 * drive them.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QPainter>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

#include "app/media/edge_buttons/player_auto_dlg.h"
#include "app/media/edge_buttons/scroller_dlg.h"
#include "app/shell/buttons/hover_button.h"
#include "book/core/notify/book_window.h"
#include "book/core/prefs/view_preferences.h"
#include "book/core/skins/skin_location.h"
#include "platform/command/command_event.h"
#include "support/book/skin_images.h"

using velto::app::CPlayerAutoDlg;
using velto::app::CScrollerDlg;
using velto::app::EdgeButtons;
namespace edge_bitmaps = velto::app::edge_bitmaps;

namespace {

constexpr QRgb kPage = 0xffc89632;

// A page window that paints one colour and notes the commands and notifications it gets.
class PageHost : public QWidget, public BookWindow {
 public:
  // A test that must read the log after the page is destroyed passes its own vector; otherwise the
  // page's own one is used.
  explicit PageHost(std::vector<int>* log = nullptr) : log_(log ? log : &own_) {}
  std::vector<int>& log() { return *log_; }
  EdgeButtons buttons;

  std::int64_t send(BookNotification code, const NotifyArg&) override {
    // Notifications are stored negated so that they cannot be mistaken for command ids: code 64
    // appears as -64.
    log_->push_back(-static_cast<int>(code));
    return 0;
  }
  bool post(BookNotification, NotifyArg) override { return true; }
  void invalidate() override { update(); }
  QSize clientSize() const override { return size(); }
  QPoint scrollPosition() const override { return {}; }

 protected:
  bool event(QEvent* event) override {
    // Command events are logged and stop here; everything else must still reach QWidget, or
    // showing and painting would break.
    if (event->type() == velto::platform::CommandEvent::type()) {
      log_->push_back(static_cast<velto::platform::CommandEvent*>(event)->id());
      return true;
    }
    return QWidget::event(event);
  }
  void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), QColor::fromRgb(kPage)); }

 private:
  std::vector<int> own_;
  std::vector<int>* log_;
};

// Gives each test a shown page of 400 by 300, the size from which the expected positions below are
// worked out. The page has to be visible first, because buttons on a hidden one are not placed.
class EdgeButtonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host_.resize(400, 300);
    host_.move(100, 100);
    host_.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host_));
  }
  CScrollerDlg& make(const char* place, int command, const char* bitmap, int dx, int dy, bool repeat, bool hover,
                     std::optional<QRgb> key = {}) {
    const int at = velto::app::CreateScrollerButtonIn(host_.buttons, host_, QString::fromLatin1(place), command,
                                                      QString::fromLatin1(bitmap), dx, dy, repeat, hover, key);
    return *host_.buttons[at];
  }

  PageHost host_;
};

// Opacity a over the page, per channel.
int blend(int over, int under, int alpha) { return (over * alpha + under * (255 - alpha)) / 255; }

// Allows 2 steps per channel for rounding differences between this integer blend and the
// painter's. For example, 255 over 200 at opacity 50 gives 53750 / 255 = 210, so 208 to 212 pass.
bool near(QRgb shown, QRgb over, QRgb under, int alpha) {
  return std::abs(qRed(shown) - blend(qRed(over), qRed(under), alpha)) <= 2 &&
         std::abs(qGreen(shown) - blend(qGreen(over), qGreen(under), alpha)) <= 2 &&
         std::abs(qBlue(shown) - blend(qBlue(over), qBlue(under), alpha)) <= 2;
}

TEST_F(EdgeButtonTest, ButtonsSitAtTheirEdgesAndWaitForAShownWindow) {
  // The offsets count inwards from the edge named by the place. The sideways bitmaps make buttons
  // 28 wide and 64 high, the others 64 by 28, so "RM" with dx 10 lands at x = 400 - 28 - 10 = 362
  // and y = 150 - 32 = 118. "XY" takes the offsets as the position itself.
  const struct {
    const char* place;
    int dx, dy;
    QPoint at;
  } cases[] = {
      {"LM", 10, 0, {10, 150 - 32}},          {"RM", 10, 0, {400 - 28 - 10, 150 - 32}}, {"CT", 0, 4, {200 - 32, 4}},
      {"CB", 0, 4, {200 - 32, 300 - 28 - 4}}, {"LB", 10, 20, {10, 300 - 64 - 20}},      {"XY", 7, 9, {7, 9}},
  };
  for (const auto& c : cases) {
    const bool sideways = c.place[1] == 'M' || c.place[0] == 'L' || c.place[0] == 'X';
    CScrollerDlg& button =
        make(c.place, 1, sideways ? edge_bitmaps::kScrollLeft : edge_bitmaps::kScrollUp, c.dx, c.dy, false, false);
    EXPECT_EQ(button.pos(), c.at) << c.place;
    EXPECT_TRUE(button.isVisible());
  }
  PageHost hidden;
  hidden.resize(400, 300);
  velto::app::CreateScrollerButtonIn(hidden.buttons, hidden, u"RM", 1, edge_bitmaps::kScrollRight, 4, 0, true, false,
                                     {});
  EXPECT_EQ(hidden.buttons[0]->pos(), QPoint(0, 0));  // not placed while the window is hidden
}

TEST_F(EdgeButtonTest, HoverRaisesTheOpacityOverThePage) {
  CScrollerDlg& button = make("RM", 32772, edge_bitmaps::kScrollRight, 10, 0, false, true);
  // The expected colour comes from the button's own bitmap at the same spot that is later read
  // from the page.
  const QRgb plate = QImage(button.bitmap()).pixel(4, 4);
  const QPoint inside = button.geometry().topLeft() + QPoint(4, 4);
  EXPECT_EQ(button.alpha(), 50);
  EXPECT_TRUE(near(host_.grab().toImage().pixel(inside), plate, kPage, 50));
  QEnterEvent enter(QPointF(4, 4), QPointF(4, 4), QPointF(4, 4));
  QCoreApplication::sendEvent(&button, &enter);
  EXPECT_TRUE(near(host_.grab().toImage().pixel(inside), plate, kPage, 200));
  QEvent leave(QEvent::Leave);
  QCoreApplication::sendEvent(&button, &leave);
  EXPECT_EQ(button.alpha(), 50);
  // Hovering changes the look only and must send no command.
  EXPECT_TRUE(host_.log().empty());
}

TEST_F(EdgeButtonTest, TheKeyGreenIsCutOut) {
  CScrollerDlg& button =
      make("CT", 32782, edge_bitmaps::kScrollUp, 0, 4, true, false, velto::app::CDialogSK::kGreenKey);
  const QImage shown = host_.grab().toImage();
  const QRect area = button.geometry();
  EXPECT_EQ(shown.pixel(area.topLeft() + QPoint(1, 1)), kPage);  // the green border shows the page
  // The page colour has red 200 and green 150, so page pixels pass this check and a remnant of
  // bright green fails it.
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      ASSERT_FALSE(qGreen(shown.pixel(x, y)) > 200 && qRed(shown.pixel(x, y)) < 100) << x << "," << y;
}

TEST_F(EdgeButtonTest, APageButtonSendsOnceAtTheReleaseEvenOutside) {
  CScrollerDlg& button = make("LM", 32771, edge_bitmaps::kScrollLeft, 10, 0, false, true);
  QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_TRUE(host_.log().empty());
  // x = 200 is far outside the 28 pixel wide button, yet the release still sends the command.
  QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(200, 5));
  EXPECT_EQ(host_.log(), (std::vector<int>{32771}));
}

TEST_F(EdgeButtonTest, HoldingAScrollButtonRepeatsEveryScrollDelay) {
  ViewPreferences& prefs = ViewPreferences::instance();
  const int saved = prefs.scrollDelay;
  // The preferences object is shared by the whole process, so the old delay is put back at the end
  // of the test.
  prefs.scrollDelay = 100;
  CScrollerDlg& button =
      make("CB", 32783, edge_bitmaps::kScrollDown, 0, 4, true, false, velto::app::CDialogSK::kGreenKey);
  QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(30, 10));
  EXPECT_EQ(host_.log().size(), 1u);
  // One command comes at the press, then about one per 100 ms: roughly 1 + 5 = 6 after 550 ms. The
  // bounds 4 and 7 leave room for timer jitter.
  QTest::qWait(550);
  const std::size_t held = host_.log().size();
  EXPECT_GE(held, 4u);
  EXPECT_LE(held, 7u);
  QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(30, 10));
  // Three delays long, so a timer still running after the release would show up as extra commands.
  QTest::qWait(300);
  EXPECT_EQ(host_.log().size(), held);
  EXPECT_EQ(host_.log().front(), 32783);
  prefs.scrollDelay = saved;
}

// Points the process-wide skin folder at a temporary one for each test and restores it afterwards,
// so that later tests do not look in a deleted folder.
class SkinPopupTest : public EdgeButtonTest {
 protected:
  void SetUp() override {
    EdgeButtonTest::SetUp();
    saved_ = SkinLocation::folder();
    SkinLocation::folder() = dir_.path();
  }
  void TearDown() override { SkinLocation::folder() = saved_; }
  QString picture() {
    QImage image(30, 20, QImage::Format_RGB32);
    image.fill(qRgb(0, 255, 0));
    // A 5 pixel green border stays around the red block. The painter is a temporary that ends with
    // this statement, before the image is saved.
    QPainter(&image).fillRect(5, 5, 20, 10, Qt::red);
    return booktest::saveSkinImage(dir_.path(), image);
  }
  void writeSkin(const QString& text) {
    QFile file(dir_.filePath("pop.skn"));
    // A failed assertion leaves only this helper, not the calling test. The file is closed on
    // return, so its text is on disk before the skin is read.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text.toUtf8());
  }

  QTemporaryDir dir_;
  QString saved_;
};

TEST_F(SkinPopupTest, TheListEndsAtTheFirstGapAndBadEntriesAreSkipped) {
  const QString img = picture();
  writeSkin("[PopupButton-01]\nCmd=GOTO_NEXT\nImg=" + img +
            "\nPos=LB,10,20\n[PopupButton-03]\nCmd=GOTO_PREV\nImg=" + img + "\n");
  // Entry 03 is valid but never reached, because 02 is absent.
  EXPECT_EQ(velto::app::CreateSkinPopupButtonsIn(host_.buttons, host_, "pop.skn"), 1);
  ASSERT_EQ(host_.buttons.size(), 1u);
  CScrollerDlg& button = *host_.buttons[0];
  EXPECT_EQ(button.geometry(), QRect(10, 300 - 20 - 20, 30, 20));
  EXPECT_EQ(button.alpha(), 200);
  QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(15, 10));
  EXPECT_EQ(host_.log(), (std::vector<int>{32772}));
  const QImage shown = host_.grab().toImage();
  EXPECT_EQ(shown.pixel(11, 261), kPage);  // the green is cut out

  // The numbers run without a gap here, so the list goes on past an unknown command name, an
  // unknown image and a missing image. Entries 02 and 03 share a command; the 30 by 20 size
  // checked below shows that the picture of 03 was used.
  writeSkin("[PopupButton-01]\nCmd=NOPE\nImg=" + img + "\n[PopupButton-02]\nCmd=32818\nImg=unknown.png\n" +
            "[PopupButton-03]\nCmd=32818\nImg=" + img + "\n[PopupButton-04]\nCmd=32772\n");
  host_.buttons.clear();
  EXPECT_EQ(velto::app::CreateSkinPopupButtonsIn(host_.buttons, host_, "pop.skn"), 1);
  EXPECT_EQ(host_.buttons[0]->command(), 32818);
  EXPECT_EQ(host_.buttons[0]->geometry(), QRect(400 - 30 - 4, 4, 30, 20));  // "RT,4,4" by default
  EXPECT_EQ(velto::app::CreateSkinPopupButtonsIn(host_.buttons, host_, "missing.skn"), 0);
}

// The button's own drawing over a fixed ground.
QImage faceOf(QWidget& button) {
  // Transparent parts keep the magenta fill, and the window background is left out of the drawing,
  // so a button in the box and a loose one can be compared pixel by pixel.
  QImage face(button.size(), QImage::Format_ARGB32);
  face.fill(Qt::magenta);
  button.render(&face, QPoint(), QRegion(), QWidget::DrawChildren);
  return face;
}

TEST_F(EdgeButtonTest, TheAutoPlayBoxDrivesPlayingAndTellsItsWindowWhenItCloses) {
  // The box deletes itself some time after closing; the QPointer turns null then, which a plain
  // pointer would not show.
  QPointer<CPlayerAutoDlg> box = new CPlayerAutoDlg(&host_);
  box->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(box));
  EXPECT_EQ(box->windowTitle(), " Play Tool");
  // QRect::right() is the last pixel inside, hence the + 1 to get the outer edge, 15 pixels left
  // of the page's right edge.
  EXPECT_EQ(box->geometry().right() + 1, host_.mapToGlobal(QPoint(400, 0)).x() - 15);

  velto::app::CHoverButton pause;
  pause.LoadBitmap(QString::fromLatin1(edge_bitmaps::kAutoPause));
  // Taken before the first click, to recognise the play face when it returns after playing has
  // ended.
  const QImage playFace = faceOf(*box->playButton());
  box->playButton()->click();
  EXPECT_EQ(host_.log(), (std::vector<int>{39903}));
  EXPECT_EQ(faceOf(*box->playButton()), faceOf(pause));
  box->playButton()->click();  // pause
  box->OnPlayingEnded();
  EXPECT_EQ(faceOf(*box->playButton()), playFace);
  box->stopButton()->click();  // stopped already: nothing
  box->playButton()->click();
  EXPECT_EQ(host_.log(), (std::vector<int>{39903, 33774, 39903}));

  box->close();
  // Closing while playing first sends the stop command 33776 and then the notification, in that
  // order.
  EXPECT_EQ(host_.log(), (std::vector<int>{39903, 33774, 39903, 33776, -64}));
  EXPECT_TRUE(QTest::qWaitFor([&] { return box.isNull(); }, 1000));
  EXPECT_TRUE(box.isNull());

  // A box that dies with its window says nothing.
  std::vector<int> log;
  // Playing is under way when the page is destroyed, yet neither the stop command nor the closing
  // notification may follow. The log lives outside the page so that it can still be read
  // afterwards.
  auto owner = std::make_unique<PageHost>(&log);
  owner->show();
  auto* second = new CPlayerAutoDlg(owner.get());
  second->show();
  second->playButton()->click();
  owner.reset();
  EXPECT_EQ(log, (std::vector<int>{39903}));
}

}  // namespace
