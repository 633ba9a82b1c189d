#include "book/layout/actions/book_actions.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "book/annots/list/annot_list.h"
#include "book/core/scripts/layer_states.h"
#include "book/layout/actions/book_launcher.h"
#include "book/layout/drawing/book_page_drawing.h"
#include "book/layout/drawing/draw_fixture.h"
#include "book/layout/navigation/book_navigation.h"
#include "book/layout/navigation/open_file_list.h"
#include "engine/annot/action/link_action.h"
#include "engine/annot/action/link_dest.h"
#include "engine/annot/annotation/annot.h"
#include "engine/annot/link/link.h"
#include "engine/annot/media/link_media.h"
#include "engine/core/document/pdf_doc.h"
#include "engine/core/xref/xref.h"

using drawtest::DrawnBook;

namespace {

// Records what the book hands the desktop; openFile answers openFileResult.
class RecordingLauncher : public BookLauncher {
 public:
  bool openFile(const QString& path) override {
    files.push_back(path);
    return openFileResult;
  }
  bool openUrl(const QString& url) override {
    urls.push_back(url);
    return true;
  }
  bool startInstance(const QStringList& arguments) override {
    instances.push_back(arguments);
    return true;
  }
  std::vector<QString> files, urls;
  std::vector<QStringList> instances;
  bool openFileResult = true;
};

// A document of 200 x 300 point pages: page i gets pageEntries[i] in its dictionary, and extra writes further
// objects (the page objects are numbered 3, 4, ... so that actions can name them).
std::string actionDocument(const std::vector<std::string>& pageEntries,
                           const std::function<std::string(PdfBuilder&)>& extra = {}) {
  PdfBuilder pdf;
  const int catalog = pdf.reserve();
  const int pages = pdf.reserve();
  std::vector<int> pageNumbers;
  for (std::size_t i = 0; i < pageEntries.size(); ++i) pageNumbers.push_back(pdf.reserve());
  const std::string catalogEntries = extra ? extra(pdf) : std::string();
  std::string kids;
  for (std::size_t i = 0; i < pageEntries.size(); ++i) {
    const int content = pdf.stream("", "1 0 0 rg 0 0 100 150 re f\n");
    pdf.object(pageNumbers[i], "<< /Type /Page /Parent " + std::to_string(pages) + " 0 R /MediaBox [0 0 200 300]" +
                                   " /Contents " + std::to_string(content) + " 0 R " + pageEntries[i] + " >>");
    kids += std::to_string(pageNumbers[i]) + " 0 R ";
  }
  pdf.object(pages, "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pageEntries.size()) + " >>");
  pdf.object(catalog, "<< /Type /Catalog /Pages " + std::to_string(pages) + " 0 R " + catalogEntries + " >>");
  pdf.xrefTable(catalog);
  return pdf.bytes();
}

// A book on such a document in the one-column view at 100 %, with a recording launcher.
class ActionBook {
 public:
  explicit ActionBook(const std::string& document, int viewMode = 3) : drawn_(document, viewMode, 100) {
    drawn_.book().Actions().SetLauncher(&launcher_);
    drawn_.Paint();
  }
  CPDFBook& book() { return drawn_.book(); }
  FakeBookWindow& window() { return drawn_.window(); }
  DrawnBook& drawn() { return drawn_; }
  RecordingLauncher& launcher() { return launcher_; }
  // The action of object number, parsed as a reference; runs it in a new run.
  int run(int number) {
    const Object ref = Object::ref(number, 0);
    auto action = LinkAction::parseAction(ref.fetch(book().GetPDFDoc()->getXRef()), ref);
    EXPECT_TRUE(action) << "object " << number;
    return action ? book().Actions().ExecuteAction(action.get(), nullptr) : 0;
  }
  // The pages that code 10 was sent for, in order.
  std::vector<int> destinations() {
    std::vector<int> pages;
    for (const auto& call : drawn_.window().calls()) {
      if (call.code != BookNotification::kGoToDest) continue;
      const LinkDest* dest = call.arg.object<LinkDest>();
      pages.push_back(dest ? (dest->isPageRef() ? -dest->getPageRef().num : dest->getPageNum()) : 0);
    }
    return pages;
  }

 private:
  DrawnBook drawn_;
  RecordingLauncher launcher_;
};

// The other document of the remote tests: five pages, its destination "chapter" on page 4.
std::string otherDocument() {
  return actionDocument({"", "", "", "", ""}, [](PdfBuilder&) { return "/Dests << /chapter [6 0 R /Fit] >>"; });
}

}  // namespace

// The link is found under the pixel where a page turned by 90 degrees shows it, with the window scrolled.
TEST(BookActions, HitsALinkOnARotatedScrolledPage) {
  const std::string link =
      "/Annots [<< /Type /Annot /Subtype /Link /Rect [20 30 60 50] /A << /S /GoTo /D [3 0 R /Fit] >> >>]";
  ActionBook book(actionDocument({"", "/Rotate 90 " + link, ""}));
  CPDFBook& b = book.book();
  const QRect slot = b.GetPageWindowRect(2);
  b.GetView()->SetCachedScroll(CPDFBookView::kNotCached, CPDFBookView::kNotCached);
  book.window().setScrollPosition({0, slot.top() - 40});
  const double k = b.PointsToPixels(1.0f);
  // Turned by 90: page x runs down from the slot's top, page y runs right from its left edge.
  auto client = [&](double x, double y) {
    return QPoint(static_cast<int>(slot.left() + y * k), static_cast<int>(slot.top() + x * k) - (slot.top() - 40));
  };
  const QPoint centre = client(40, 40);
  const Link* found = b.Actions().FindLinkAt({centre.x(), centre.y()});
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(b.Actions().GetLinkActionAt({centre.x(), centre.y()}), found->getAction());
  const Annot* annot = b.Actions().FindAnnotAt({centre.x(), centre.y()});
  ASSERT_NE(annot, nullptr);
  EXPECT_EQ(annot->getPageNum(), 2);
  // Where the link would lie on the upright page, nothing is hit.
  const QPoint upright(slot.left() + static_cast<int>(40 * k),
                       slot.top() + static_cast<int>((300 - 40) * k) - (slot.top() - 40));
  EXPECT_EQ(b.Actions().FindLinkAt({upright.x(), upright.y()}), nullptr);
  EXPECT_EQ(b.Actions().FindLinkAt({client(100, 40).x(), client(100, 40).y()}), nullptr);
}

// A chain that leads back runs each referenced action once; direct actions each run too.
TEST(BookActions, RunsEachActionOfACyclicChainOnce) {
  int first = 0;
  ActionBook book(actionDocument({"", "", "", ""}, [&](PdfBuilder& pdf) {
    first = pdf.reserve();
    const int second = pdf.object("<< /S /GoTo /D [2 /Fit] /Next " + std::to_string(first) + " 0 R >>");
    pdf.object(first, "<< /S /GoTo /D [1 /Fit] /Next [" + std::to_string(second) +
                          " 0 R << /S /GoTo /D [3 /Fit] /Next << /S /GoTo /D [4 /Fit] >> >> " + std::to_string(first) +
                          " 0 R] >>");
    return std::string();
  }));
  EXPECT_EQ(book.run(first), 4);
  // Page numbers of destinations count from 0 in the file.
  EXPECT_EQ(book.destinations(), (std::vector<int>{2, 3, 4, 5}));
}

// A very long chain of distinct actions ends after a bounded depth instead of exhausting the stack.
TEST(BookActions, EndsAnOverlongChain) {
  constexpr int kChain = 5000;
  int first = 0;
  ActionBook book(actionDocument({""}, [&](PdfBuilder& pdf) {
    first = pdf.reserve();
    for (int i = 0; i < kChain; ++i) pdf.reserve();
    for (int i = 0; i <= kChain; ++i) {
      const std::string next = i < kChain ? " /Next " + std::to_string(first + i + 1) + " 0 R" : "";
      pdf.object(first + i, "<< /S /GoTo /D [0 /Fit]" + next + " >>");
    }
    return std::string();
  }));
  const int ran = book.run(first);
  EXPECT_GT(ran, 100);
  EXPECT_LT(ran, kChain);
}

// Without NewWindow the sibling opens in this window at the page its named destination has there.
TEST(BookActions, OpensASiblingDocumentAtItsNamedDestination) {
  int action = 0;
  ActionBook book(actionDocument({""}, [&](PdfBuilder& pdf) {
    action = pdf.object("<< /S /GoToR /F (sub/Other Doc.PDF) /D (chapter) >>");
    return std::string();
  }));
  const QString folder = book.drawn().surroundings().folder() + "/sub";
  ASSERT_TRUE(QDir().mkpath(folder));
  ASSERT_TRUE(booktest::writeFile(folder + "/Other Doc.PDF", otherDocument()));
  book.window().clear();
  EXPECT_EQ(book.run(action), 1);
  std::vector<FakeBookWindow::Call> posted;
  book.window().deliverPosted([&](const FakeBookWindow::Call& call) { posted.push_back(call); });
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_EQ(posted[0].code, BookNotification::kOpenRequest);
  EXPECT_EQ(posted[0].arg.number(), 4);
  EXPECT_EQ(book.book().Navigation().OnOpenRequest(posted[0].arg.number()), 1);
  EXPECT_EQ(book.book().GetPageCount(), 5);
  EXPECT_TRUE(book.launcher().instances.empty());
}

// With NewWindow another instance starts with the path and the page as two arguments, whatever the name holds;
// "UF" names are PDF text, other names the writer's code page, and absolute names stay absolute.
TEST(BookActions, StartsAnotherInstanceWithAnArgumentList) {
  int quoted = 0, unicode = 0, absolute = 0, legacy = 0;
  ActionBook book(actionDocument({""}, [&](PdfBuilder& pdf) {
    quoted = pdf.object("<< /S /GoToR /F (it's \"a\" b;.pdf) /D (chapter) /NewWindow true >>");
    unicode = pdf.object("<< /S /GoToR /F << /UF <FEFFD55CAE00002E007000640066> >> /D [1 /Fit] /NewWindow true >>");
    absolute = pdf.object("<< /S /GoToR /F (/srv/books/x.pdf) /D [2 /Fit] /NewWindow true >>");
    legacy = pdf.object("<< /S /GoToR /F (\\307\\321\\261\\333.pdf) /D [1 /Fit] /NewWindow true >>");
    return std::string();
  }));
  const QString folder = book.drawn().surroundings().folder();
  ASSERT_TRUE(booktest::writeFile(folder + "/it's \"a\" b;.pdf", otherDocument()));
  EXPECT_EQ(book.run(quoted), 1);
  EXPECT_EQ(book.run(unicode), 1);
  EXPECT_EQ(book.run(absolute), 1);
  ASSERT_EQ(book.launcher().instances.size(), 3u);
  EXPECT_EQ(book.launcher().instances[0], (QStringList{folder + "/it's \"a\" b;.pdf", "/page:4"}));
  EXPECT_EQ(book.launcher().instances[1][0], folder + QString::fromUtf16(u"/\uD55C\uAE00.pdf"));
  EXPECT_EQ(book.launcher().instances[2][0], "/srv/books/x.pdf");
  EXPECT_EQ(book.launcher().instances[2].size(), 2);

  // A name without a byte-order mark is in the code page of the system that wrote it: CP949 for a Korean user.
  const QByteArray language = qgetenv("LC_ALL");
  qputenv("LC_ALL", "ko_KR.UTF-8");
  EXPECT_EQ(book.run(legacy), 1);
  if (language.isNull()) {
    qunsetenv("LC_ALL");
  } else {
    qputenv("LC_ALL", language);
  }
  ASSERT_EQ(book.launcher().instances.size(), 4u);
  EXPECT_EQ(book.launcher().instances[3][0], folder + QString::fromUtf16(u"/\uD55C\uAE00.pdf"));
  book.launcher().instances.pop_back();

  // A window that already shows the file goes to the page and comes forward instead.
  FakeBookWindow other;
  other.setSendHandler([](BookNotification code, const NotifyArg&) {
    return code == BookNotification::kGoToPageRaise ? static_cast<std::int64_t>(code) : 0;
  });
  open_file_list::Register(folder + "/it's \"a\" b;.pdf", &other);
  EXPECT_EQ(book.run(quoted), 1);
  open_file_list::ForgetWindow(&other);
  EXPECT_EQ(book.launcher().instances.size(), 3u);
  ASSERT_EQ(other.calls().size(), 1u);
  EXPECT_EQ(other.calls()[0].arg.number(), 4);
}

// Files go to the desktop's opener and addresses to its URL opener, each as one argument; text that is no address
// is never opened. A refused launch says so.
TEST(BookActions, HandsFilesAndAddressesToTheDesktop) {
  int launch = 0, web = 0, program = 0, drive = 0;
  ActionBook book(actionDocument({""}, [&](PdfBuilder& pdf) {
    launch = pdf.object("<< /S /Launch /F (tools/run me; rm -rf x.sh) >>");
    web = pdf.object("<< /S /URI /URI (https://example.com/a?b=c&d) >>");
    program = pdf.object("<< /S /URI /URI (/usr/bin/xterm -e sh) >>");
    drive = pdf.object("<< /S /URI /URI (C:\\\\Windows\\\\calc.exe) >>");
    return std::string();
  }));
  book.launcher().openFileResult = false;
  EXPECT_EQ(book.run(launch), 1);
  const QString expected = QCoreApplication::applicationDirPath() + "/tools/run me; rm -rf x.sh";
  EXPECT_EQ(book.launcher().files, std::vector<QString>{expected});
  ASSERT_EQ(book.drawn().prompts().messages.size(), 1u);
  EXPECT_EQ(book.drawn().prompts().messages[0], "ERROR: Fail to open (" + expected + ")");
  EXPECT_EQ(book.run(web) + book.run(program) + book.run(drive), 3);
  EXPECT_EQ(book.launcher().urls, std::vector<QString>{"https://example.com/a?b=c&d"});
}

// Every entry of the state array applies: a turns off, b and c on, and the page shows it.
TEST(BookActions, SwitchesEveryLayerOfTheStateArray) {
  int action = 0;
  auto document = [&](PdfBuilder& pdf) {
    const int a = pdf.object("<< /Type /OCG /Name (a) >>");
    const int b = pdf.object("<< /Type /OCG /Name (b) >>");
    const int c = pdf.object("<< /Type /OCG /Name (c) >>");
    auto ref = [](int n) { return std::to_string(n) + " 0 R"; };
    action = pdf.object("<< /S /SetOCGState /State [/OFF " + ref(a) + " /ON " + ref(b) + " " + ref(c) + "] >>");
    const int content = pdf.stream("",
                                   "/OC /a BDC 1 0 0 rg 0 0 60 300 re f EMC /OC /b BDC 0 1 0 rg 70 0 60 300 re f EMC "
                                   "/OC /c BDC 0 0 1 rg 140 0 60 300 re f EMC");
    pdf.object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 300] /Contents " + std::to_string(content) +
                      " 0 R /Resources << /Properties << /a " + ref(a) + " /b " + ref(b) + " /c " + ref(c) +
                      " >> >> >>");
    return "/OCProperties << /OCGs [" + ref(a) + " " + ref(b) + " " + ref(c) + "] /D << /OFF [" + ref(b) + " " +
           ref(c) + "] >> >>";
  };
  PdfBuilder pdf;
  const int catalog = pdf.reserve();
  pdf.reserve();
  pdf.reserve();
  const std::string entries = document(pdf);
  pdf.object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
  pdf.object(catalog, "<< /Type /Catalog /Pages 2 0 R " + entries + " >>");
  pdf.xrefTable(catalog);

  ActionBook book(pdf.bytes(), 1);
  const QRect slot = book.book().GetPageWindowRect(1);
  const double k = book.book().PointsToPixels(1.0f);
  auto colours = [&](const QImage& image) {
    std::vector<QRgb> out;
    for (double x : {30.0, 100.0, 170.0})
      out.push_back(image.pixel(slot.left() + static_cast<int>(x * k), slot.center().y()) & 0xffffff);
    return out;
  };
  EXPECT_EQ(colours(book.drawn().Paint()), (std::vector<QRgb>{0xff0000, 0xffffff, 0xffffff}));
  const int before = book.book().LayerStates().Current();
  book.window().clear();
  EXPECT_EQ(book.run(action), 0);
  EXPECT_NE(book.book().LayerStates().Current(), before);
  std::vector<BookNotification> posted;
  book.window().deliverPosted([&](const FakeBookWindow::Call& call) { posted.push_back(call.code); });
  EXPECT_EQ(posted, std::vector<BookNotification>{BookNotification::kLayersChanged});
  // The first paint queues the page for the new layers, the one after the render shows it.
  book.drawn().Paint();
  book.book().WaitJobs();
  EXPECT_EQ(colours(book.drawn().Paint()), (std::vector<QRgb>{0xffffff, 0x00ff00, 0x0000ff}));
}

TEST(BookActions, RunsNamedActions) {
  ActionBook book(actionDocument({"", "", "", ""}, [](PdfBuilder&) { return "/Dests << /end [6 0 R /Fit] >>"; }));
  CPDFBook& b = book.book();
  auto named = [&](const std::string& name) {
    const Object action = Object::dict();
    action.getDict()->add("S", Object::name("Named"));
    action.getDict()->add("N", Object::name(name));
    auto parsed = LinkAction::parseAction(action, Object());
    return parsed ? b.Actions().ExecuteAction(parsed.get(), nullptr) : -1;
  };
  EXPECT_EQ(named("NextPage"), 1);
  EXPECT_EQ(b.Navigation().CurrentPage(), 2);
  EXPECT_EQ(named("LastPage"), 1);
  EXPECT_EQ(b.Navigation().CurrentPage(), 4);
  EXPECT_EQ(named("Find"), 1);
  EXPECT_EQ(book.window().frameCommands(), std::vector<int>{32808});
  EXPECT_EQ(named("TwoColumns"), 1);
  EXPECT_EQ(b.GetViewMode(), 4);
  book.window().clear();
  EXPECT_EQ(named("end"), 1);
  EXPECT_EQ(book.destinations(), std::vector<int>{-6});
  EXPECT_EQ(named("nowhere"), 0);
}

// A rendition's stop, pause and resume only tell the window; a play prepares the media once.
TEST(BookActions, PlaysRenditionsThroughTheWindow) {
  int pause = 0, play = 0;
  // Object 4 is the screen annotation.
  ActionBook book(actionDocument({"/Annots [4 0 R]"}, [&](PdfBuilder& pdf) {
    pdf.object("<< /Type /Annot /Subtype /Screen /Rect [10 20 110 70] /P 3 0 R >>");
    const int file = pdf.stream("/Type /EmbeddedFile", "RIFF....WAVE");
    const std::string rendition =
        "<< /S /MR /C << /S /MCD /CT (audio/wav) /P << /TF (TEMPALWAYS) >> /D << /F (a.wav)"
        " /EF << /F " +
        std::to_string(file) + " 0 R >> >> >> >>";
    pause = pdf.object("<< /S /Rendition /OP 2 /AN 4 0 R /R " + rendition + " >>");
    play = pdf.object("<< /S /Rendition /OP 4 /AN 4 0 R /R " + rendition + " >>");
    return std::string();
  }));
  book.window().clear();
  EXPECT_EQ(book.run(pause), 0);
  EXPECT_EQ(book.window().codes(), std::vector<BookNotification>{BookNotification::kMediaPause});

  const Object ref = Object::ref(play, 0);
  auto action = LinkAction::parseAction(ref.fetch(book.book().GetPDFDoc()->getXRef()), ref);
  ASSERT_TRUE(action);
  book.window().clear();
  book.book().Actions().ExecuteAction(action.get(), nullptr);
  const MediaRendition& record = static_cast<LinkMedia&>(*action).getRendition();
  ASSERT_EQ(book.window().codes(), std::vector<BookNotification>{BookNotification::kMediaPlayResume});
  EXPECT_EQ(*book.window().calls()[0].arg.object<MediaRendition*>(), &record);
  EXPECT_EQ(record.page, 1);
  EXPECT_EQ(record.windowType, 3);
  EXPECT_EQ(record.pageRect[1], 110);
  const std::u16string path = record.filePath;
  EXPECT_TRUE(QFile::exists(QString::fromStdU16String(path)));
  book.book().Actions().ExecuteAction(action.get(), nullptr);
  EXPECT_EQ(record.filePath, path) << "a prepared record is not prepared again";
  QFile::remove(QString::fromStdU16String(path));
}

// A floating rendition written inside its action keeps its play and window settings, and its window's size is
// the one its parameters name, never the annotation's rectangle.
TEST(BookActions, AFloatingRenditionKeepsItsWindowSettings) {
  struct Case {
    const char* floating;
    std::vector<int> rect;
  };
  for (const Case& c : {Case{"/D [320 240] /P 8", {0, 0, 320, 240}}, Case{"/P 8", {0, 0, 0, 0}}}) {
    SCOPED_TRACE(c.floating);
    int play = 0;
    ActionBook book(actionDocument({"/Annots [4 0 R]"}, [&](PdfBuilder& pdf) {
      pdf.object("<< /Type /Annot /Subtype /Screen /Rect [10 20 110 70] /P 3 0 R >>");
      play = pdf.object(
          "<< /S /Rendition /OP 0 /AN 4 0 R /R << /S /MR /C << /S /MCD /CT (audio/wav) /D << /F (a.wav) >> >>"
          " /P << /BE << /C true /RC 3 /V 40 >> >> /SP << /BE << /W 0 /F << " +
          std::string(c.floating) + " >> >> >> >> >>");
      return std::string();
    }));
    const Object ref = Object::ref(play, 0);
    auto action = LinkAction::parseAction(ref.fetch(book.book().GetPDFDoc()->getXRef()), ref);
    ASSERT_TRUE(action);
    book.book().Actions().ExecuteAction(action.get(), nullptr);
    const MediaRendition& record = static_cast<LinkMedia&>(*action).getRendition();
    EXPECT_TRUE(record.showControls);
    EXPECT_EQ(record.repeatCount, 3);
    EXPECT_EQ(record.volume, 40);
    EXPECT_EQ(record.windowType, 0);
    EXPECT_EQ(record.position, 8);
    EXPECT_EQ(std::vector<int>(record.floatingRect, record.floatingRect + 4), c.rect);
    EXPECT_EQ(record.pageRect[1], 110);
  }
}

// A media command that plays the link it sits on runs once.
TEST(BookActions, AMediaCommandThatPlaysItselfRunsOnce) {
  // Object 4 is the link, and its command plays object 4.
  ActionBook book(actionDocument({"/Annots [4 0 R]"}, [](PdfBuilder& pdf) {
    pdf.object(
        "<< /Type /Annot /Subtype /Link /Rect [0 0 50 50] /P 3 0 R /A << /S /RichMediaExecute /CMD << /C "
        "(multimedia_play) >> /TA 4 0 R /Next << /S /GoTo /D [1 /Fit] >> >> >>");
    return std::string();
  }));
  Link* link = book.book().Actions().FindLinkByObjNum(1, 4);
  ASSERT_NE(link, nullptr);
  book.window().clear();
  book.book().Actions().ExecuteAction(link->getAction(), nullptr);
  EXPECT_EQ(book.destinations(), std::vector<int>{2});
}

// Change records repaint the pages they name: a record without an area repaints the whole window.
TEST(BookActions, RepaintsWhatAnnotationChangesName) {
  ActionBook book(actionDocument({"", ""}), 1);
  CPDFAnnotList* list = book.book().GetAnnotList();
  list->AddChange(1, AnnotChange::kPageImage, 10, 10, 10, 50);
  list->AddChange(1, AnnotChange::kOverlay, 10, 10, 60, 50);
  book.window().clear();
  EXPECT_EQ(book.book().Actions().InvalidateChangedAnnots(), 1);
  EXPECT_EQ(book.window().invalidations(), 1);
  const QRect expected = book.book().Coords().PageToWindowRect(1, 10, 10, 60, 50).adjusted(-2, -2, 2, 2);
  EXPECT_EQ(book.window().invalidatedRects(), std::vector<QRect>{expected});
  EXPECT_TRUE(list->GetChanges().empty());
  EXPECT_FALSE(book.book().PageDrawing().AreImagesCurrent());
}
