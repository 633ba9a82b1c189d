// The main frame's skinned look: the skin's tool window in place of the menu bar and the tool bars.
#include <gtest/gtest.h>

#include <QFile>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>

#include "app/shell/frame/frame_commands.h"
#include "app/shell/skin_buttons/image_command.h"
#include "app/shell/skin_tools/skinned_tool.h"
#include "book/core/context/book_type.h"
#include "book/core/skins/skin_location.h"
#include "book/layout/navigation/book_navigation.h"
#include "book/net/net_test_support.h"
#include "frame_fixture.h"
#include "platform/command/command_router.h"
#include "platform/settings/settings_store.h"
#include "support/book/skin_images.h"
#include "toolkit/bars/menu_bar/menu_control_bar.h"
#include "toolkit/bars/tool_bar/tool_control_bar.h"

using frametest::ShownFrame;
namespace frame_id = velto::app::frame_id;

namespace {

// Both colours are opaque, with ff in the top byte, so that a pixel read from a grabbed picture
// can be compared for equality.
constexpr QRgb kPlain = 0xff2040a0;
constexpr QRgb kCleared = 0xff30c030;
// The skin's SAVE button.
constexpr int kSaveCommand = 57604;

// A skin of the test's own, current while the object lives: its pictures are saved under their digests, as a skin
// carries them.
class GeneratedSkin {
 public:
  // The two texts become the bodies of the [View] and [Buttons] sections, which is how each test
  // picks its docking and its buttons. Tests create this object before the frame, so the folder
  // outlives the frame that reads from it.
  explicit GeneratedSkin(const QString& view, const QString& buttons) {
    savedFolder_ = SkinLocation::folder();
    savedName_ = SkinLocation::fileName();
    SkinLocation::folder() = folder_.path();
    SkinLocation::fileName() = "generated.skn";
    // The pictures are saved before the skin file is written, because its [Images] section needs
    // the names that saving returns.
    const QString plain = image(kPlain), cleared = image(kCleared);
    QFile file(folder_.filePath("generated.skn"));
    // A constructor cannot use the ASSERT macros, as they return from the function, so a failed
    // open is only reported here.
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    // The main window's look is the file its "Normal" entry names: here the same one.
    file.write(("[Skin]\nNormal=generated.skn\n[View]\n" + view + "\n[Images]\nPlain=" + plain +
                "\nCleared=" + cleared + "\n[Buttons]\n" + buttons)
                   .toUtf8());
  }
  // The location is shared by the whole process. Without this, later code would look for its skin
  // in a folder that is deleted together with this object.
  ~GeneratedSkin() {
    SkinLocation::folder() = savedFolder_;
    SkinLocation::fileName() = savedName_;
  }

 private:
  QString image(QRgb colour) {
    // One flat colour, so a single sampled pixel is enough to tell which picture was drawn.
    QImage picture(600, 40, QImage::Format_RGB32);
    picture.fill(colour);
    return booktest::saveSkinImage(folder_.path(), picture);
  }

  QTemporaryDir folder_;
  QString savedFolder_, savedName_;
};

// NumOfButtons has to match the entries numbered 01 to 06. An entry names its command by a word,
// such as SAVE, or by its id, such as 32818.
const QString kBar =
    "NumOfButtons=6\n01=PAGE_NO, 100, 10, 40, 20\n02=TOTAL_PAGE, 150, 10, 60, 20\n03=VIEW_OUTLINE, 220, 5, 30, 30\n"
    "04=32818, 260, 5, 30, 30\n05=SAVE, 300, 5, 30, 30\n06=TITLE, 340, 5, 200, 30\n";

// False means that the command was not carried out, as for Normal Window under a forced skin.
bool run(velto::app::CMainFrame& frame, int command) { return frame.router().execute(command); }

// A command that no target answers counts as unchecked.
bool checked(velto::app::CMainFrame& frame, int command) {
  velto::platform::CommandUpdate update(command);
  return frame.router().update(update) && update.check() == velto::platform::CommandUpdate::Check::kChecked;
}

// False covers both a greyed command and one that no target answers.
bool enabled(velto::app::CMainFrame& frame, int command) {
  velto::platform::CommandUpdate update(command);
  return frame.router().update(update) && update.enabled();
}

TEST(SkinnedLook, ApplySkinPutsTheToolAtopTheFrameAndNormalWindowBringsTheBarsBack) {
  GeneratedSkin skin("Docked=2\nTitled=1", kBar);
  ShownFrame shown;
  ASSERT_TRUE(shown.created());
  ASSERT_TRUE(shown.openDocument(frametest::pagesWithLabels(12, false)));
  velto::app::CMainFrame& frame = shown.frame();
  // Page 5 is current before the skin is applied, so the tool must pick up the existing page and
  // not only later turns.
  shown.view().TurnToPage(5);
  frametest::settle();
  ASSERT_TRUE(frame.toolBar()->isVisible());
  EXPECT_FALSE(checked(frame, frame_id::kApplySkin));
  EXPECT_FALSE(enabled(frame, frame_id::kNormalWindow));

  ASSERT_TRUE(run(frame, frame_id::kApplySkin));
  frametest::settle();
  // The tool exists only while the skin is on. Normal Window takes it away, so this pointer must
  // not be used after that command.
  velto::app::CSkinnedTool* tool = frame.skinTool();
  ASSERT_NE(tool, nullptr);
  EXPECT_TRUE(frame.isVisible());
  EXPECT_TRUE(tool->isVisible());
  // Along the top edge, the width of the frame; the bars and the view below it.
  EXPECT_EQ(tool->geometry().topLeft(), QPoint(0, 0));
  EXPECT_EQ(tool->width(), frame.width());
  EXPECT_GE(frame.centralWidget()->geometry().top(), tool->height());
  EXPECT_FALSE(frame.menuControlBar()->isVisible());
  EXPECT_FALSE(frame.toolBar()->isVisible());
  EXPECT_TRUE(shown.host().skinned);
  EXPECT_TRUE(checked(frame, frame_id::kApplySkin));
  EXPECT_TRUE(enabled(frame, frame_id::kNormalWindow));
  // The skinned window names the book.
  ASSERT_FALSE(shown.book().GetDisplayTitle().isEmpty());
  EXPECT_EQ(frame.windowTitle(), shown.book().GetDisplayTitle());
  // The page box shows the current page beside the total.
  EXPECT_EQ(tool->pageBoxText(), "5");
  ASSERT_NE(tool->element(velto::app::kTotalPagesElement), nullptr);
  EXPECT_EQ(tool->element(velto::app::kTotalPagesElement)->m_caption, "/ 12");
  // The bars stay out of the bars' context menu.
  std::unique_ptr<QMenu> bars(frame.createPopupMenu());
  EXPECT_TRUE(bars->actions().isEmpty());

  // A page turned shows in the box; a page typed into it is turned to.
  shown.view().TurnToPage(7);
  frametest::settle();
  EXPECT_EQ(tool->pageBoxText(), "7");
  // Puts 9 into the box as if it had been typed, while the book is still on page 7. Go To Page
  // then reads the box and turns the book.
  tool->ShowPageCount(9, 12);
  ASSERT_TRUE(run(frame, frame_id::kGoToPage));
  frametest::settle();
  EXPECT_EQ(shown.book().Navigation().CurrentPage(), 9);

  ASSERT_TRUE(run(frame, frame_id::kNormalWindow));
  frametest::settle();
  EXPECT_EQ(frame.skinTool(), nullptr);
  EXPECT_TRUE(frame.isVisible());
  EXPECT_TRUE(frame.toolBar()->isVisible());
  EXPECT_FALSE(shown.host().skinned);
  EXPECT_GE(frame.centralWidget()->geometry().top(), frame.toolBar()->geometry().bottom());
  EXPECT_FALSE(enabled(frame, frame_id::kNormalWindow));
}

// While the download stalls, Save is disabled and the Cleared picture is drawn in its place. When
// the stream is complete, the same button is enabled again.
TEST(SkinnedLook, HiddenDisabledButtonsShowAStreamingDocumentsSaveCleared) {
  GeneratedSkin skin("Docked=2\nTitled=1\nHideDisabledButtons=1", kBar);
  ShownFrame shown;
  ASSERT_TRUE(shown.created());
  net_test::LoopbackServer server;
  // The download waits halfway, so the document is still streaming while the test looks.
  server.serve("/doc.pdf", {.bytes = net_test::sortedFile(), .stallAfter = 65536});
  // Serves as a scope guard and frees no memory: its deleter releases the stalled download, even
  // when an ASSERT leaves the test early. It is declared after the server, so it runs while the
  // server still exists.
  const std::unique_ptr<net_test::LoopbackServer, void (*)(net_test::LoopbackServer*)> release(
      &server, [](net_test::LoopbackServer* s) { s->releaseStalls(); });
  // The open returns 1 although the download is held after 65536 bytes.
  ASSERT_EQ(shown.book().OpenUrl(QString::fromStdString(server.url("/doc.pdf")), nullptr, "Opening", true,
                                 FastOpenLevel::kSorted, TempDocMode::kEnciphered),
            1);
  ASSERT_TRUE(run(shown.frame(), frame_id::kApplySkin));
  shown.host().InitialUpdateFrame();
  frametest::settle();
  velto::app::CSkinnedTool* tool = shown.frame().skinTool();
  ASSERT_NE(tool, nullptr);
  velto::app::CImageCommandButton* save = tool->element(kSaveCommand);
  ASSERT_NE(save, nullptr);
  EXPECT_FALSE(save->m_enabled);
  const QImage shownTool = tool->grab().toImage();
  // The button's centre is in widget coordinates but the image is in device pixels, so the point
  // is scaled: at a ratio of 2, (100, 20) is read at (200, 40).
  EXPECT_EQ(shownTool.pixel(save->placed().center() * shownTool.devicePixelRatio()), kCleared);

  // Once the whole document is there it may be saved.
  server.releaseStalls();
  ASSERT_TRUE(QTest::qWaitFor([&] { return shown.book().GetHttpStreamState() == HttpStreamState::kDownloaded; }));
  frametest::settle();
  EXPECT_TRUE(save->m_enabled);
}

TEST(SkinnedLook, NormalWindowIsNotOfferedWhenTheCommandLineForcedTheSkin) {
  GeneratedSkin skin("Docked=2\nTitled=1", kBar);
  ShownFrame shown;
  ASSERT_TRUE(shown.created());
  // Set before the skin is applied. Normal Window must then be greyed and also refused when it is
  // run directly, with the tool left in place.
  shown.host().forced = true;
  ASSERT_TRUE(run(shown.frame(), frame_id::kApplySkin));
  frametest::settle();
  ASSERT_NE(shown.frame().skinTool(), nullptr);
  EXPECT_FALSE(enabled(shown.frame(), frame_id::kNormalWindow));
  EXPECT_FALSE(run(shown.frame(), frame_id::kNormalWindow));
  EXPECT_NE(shown.frame().skinTool(), nullptr);
}

TEST(SkinnedLook, ASkinAtStartShowsTheFrameSkinnedAndStoresThatLayoutAtTheEnd) {
  GeneratedSkin skin("Docked=4\nTitled=1", kBar);
  // Kept outside the inner block so that it outlasts the frame, whose stored settings are read
  // after the block.
  auto surroundings = std::make_unique<booktest::BookSurroundings>();
  {
    ShownFrame shown(false, false);
    ASSERT_TRUE(shown.created());
    shown.host().skinAtStart = true;
    shown.frame().ShowAfterCreate();
    // ShowAfterCreate does not show the frame at once: it appears only when settle() has run, with
    // the skin tool already there.
    EXPECT_FALSE(shown.frame().isVisible());
    frametest::settle();
    ASSERT_NE(shown.frame().skinTool(), nullptr);
    EXPECT_FALSE(shown.host().skinAtStart);
    EXPECT_TRUE(shown.frame().isVisible());
    // Docked 4: along the bottom edge.
    const QRect tool = shown.frame().skinTool()->geometry();
    // QRect::bottom() is the last row inside the rectangle, so a tool flush with the edge of a
    // frame 600 high ends at 599.
    EXPECT_EQ(tool.bottom(), shown.frame().height() - 1);
    EXPECT_LE(shown.frame().centralWidget()->geometry().bottom(), tool.top());
    // Storing also takes the tool down. The settings are looked at only after the frame is
    // destroyed, so the key must have outlived it.
    shown.frame().StoreBeforeClose();
    EXPECT_EQ(shown.frame().skinTool(), nullptr);
  }
  const auto& settings = velto::platform::SettingsStore::application();
  EXPECT_TRUE(settings.hasKey("Dalmori/DorodOdiziz3.0/DorodOdiziz-test/" + velto::app::CMainFrame::kLayoutSkinned));
}

}  // namespace
