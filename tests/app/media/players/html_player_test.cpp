/*
 * Runs the HTML clip player against a real web view on a test window and judges it from outside,
 * by the view's title, geometry, pixels and the notices the window collects. A package written to
 * a temporary folder supplies the page, whose script reports its findings by changing the page
 * title. Loading, painting and window placement finish some time after the call that starts them,
 * so the tests poll for those results. A process-wide flag ties the tests together, because the
 * first load of the engine can be observed only once per run.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QScreen>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "app/media/players/media_factories.h"
#include "engine/annot/media/media_rendition.h"
#include "media_test_window.h"
#include "support/http_test_server.h"

namespace {

// Searches the memory map of the process for the library's name. A map that cannot be opened gives
// false, the same answer as "not loaded".
bool WebEngineLoaded() {
  QFile maps(QStringLiteral("/proc/self/maps"));
  return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libQt6WebEngine");
}

// Whether a test of this run has made an HTML clip, which loads the web engine for the rest of the run.
bool clipMade = false;

// Sets the flag before calling the factory, so a creation that fails still counts as having
// possibly loaded the engine. The result is owned by the caller, and a null one becomes an empty
// pointer. The player gets the clip's address, so callers declare the clip first and let it
// outlive the player.
std::unique_ptr<IMediaPlayer> MakePlayer(MediaRendition& clip, PageWindow* owner, const QRect* rect) {
  clipMade = true;
  return std::unique_ptr<IMediaPlayer>(CreateMediaHTMLPlayer(&clip, owner, rect));
}

QWidget* WebViewIn(QWidget* parent) {
  // Searches all levels below the parent and matches by class name, which needs no web engine
  // header here.
  for (QWidget* child : parent->findChildren<QWidget*>())
    if (child->inherits("QWebEngineView")) return child;
  return nullptr;
}

QString TitleOf(QWidget* web) { return web->property("title").toString(); }

// A failed open leaves only this function, with the test marked as failed; the caller carries on.
// The file is closed on return, so its bytes are ready for the page to load.
void Write(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

// A package whose page has the element "screen" at its top-left corner and, once loaded, tries to read outside its
// folder and to reach a server; its title tells what came back.
class Package {
 public:
  explicit Package(const HttpTestServer& server) {
    const QDir root(dir_.path());
    root.mkpath(QStringLiteral("pkg"));
    root.mkpath(QStringLiteral("outside"));
    Write(root.filePath(QStringLiteral("pkg/inside.txt")), "inside");
    Write(root.filePath(QStringLiteral("outside/secret.txt")), "secret");
    // The link lies inside the package but leads out of it, so a check of the address alone would
    // let it pass.
    QFile::link(root.filePath(QStringLiteral("outside/secret.txt")), root.filePath(QStringLiteral("pkg/link.txt")));
    const QByteArray outside = QUrl::fromLocalFile(root.filePath(QStringLiteral("outside/secret.txt"))).toEncoded();
    // The title lists seven results in the order of the array. A fetch that throws becomes
    // "refused", while one that gets through shows the text it read, such as "secret" or
    // "network".
    QByteArray page = R"(<html><head><title>loading</title></head>
<body style="margin:0;background:#ccddee">
<div id="screen" style="position:absolute;left:0;top:0;width:200px;height:100px;background:#ff8800"></div>
<img src="SERVER/image.png">
<iframe id="made" srcdoc="<p id='text'>made</p>"></iframe>
<script>
async function read(address) {
  try { const answer = await fetch(address); return (await answer.text()).trim(); } catch (e) { return "refused"; }
}
window.addEventListener("load", async () => {
  const results = [await read("inside.txt"), await read("OUTSIDE"), await read("../outside/secret.txt"),
                   await read("link.txt"), await read("SERVER/fetch"),
                   window.open("inside.txt") === null ? "no window" : "window",
                   document.getElementById("made").contentDocument?.getElementById("text")?.textContent ?? "empty"];
  document.title = "done:" + results.join(",");
});
</script></body></html>)";
    // Both uses of the marker are replaced, the image and the fetch. Matching is case-sensitive,
    // so the next replacement leaves the lower-case "../outside/secret.txt" as it is.
    page.replace("SERVER", QByteArray::fromStdString(server.url("")));
    page.replace("OUTSIDE", outside);
    Write(root.filePath(QStringLiteral("pkg/index.html")), page);
    clip.init(nullptr);
    clip.kind = 18;
    // The clip names the folder, not the index.html in it.
    clip.filePath = root.filePath(QStringLiteral("pkg")).toStdU16String();
  }

  MediaRendition clip;

 private:
  QTemporaryDir dir_;
};

// A package on a page window of its own, and the server its page tries to reach.
class HtmlPlayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "the web engine needs a display";
    // Both paths have real answers, so a request that got out would be served and recorded.
    server_.serve("/image.png", {.bytes = "x"});
    server_.serve("/fetch", {.bytes = "network"});
  }

  // The clip's player in the owner, and its web view; the view is null when either could not be made.
  QWidget* Make(const QRect* rect) {
    // In-page clips pass a rectangle; the floating and full-screen tests pass null.
    player_ = MakePlayer(package_.clip, &owner_, rect);
    return player_ != nullptr ? WebViewIn(owner_.widget()) : nullptr;
  }

  MediaRendition& clip() { return package_.clip; }

  HttpTestServer server_;
  // Declared after the server, because its constructor writes the server's address into the page.
  Package package_{server_};
  mediatest::MediaTestWindow owner_;
  // Declared last so that it is destroyed first, while the owner and the clip it was given still
  // exist.
  std::unique_ptr<IMediaPlayer> player_;
};

}  // namespace

TEST_F(HtmlPlayerTest, ShowsThePackageInItsRectangleConfinedToItsFolderAndTurnsClicksIntoClipNotifications) {
  const QRect rect(40, 30, 400, 300);
  QWidget* web = Make(&rect);
  ASSERT_NE(web, nullptr);
  EXPECT_FALSE(web->isVisible()) << "an in-page clip shows once it starts";
  EXPECT_TRUE(player_->Start());
  ASSERT_TRUE(mediatest::waitFor([&] { return TitleOf(web).startsWith(u"done:"); })) << TitleOf(web).toStdString();

  // Only its own files reached the page; the server saw nothing, and no window opened.
  EXPECT_EQ(TitleOf(web).toStdString(), "done:inside,refused,refused,refused,refused,no window,made");
  // A fetch can also fail after its request has gone out, so "refused" in the title does not prove
  // this by itself.
  EXPECT_TRUE(server_.requests().empty());
  EXPECT_FALSE(player_->IsPlaying()) << "a navigated package never counts as playing";

  EXPECT_EQ(web->geometry(), rect);
  EXPECT_TRUE(web->isVisible());
  // The point (60, 50) less the rectangle's corner (40, 30) is (20, 20) on the page, inside the
  // 200 by 100 element. Painting may lag behind the title, hence the wait.
  ASSERT_TRUE(
      mediatest::waitFor([&] { return owner_.widget()->grab().toImage().pixelColor(60, 50) == QColor(0xff8800); }));
  const QImage shown = owner_.widget()->grab().toImage();
  // This is (260, 220) on the page, beyond the element, so the body's colour shows. The next point
  // lies left of and above the rectangle, where the clip must not paint.
  EXPECT_EQ(shown.pixelColor(300, 250), QColor(0xccddee));
  EXPECT_NE(shown.pixelColor(20, 20), QColor(0xff8800));

  // A click on "screen" asks to resume the clip; one beside it says nothing.
  QWidget* surface = web->focusProxy();
  // Input goes to the view's focus proxy, the inner widget that receives it for the page;
  // positions are relative to that widget.
  ASSERT_NE(surface, nullptr);
  // The click that misses the element goes first, so a notice it wrongly caused would be in the
  // list compared below.
  QTest::mouseClick(surface, Qt::LeftButton, {}, QPoint(300, 200));
  QTest::mouseClick(surface, Qt::LeftButton, {}, QPoint(50, 50));
  ASSERT_TRUE(mediatest::waitFor([&] { return !owner_.clipNotices().empty(); }));
  // Leaves time for a surplus notice to arrive before the exact comparison.
  QTest::qWait(200);
  using Notices = std::vector<mediatest::MediaTestWindow::ClipNotice>;
  EXPECT_EQ(owner_.clipNotices(), (Notices{{BookNotification::kMediaResume, &clip()}}));

  // The menu key asks the page's widget for a menu: the clip's comes up.
  QContextMenuEvent key(QContextMenuEvent::Keyboard, QPoint(100, 150), surface->mapToGlobal(QPoint(100, 150)));
  QApplication::sendEvent(surface, &key);
  ASSERT_TRUE(mediatest::waitFor([] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr; }));
  QApplication::activePopupWidget()->close();
  // The first menu must be gone, or the wait after the right click would be met by the old one.
  ASSERT_TRUE(mediatest::waitFor([] { return QApplication::activePopupWidget() == nullptr; }));

  // A right click shows the clip's menu, never the engine's; Stop, enabled once the page loaded, ends the clip.
  owner_.forgetClipNotices();
  QTest::mouseClick(surface, Qt::RightButton, {}, QPoint(100, 150));
  ASSERT_TRUE(mediatest::waitFor([] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr; }));
  auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  QStringList items;
  for (QAction* action : menu->actions())
    items << action->text().remove(u'&') + (action->isEnabled() ? QString() : QStringLiteral(" (off)"));
  EXPECT_EQ(items, (QStringList{"Resume", "Pause (off)", "Stop"}));
  // Clicks the middle of the third entry, Stop in the list checked above.
  QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(menu->actions().at(2)).center());
  ASSERT_TRUE(mediatest::waitFor([&] { return !owner_.clipNotices().empty(); }));
  EXPECT_EQ(owner_.clipNotices(), (Notices{{BookNotification::kMediaStop, &clip()}}));
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);

  // Clears itself when the view is deleted, so the check after the reset does not touch a dangling
  // pointer.
  const QPointer<QWidget> gone(web);
  player_.reset();
  EXPECT_TRUE(gone.isNull());
}

// The program starts without the web engine, which comes with the module when the first HTML clip is made.
TEST_F(HtmlPlayerTest, LoadsTheWebEngineWithTheFirstHtmlClip) {
  // A library loaded once stays in the map. In declaration order the test above comes first, so
  // this one has an effect only when run alone or ahead of the others.
  if (clipMade) GTEST_SKIP() << "another test of this run made an HTML clip";
  ASSERT_FALSE(WebEngineLoaded()) << "the web engine is loaded before the first HTML clip";
  const QRect rect(0, 0, 100, 100);
  ASSERT_NE(Make(&rect), nullptr);
  EXPECT_TRUE(WebEngineLoaded());
}

TEST_F(HtmlPlayerTest, KeepsAHiddenClipHiddenAndNavigatesAgainAtEveryStart) {
  // Clip settings are changed before Make, which hands the clip to the player.
  clip().windowType = 2;
  const QRect rect(40, 30, 400, 300);
  QWidget* web = Make(&rect);
  ASSERT_NE(web, nullptr);
  EXPECT_TRUE(web->geometry().isEmpty());
  // Connected by signature text, since the view is known here only as a QWidget.
  QSignalSpy loads(web, SIGNAL(loadFinished(bool)));
  player_->Start();
  // The first load must finish before the second start, so that the count going from 1 to 2 shows
  // a fresh navigation.
  ASSERT_TRUE(mediatest::waitFor([&] { return loads.count() == 1; }));
  player_->Start();
  ASSERT_TRUE(mediatest::waitFor([&] { return loads.count() == 2; }));
  EXPECT_FALSE(web->isVisible());
  EXPECT_FALSE(player_->IsVisible());
}

TEST_F(HtmlPlayerTest, FloatsAClipInAFrameOnTheOwnersGrid) {
  clip().windowType = 0;
  clip().position = 8;
  clip().titleBar = false;
  const int floating[4] = {0, 0, 240, 160};
  std::copy(std::begin(floating), std::end(floating), clip().floatingRect);
  QWidget* web = Make(nullptr);
  ASSERT_NE(web, nullptr);
  ASSERT_NE(player_->frame(), nullptr);
  // The frame is a window of its own, yet Make found the view by searching the owner's children,
  // so it also belongs to the owner's object tree.
  QWidget* frame = web->window();
  EXPECT_NE(frame, owner_.widget());
  EXPECT_TRUE(frame->isVisible());
  EXPECT_EQ(web->geometry(), QRect(0, 0, 240, 160));
  // Its right and bottom edges on the owner's, once the window manager has framed it.
  const QRect area(owner_.widget()->mapToGlobal(QPoint(0, 0)), owner_.widget()->size());
  // QRect's right() is left + width - 1 on both sides, so equal values mean flush edges: with an
  // owner spanning x 100 to 899, a frame 240 wide starts at 660.
  EXPECT_TRUE(mediatest::waitFor(
      [&] {
        const QRect placed = frame->frameGeometry();
        return placed.right() == area.right() && placed.bottom() == area.bottom();
      },
      3000))
      << frame->frameGeometry().x() << "," << frame->frameGeometry().y();
}

TEST(HtmlPlayer, TellsTheUserWhenItCannotMakeItsView) {
  MediaRendition clip;
  clip.init(nullptr);
  clip.kind = 18;
  IMediaPlayer* player = nullptr;
  // Set by hand, because the factory is called here without MakePlayer.
  clipMade = true;
  const QString text = mediatest::messageDuring([&] { player = CreateMediaHTMLPlayer(&clip, nullptr, nullptr); });
  EXPECT_EQ(player, nullptr);
  EXPECT_EQ(text, QStringLiteral("Failed to create HTML Player Viewer"));
}

TEST_F(HtmlPlayerTest, FillsTheOwnersScreenWithAFullScreenClip) {
  clip().windowType = 1;
  QWidget* web = Make(nullptr);
  ASSERT_NE(web, nullptr);
  ASSERT_NE(player_->frame(), nullptr);
  const QRect screen = owner_.widget()->screen()->geometry();
  EXPECT_EQ(web->geometry(), QRect(QPoint(0, 0), screen.size()));
  QWidget* frame = web->window();
  EXPECT_TRUE(frame->isVisible());
  // The view's place inside the frame is checked at once, but the frame's place on the screen
  // depends on the window manager and is polled.
  EXPECT_TRUE(mediatest::waitFor([&] { return frame->geometry() == screen; }, 3000));
}

// Peer connections do not pass the requests a package's confinement sees: their relay servers must not be reached
// either.
TEST(HtmlPlayer, KeepsAPagesPeerConnectionsOffTheNetwork) {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "the web engine needs a display";
  QTcpServer relay;
  ASSERT_TRUE(relay.listen(QHostAddress::LocalHost));
  int connections = 0;
  QObject::connect(&relay, &QTcpServer::newConnection, [&] {
    // One signal may stand for several waiting connections, so the queue is drained. A bare
    // connection is enough to count; nothing is read or answered.
    while (QTcpSocket* socket = relay.nextPendingConnection()) {
      ++connections;
      socket->deleteLater();
    }
  });
  QTemporaryDir dir;
  // The TURN address asks for TCP so that an attempt shows up at the listener. The data channel
  // gives the offer something to gather candidates for.
  QByteArray page = R"(<html><head><title>loading</title></head><body><script>
window.addEventListener("load", async () => {
  const server = "127.0.0.1:PORT";
  const peer = new RTCPeerConnection({iceServers: [
      {urls: "turn:" + server + "?transport=tcp", username: "u", credential: "p"}, {urls: "stun:" + server}]});
  peer.onicegatheringstatechange = () => { if (peer.iceGatheringState === "complete") document.title = "gathered"; };
  peer.createDataChannel("data");
  await peer.setLocalDescription(await peer.createOffer());
  document.title = "offered";
});
</script></body></html>)";
  page.replace("PORT", QByteArray::number(relay.serverPort()));
  Write(QDir(dir.path()).filePath(QStringLiteral("index.html")), page);
  MediaRendition clip;
  clip.init(nullptr);
  clip.kind = 18;
  clip.filePath = dir.path().toStdU16String();
  mediatest::MediaTestWindow owner;
  const QRect rect(0, 0, 100, 100);
  std::unique_ptr<IMediaPlayer> player = MakePlayer(clip, &owner, &rect);
  ASSERT_NE(player, nullptr);
  player->Start();
  QWidget* web = WebViewIn(owner.widget());
  // Stops early on a connection or on the end of gathering. The result is ignored because the
  // checks below tell the outcomes apart: zero connections count only if the title shows that
  // gathering really ran to its end.
  mediatest::waitFor([&] { return connections > 0 || TitleOf(web) == u"gathered"; }, 20000);
  EXPECT_EQ(connections, 0);
  EXPECT_EQ(TitleOf(web).toStdString(), "gathered") << "the page made its peer connection";
}
