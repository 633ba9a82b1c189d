#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <array>
#include <functional>

#include "app/shell/link_dialog/link_dialog.h"
#include "app/view/commands/view_commands.h"
#include "app/view/link_layer/link_layer.h"
#include "book/annots/list/annot_list.h"
#include "book/core/facade/pdf_book.h"
#include "book/layout/actions/book_actions.h"
#include "support/outside_tools.h"
#include "tool_view.h"

namespace {

using toolstest::Script;
using toolstest::ToolView;

// Object numbers as the tool document writes them: the font, catalog and page tree, then page 1's content, its two
// links and the page itself.
constexpr int kPlainLink = 5;
constexpr int kQuadLink = 6;
constexpr int kFirstPage = 7;

// A link to a position on the page with a grey colour and no highlight entry, and beside it one made of a
// quadrilateral.
std::string EditPage() {
  const std::vector<std::string> annotations = {
      "<< /Type /Annot /Subtype /Link /Rect [50 50 150 100] /C [0.5 0.5 0.5] /Border [0 0 1] /Dest [" +
          std::to_string(kFirstPage) + " 0 R /XYZ 10 20 0] >>",
      "<< /Type /Annot /Subtype /Link /Rect [170 50 270 100] /QuadPoints [180 90 260 90 180 60 260 60] "
      "/Border [0 0 1] /A << /S /URI /URI (http://quad.example/) >> >>",
  };
  return toolstest::toolDocument({{{}, annotations}}, 300, 300);
}

// Presses the answer of the next modal box or dialog as soon as it shows.
void AnswerNextModal(const std::function<void(QWidget*)>& answer) {
  QTimer::singleShot(50, [answer] {
    if (QWidget* modal = QApplication::activeModalWidget()) answer(modal);
  });
}

class LinkEditingTest : public ::testing::Test {
 protected:
  LinkEditingTest() : view_(EditPage()) {
    layer_ = static_cast<CLayerLink*>(view_.view().findLayer(CLayerLink::kName));
    view_.view().sendCommand(view_command::kLinkEditTool);
    plain_ = view_.at(1, 100, 75);
    quad_ = view_.at(1, 220, 75);
  }

  // A press on a movable link is tracked until the release, which comes from the event loop as a hand's would.
  void click(QPoint at, Qt::KeyboardModifiers keys = Qt::NoModifier) {
    Script script;
    script.start({[this, at, keys] { QTest::mouseRelease(view_.viewport(), Qt::LeftButton, keys, at); }});
    QTest::mousePress(view_.viewport(), Qt::LeftButton, keys, at);
    QTest::qWait(30);
  }
  // Drags with the left button, the way a hand does: a press, a few moves while it is tracked, a release.
  void drag(QPoint from, QPoint to) {
    Script script;
    const QPoint half = (from + to) / 2;
    script.start({[this, half] { QTest::mouseMove(view_.viewport(), half); },
                  [this, to] { QTest::mouseMove(view_.viewport(), to); },
                  [this, to] { QTest::mouseRelease(view_.viewport(), Qt::LeftButton, Qt::NoModifier, to); }});
    QTest::mousePress(view_.viewport(), Qt::LeftButton, Qt::NoModifier, from);
    QTest::qWait(30);
  }
  double pixelsPerPoint() { return (view_.at(1, 150, 75).x() - view_.at(1, 50, 75).x()) / 100.0; }
  std::array<double, 4> rectOf(int number) {
    CPDFAnnotList& list = *view_.book().GetAnnotList();
    ScopedPageSelection selection(&list, 1);
    std::array<double, 4> r{};
    list.GetRect(list.FindByObjNum(number), r[0], r[1], r[2], r[3], false);
    return r;
  }

  ToolView view_;
  CLayerLink* layer_ = nullptr;
  QPoint plain_, quad_;
};

TEST_F(LinkEditingTest, BothSelectedLinksGetFramesButOnlyTheRectangleGetsHandlesAndMoves) {
  ASSERT_NE(layer_, nullptr);
  ASSERT_EQ(view_.view().toolId(), view_command::kLinkEditTool);
  click(plain_);
  click(quad_, Qt::ControlModifier);
  ASSERT_EQ(layer_->linkSelection().size(), 2u);
  EXPECT_TRUE(layer_->IsLinkResizable({1, kPlainLink}));
  EXPECT_FALSE(layer_->IsLinkResizable({1, kQuadLink}));

  const QRect plainRect = layer_->LinkWindowRect({1, kPlainLink});
  const QRect quadRect = layer_->LinkWindowRect({1, kQuadLink});
  EXPECT_TRUE(layer_->HitTestSelectionHandle(plainRect.bottomRight() + QPoint(1, 1)).has_value());
  EXPECT_FALSE(layer_->HitTestSelectionHandle(quadRect.topLeft()).has_value());
  // The frames are drawn over the page: the white page shows colour along both links' edges.
  view_.view().widget()->repaint();
  EXPECT_NE(view_.shownAt(QPoint(plainRect.center().x(), plainRect.top())), QColor(Qt::white));
  EXPECT_NE(view_.shownAt(QPoint(quadRect.center().x(), quadRect.top())), QColor(Qt::white));

  // Ctrl took nothing away; a drag from the plain link moves it by the drag's page distance, and only it.
  const auto quadBefore = rectOf(kQuadLink);
  drag(plain_, plain_ + QPoint(40, 0));
  const auto moved = rectOf(kPlainLink);
  EXPECT_NEAR(moved[0], 50 + 40 / pixelsPerPoint(), 1.5);
  EXPECT_NEAR(moved[2], 150 + 40 / pixelsPerPoint(), 1.5);
  EXPECT_EQ(rectOf(kQuadLink), quadBefore);
  EXPECT_TRUE(view_.book().IsModified());
}

TEST_F(LinkEditingTest, AHandleDragWritesTheRectAndDeleteAsksFirst) {
  click(plain_);
  const QRect r = layer_->LinkWindowRect({1, kPlainLink});
  // Handle 2, the bottom-right corner, pulled 30 pixels right.
  const QPoint corner(r.x() + r.width(), r.y() + r.height());
  drag(corner, corner + QPoint(30, 0));
  const auto resized = rectOf(kPlainLink);
  EXPECT_NEAR(resized[0], 50, 1.5);
  EXPECT_NEAR(resized[2], 150 + 30 / pixelsPerPoint(), 1.5);

  click(view_.at(1, 100, 75));
  ASSERT_EQ(layer_->linkSelection().size(), 1u);
  QString asked;
  AnswerNextModal([&asked](QWidget* modal) {
    auto* box = qobject_cast<QMessageBox*>(modal);
    if (box == nullptr) return;
    asked = box->text();
    box->button(QMessageBox::No)->click();
  });
  layer_->OnEditDelete();
  EXPECT_EQ(asked, "Delete the selected links?");
  EXPECT_NE(view_.book().Actions().FindLinkByObjNum(1, kPlainLink), nullptr);
  AnswerNextModal([](QWidget* modal) {
    if (auto* box = qobject_cast<QMessageBox*>(modal)) box->button(QMessageBox::Yes)->click();
  });
  layer_->OnEditDelete();
  EXPECT_EQ(view_.book().Actions().FindLinkByObjNum(1, kPlainLink), nullptr);
  EXPECT_TRUE(layer_->linkSelection().empty());
}

TEST_F(LinkEditingTest, OkInTheLinkDialogWithoutChangesKeepsWhatTheDocumentSays) {
  bool shown = false;
  AnswerNextModal([&shown](QWidget* modal) {
    if (auto* dialog = dynamic_cast<CLinkDlg*>(modal)) {
      shown = true;
      dialog->accept();
    }
  });
  EXPECT_TRUE(layer_->OnLButtonDblClk({plain_, Qt::NoModifier, Qt::LeftButton}));
  EXPECT_TRUE(shown);
  if (!outsidetools::have("qpdf")) GTEST_SKIP() << "qpdf is not installed";
  QTemporaryDir folder;
  const QString path = folder.filePath("edited.pdf");
  ASSERT_GT(view_.book().WriteDocumentTo(path), 0);
  const auto [object, status] =
      outsidetools::run("qpdf --show-object=" + std::to_string(kPlainLink) + " " + path.toStdString());
  ASSERT_EQ(status, 0) << object;
  EXPECT_NE(object.find("/XYZ 10 20 0"), std::string::npos) << object;
  EXPECT_EQ(object.find("/H"), std::string::npos) << object;
  EXPECT_NE(object.find("/C [ 0.5 0.5 0.5 ]"), std::string::npos) << object;
}

}  // namespace
