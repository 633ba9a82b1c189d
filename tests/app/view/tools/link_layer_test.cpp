#include "app/view/link_layer/link_layer.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTest>

#include "book/core/facade/pdf_book.h"
#include "book/layout/actions/book_actions.h"
#include "book/layout/actions/book_launcher.h"
#include "book/layout/navigation/book_navigation.h"
#include "tool_view.h"

namespace {

using toolstest::Script;
using toolstest::ToolView;

// Records the addresses that actions open.
class RecordingLauncher : public BookLauncher {
 public:
  bool openFile(const QString&) override { return true; }
  bool openUrl(const QString& url) override {
    opened.push_back(url.section('/', 2, 2).section('.', 0, 0));
    return true;
  }
  bool startInstance(const QStringList&) override { return true; }
  std::vector<QString> opened;
};

std::string Uri(const std::string& name) { return "<< /S /URI /URI (http://" + name + ".example/) >>"; }

// A link whose main action opens "link", with down, up, enter and exit actions opening their names, and beside it
// a link that shows nothing while pressed, a link to a page, links that outline and push in, and one made of a
// quadrilateral listed as links list them.
std::string LinkPage() {
  const std::string actions =
      "/AA << /D " + Uri("down") + " /U " + Uri("up") + " /E " + Uri("enter") + " /X " + Uri("exit") + " >>";
  const std::vector<std::string> annotations = {
      "<< /Type /Annot /Subtype /Link /Rect [50 50 150 100] /Border [0 0 0] /A " + Uri("link") + " " + actions + " >>",
      "<< /Type /Annot /Subtype /Link /Rect [170 50 270 100] /H /N /Border [0 0 0] /A " + Uri("plain") + " >>",
      "<< /Type /Annot /Subtype /Link /Rect [50 120 150 170] /Border [0 0 0] /A << /S /Named /N /NextPage >> >>",
      "<< /Type /Annot /Subtype /Link /Rect [170 120 220 170] /H /O /Border [0 0 0] /A " + Uri("outline") + " >>",
      "<< /Type /Annot /Subtype /Link /Rect [230 120 290 170] /H /P /Border [0 0 0] /A " + Uri("push") + " >>",
      "<< /Type /Annot /Subtype /Link /Rect [50 200 250 280] /QuadPoints [60 270 240 270 60 210 240 210] "
      "/Border [0 0 0] /A " +
          Uri("quad") + " >>",
  };
  return toolstest::toolDocument({{{}, annotations}, {}}, 300, 300);
}

class LinkLayerTest : public ::testing::Test {
 protected:
  LinkLayerTest() : view_(LinkPage()) {
    view_.book().Actions().SetLauncher(&launcher_);
    layer_ = view_.view().findLayer(CLayerLink::kName);
    link_ = view_.at(1, 100, 75);
    plain_ = view_.at(1, 220, 75);
    // The page is shown once its image has come.
    QElapsedTimer clock;
    clock.start();
    while (view_.shownAt(link_) != Qt::white && clock.elapsed() < 5000) QTest::qWait(20);
  }

  // Presses at the point, plays the steps while the button is down; the last step should release it.
  void press(QPoint at, std::vector<Script::Step> steps) {
    Script script;
    script.start(std::move(steps));
    QTest::mousePress(view_.viewport(), Qt::LeftButton, Qt::NoModifier, at);
  }
  Script::Step move(QPoint to) {
    return [this, to] { QTest::mouseMove(view_.viewport(), to); };
  }
  Script::Step release(QPoint at) {
    return [this, at] { QTest::mouseRelease(view_.viewport(), Qt::LeftButton, Qt::NoModifier, at); };
  }
  Script::Step look(QColor& into, QPoint at) {
    return [this, &into, at] { into = view_.shownAt(at); };
  }

  ToolView view_;
  RecordingLauncher launcher_;
  CLayerBase* layer_ = nullptr;
  QPoint link_, plain_;
};

TEST_F(LinkLayerTest, APressedLinkInvertsAndAReleaseOverItFollowsIt) {
  ASSERT_NE(layer_, nullptr);
  ASSERT_EQ(view_.shownAt(link_), QColor(Qt::white));
  QColor pressed, away, back;
  press(link_, {look(pressed, link_), move(link_ + QPoint(0, 200)), look(away, link_), move(link_ + QPoint(5, 0)),
                look(back, link_), release(link_ + QPoint(5, 0))});
  EXPECT_EQ(pressed, QColor(Qt::black));
  EXPECT_EQ(away, QColor(Qt::white));
  EXPECT_EQ(back, QColor(Qt::black));
  EXPECT_EQ(launcher_.opened, (std::vector<QString>{"down", "link", "up"}));
  QTest::qWait(20);
  EXPECT_EQ(view_.shownAt(link_), QColor(Qt::white));
}

TEST_F(LinkLayerTest, AReleaseAwayFromTheLinkOrEscapeFollowsNothing) {
  press(link_, {move(link_ + QPoint(0, 200)), release(link_ + QPoint(0, 200))});
  EXPECT_EQ(launcher_.opened, (std::vector<QString>{"down"}));

  launcher_.opened.clear();
  press(link_, {[this] { QTest::keyClick(view_.viewport(), Qt::Key_Escape); }});
  // The release of the cancelled press is not the window's: the link's up action does not run either.
  QTest::mouseRelease(view_.viewport(), Qt::LeftButton, Qt::NoModifier, link_);
  EXPECT_EQ(launcher_.opened, (std::vector<QString>{"down"}));
  EXPECT_EQ(view_.shownAt(link_), QColor(Qt::white));

  launcher_.opened.clear();
  press(link_, {[this] { QTest::mousePress(view_.viewport(), Qt::RightButton, Qt::NoModifier, link_); }});
  QTest::mouseRelease(view_.viewport(), Qt::RightButton, Qt::NoModifier, link_);
  QTest::mouseRelease(view_.viewport(), Qt::LeftButton, Qt::NoModifier, link_);
  EXPECT_EQ(launcher_.opened, (std::vector<QString>{"down"}));
}

TEST_F(LinkLayerTest, ALinkWithoutAHighlightShowsNothingButIsFollowed) {
  QColor pressed;
  press(plain_, {look(pressed, plain_), release(plain_)});
  EXPECT_EQ(pressed, QColor(Qt::white));
  EXPECT_EQ(launcher_.opened, (std::vector<QString>{"plain"}));
}

TEST_F(LinkLayerTest, OutlinedPushedAndQuadrilateralLinksShowTheirOwnLook) {
  struct Case {
    const char* name;
    QPoint press;
    QPoint black;
    QPoint white;
  };
  const Case cases[] = {
      // The outline runs along the edge and leaves the inside.
      {"outline", view_.at(1, 195, 145), view_.at(1, 170, 145) + QPoint(1, 0), view_.at(1, 195, 145)},
      // The pushed link has a dark bevel at its top and left.
      {"push", view_.at(1, 260, 145), view_.at(1, 230, 145) + QPoint(1, 0), view_.at(1, 260, 145)},
      // Its corners are joined round the quadrilateral: the middle of its left side is inside, not cut off.
      {"quad", view_.at(1, 150, 240), view_.at(1, 63, 240), view_.at(1, 55, 240)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QColor black, white;
    press(c.press, {look(black, c.black), look(white, c.white), release(c.press)});
    EXPECT_EQ(black, QColor(Qt::black));
    EXPECT_EQ(white, QColor(Qt::white));
  }
  EXPECT_EQ(launcher_.opened, (std::vector<QString>{"outline", "push", "quad"}));
}

TEST_F(LinkLayerTest, AClickOnAPageLinkTurnsThePage) {
  const QPoint next = view_.at(1, 100, 145);
  press(next, {release(next)});
  // In the page modes the page may turn with an animation.
  QElapsedTimer clock;
  clock.start();
  while (view_.book().Navigation().CurrentPage() != 2 && clock.elapsed() < 5000) QTest::qWait(20);
  EXPECT_EQ(view_.book().Navigation().CurrentPage(), 2);
}

TEST_F(LinkLayerTest, HoveringRunsEnterOnceAndExitForEveryAnnotationEntered) {
  const auto hover = [this](QPoint at) { layer_->OnMouseMove({at, Qt::NoModifier, Qt::NoButton}); };
  hover(link_);
  hover(link_ + QPoint(3, 2));
  EXPECT_EQ(launcher_.opened, (std::vector<QString>{"enter"}));
  EXPECT_NE(static_cast<CLayerLink*>(layer_)->hoverAnnotation(), 0);
  // The neighbour has no exit action of its own; leaving the first one runs its exit.
  hover(plain_);
  hover(view_.at(1, 10, 10));
  EXPECT_EQ(launcher_.opened, (std::vector<QString>{"enter", "exit"}));
  EXPECT_EQ(static_cast<CLayerLink*>(layer_)->hoverAnnotation(), 0);
}

TEST_F(LinkLayerTest, AWebLinkShowsItsAddressAsATip) {
  ToolTipInfo info;
  EXPECT_EQ(layer_->OnToolHitTest(link_, info), 1);
  EXPECT_EQ(info.text, "http://link.example/");
  EXPECT_TRUE(info.rect.contains(link_ + QPoint(49, -49)));
  EXPECT_FALSE(info.rect.contains(link_ + QPoint(60, 0)));
  ToolTipInfo none;
  EXPECT_EQ(layer_->OnToolHitTest(view_.at(1, 100, 145), none), -1);
  EXPECT_EQ(layer_->OnToolHitTest(view_.at(1, 10, 10), none), -1);
}

}  // namespace
