#include "app/view/paint_layer/painting_tool.h"

#include <gtest/gtest.h>

#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>

#include "app/shell/painting/painting_store.h"
#include "app/view/commands/view_commands.h"
#include "app/view/paint_layer/paint_layer.h"
#include "book/core/facade/pdf_book.h"
#include "book/layout/actions/book_actions.h"
#include "book/layout/actions/book_launcher.h"
#include "tool_view.h"

namespace {

using toolstest::ToolView;

// Records the addresses that actions open.
class RecordingLauncher : public BookLauncher {
 public:
  bool openFile(const QString&) override { return true; }
  bool openUrl(const QString& url) override {
    opened.push_back(url);
    return true;
  }
  bool startInstance(const QStringList&) override { return true; }
  std::vector<QString> opened;
};

// Two pages of 300 x 200 points; the first has a web link in its top left corner.
std::string TwoPages() {
  const std::string link =
      "<< /Type /Annot /Subtype /Link /Rect [10 150 60 190] /Border [0 0 0] /A << /S /URI /URI (http://a.example/) "
      ">> >>";
  return toolstest::toolDocument({{{}, {link}}, {}}, 300, 200);
}

// The first colour of the palette, three quarters opaque; the picture's premultiplied pixels round a little.
bool IsPenYellow(const QColor& c) {
  return c.alpha() == 192 && c.red() >= 253 && std::abs(c.green() - 252) <= 2 && c.blue() <= 2;
}

class PaintingToolTest : public ::testing::Test {
 protected:
  explicit PaintingToolTest(int viewMode = 3) : view_(TwoPages(), viewMode) {
    layer_ = dynamic_cast<CLayerPaint*>(view_.view().findLayer(CLayerPaint::kName));
    view_.view().SetPaintingStore(&store_);
    store_.Load("doc");
    view_.book().Actions().SetLauncher(&launcher_);
  }
  ~PaintingToolTest() override { view_.view().SetPaintingStore(nullptr); }

  void choosePainting() {
    ASSERT_NE(layer_, nullptr);
    ASSERT_TRUE(view_.view().executeCommand(CToolPainting::kCommandId));
    QApplication::processEvents();
    ASSERT_EQ(view_.view().toolId(), CToolPainting::kCommandId);
  }
  // A stroke through the points, as the user draws it.
  void stroke(const std::vector<QPoint>& points) {
    QWidget* port = view_.viewport();
    QTest::mouseMove(port, points.front());
    QTest::mousePress(port, Qt::LeftButton, Qt::NoModifier, points.front());
    for (std::size_t i = 1; i < points.size(); ++i) QTest::mouseMove(port, points[i]);
    QTest::mouseRelease(port, Qt::LeftButton, Qt::NoModifier, points.back());
    QApplication::processEvents();
  }
  // A move of the pointer with no button held, delivered now. The pointer itself stays: a move of the desktop's
  // pointer would come back later as a move without the button, in the middle of the press.
  void moveTo(QPoint point) {
    QWidget* port = view_.viewport();
    QMouseEvent move(QEvent::MouseMove, QPointF(point), QPointF(port->mapToGlobal(point)), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(port, &move);
  }
  // The picture's pixel at a page point (points, y up on a page 200 points high).
  QColor picturedAt(int page, double x, double y) {
    const QImage* picture = store_.GetPage(page);
    if (picture == nullptr) return {};
    return picture->pixelColor(static_cast<int>(x), static_cast<int>(200 - y));
  }

  QTemporaryDir root_;
  CPaintingToolData store_{root_.path()};
  RecordingLauncher launcher_;
  ToolView view_;
  CLayerPaint* layer_ = nullptr;
};

TEST_F(PaintingToolTest, ToolsPaintingToolOpensThePaletteAndIsChecked) {
  choosePainting();
  ASSERT_NE(layer_->Palette(), nullptr);
  EXPECT_TRUE(layer_->Palette()->isVisible());
  EXPECT_EQ(store_.IsPaletteOpen(), 1);
  velto::platform::CommandUpdate update(CToolPainting::kCommandId);
  ASSERT_TRUE(view_.view().commandTarget().updateCommand(update));
  EXPECT_EQ(update.check(), velto::platform::CommandUpdate::Check::kChecked);
  // The pen takes the palette's colour: the store's default is not on it.
  auto* tool = dynamic_cast<CToolPainting*>(view_.view().tool());
  ASSERT_NE(tool, nullptr);
  EXPECT_EQ(tool->PenColor(), 0xFFFFFC00u);
  // Closing the palette brings the hand back.
  layer_->Palette()->close();
  QApplication::processEvents();
  EXPECT_EQ(view_.view().toolId(), view_command::kHandTool);
  EXPECT_EQ(store_.IsPaletteOpen(), 0);
}

TEST_F(PaintingToolTest, AStrokeAcrossTwoPagesLandsInBothWhereItWasDrawn) {
  choosePainting();
  const QPoint from = view_.at(1, 150, 40);
  const QPoint to = view_.at(2, 150, 160);
  ASSERT_GT(to.y(), from.y());
  stroke({from, (from + to) / 2, to});
  EXPECT_TRUE(IsPenYellow(picturedAt(1, 150, 30))) << picturedAt(1, 150, 30).name(QColor::HexArgb).toStdString();
  EXPECT_TRUE(IsPenYellow(picturedAt(2, 150, 170)));
  EXPECT_EQ(picturedAt(1, 100, 30).alpha(), 0);
  // The screen shows what the pictures hold, also after the release.
  view_.view().viewport()->repaint();
  const QColor shown = view_.shownAt(view_.at(1, 150, 20));
  EXPECT_GT(shown.red(), 240);
  EXPECT_LT(shown.blue(), 100);
}

TEST_F(PaintingToolTest, AStrokeOnATurnedViewLandsOnTheUprightPicture) {
  view_.view().executeCommand(view_command::kRotateClockwise);
  QApplication::processEvents();
  choosePainting();
  const QPoint from = view_.at(1, 120, 120);
  const QPoint to = view_.at(1, 180, 120);
  stroke({from, to});
  const QImage* picture = store_.GetPage(1);
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->size(), QSize(300, 200));
  EXPECT_EQ(picturedAt(1, 150, 120).alpha(), 192);
  EXPECT_EQ(picturedAt(1, 150, 60).alpha(), 0);
  // Turned back, the stroke is still over the same place of the page.
  view_.view().executeCommand(view_command::kRotateCounterClockwise);
  QApplication::processEvents();
  view_.view().viewport()->repaint();
  EXPECT_LT(view_.shownAt(view_.at(1, 150, 120)).blue(), 100);
  EXPECT_EQ(view_.shownAt(view_.at(1, 150, 60)), QColor(Qt::white));
}

TEST_F(PaintingToolTest, APressOnALinkFollowsTheLinkAndPaintsNothing) {
  choosePainting();
  const QPoint onLink = view_.at(1, 30, 170);
  QWidget* port = view_.viewport();
  moveTo(onLink + QPoint(1, 1));
  moveTo(onLink);
  // The link holds the press until the button comes up.
  toolstest::Script script;
  script.start({[port, onLink] { QTest::mouseRelease(port, Qt::LeftButton, Qt::NoModifier, onLink); }});
  QTest::mousePress(port, Qt::LeftButton, Qt::NoModifier, onLink);
  QApplication::processEvents();
  EXPECT_FALSE(launcher_.opened.empty());
  EXPECT_EQ(store_.GetPage(1), nullptr);
}

TEST_F(PaintingToolTest, ClearAndResetEraseThePicturesAndTheirFiles) {
  choosePainting();
  stroke({view_.at(1, 100, 100), view_.at(1, 200, 100)});
  ASSERT_NE(store_.GetPage(1), nullptr);
  ASSERT_TRUE(store_.Save("doc"));
  const QString file = store_.FolderOf("doc") + "/1.png";
  ASSERT_TRUE(QFile::exists(file));
  layer_->EraseVisiblePages();
  EXPECT_EQ(store_.GetPage(1), nullptr);
  EXPECT_FALSE(QFile::exists(file));

  stroke({view_.at(1, 100, 100), view_.at(1, 200, 100)});
  ASSERT_TRUE(store_.Save("doc"));
  view_.view().sendNotify(BookNotification::kResetExercises, 0);
  EXPECT_TRUE(QDir(store_.FolderOf("doc")).entryList(QDir::Files).isEmpty());
  EXPECT_TRUE(store_.HasPageMap());
  EXPECT_EQ(store_.GetPage(1), nullptr);
}

}  // namespace
