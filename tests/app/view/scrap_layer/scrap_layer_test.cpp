// The scrap layer in a real page window: its selection's Copy button, pasting a scrap as a stamp, and retyping a
// picked run of text.
#include "app/view/scrap_layer/scrap_layer.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <sstream>

#include "../recording_parts.h"
#include "../tools/page_edit_document.h"
#include "../tools/tool_view.h"
#include "app/shell/clipboard/page_scrap.h"
#include "app/view/commands/view_commands.h"
#include "app/view/crop_tool/crop_tool_ids.h"
#include "app/view/editors/tb_edit.h"
#include "app/view/scrap_layer/scrap_geometry.h"
#include "book/annots/objects/annot_manager.h"
#include "book/annots/objects/annotation.h"
#include "book/core/archive/zip_archive.h"
#include "book/core/facade/pdf_book.h"
#include "book/core/startup/engine_environment.h"
#include "book/core/tempfiles/temp_folders.h"
#include "book/layout/edit/crop_selection.h"
#include "book/layout/edit/text_run_info.h"
#include "book/layout/images/book_page_images.h"
#include "book/layout/navigation/book_navigation.h"
#include "engine/graphics/font/config/global_params.h"
#include "engine/graphics/text/text_word.h"
#include "support/book/book_documents.h"
#include "support/outside_tools.h"

namespace {

using toolstest::EditPage;
using toolstest::ToolView;
namespace cmd = page_edit_command;

const QString kFormat = QString::fromLatin1(CPDFBook::kClipboardFormat);

class ScrapSession {
 public:
  explicit ScrapSession(const std::string& document) : view_(document, 1) {
    layer_ = dynamic_cast<CLayerScrap*>(view_.view().findLayer(QString::fromLatin1(CLayerScrap::kName)));
    view_.view().appendLayer(std::make_unique<viewtest::RecordingLayer>("RECORD", log_));
  }
  explicit ScrapSession(const std::vector<EditPage>& pages) : ScrapSession(toolstest::editDocument(pages)) {}

  ToolView& view() { return view_; }
  CPDFBook& book() { return view_.book(); }
  CLayerScrap& layer() { return *layer_; }
  QPoint at(double x, double y) { return view_.at(book().Navigation().CurrentPage(), x, y); }

  bool run(int command) { return view_.view().executeCommand(command); }
  void drag(const std::vector<QPoint>& points) { toolstest::DragThrough(view_, points); }
  int stamps() {
    CVeltoAnnotManager* m = view_.book().GetAnnotManager();
    return m != nullptr ? m->GetCount() : 0;
  }
  int pageChanges() const { return static_cast<int>(std::count(log_.begin(), log_.end(), "RECORD notify 3328")); }

 private:
  std::vector<std::string> log_;
  ToolView view_;
  CLayerScrap* layer_ = nullptr;
};

// A one-page scrap file, as a copy writes it: a page of the size with a filled square.
std::string ScrapPdf(int width, int height) {
  return toolstest::editDocument({{{{2, 2, "scrap"}}, {0, 0, width, height}}});
}

void PutScrap(const ScrapRect& rect, const std::string& bytes) {
  auto* data = new QMimeData;
  data->setData(QStringLiteral("application/x-velto-") + kFormat.toLower(),
                makeScrapBlock(rect, QByteArray::fromStdString(bytes)));
  QGuiApplication::clipboard()->setMimeData(data);
}

// Whether the file passes the outside checker and its first page's text, as the outside renderer reads it, holds
// the words; true where the tools are missing.
bool ChecksOutside(const QString& path, const std::string& words) {
  if (!outsidetools::have("qpdf") || !outsidetools::have("mutool")) return true;
  const std::string file = "'" + path.toStdString() + "'";
  const auto [check, checked] = outsidetools::run("qpdf --check " + file);
  if (checked != 0) {
    ADD_FAILURE() << check;
    return false;
  }
  const auto [text, status] = outsidetools::run("mutool draw -q -F txt -o - " + file + " 1");
  if (status == 0 && text.find(words) != std::string::npos) return true;
  ADD_FAILURE() << text;
  return false;
}

int ScrapFilesLeft() {
  return static_cast<int>(QDir(GetAppTempDir()).entryList({QStringLiteral("scrap-*")}, QDir::Files).size());
}

}  // namespace

TEST(ScrapGeometry, CopyButtonNeedsRoomAndPasteCentresOnTheBox) {
  EXPECT_TRUE(ScrapCopyButtonRect(QRect(10, 10, 40, 17)).isNull());
  EXPECT_TRUE(ScrapCopyButtonRect(QRect(10, 10, 41, 16)).isNull());
  EXPECT_EQ(ScrapCopyButtonRect(QRect(10, 10, 41, 17)), QRect(10, 10, 40, 15));
  // A box that starts away from the origin: the scrap stands in its middle, at its own size.
  const DRect placed = CentredScrapRect({5, 5, 65, 45}, {100, 100, 400, 300});
  EXPECT_EQ(placed, (DRect{220, 180, 280, 220}));
}

// The layer joins the main view between the link and the paint layers.
TEST(ScrapLayer, SitsBetweenTheLinkAndPaintLayers) {
  ScrapSession s(std::vector<EditPage>{{}});
  std::vector<QString> names;
  for (const auto& layer : s.view().view().layers()) names.push_back(layer->name());
  const auto scrap = std::find(names.begin(), names.end(), QStringLiteral("SCRAP"));
  ASSERT_NE(scrap, names.end());
  ASSERT_NE(scrap + 1, names.end());
  EXPECT_EQ(*(scrap - 1), QStringLiteral("LINK"));
  EXPECT_EQ(*(scrap + 1), QStringLiteral("PAINT"));
}

// A selection too small for the Copy button takes a click inside it without copying or dropping it; a click
// outside drops it.
TEST(ScrapLayer, SmallSelectionHasNoCopyButton) {
  ScrapSession s(std::vector<EditPage>{{{{40, 120, "Some words here"}}}});
  QGuiApplication::clipboard()->clear();
  ASSERT_TRUE(s.run(cmd::kSelectRectangle));
  const QPoint from = s.at(40, 140);
  s.drag({from, from + QPoint(20, 8), from + QPoint(30, 10)});
  ASSERT_NE(s.book().GetCropSelection(), nullptr);
  s.drag({from + QPoint(2, 2)});
  EXPECT_NE(s.book().GetCropSelection(), nullptr);
  EXPECT_FALSE(clipboardOffersScrap(kFormat));
  // With the hand, a click outside drops it.
  ASSERT_TRUE(s.run(view_command::kHandTool));
  s.drag({from + QPoint(200, 60)});
  EXPECT_EQ(s.book().GetCropSelection(), nullptr);
}

// The Copy button of a large enough selection copies the area: a 40-byte header with the selection's rectangle,
// then a one-page PDF; the selection goes and no working file stays.
TEST(ScrapLayer, CopyButtonPutsTheAreaOnTheClipboard) {
  ScrapSession s(std::vector<EditPage>{{{{40, 120, "Some words here"}}}});
  QGuiApplication::clipboard()->clear();
  ASSERT_TRUE(s.run(cmd::kSelectRectangle));
  s.drag({s.at(30, 150), s.at(100, 120), s.at(160, 100)});
  const CropSelection* selection = s.book().GetCropSelection();
  ASSERT_NE(selection, nullptr);
  const DRect bounds = selection->bounds;
  const QRect shown = s.book().Coords().PageToWindowRect(1, bounds.x1, bounds.y1, bounds.x2, bounds.y2).normalized();
  ASSERT_TRUE(s.layer().IsOnCopyButton(shown.topLeft() + QPoint(5, 5)));
  s.drag({shown.topLeft() + QPoint(5, 5)});
  EXPECT_EQ(s.book().GetCropSelection(), nullptr);
  const auto scrap = peekClipboardScrap(kFormat);
  ASSERT_TRUE(scrap);
  EXPECT_EQ(scrap->first, (ScrapRect{bounds.x1, bounds.y1, bounds.x2, bounds.y2}));
  EXPECT_TRUE(scrap->second.startsWith("%PDF-"));
  EXPECT_EQ(ScrapFilesLeft(), 0);
  booktest::BookSurroundings files;
  const QString written = files.path("scrap.pdf");
  ASSERT_TRUE(booktest::writeFile(written, scrap->second.toStdString()));
  EXPECT_TRUE(ChecksOutside(written, "Some words"));
}

// A scrap lands centred on the page's box at its own size, is taken off the clipboard, and leaves no file.
TEST(ScrapLayer, PasteCentresTheStampAndTakesTheScrap) {
  ScrapSession s(std::vector<EditPage>{{{}, {100, 100, 400, 300}}});
  PutScrap({5, 5, 65, 45}, ScrapPdf(60, 40));
  const int before = s.stamps();
  ASSERT_TRUE(s.run(57637));
  ASSERT_EQ(s.stamps(), before + 1);
  const CVeltoAnnotation* stamp = s.book().GetAnnotManager()->GetAt(before);
  EXPECT_EQ(stamp->page, 1);
  const DRect r = OrderedDRect(stamp->rect);
  EXPECT_NEAR(r.x1, 220, 0.01);
  EXPECT_NEAR(r.y1, 180, 0.01);
  EXPECT_NEAR(r.x2, 280, 0.01);
  EXPECT_NEAR(r.y2, 220, 0.01);
  EXPECT_FALSE(clipboardOffersScrap(kFormat));
  // The second paste finds nothing to take.
  EXPECT_FALSE(s.run(57637));
  EXPECT_EQ(s.stamps(), before + 1);
  EXPECT_EQ(ScrapFilesLeft(), 0);
  booktest::BookSurroundings files;
  const QString saved = files.path("pasted.pdf");
  ASSERT_GT(s.book().WriteDocumentTo(saved), 0);
  EXPECT_TRUE(ChecksOutside(saved, "scrap"));
}

// On a page that shows turned, the page's turn applies to the stamp as well: the scrap is turned back, so that it
// reads upright where it is shown, at its own size in the page's middle; a reader outside draws its word left to
// right.
TEST(ScrapLayer, APasteOnATurnedPageReadsUpright) {
  for (const int rotate : {90, 180, 270}) {
    SCOPED_TRACE(rotate);
    ScrapSession s(std::vector<EditPage>{{{}, {0, 0, 300, 200}, rotate}});
    PutScrap({5, 5, 65, 45}, ScrapPdf(60, 40));
    const int before = s.stamps();
    ASSERT_TRUE(s.run(57637));
    ASSERT_EQ(s.stamps(), before + 1);
    const CVeltoAnnotation* stamp = s.book().GetAnnotManager()->GetAt(before);
    const DRect r = OrderedDRect(stamp->rect);
    const bool across = rotate != 180;
    EXPECT_NEAR(r.x2 - r.x1, across ? 40 : 60, 0.01);
    EXPECT_NEAR(r.y2 - r.y1, across ? 60 : 40, 0.01);
    EXPECT_NEAR((r.x1 + r.x2) / 2, 150, 0.01);
    EXPECT_NEAR((r.y1 + r.y2) / 2, 100, 0.01);
    // On the screen too: 60 wide and 40 high.
    const QRect shown = s.book().Coords().PageToWindowRect(1, r.x1, r.y1, r.x2, r.y2).normalized();
    EXPECT_GT(shown.width(), shown.height());
    booktest::BookSurroundings files;
    const QString saved = files.path("pasted.pdf");
    ASSERT_GT(s.book().WriteDocumentTo(saved), 0);
    EXPECT_TRUE(ChecksOutside(saved, "scrap"));
    if (!outsidetools::have("mutool")) continue;
    const auto [text, status] =
        outsidetools::run("mutool draw -q -F stext -o - '" + saved.toStdString() + "' 1 | grep -o 'dir=\"[^\"]*\"'");
    EXPECT_EQ(status, 0);
    EXPECT_FALSE(text.empty());
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) EXPECT_EQ(line, "dir=\"1 0\"");
  }
}

TEST(ScrapGeometry, TheTurnBackMatrixFillsTheTurnedBox) {
  // Each corner of the 60 by 40 box lands on a corner of the turned box.
  for (const int rotate : {0, 90, 180, 270}) {
    const auto [a, b, c, d, e, f] = UprightOnTurnedPage(60, 40, rotate);
    const bool across = rotate % 180 != 0;
    const double w = across ? 40 : 60, h = across ? 60 : 40;
    for (const auto& [x, y] : {std::pair{0.0, 0.0}, {60.0, 0.0}, {0.0, 40.0}, {60.0, 40.0}}) {
      const double tx = a * x + c * y + e, ty = b * x + d * y + f;
      EXPECT_TRUE((tx == 0 || tx == w) && (ty == 0 || ty == h)) << rotate << ": " << tx << ", " << ty;
    }
  }
}

// A scrap that cannot be imported stays on the clipboard for another try; the page takes nothing.
TEST(ScrapLayer, FailedImportKeepsTheScrap) {
  ScrapSession s(std::vector<EditPage>{{}});
  PutScrap({0, 0, 50, 50}, "not a document");
  const int before = s.stamps();
  s.run(57637);
  EXPECT_EQ(s.stamps(), before);
  EXPECT_TRUE(clipboardOffersScrap(kFormat));
  EXPECT_EQ(ScrapFilesLeft(), 0);
}

// Pasting adds a stamp: a document that allows copying but no annotations offers no paste.
TEST(ScrapLayer, PasteNeedsTheAnnotationPermission) {
  booktest::BookSurroundings files;
  const QString plain = files.path("plain.pdf"), locked = files.path("locked.pdf");
  ASSERT_TRUE(booktest::writeFile(plain, toolstest::editDocument({{}})));
  constexpr int kAllButAnnotating = -4 & ~32;
  ASSERT_TRUE(booktest::encryptDocument(plain, locked, "", "owner", 4, kAllButAnnotating));
  ScrapSession s(booktest::readFile(locked));
  ASSERT_TRUE(s.book().CanCopy());
  PutScrap({0, 0, 60, 40}, ScrapPdf(60, 40));
  EXPECT_FALSE(s.layer().CanEdit(EditKind::kPaste));
  EXPECT_FALSE(s.run(57637));
}

// Retyping: the word opens in the editor; white text is edited in black; an unchanged text leaves the page alone;
// Escape ends the edit, and the next run can be typed.
TEST(ScrapLayer, PickedWordOpensInTheEditor) {
  ScrapSession s(std::vector<EditPage>{{{{40, 120, "Plain"}, {40, 60, "White", "1 1 1"}}}});
  ASSERT_TRUE(s.run(cmd::kPickWord));
  s.drag({s.at(50, 124)});
  TB_Edit* editor = s.layer().textBox();
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->GetText(), QStringLiteral("Plain"));
  EXPECT_FALSE(editor->IsReadOnly());
  QTest::keyClick(editor, Qt::Key_Escape);
  QApplication::processEvents();
  EXPECT_EQ(s.layer().textBox(), nullptr);
  EXPECT_EQ(s.book().GetPickedTextRun(), nullptr);
  EXPECT_EQ(s.pageChanges(), 0);

  s.drag({s.at(50, 64)});
  editor = s.layer().textBox();
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->GetText(), QStringLiteral("White"));
  EXPECT_EQ(editor->TextColor(), QColor(Qt::black));
  EXPECT_FALSE(editor->IsReadOnly());
  QTest::keyClicks(editor, "x");
  EXPECT_NE(editor->GetText(), QStringLiteral("White"));
  // A click elsewhere ends it; the new word is set in the run's own white.
  s.drag({s.at(200, 20)});
  QApplication::processEvents();
  EXPECT_EQ(s.layer().textBox(), nullptr);
  EXPECT_EQ(s.pageChanges(), 1);
  if (!outsidetools::have("qpdf")) return;
  booktest::BookSurroundings files;
  const QString saved = files.path("white.pdf");
  ASSERT_GT(s.book().WriteDocumentTo(saved), 0);
  const auto [objects, status] =
      outsidetools::run("qpdf --qdf --object-streams=disable '" + saved.toStdString() + "' -");
  ASSERT_EQ(status, 0);
  EXPECT_NE(objects.find("1.000 1.000 1.000 rg"), std::string::npos);
}

// A new word replaces the picked one on the run's own page, stamped at the run rectangle's lower left, even when
// the edit ends after the view moved to another page.
TEST(ScrapLayer, RetypedWordReplacesTheRunOnItsPage) {
  ScrapSession s(std::vector<EditPage>{{{{40, 120, "Plain words"}}}, {{{40, 120, "Other"}}}});
  // The new word is narrower than the old, so a gap stays before the next.
  ASSERT_TRUE(s.run(cmd::kPickWord));
  s.drag({s.at(50, 124)});
  TB_Edit* editor = s.layer().textBox();
  ASSERT_NE(editor, nullptr);
  const DRect run = s.book().GetPickedTextRun()->rect;
  editor->SetText(QStringLiteral("Mild"));
  s.book().Navigation().GoToPage(2, true);
  QApplication::processEvents();
  ASSERT_TRUE(s.run(view_command::kHandTool));
  QApplication::processEvents();
  EXPECT_EQ(s.layer().textBox(), nullptr);
  EXPECT_EQ(s.pageChanges(), 1);
  s.book().Navigation().GoToPage(1, true);
  QApplication::processEvents();
  const auto wordAt = [&](double x, double y) {
    const QPoint p = s.view().at(1, x, y);
    const std::shared_ptr<const TextWord> word = s.book().FindTextAt(p.x(), p.y());
    return word ? QString::fromUcs4(word->text.data(), static_cast<qsizetype>(word->text.size())) : QString();
  };
  EXPECT_EQ(wordAt(run.x1 + 5, run.y1 + 4), QStringLiteral("Mild"));
  EXPECT_EQ(wordAt(100, 124), QStringLiteral("words"));
  booktest::BookSurroundings files;
  const QString saved = files.path("retyped.pdf");
  ASSERT_GT(s.book().WriteDocumentTo(saved), 0);
  // The stamp stands on the run rectangle's bottom edge, a little above the old baseline.
  EXPECT_TRUE(ChecksOutside(saved, "Mild"));
  EXPECT_TRUE(ChecksOutside(saved, "words"));
}

namespace {

// The dark pixels of an image inside a rectangle of its own pixels.
int DarkPixelsIn(const QImage& image, const QRect& area) {
  int dark = 0;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      if (image.rect().contains(x, y) && qGray(image.pixel(x, y)) < 160) ++dark;
  return dark;
}

// The pixels of a page-space rectangle in a page image of a page of 300 x 200 points.
QRect PixelsOf(const QImage& image, const DRect& area) {
  const double sx = image.width() / 300.0, sy = image.height() / 200.0;
  return QRect(QPoint(static_cast<int>(area.x1 * sx), static_cast<int>((200 - area.y2) * sy)),
               QPoint(static_cast<int>(area.x2 * sx) - 1, static_cast<int>((200 - area.y1) * sy) - 1));
}

}  // namespace

// The page draws a retyped word at once, in the window and at a zoom it was never drawn at, though its font was
// made in this session; a second word adds glyphs to that font and is drawn too.
TEST(ScrapLayer, RetypedWordsAreDrawnAtOnce) {
  // The engine draws with the program's fonts, from its unpacked resources.
  if (globalParams) GTEST_SKIP() << "the engine settings already exist in this process";
  QTemporaryDir home;
  const QString data = home.path() + "/data";
  ASSERT_TRUE(QDir().mkpath(data));
  QFile archive(QFileInfo(QFileInfo("/proc/self/exe").symLinkTarget()).absolutePath() + "/../resources.zip");
  ASSERT_TRUE(archive.open(QIODevice::ReadOnly));
  const QByteArray zip = archive.readAll();
  ASSERT_EQ(extractZipBytes(
                std::span(reinterpret_cast<const std::uint8_t*>(zip.constData()), static_cast<std::size_t>(zip.size())),
                data + "/Resource"),
            zip_result::kDone);
  ASSERT_EQ(InitEngineEnvironment(data, data), 1);
  {
    ScrapSession s(std::vector<EditPage>{{{{40, 120, "Plain"}, {40, 60, "Other"}}}});
    ASSERT_TRUE(s.run(cmd::kPickWord));
    // Each new word is wider than the old one, so it covers the old one's rectangle.
    const std::pair<double, QString> edits[] = {{124, QStringLiteral("MWMW")}, {64, QStringLiteral("QQQQ")}};
    int changes = 0;
    for (const auto& [y, typed] : edits) {
      SCOPED_TRACE(typed.toStdString());
      s.drag({s.at(50, y)});
      TB_Edit* editor = s.layer().textBox();
      ASSERT_NE(editor, nullptr);
      const DRect run = s.book().GetPickedTextRun()->rect;
      editor->SetText(typed);
      s.drag({s.at(200, 20)});
      QApplication::processEvents();
      ASSERT_EQ(s.layer().textBox(), nullptr);
      ASSERT_EQ(s.pageChanges(), ++changes);
      for (const int zoom : {100, 250}) {
        const SharedImage page = s.book().PageImages().RenderPageImage(1, zoom, nullptr, nullptr);
        ASSERT_TRUE(page && !page->isNull());
        EXPECT_GT(DarkPixelsIn(*page, PixelsOf(*page, run)), 0) << "zoom " << zoom;
      }
      // Page images are drawn in the background.
      const QRect shown = s.book().Coords().PageToWindowRect(1, run.x1, run.y1, run.x2, run.y2).normalized();
      bool drawn = false;
      for (int wait = 0; wait < 100 && !drawn; ++wait) {
        QTest::qWait(10);
        drawn = DarkPixelsIn(s.view().viewport()->grab().toImage(), shown) > 0;
      }
      EXPECT_TRUE(drawn);
    }
  }
  ReleaseEngineEnvironment();
}
