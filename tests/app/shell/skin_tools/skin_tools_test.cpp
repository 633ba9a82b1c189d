/*
 * Drives the two tool windows, CFullScreenTool and CSkinnedTool, and checks their button places,
 * page box, painted pixels and the commands they send. Most tests write a small picture and a skin
 * text into a temporary folder, build a tool over the shared frame from it, and then show, resize
 * or click the tool. A full-screen tool needs Create() after its constructor before it is used;
 * the skinned one is used straight away. Clicks come back to the frame as command events, so
 * pending events are processed before its list is read.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QGraphicsOpacityEffect>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "app/shell/skin_buttons/image_command.h"
#include "app/shell/skin_tools/full_screen_tool.h"
#include "app/shell/skin_tools/skinned_tool.h"
#include "book/core/context/book_type.h"
#include "book/core/facade/pdf_book.h"
#include "book/core/skins/skin_location.h"
#include "book/net/net_test_support.h"
#include "book/net/streamed_book.h"
#include "platform/command/command_event.h"
#include "support/book/book_documents.h"
#include "support/book/fake_book_prompts.h"
#include "support/book/skin_images.h"

using velto::app::CFullScreenTool;
using velto::app::CImageCommandButton;
using velto::app::CSkinnedTool;
using velto::app::PageBoxSelectionEnd;
using velto::app::PageBoxTextsFor;
using velto::app::SkinElementToCommand;
using velto::app::SkinnedElementToCommand;

namespace {

// The frame a tool window sends its commands to.
class Frame : public QWidget {
 public:
  std::vector<int> commands;

 protected:
  bool event(QEvent* event) override {
    if (event->type() == velto::platform::CommandEvent::type()) {
      // The cast rests on the type check above. The event ends here, while others go on to
      // QWidget.
      commands.push_back(static_cast<velto::platform::CommandEvent*>(event)->id());
      return true;
    }
    return QWidget::event(event);
  }
};

// Gives each test its own skin folder and a visible frame. SkinLocation::folder() hands out a
// reference to a value shared by the whole program, so the old folder is kept and written back, or
// later tests would look for skins in a deleted folder.
class SkinToolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedFolder_ = SkinLocation::folder();
    SkinLocation::folder() = dir_.path();
    frame_.resize(1100, 400);
    frame_.setWindowTitle("Book title");
    frame_.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame_));
  }
  void TearDown() override { SkinLocation::folder() = savedFolder_; }

  // A picture of one colour in the skin folder.
  QString image(QSize size, QRgb colour) {
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(colour);
    return booktest::saveSkinImage(dir_.path(), picture);
  }
  // A picture of vertical bands: each band's colour from its first column on.
  QString bands(QSize size, const std::vector<std::pair<int, QRgb>>& from) {
    QImage picture(size, QImage::Format_RGB32);
    // Each band is filled up to the right edge and the next one covers its rest, so the list must
    // rise in x. The temporary painter ends with its statement, so none is still open on the
    // picture when it is saved.
    for (const auto& [x, colour] : from) QPainter(&picture).fillRect(x, 0, size.width() - x, size.height(), colour);
    return booktest::saveSkinImage(dir_.path(), picture);
  }
  void writeSkin(const QString& name, const QString& text) {
    QFile file(dir_.filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The file is closed, and so fully written, when it goes out of scope, before a tool reads it.
    file.write(text.toUtf8());
  }
  // A 400 x 40 bar with the given buttons ("NAME, x, y, w, h" each) and view settings.
  QString barSkin(const QStringList& buttons, const QString& view = "Docked=2\n", const QString& images = {},
                  const QString& buttonKeys = {}) {
    // The images and buttonKeys texts are put in as they are, so each must end with a line break
    // or it would run into the line after it.
    QString text = "[Images]\nPlain=" + image({400, 40}, 0xff405060) + "\n" + images +
                   "[Buttons]\nNumOfButtons=" + QString::number(buttons.size()) + "\n" + buttonKeys;
    // Keys count from 01 and are filled to two digits, so the first button becomes a line such as
    // "01=GOTO_PREV, 10, 5, 30, 30".
    for (int i = 0; i < buttons.size(); ++i)
      text += QStringLiteral("%1=%2\n").arg(i + 1, 2, 10, QChar('0')).arg(buttons[i]);
    text += "[View]\n" + view;
    // Each call overwrites the same tool.skn, so a tool must be built before the next skin is
    // written.
    writeSkin("tool.skn", text);
    return "tool.skn";
  }
  // Aims at placed(), where the element lies after layout, and not at m_rect, its place in the
  // picture; in a resized tool the two can differ.
  void click(QWidget& tool, const CImageCommandButton& element) {
    QTest::mouseClick(&tool, Qt::LeftButton, {}, element.placed().center());
  }

  QTemporaryDir dir_;
  QString savedFolder_;
  Frame frame_;
};

// The two tools do not share one vocabulary: RESTORE gives 32854 in one and 57665 in the other,
// and a name that only one of them knows gives 0 in the other. Case does not matter, and a name
// made of digits stands for its own number.
TEST(SkinVocabulary, NamesAndNumbersGiveCommands) {
  const struct {
    const char* name;
    int tool, skinned;
  } cases[] = {
      {"GOTO_NEXT", 32772, 32772},       {"goto_next", 32772, 32772},    {"RESTORE", 32854, 57665},
      {"ID_PLAYER_AUTO_OPEN", 33773, 0}, {"FIELD_STRIKE_OUT", 0, 33287}, {"32818", 32818, 32818},
      {"VIEW_OUTLINE", 23368, 23368},    {"SAVE", 57604, 57604},         {"nothing", 0, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SkinElementToCommand(c.name), c.tool) << c.name;
    EXPECT_EQ(SkinnedElementToCommand(c.name), c.skinned) << c.name;
  }
}

TEST(PageBox, TextsAndTheirFocusSelection) {
  const struct {
    const char* label;
    // True when the total has an element of its own. The box then holds just the label, or the
    // page if there is no label, and the rest goes into the caption.
    bool total;
    const char *box, *caption;
    // How many characters focus selects: those before the first slash or bracket. In "5 / 12" the
    // slash has index 2, so the selection is "5 ".
    int selected;
  } cases[] = {
      {"", true, "5", "/ 12", 1},
      {"v", true, "v", "5/12", 1},
      {"", false, "5 / 12", "", 2},
      {"v", false, "v (5/12)", "", 2},
  };
  for (const auto& c : cases) {
    const auto texts = PageBoxTextsFor(c.label, 5, 12, c.total);
    EXPECT_EQ(texts.box, c.box);
    EXPECT_EQ(texts.total, c.caption);
    EXPECT_EQ(PageBoxSelectionEnd(texts.box), c.selected) << c.box;
  }
  // A mark in front selects all of it.
  EXPECT_EQ(PageBoxSelectionEnd("(5/12)"), 6);
  EXPECT_EQ(PageBoxSelectionEnd("/12"), 3);
}

TEST_F(SkinToolTest, ASkinBarCarriesThePageBoxAndSendsItsCommandsToTheFrame) {
  const QString skin = barSkin({"PAGE_NO, 10, 10, 40, 20", "TOTAL_PAGE, 60, 10, 50, 20", "VIEW_OUTLINE, 120, 5, 30, 30",
                                "32818, 160, 5, 30, 30"});
  // The skin says Docked=2, the default of barSkin(), while the constructor is given 5, so the
  // next check shows which of them counts.
  CFullScreenTool tool(&frame_, &skin, 5);
  EXPECT_EQ(tool.docked(), 2);  // the skin's place wins
  ASSERT_TRUE(tool.Create(&frame_));
  tool.show();
  EXPECT_EQ(tool.size(), QSize(400, 40));

  tool.ShowPageCount(5, 12);
  EXPECT_EQ(tool.pageBoxText(), "5");
  // Elements are looked up by command number: 32914 is TOTAL_PAGE here, 23368 is VIEW_OUTLINE, and
  // 32818 is the button named by its number.
  EXPECT_EQ(tool.element(32914)->m_caption, "/ 12");
  tool.ShowPagePosition("v", 5, 12);
  EXPECT_EQ(tool.pageBoxText(), "v");
  EXPECT_EQ(tool.element(32914)->m_caption, "5/12");
  // The box lies on its element and, beside a total, centres its text.
  EXPECT_TRUE(tool.pageBoxShown());
  auto* box = tool.findChild<QLineEdit*>();
  EXPECT_EQ(box->geometry(), QRect(10, 10, 40, 20));
  EXPECT_TRUE(box->alignment() & Qt::AlignHCenter);

  click(tool, *tool.element(23368));
  click(tool, *tool.element(32818));
  QCoreApplication::processEvents();
  EXPECT_EQ(frame_.commands, (std::vector<int>{23368, 32818}));
}

TEST_F(SkinToolTest, WithoutATotalTheBoxCarriesBothAndFocusSelectsThePage) {
  const QString skin = barSkin({"PAGE_NO, 10, 10, 80, 20", "GOTO_NEXT, 120, 5, 30, 30"});
  CFullScreenTool tool(&frame_, &skin, 5);
  ASSERT_TRUE(tool.Create(&frame_));
  tool.show();
  tool.ShowPagePosition("v", 5, 12);
  EXPECT_EQ(tool.pageBoxText(), "v (5/12)");
  tool.ShowPageCount(5, 12);
  EXPECT_EQ(tool.pageBoxText(), "5 / 12");
  auto* box = tool.findChild<QLineEdit*>();
  EXPECT_TRUE(box->alignment() & Qt::AlignRight);
  // A widget gets the keyboard focus only in an active window, and the wait below lets the focus
  // events run before the selection is read.
  frame_.activateWindow();
  box->setFocus(Qt::TabFocusReason);
  QTest::qWait(20);
  EXPECT_EQ(box->selectedText(), "5 ");

  // Enter asks the frame to go to the page; Enter and Escape leave the tool open.
  box->setText("9");
  QTest::keyClick(box, Qt::Key_Return);
  QTest::keyClick(box, Qt::Key_Escape);
  QTest::keyClick(&tool, Qt::Key_Return);
  QTest::keyClick(&tool, Qt::Key_Escape);
  QCoreApplication::processEvents();
  // Four key presses gave one command. The box keeps the typed "9" because this frame only records
  // the command and does not answer it with a new page.
  EXPECT_EQ(frame_.commands, (std::vector<int>{32801}));
  EXPECT_TRUE(tool.isVisible());
  EXPECT_EQ(tool.pageBoxText(), "9");

  // The first close asks the frame to switch the tool off; a later one closes it.
  tool.close();
  QCoreApplication::processEvents();
  EXPECT_TRUE(tool.isVisible());
  EXPECT_EQ(frame_.commands.back(), 32910);
  tool.close();
  EXPECT_FALSE(tool.isVisible());
}

TEST_F(SkinToolTest, ASkinWithoutPageBoxHidesIt) {
  const QString skin = barSkin({"GOTO_NEXT, 10, 5, 30, 30", "NOTHING, 50, 5, 30, 30"});
  CFullScreenTool tool(&frame_, &skin, 5);
  ASSERT_TRUE(tool.Create(&frame_));
  tool.show();
  // With no PAGE_NO element there is nowhere to show the page, so the call leaves the box hidden
  // and empty.
  tool.ShowPageCount(5, 12);
  EXPECT_FALSE(tool.pageBoxShown());
  EXPECT_EQ(tool.pageBoxText(), "");
  EXPECT_EQ(tool.buttonMap().elements().size(), 1u);  // an unknown name makes no button
}

TEST_F(SkinToolTest, WithoutSkinTheNineButtonsOrTheGivenTableAreBuilt) {
  // A null skin leaves the place given here in force and brings in the built-in picture and button
  // table.
  CFullScreenTool nine(&frame_, nullptr, 5);
  EXPECT_EQ(nine.docked(), 5);
  ASSERT_TRUE(nine.Create(&frame_));
  nine.show();
  EXPECT_EQ(nine.size(), QSize(558, 60));
  std::vector<int> commands;
  for (const auto& e : nine.buttonMap().elements()) commands.push_back(e->m_command);
  EXPECT_EQ(commands, (std::vector<int>{32842, 39910, 39901, 32803, 32804, 32787, 32786, 33773, 32854}));
  // A QRect made from two corners includes both, so this button is 307 - 248 + 1 = 60 wide and 58
  // high.
  EXPECT_EQ(nine.element(32804)->m_rect, QRect(QPoint(248, 1), QPoint(307, 58)));
  EXPECT_FALSE(nine.pageBoxShown());
  click(nine, *nine.element(32804));
  QCoreApplication::processEvents();
  EXPECT_EQ(frame_.commands, (std::vector<int>{32804}));

  // Declared before the tool that is given its address, so it is destroyed after that tool.
  const auto rows = CFullScreenTool::ClipToolRows();
  CFullScreenTool clip(&frame_, nullptr, 4, velto::app::tool_bitmaps::kClipTool,
                       velto::app::tool_bitmaps::kClipToolHover, velto::app::tool_bitmaps::kClipToolPressed, &rows);
  ASSERT_TRUE(clip.Create(&frame_));
  EXPECT_EQ(clip.size(), QSize(224, 24));
  ASSERT_EQ(clip.buttonMap().elements().size(), 7u);
  EXPECT_EQ(clip.buttonMap().elements()[6]->m_command, 32854);
  // Seven cells of 32 fill the 224 columns, so the last one starts at 6 x 32 = 192.
  EXPECT_EQ(clip.buttonMap().elements()[6]->m_rect, QRect(192, 0, 32, 24));

  // Docked across a wider window, both bars go on past their buttons in their own surface: the picture's edge is
  // not drawn out into a block.
  for (CFullScreenTool* bar : {&clip, &nine}) {
    const QImage& picture = bar->bitmap();
    const QRgb surface = picture.pixel(picture.width() - 1, picture.height() / 2);
    bar->resize(picture.width() + 300, picture.height());
    // grab() paints a widget that is not on the screen too, which matters for clip, as it is never
    // shown.
    const QImage shown = bar->grab().toImage();
    for (const int x : {picture.width(), picture.width() + 150, picture.width() + 299})
      EXPECT_EQ(shown.pixel(x, picture.height() / 2), surface) << x;
    // The same colour two columns further in shows that the last column is plain surface and not a
    // border line.
    EXPECT_EQ(surface, picture.pixel(picture.width() - 3, picture.height() / 2));
  }
}

TEST_F(SkinToolTest, AFloatingToolReadsItsTransparencyAndAWiderWindowMovesTheButtonsPastTheAnchor) {
  const QStringList buttons = {"GOTO_PREV, 10, 5, 30, 30", "GOTO_NEXT, 300, 5, 30, 30", "PAGE_NO, 250, 10, 40, 20"};
  QString skin = barSkin(buttons, "Docked=0\nTransparency=50\nTransparentColor=1,2,3\n");
  {
    CFullScreenTool tool(&frame_, &skin, 5);
    // These values are known before Create(), as the constructor reads the skin.
    EXPECT_EQ(tool.docked(), 0);
    EXPECT_EQ(tool.transparency(), 50);
    EXPECT_EQ(tool.transparentColor(), qRgb(1, 2, 3));
    ASSERT_TRUE(tool.Create(&frame_));
    // Drawn over the frame at half opacity.
    const auto* effect = qobject_cast<QGraphicsOpacityEffect*>(tool.graphicsEffect());
    ASSERT_NE(effect, nullptr);
    // 50 percent of 255 is cut to the whole number 127, so the opacity is about 0.498 and not
    // exactly one half.
    EXPECT_NEAR(effect->opacity(), 127 / 255.0, 0.001);
  }
  skin = barSkin(buttons, "Docked=0\nTransparentColor=1,2\n");
  {
    CFullScreenTool tool(&frame_, &skin, 5);
    // Without its key the transparency is 100, and a colour of two numbers instead of three counts
    // as none.
    EXPECT_EQ(tool.transparency(), 100);
    EXPECT_FALSE(tool.transparentColor());
  }
  skin = barSkin(buttons, "Docked=2\n", {}, "AnchorX=200\n");
  CFullScreenTool tool(&frame_, &skin, 5);
  ASSERT_TRUE(tool.Create(&frame_));
  tool.show();
  tool.resize(600, 40);
  // The window is 600 - 400 = 200 wider than the picture. What lies past the anchor at 200 moves
  // by that much, 300 to 500 and the page box from 250 to 450, while the button at 10 stays.
  EXPECT_EQ(tool.element(32771)->placed(), QRect(10, 5, 30, 30));
  EXPECT_EQ(tool.element(32772)->placed(), QRect(500, 5, 30, 30));
  EXPECT_EQ(tool.findChild<QLineEdit*>()->geometry(), QRect(450, 10, 40, 20));

  // An anchor past the picture's end widens the picture there.
  skin = barSkin(buttons, "Docked=2\n", {}, "AnchorX=5000\nAnchorY=-900\n");
  CFullScreenTool beyond(&frame_, &skin, 5);
  ASSERT_TRUE(beyond.Create(&frame_));
  beyond.show();
  beyond.resize(600, 60);
  // 5000 and -900 lie outside the 400 x 40 picture and become 399 and 39. No button is past them,
  // so none moves, and the added room on the right and below takes the picture's colour.
  EXPECT_EQ(beyond.element(32772)->placed(), QRect(300, 5, 30, 30));  // both anchors are the last column and row
  const QImage shown = beyond.grab().toImage();
  for (const QPoint at : {QPoint(500, 20), QPoint(599, 59), QPoint(10, 50)}) EXPECT_EQ(shown.pixel(at), 0xff405060u);
}

TEST_F(SkinToolTest, ARightAlignedBarNarrowerThanItsPictureLosesTheRoomAfterTheAnchor) {
  // Blue up to the anchor at 100, green to 199, red from 200 with a button at 300.
  const QString picture = bands({400, 40}, {{0, 0xff0000ff}, {101, 0xff00ff00}, {200, 0xffff0000}});
  writeSkin("tool.skn", "[Images]\nPlain=" + picture +
                            "\n[Buttons]\nNumOfButtons=2\nAnchorX=100\nAlign=2\n01=GOTO_PREV, 10, 5, 30, 30\n"
                            "02=GOTO_NEXT, 300, 5, 30, 30\n[View]\nDocked=2\n");
  const QString skin = "tool.skn";
  CFullScreenTool tool(&frame_, &skin, 5);
  ASSERT_TRUE(tool.Create(&frame_));
  tool.show();
  // At width 300 the 100 missing columns are taken out just after the anchor, so column 140 shows
  // the picture's column 240, which is red, and the button goes from 300 to 200. Width 150 would
  // need 250 columns, more than the 199 between the anchor and the button. At width 500 the 100
  // added columns make column 250 show the picture's 150, which is green.
  const struct {
    int width, next, probe;
    QRgb colour;
  } cases[] = {
      {300, 200, 140, 0xffff0000},  // the green room goes; the button moves with its picture
      {250, 150, 140, 0xffff0000},
      {150, 300, 140, 0xff00ff00},  // narrower than the room allows: cut at the right, nothing moves
      {500, 400, 250, 0xff00ff00},  // wider: the picture widens at the anchor
  };
  for (const auto& c : cases) {
    tool.resize(c.width, 40);
    EXPECT_EQ(tool.element(32771)->placed().left(), 10) << c.width;
    EXPECT_EQ(tool.element(32772)->placed().left(), c.next) << c.width;
    const QImage shown = tool.grab().toImage();
    EXPECT_EQ(shown.pixel(c.probe, 20), c.colour) << c.width;
    // Column next + 15 is the middle of the 30 wide button. At width 150 that is 315, outside the
    // window, so there is no pixel to compare.
    if (c.next + 15 < c.width) {
      EXPECT_EQ(shown.pixel(c.next + 15, 20), 0xffff0000u) << c.width;
    }
  }
}

TEST_F(SkinToolTest, TheSkinnedToolsOwnBarKeepsItsRightEndInANarrowerWindow) {
  const QString noBar = "plain.skn";
  writeSkin(noBar, "[View]\nDocked=4\n");
  CSkinnedTool tool(&frame_, noBar, 0);
  tool.show();
  const QImage picture = tool.bitmap();
  // Makes sure that 960 and 900 really are narrower than the built-in picture, as the test needs.
  ASSERT_GT(picture.width(), 1025);
  const QRect exit = tool.element(57665)->m_rect;
  for (const int width : {960, 900, 1200}) {
    tool.resize(width, picture.height());
    const QRect placed = tool.element(57665)->placed();
    EXPECT_LE(placed.right(), width - 1) << width;
    // The button moves exactly as far as the window's right edge does, so its distance from that
    // edge stays the same at each width.
    EXPECT_EQ(placed.left() - exit.left(), width - picture.width()) << width;
    // The logo stays, and each button's picture is drawn where it is pressed.
    EXPECT_EQ(tool.element(32903)->placed(), tool.element(32903)->m_rect);
    const QImage shown = tool.grab().toImage();
    for (const int command : {57665, 32796, 23341}) {
      const CImageCommandButton& button = *tool.element(command);
      // Compares pixels at the same offset from the drawn and the original corner. A button that
      // moved without its picture, or a picture without its button, would show up here.
      for (const QPoint inside : {QPoint(8, 20), QPoint(17, 30)})
        EXPECT_EQ(shown.pixel(button.placed().topLeft() + inside), picture.pixel(button.m_rect.topLeft() + inside))
            << width << " " << command;
    }
  }
}

TEST_F(SkinToolTest, TheSkinnedToolClearsSaveForAStreamingDocument) {
  const QString cleared = image({400, 40}, 0xffee0000);
  const QString skin =
      barSkin({"SAVE, 10, 5, 30, 30", "PRINT, 50, 5, 30, 30", "TITLE, 100, 5, 200, 30", "GOTO_NEXT, 310, 5, 30, 30"},
              "Docked=2\nHideDisabledButtons=1\n", "Cleared=" + cleared + "\n");
  CSkinnedTool tool(&frame_, skin, 0);
  EXPECT_TRUE(tool.hideDisabledButtons());
  EXPECT_TRUE(tool.showsTitle());
  // The caption is already filled from the frame's title before the first UpdateTitle().
  EXPECT_EQ(tool.element(32921)->m_caption, "Book title");
  tool.show();

  booktest::BookSurroundings surroundings;
  net_test::StreamedBook streamed;
  ASSERT_TRUE(streamed.open());
  CPDFBook* book = streamed.book.get();
  frame_.setWindowTitle("Streamed");
  tool.UpdateTitle(book);
  EXPECT_FALSE(tool.element(57604)->m_enabled);
  // Print is held against the book's own answer and not a fixed value, since streaming alone
  // decides only about Save here.
  EXPECT_EQ(tool.element(57607)->m_enabled, book->CanPrint());
  EXPECT_EQ(tool.element(32921)->m_caption, "Streamed");
  // The probes lie inside SAVE, columns 10 to 39, and GOTO_NEXT, columns 310 to 339. The mask
  // drops the alpha byte, so only the colours are compared.
  const QImage shown = tool.grab().toImage();
  EXPECT_EQ(shown.pixel(20, 20) & 0xffffff, 0xee0000u);   // Save shows the cleared picture
  EXPECT_EQ(shown.pixel(320, 20) & 0xffffff, 0x405060u);  // a button it can use does not
  // Ends the background work but not the book, which the second tool still reads below.
  book->StopBackgroundWork();

  // Without the setting nothing is cleared.
  const QString plain = barSkin({"SAVE, 10, 5, 30, 30"}, "Docked=2\n", "Cleared=" + cleared + "\n");
  CSkinnedTool normal(&frame_, plain, 0);
  normal.UpdateTitle(book);
  // The book still streams and the skin still has a Cleared picture, so it is the missing
  // HideDisabledButtons=1 that leaves Save enabled.
  EXPECT_TRUE(normal.element(57604)->m_enabled);
}

}  // namespace
