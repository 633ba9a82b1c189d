// The page-edit tool in a real page window: what each mode selects, asks and picks, and what it leaves alone.
#include "app/view/crop_tool/crop_tool.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "../recording_parts.h"
#include "app/view/crop_tool/crop_tool_ids.h"
#include "book/core/facade/pdf_book.h"
#include "book/layout/clipboard/book_selections.h"
#include "book/layout/edit/crop_selection.h"
#include "book/layout/edit/text_run_info.h"
#include "book/layout/navigation/book_navigation.h"
#include "engine/graphics/text/text_word.h"
#include "page_edit_document.h"
#include "tool_view.h"

namespace {

using toolstest::EditPage;
using toolstest::ToolView;
namespace cmd = page_edit_command;

// Answers every confirmation that comes up while the object lives, and counts them.
class ConfirmationAnswer {
 public:
  explicit ConfirmationAnswer(QMessageBox::StandardButton answer) {
    poll_.setInterval(5);
    QObject::connect(&poll_, &QTimer::timeout, [this, answer] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (box == nullptr || box->isHidden()) return;
      ++asked;
      box->button(answer)->click();
    });
    poll_.start();
  }
  int asked = 0;

 private:
  QTimer poll_;
};

class PageEditSession {
 public:
  explicit PageEditSession(const std::vector<EditPage>& pages, int viewMode = 1)
      : view_(toolstest::editDocument(pages), viewMode) {
    auto recorder = std::make_unique<viewtest::RecordingLayer>("RECORD", log_);
    view_.view().appendLayer(std::move(recorder));
  }

  ToolView& view() { return view_; }
  CPDFBook& book() { return view_.book(); }

  void use(int command) {
    ASSERT_TRUE(view_.view().executeCommand(command));
    ASSERT_EQ(view_.view().toolId(), command);
  }
  void drag(const std::vector<QPoint>& points) { toolstest::DragThrough(view_, points); }
  int pageChanges() const { return static_cast<int>(std::count(log_.begin(), log_.end(), "RECORD notify 3328")); }
  QPoint at(double x, double y) { return view_.at(1, x, y); }

 private:
  std::vector<std::string> log_;
  ToolView view_;
};

std::vector<EditPage> WordPage() { return {{{{40, 120, "Remove this word please"}}}}; }

}  // namespace

// Every confirmation is answered No here: the tool asks only where an area exists, and No changes nothing.
TEST(CropTool, AsksOnlyForAnAreaAndNoChangesNothing) {
  PageEditSession s(WordPage());
  ConfirmationAnswer no(QMessageBox::No);

  s.use(cmd::kEraseRectangle);
  // Exactly along a line: no area, no question.
  s.drag({s.at(30, 100), s.at(120, 100), s.at(200, 100)});
  EXPECT_EQ(no.asked, 0);
  s.drag({s.at(30, 140), s.at(120, 110), s.at(200, 100)});
  EXPECT_EQ(no.asked, 1);

  s.use(cmd::kEraseOutline);
  // Three points enclose nothing; four are enough to ask.
  s.drag({s.at(30, 140), s.at(200, 140), s.at(200, 100)});
  EXPECT_EQ(no.asked, 1);
  s.drag({s.at(30, 140), s.at(200, 140), s.at(200, 100), s.at(30, 100)});
  EXPECT_EQ(no.asked, 2);

  QApplication::processEvents();
  EXPECT_EQ(s.pageChanges(), 0);
  EXPECT_EQ(s.book().GetCropSelection(), nullptr);
}

// The selection modes keep what they selected in the book, in page space, for the scrap layer.
TEST(CropTool, SelectionModesKeepTheAreaInTheBook) {
  PageEditSession s(WordPage());
  s.use(cmd::kSelectRectangle);
  s.drag({s.at(30, 150), s.at(100, 120), s.at(150, 100)});
  const CropSelection* rectangle = s.book().GetCropSelection();
  ASSERT_NE(rectangle, nullptr);
  EXPECT_EQ(rectangle->kind, CropSelection::kDrawnArea);
  EXPECT_FALSE(rectangle->polygon);
  ASSERT_EQ(rectangle->rects.size(), 1u);
  EXPECT_NEAR(rectangle->bounds.x1, 30, 1.5);
  EXPECT_NEAR(rectangle->bounds.y1, 100, 1.5);
  EXPECT_NEAR(rectangle->bounds.x2, 150, 1.5);
  EXPECT_NEAR(rectangle->bounds.y2, 150, 1.5);
  EXPECT_EQ(rectangle->page, 1);

  s.use(cmd::kSelectOutline);
  // Started away from the rectangle's Copy button, which would take the press.
  s.drag({s.at(160, 160), s.at(250, 160), s.at(250, 100), s.at(160, 100)});
  const CropSelection* outline = s.book().GetCropSelection();
  ASSERT_NE(outline, nullptr);
  EXPECT_TRUE(outline->polygon);
  ASSERT_EQ(outline->paths.size(), 1u);
  // Closed: the first point again at the end.
  ASSERT_EQ(outline->points.size(), 5u);
  EXPECT_EQ(outline->points.front(), outline->points.back());

  s.use(cmd::kSelectText);
  s.drag({s.at(42, 124), s.at(90, 124), s.at(130, 124)});
  const CropSelection* text = s.book().GetCropSelection();
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->kind, CropSelection::kTextRects);
  ASSERT_FALSE(text->rects.empty());
  EXPECT_LT(text->bounds.x1, 50);
  EXPECT_GT(text->bounds.y2, 124);
  // The text tool's selection is the tool's own business: the book keeps none.
  EXPECT_EQ(s.book().Selections().Count(), 0);
}

// A picked word's box comes into page space through the page's own rotation: on a page turned by 90 degrees the
// box of a horizontal word stays wider than high, where the text was drawn.
TEST(CropTool, PickedWordMapsThroughThePagesRotation) {
  for (const int rotate : {0, 90, 180, 270}) {
    SCOPED_TRACE(rotate);
    EditPage page{{{60, 100, "Retype"}}, {0, 0, 300, 200}, rotate};
    PageEditSession s({page});
    s.use(cmd::kPickWord);
    s.drag({s.at(75, 104)});
    const TextRunInfo* run = s.book().GetPickedTextRun();
    ASSERT_NE(run, nullptr);
    EXPECT_EQ(run->text, u"Retype");
    EXPECT_EQ(run->fontName, "Helvetica");
    EXPECT_NEAR(run->fontSize, 12, 0.01);
    EXPECT_TRUE(run->rect.Contains(75, 104))
        << run->rect.x1 << " " << run->rect.y1 << " " << run->rect.x2 << " " << run->rect.y2;
    EXPECT_GT(run->rect.x2 - run->rect.x1, run->rect.y2 - run->rect.y1);
    EXPECT_NEAR(run->rect.x1, 60, 2);
  }
}

// On the right-hand page of a spread the tool takes the pointer as on the left: the page under it is tested.
TEST(CropTool, RightHandPageOfASpreadIsAPage) {
  // Portrait pages stand side by side.
  PageEditSession s(std::vector<EditPage>(6, EditPage{{}, {0, 0, 200, 300}}), 2);
  s.book().Navigation().GoToPage(5, true);
  QApplication::processEvents();
  ASSERT_NE(s.book().Navigation().SpreadStart(), 5);
  s.use(cmd::kSelectRectangle);
  CToolBase* tool = s.view().view().tool();
  ASSERT_NE(tool, nullptr);
  const QPoint right = s.book().GetPageWindowRect(5).translated(-s.view().view().scrollPosition()).center();
  ASSERT_GT(right.x(), s.book().GetPageWindowRect(s.book().Navigation().SpreadStart()).right() -
                           s.view().view().scrollPosition().x());
  EXPECT_TRUE(tool->OnMouseMove({right, Qt::NoModifier, Qt::NoButton}));
}

// A confirmed outline around one word removes that word and no other, and tells the window once.
TEST(CropTool, ConfirmedOutlineRemovesTheWordInsideOnly) {
  PageEditSession s(WordPage());
  ConfirmationAnswer yes(QMessageBox::Yes);
  s.use(cmd::kEraseOutline);
  // "word" runs from about x 110 to 136 on the line at y 120.
  s.drag({s.at(108, 117), s.at(138, 117), s.at(138, 132), s.at(108, 132), s.at(108, 118)});
  QApplication::processEvents();
  EXPECT_EQ(yes.asked, 1);
  EXPECT_EQ(s.pageChanges(), 1);
  const auto wordAt = [&](double x, double y) {
    const QPoint p = s.at(x, y);
    const std::shared_ptr<const TextWord> word = s.book().FindTextAt(p.x(), p.y());
    return word ? QString::fromUcs4(word->text.data(), static_cast<qsizetype>(word->text.size())) : QString();
  };
  EXPECT_NE(wordAt(123, 124), QStringLiteral("word"));
  EXPECT_EQ(wordAt(95, 124), QStringLiteral("this"));
  EXPECT_EQ(wordAt(160, 124), QStringLiteral("please"));
}
