// PDF documents that a book carries as clips, played the way a reader meets them: a click on a screen annotation in
// the program's page view.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "../../view/tools/tool_view.h"
#include "app/media/edge_buttons/scroller_dlg.h"
#include "app/media/fullscreen_frame/fullscreen_frame.h"
#include "app/media/fullscreen_window/fullscreen_wnd.h"
#include "app/media/players/media_player_manager.h"
#include "app/media/players/pdf_clip/media_pdf_player.h"
#include "app/shell/painting/painting_store.h"
#include "app/shell/skin_tools/full_screen_tool.h"
#include "book/core/facade/pdf_book.h"
#include "book/core/notify/book_notification.h"
#include "book/forms/script/script_engine.h"
#include "book/forms/script/script_fixture.h"
#include "book/forms/script/script_realm_fixture.h"
#include "book/layout/navigation/book_navigation.h"
#include "media_test_window.h"
#include "platform/folders/xdg_folders.h"
#include "support/book/book_documents.h"
#include "support/pdf_builder.h"

namespace {

using toolstest::ToolView;
using velto::app::CScrollerDlg;

constexpr int kPreviousPage = 32771;
constexpr int kNextPage = 32772;

// The clip's document: three small pages.
std::string ClipPages() { return booktest::pagesDocument(3, 200, 200); }

// A screen whose rendition plays a PDF clip, in the page's top quarter unless it says otherwise.
struct Clip {
  // Either the bytes of an embedded file or, in path, the name of one on disk; the tests fill in
  // one of the two.
  std::string data = {};
  std::string path = {};
  // In these tests /W 3 places the clip inside the page, /W 0 with a /F dictionary floats it in a
  // window of size /D, and /W 1 fills the screen.
  std::string screenParams = "/W 3";
  std::string playParams = {};
  std::string event = {};
};

// Every clip gets the same rectangle, the one that clickClip aims at. Page coordinates grow
// upwards, so its top edge at 880 lies 20 points below the top of the 900-point page.
std::string Document(const std::vector<Clip>& clips) {
  std::vector<mediatest::ScreenClip> screens;
  for (const Clip& clip : clips)
    screens.push_back({"40 700 240 880", "application/pdf", clip.path, clip.data, clip.screenParams, clip.playParams,
                       clip.event, "clip.pdf"});
  return mediatest::ScreenDocument(screens);
}

// The placements of a page window's edge buttons, as "RT LM RM".
std::string Placements(CFullScreenWnd& window) {
  // Each button adds its horizontal letter, then its vertical one. The order is that of the
  // window's own list, so the expected strings depend on it; a window without buttons gives an
  // empty string.
  std::string names;
  for (const auto& button : window.edgeButtons()) {
    if (!names.empty()) names += ' ';
    names += button->horizontal().toLatin1();
    names += button->vertical().toLatin1();
  }
  return names;
}

// Opens a document in a page view, clicks its clip and finds the resulting player through the
// manager. Players and their frames belong to the program, not to the fixture, so the pointers
// handed out here go stale once the clip ends or the view is reset.
class PdfClipPlayerTest : public ::testing::Test {
 protected:
  void TearDown() override { view_.reset(); }
  void open(const std::vector<Clip>& clips) {
    // The new view is built before the assignment destroys the old one. Tests that open in a loop
    // therefore reset view_ at the end of each round, so that two views and their players never
    // overlap.
    view_ = std::make_unique<ToolView>(Document(clips), 1, QSize(600, 500));
    paint();
  }
  void paint() {
    // The repaint happens at once; the settling afterwards delivers what it posted. A clip inside
    // the page is shown by this paint, so such tests call it before they look for the frame.
    view_->viewport()->repaint();
    mediatest::settle(50);
  }
  // Turns a rectangle in points on page 1 into the view position of its centre: for the clip's 40
  // 700 240 880 that is the point 140, 790.
  QPoint middle(double x1, double y1, double x2, double y2) { return view_->at(1, (x1 + x2) / 2, (y1 + y2) / 2); }
  void click(QPoint at) {
    // A drag through a single point has no movement and so acts as a click.
    toolstest::DragThrough(*view_, {at});
    mediatest::settle(100);
  }
  void clickClip() { click(middle(40, 700, 240, 880)); }
  std::vector<MediaPDFPlayer*> players() {
    // The manager keeps the place of the walk itself, as Next takes no argument, so the walk is
    // bracketed by Lock and Unlock. If Lock returns false nothing is walked and the list is empty.
    MediaPlayerManager& manager = MediaPlayerManager::instance();
    const bool first = manager.Lock();
    std::vector<MediaPDFPlayer*> found;
    for (IMediaPlayer* p = first ? manager.First(&view_->view()) : nullptr; p; p = manager.Next())
      if (auto* pdf = dynamic_cast<MediaPDFPlayer*>(p)) found.push_back(pdf);
    manager.Unlock();
    return found;
  }
  MediaPDFPlayer* onlyPlayer() {
    const std::vector<MediaPDFPlayer*> all = players();
    // Null for none and also for several, so a test that asserts on the result proves that exactly
    // one PDF clip is playing.
    return all.size() == 1 ? all.front() : nullptr;
  }
  // Presses and releases an edge button as the user does.
  static void press(CScrollerDlg& button) {
    // In the button's own coordinates, as QTest expects. The button is not touched after the
    // release, because a press can end the clip and take its window along.
    const QPoint centre = button.rect().center();
    QTest::mousePress(&button, Qt::LeftButton, Qt::NoModifier, centre);
    QTest::mouseRelease(&button, Qt::LeftButton, Qt::NoModifier, centre);
    mediatest::settle(100);
  }
  static CScrollerDlg* edge(CFullScreenWnd& window, const char* placement) {
    // The two letters are joined as in Placements, so "RM" finds the button with horizontal R and
    // vertical M. The window keeps ownership; null means that it has no such button.
    for (const auto& button : window.edgeButtons())
      if (QString(button->horizontal()) + button->vertical() == placement) return button.get();
    return nullptr;
  }

  // Declared before the view, so it is destroyed after it and the surroundings last as long as the
  // program's view does.
  booktest::BookSurroundings folder_;
  std::unique_ptr<ToolView> view_;
};

TEST_F(PdfClipPlayerTest, AClipOverThePageGetsTheButtonsItsWindowLacks) {
  struct Row {
    const char* what;
    std::string screen, play;
    const char* edges;
    bool bar;
  };
  // Left open on purpose: each row adds the value of /T and the closing brackets.
  const std::string floating = "/W 0 /F << /D [320 240] /T ";
  // Without a title bar the clip also gets the RT button, which ends it; with one, only the two
  // page buttons remain. When controls are asked for, the tool bar replaces all edge buttons.
  for (const Row& row : {Row{"no title bar", floating + "false >>", "", "RT LM RM", false},
                         Row{"title bar", floating + "true >>", "", "LM RM", false},
                         Row{"controls", floating + "false >>", "/C true", "", true},
                         Row{"full screen", "/W 1", "", "RT LM RM", false}}) {
    SCOPED_TRACE(row.what);
    open({{.data = ClipPages(), .screenParams = row.screen, .playParams = row.play}});
    clickClip();
    MediaPDFPlayer* player = onlyPlayer();
    ASSERT_NE(player, nullptr);
    CFullScreenFrame* frame = player->clipFrame();
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(mediatest::waitFor([&] { return frame->isVisible(); }));
    EXPECT_TRUE(frame->isWindow());
    const bool fullScreen = row.screen == "/W 1";
    // A floating frame is checked for its size only, since its own position is put into the
    // expected rectangle. A full-screen one must cover its whole screen.
    EXPECT_EQ(frame->geometry(), fullScreen ? frame->screen()->geometry() : QRect(frame->pos(), QSize(320, 240)));
    EXPECT_EQ(Placements(frame->pageWindow()), row.edges);
    ASSERT_EQ(frame->toolWindow() != nullptr, row.bar);
    if (row.bar) {
      // Seven buttons of 32 by 24 along the bottom.
      velto::app::CFullScreenTool& tool = *frame->toolWindow();
      EXPECT_TRUE(tool.isVisible());
      EXPECT_EQ(tool.height(), 24);
      // QRect::bottom is the last row inside the rectangle, hence the minus one: in a frame 240
      // high the bar covers rows 216 to 239.
      EXPECT_EQ(tool.geometry().bottom(), frame->height() - 1);
      EXPECT_NE(tool.element(32796), nullptr);
      EXPECT_NE(tool.element(32854), nullptr);
    }
    // The clip has a book of its own, apart from the one in the page view.
    EXPECT_TRUE(player->book()->IsOpen());
    EXPECT_EQ(player->book()->GetPageCount(), 3);
    view_.reset();
  }
}

TEST_F(PdfClipPlayerTest, EdgeButtonsTurnTheClipsPagesAndReturnEndsIt) {
  open({{.data = ClipPages(), .screenParams = "/W 0 /F << /D [320 240] /T false >>"}});
  clickClip();
  MediaPDFPlayer* player = onlyPlayer();
  ASSERT_NE(player, nullptr);
  // Taken now because the player is gone by the time the id is looked for.
  const int clipId = player->clip()->clipId;
  // This reference reaches into the player and must not be used after the RT button has ended the
  // clip.
  CFullScreenWnd& pages = player->clipFrame()->pageWindow();
  ASSERT_TRUE(mediatest::waitFor([&] { return player->clipFrame()->isVisible(); }));
  ASSERT_NE(edge(pages, "RM"), nullptr);
  press(*edge(pages, "RM"));
  EXPECT_TRUE(mediatest::waitFor([&] { return player->book()->Navigation().CurrentPage() == 2; }, 3000))
      << player->book()->Navigation().CurrentPage();
  // The button turns the clip's pages only; the book beneath stays where it was.
  EXPECT_EQ(view_->book().Navigation().CurrentPage(), 1);
  // A document plays and pauses nothing.
  for (void (IMediaPlayer::*command)() : {&IMediaPlayer::Play, &IMediaPlayer::Pause, &IMediaPlayer::Stop}) {
    (player->*command)();
    EXPECT_EQ(player->book()->Navigation().CurrentPage(), 2);
    EXPECT_TRUE(player->IsVisible());
    // Even after Stop the player counts as playing; it is the RT button below that ends it.
    EXPECT_TRUE(player->IsPlaying());
  }

  ASSERT_NE(edge(pages, "RT"), nullptr);
  press(*edge(pages, "RT"));
  // The clip ends through the event loop, some time after the button is released.
  ASSERT_TRUE(mediatest::waitFor([&] { return players().empty(); }));
  MediaPlayerManager& manager = MediaPlayerManager::instance();
  const bool first = manager.Lock();
  // The players helper reports PDF players only. This walk looks at every player of the view, so
  // nothing of another type may keep the clip's id either.
  bool left = false;
  for (IMediaPlayer* p = first ? manager.First(&view_->view()) : nullptr; p; p = manager.Next())
    left |= p->clip()->clipId == clipId;
  manager.Unlock();
  EXPECT_FALSE(left);
}

TEST_F(PdfClipPlayerTest, AClipInThePageHidesWhileThePageScrollsAndShowsAtItsNewPlace) {
  open({{.data = ClipPages()}});
  clickClip();
  MediaPDFPlayer* player = onlyPlayer();
  ASSERT_NE(player, nullptr);
  CFullScreenFrame* frame = player->clipFrame();
  paint();
  ASSERT_TRUE(mediatest::waitFor([&] { return frame->isVisible(); }));
  // As a child of the viewport the frame has its geometry in viewport coordinates, which is what
  // makes it comparable with the view's at().
  EXPECT_EQ(frame->parentWidget(), view_->viewport());
  EXPECT_EQ(Placements(frame->pageWindow()), "");
  const QRect before = frame->geometry();
  // The annotation's top left corner is 40, 880 because y grows upwards. Two pixels of slack
  // absorb rounding between points and pixels.
  EXPECT_LE((before.topLeft() - view_->at(1, 40, 880)).manhattanLength(), 2);

  QScrollBar& bar = *view_->view().verticalScrollBar();
  // Scrolling down by 60 moves the page, and the clip with it, up by 60.
  bar.setValue(bar.value() + 60);
  // Moved, and hidden until the page's paint shows it again.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  paint();
  ASSERT_TRUE(mediatest::waitFor([&] { return frame->isVisible(); }));
  EXPECT_EQ(frame->geometry().top(), before.top() - 60);
  EXPECT_EQ(frame->geometry().size(), before.size());
}

TEST_F(PdfClipPlayerTest, PaintingInAClipKeepsToMemory) {
  // A picture of the reader's own, where a document without a folder of its own keeps its first page.
  const QString painting = velto::platform::XdgFolders::appDataHome() + "/DorodOdiziz3.0/Painting";
  ASSERT_TRUE(QDir().mkpath(painting));
  ASSERT_TRUE(booktest::writeFile(painting + "/1.png", "kept"));
  open({{.data = ClipPages(), .screenParams = "/W 0 /F << /D [320 240] /T true >>"}});
  clickClip();
  MediaPDFPlayer* player = onlyPlayer();
  ASSERT_NE(player, nullptr);
  CFullScreenWnd& pages = player->clipFrame()->pageWindow();
  // Compared by address: the window must paint into the player's own store, not into another one
  // that happens to be empty.
  ASSERT_EQ(pages.paintingStore(), &player->paintingStore());
  QImage stroke(20, 20, QImage::Format_ARGB32_Premultiplied);
  stroke.fill(Qt::red);
  player->paintingStore().SetPage(1, stroke);
  // Resetting the page erases its picture and its file, if it had one.
  pages.sendNotify(BookNotification::kResetExercises, NotifyArg(0));
  EXPECT_EQ(player->paintingStore().GetPage(1), nullptr);
  // This page is still painted when the view closes, so closing is tested for leaving no file as
  // well as the reset above.
  player->paintingStore().SetPage(2, stroke);
  view_.reset();
  mediatest::settle(50);

  QStringList files;
  // The whole folder must hold just the reader's picture, which covers both a file added by the
  // clip and the deletion of 1.png when the clip's page 1 was reset.
  for (QDirIterator it(painting, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) files << it.next();
  EXPECT_EQ(files, QStringList{painting + "/1.png"});
}

TEST_F(PdfClipPlayerTest, AClipFileThatDoesNotOpenLeavesAnEmptyFrameAndTheBooksMessage) {
  open({{.data = "not a document at all", .screenParams = "/W 0 /F << /D [320 240] /T true >>"}});
  clickClip();
  MediaPDFPlayer* player = onlyPlayer();
  // A broken document does not prevent the player: it stays, with a visible frame around a book
  // that is not open.
  ASSERT_NE(player, nullptr);
  EXPECT_TRUE(player->clipFrame()->isVisible());
  EXPECT_FALSE(player->book()->IsOpen());
  // The complaint arrives through the prompts of the outer view, so it is looked for there and not
  // in a message box.
  EXPECT_FALSE(view_->prompts().messages.empty());
}

// A page window whose window cannot be made.
class UnmadeWindow : public CFullScreenWnd {
 public:
  using CFullScreenWnd::CFullScreenWnd;

 protected:
  bool createWindow() override { return false; }
};

TEST_F(PdfClipPlayerTest, APageWindowThatCannotBeMadeIsTheViewersFailure) {
  // One floating clip and one inside the page, since both need a page window.
  for (const char* screen : {"/W 0 /F << /D [320 240] /T true >>", "/W 3"}) {
    SCOPED_TRACE(screen);
    open({{.data = ClipPages(), .screenParams = screen}});
    // The maker is static and applies to every page window made from here on, so it is set after
    // the document is open and taken back as soon as the click is done.
    CFullScreenWnd::SetMaker(
        [](bool fullScreen, QWidget* parent) { return std::make_unique<UnmadeWindow>(fullScreen, parent); });
    const QString message = mediatest::messageDuring([&] { clickClip(); });
    // An empty function brings back the ordinary page windows; otherwise later tests would get
    // windows that fail.
    CFullScreenWnd::SetMaker({});
    EXPECT_EQ(message, "Failed to create PDF Viewer");
    // The failure must not leave a half-made player with the manager.
    EXPECT_TRUE(players().empty());
    view_.reset();
  }
}

TEST_F(PdfClipPlayerTest, ADocumentThatPlaysItselfIsRefusedInsideThreeClips) {
  // The document's page plays the document itself, floating, whenever it shows.
  const QString self = folder_.path("self.pdf");
  ASSERT_TRUE(booktest::writeFile(
      self,
      Document({{.path = self.toStdString(), .screenParams = "/W 0 /F << /D [200 150] /T true >>", .event = "PV"}})));
  QString message;
  message = mediatest::messageDuring([&] {
    view_ = std::make_unique<ToolView>(booktest::readFile(self), 1, QSize(600, 500));
    paint();
    // Waits for the first clip only. The ones nested in it open as its page shows, and the
    // settling after this gives them time to reach the refusal.
    mediatest::waitFor([&] { return players().size() == 1 && players().front()->clipFrame()->isVisible(); }, 3000);
    mediatest::settle(500);
  });
  EXPECT_EQ(message, "Failed to create PDF Viewer");
  // Nested clips belong to the windows of the clips around them, so players() would not list them.
  // They float, so their frames are counted among the top-level windows instead.
  int live = 0;
  for (QWidget* window : QApplication::topLevelWidgets())
    if (auto* frame = dynamic_cast<CFullScreenFrame*>(window); frame && frame->isVisible()) ++live;
  // Each clip opens the next until kMaxNesting frames stand; the attempt made by the innermost one
  // is refused with the message, and the clips around it stay.
  EXPECT_EQ(live, MediaPDFPlayer::kMaxNesting);
}

// A clip of two pages with a text field x, whose document-level script tells what it sees of the open documents.
std::string ScriptedClip() {
  PdfBuilder pdf;
  pdf.object(1,
             "<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [5 0 R] /DA (/Helv 10 Tf 0 g) >>"
             " /Names << /JavaScript << /Names [(doc) 6 0 R] >> >> >>");
  pdf.object(2, "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>");
  // Object 5 is form field and widget in one, so it is listed both here and in the catalog's
  // /Fields.
  pdf.object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Annots [5 0 R] >>");
  pdf.object(4, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>");
  pdf.object(5, "<< /Type /Annot /Subtype /Widget /P 3 0 R /FT /Tx /T (x) /V (clip) /Rect [10 10 90 30] >>");
  // Run when the document opens. It tells how many documents the script sees and whether the first
  // is its own, so a clip that sees only itself says "clip sees 1 true".
  pdf.object(6,
             "<< /S /JavaScript /JS (app.alert('clip sees ' + app.activeDocs.length + ' ' + "
             "(app.activeDocs[0] === this))) >>");
  pdf.xrefTable(1);
  return pdf.bytes();
}

TEST_F(PdfClipPlayerTest, TheBookAndItsClipEachSeeOnlyTheirOwnDocument) {
  // Engine and prompt have to be in place before the click, because the clip's script runs as the
  // clip opens.
  InitScriptEngine(scripttest::startupScript());
  scripttest::RecordingPrompt prompt;
  SetScriptAlertPrompt(&prompt);
  open({{.data = ScriptedClip(), .screenParams = "/W 0 /F << /D [320 240] /T false >>"}});
  clickClip();
  MediaPDFPlayer* player = onlyPlayer();
  ASSERT_NE(player, nullptr);
  ASSERT_TRUE(mediatest::waitFor([&] { return !prompt.messages.empty(); }));
  EXPECT_EQ(prompt.messages.front(), "clip sees 1 true");
  CPDFBook& clip = *player->book();
  // The ids tell the two documents apart in the one script engine; with an empty one the checks
  // below would prove nothing.
  const QString book = view_->book().GetScriptDocumentId(), clipId = clip.GetScriptDocumentId();
  ASSERT_FALSE(book.isEmpty());
  ASSERT_FALSE(clipId.isEmpty());

  // The book's script holds a reference to the clip's document object, as a leak would hand it one.
  ASSERT_TRUE(scripttest::keepOthersDocument(book, clipId, "kept"));
  // Scripts run between Begin and End for one document, whose id decides what "this" and
  // app.activeDocs are.
  ASSERT_TRUE(BeginDocumentScript(book));
  RunDocumentScript(
      "var seen = [app.activeDocs.length];"
      "function attempt(f) { try { seen.push(String(f())); } catch (e) { seen.push('refused'); } }"
      "attempt(function () { kept.getField('x').value = 'evil'; });"
      "attempt(function () { kept.pageNum = 1; });"
      "var named = Object.create(Object.getPrototypeOf(this)); named._uid = '" +
      clipId +
      "';"
      "named.pageNum = 1; seen.push(named.numPages);"
      "app.alert(seen.join(' '));");
  EndDocumentScript(book);
  // The book sees 1 document. Setting the field throws and is noted as "refused". Setting pageNum
  // does not throw, so the function returns nothing and "undefined" is noted. The object made up
  // with the clip's id reports 0 pages instead of 2.
  EXPECT_EQ(prompt.messages.back(), "1 refused undefined 0");
  // Read from the clip itself, because an assignment that raises no error in the script could
  // still have turned the page or changed the field.
  EXPECT_EQ(clip.Navigation().CurrentPage(), 1);
  CPDFFormFields& fields = *clip.GetFormFields();
  const std::optional<GString> value = fields.GetValue(fields.FindByName(QStringLiteral("x")));
  EXPECT_EQ(value ? TakePDFTextString(value) : QString(), "clip");
  EXPECT_FALSE(clip.IsModified());

  // The clip's own script still reaches its own document.
  ASSERT_TRUE(BeginDocumentScript(clipId));
  RunDocumentScript("app.alert('clip has ' + numPages + ' ' + getField('x').value);");
  EndDocumentScript(clipId);
  // Two pages and the untouched field value: the separation must not lock a document out of
  // itself.
  EXPECT_EQ(prompt.messages.back(), "clip has 2 clip");
  // The view goes first, while the engine its documents use is still running. The prompt is a
  // local object, so the engine must let go of it before this function returns.
  view_.reset();
  SetScriptAlertPrompt(nullptr);
  ShutdownScriptEngine();
}

}  // namespace
