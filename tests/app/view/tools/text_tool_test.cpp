/*
 * Drives the text selection tool with simulated mouse and key input on a two-page document, then
 * checks the caret, the anchor, the book's selections and the copied text. The fixture switches
 * the tool on before each test body, and its helpers turn page points into viewport events. The
 * expected places and strings depend on the words and positions in the sample document, so the two
 * have to change together.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include "app/view/commands/view_commands.h"
#include "app/view/text_tool/text_layer.h"
#include "app/view/text_tool/text_select_tool.h"
#include "book/core/facade/pdf_book.h"
#include "book/layout/clipboard/book_selections.h"
#include "book/layout/navigation/book_navigation.h"
#include "tool_view.h"

namespace {

using toolstest::Script;
using toolstest::ToolView;

// Two pages of two lines each, in one column so that both are in view.
std::string TwoPages() {
  // Words count from 0 on each page and run on across its lines: on page 1 "Alpha" is 0, "gamma"
  // 2, "delta" 3 and "epsilon" 4. The tests' word numbers rely on this.
  return toolstest::toolDocument({
      {{{20, 150, "Alpha beta gamma"}, {20, 120, "delta epsilon"}}},
      {{{20, 150, "Zeta eta theta"}, {20, 120, "iota kappa"}}},
  });
}

class TextToolTest : public ::testing::Test {
 protected:
  TextToolTest() : view_(TwoPages(), 3, {800, 700}) {
    // The factory has to be in place before the command that selects the tool.
    view_.view().setToolFactory(view_command::kTextSelectTool, CToolTextSelect::create);
    EXPECT_TRUE(view_.view().executeCommand(view_command::kTextSelectTool));
    layer_ = CLayerText::ofWindow(&view_.view());
  }

  // A point on the baseline's upper half of a line, x points from the page's left.
  QPoint onLine(int page, double x, double lineY) { return view_.at(page, x, lineY + 4); }

  // Presses at the first point, moves through the others and releases at the last one. With no
  // further points the release falls on the press point, which makes a click.
  void drag(QPoint from, std::vector<QPoint> through, Qt::KeyboardModifiers keys = Qt::NoModifier) {
    std::vector<Script::Step> steps;
    for (QPoint p : through) steps.push_back([this, p] { QTest::mouseMove(view_.viewport(), p); });
    const QPoint last = through.empty() ? from : through.back();
    steps.push_back([this, last, keys] { QTest::mouseRelease(view_.viewport(), Qt::LeftButton, keys, last); });
    // The script is started before the press so that its moves and release can arrive while the
    // press is still being handled. It is a local and has to live until the press returns.
    Script script;
    script.start(std::move(steps));
    QTest::mousePress(view_.viewport(), Qt::LeftButton, keys, from);
  }
  void click(QPoint at, Qt::KeyboardModifiers keys = Qt::NoModifier) { drag(at, {}, keys); }
  void key(Qt::Key code, Qt::KeyboardModifiers keys = Qt::NoModifier) { QTest::keyClick(view_.viewport(), code, keys); }
  // Sends a digit as a character key; the tests use 6, 4 and 2 as right, left and down.
  void digit(char c, Qt::KeyboardModifiers keys = Qt::NoModifier) { QTest::keyClick(view_.viewport(), c, keys); }

  QString copied() {
    // Cleared first, so that text left by an earlier copy can't pass for the result of this one.
    QGuiApplication::clipboard()->clear();
    view_.view().executeCommand(view_command::kCopy);
    return QGuiApplication::clipboard()->text();
  }

  ToolView view_;
  CLayerText* layer_ = nullptr;
};

// Other programs read the clipboard on the X display; on the offscreen platform only this program does.
class TextToolClipboardTest : public TextToolTest {
 protected:
  // Runs once before the suite's first fixture is built, so the application exists before any view
  // does.
  static void SetUpTestSuite() { toolstest::ensureApplicationOnDisplay(); }
};

TEST_F(TextToolClipboardTest, ADragFromPageOneIntoPageTwoCopiesBothPagesTextAsOtherProgramsReadIt) {
  ASSERT_NE(layer_, nullptr);
  EXPECT_EQ(view_.view().toolId(), CToolTextSelect::kCommandId);
  drag(onLine(1, 20.5, 150), {onLine(1, 60, 120), onLine(2, 30, 150), onLine(2, 93, 150)});
  // One selection for each page that the drag touched.
  EXPECT_EQ(view_.book().Selections().Count(), 2);
  EXPECT_EQ(layer_->caret().page, 2);
  EXPECT_TRUE(view_.view().executeCommand(view_command::kCopy));
  // The page's two lines read as one paragraph; the pages are kept apart.
  const QString expected = "Alpha beta gamma delta epsilon\r\n\r\nZeta eta theta";
  EXPECT_EQ(QGuiApplication::clipboard()->text(), expected);

  const QString xclip = QStandardPaths::findExecutable("xclip");
  // The check inside this program has already run by now; a skip leaves out only the reading by
  // another process.
  if (xclip.isEmpty() || !toolstest::OnRealDisplay()) GTEST_SKIP() << "no X display or no xclip to read it";
  QProcess reader;
  reader.start(xclip, {"-o", "-selection", "clipboard"});
  // The clipboard is served from this program's event loop while the reader waits for it.
  QElapsedTimer clock;
  clock.start();
  while (reader.state() != QProcess::NotRunning && clock.elapsed() < 10000) QTest::qWait(20);
  const QString text = QString::fromUtf8(reader.readAllStandardOutput());
  EXPECT_EQ(text, expected) << text.toStdString();
}

TEST_F(TextToolTest, AClickPlacesTheCaretAndAShiftClickSelectsFromThere) {
  click(onLine(1, 60, 150));
  EXPECT_EQ(view_.book().Selections().Count(), 0);
  EXPECT_EQ(layer_->caret().page, 1);
  EXPECT_EQ(layer_->caret().word, 1);
  // A plain click puts both ends at the same place, so nothing is selected.
  EXPECT_EQ(layer_->anchor(), layer_->caret());
  EXPECT_TRUE(layer_->caretShown());

  click(onLine(1, 40, 120), Qt::ShiftModifier);
  EXPECT_EQ(layer_->anchor().word, 1);
  EXPECT_EQ(layer_->caret().word, 3);
  // The anchor stands after the "b" of "beta" and the caret before the last "a" of "delta", so
  // both end words are copied in part.
  EXPECT_EQ(copied(), "eta gamma delt");
}

TEST_F(TextToolTest, KeysMoveTheCaretByCharactersWordsAndLinesAndShiftCarriesTheSelection) {
  click(onLine(1, 20.5, 150));
  ASSERT_EQ(layer_->caret(), (TextPlace{1, 0, 0}));
  digit('6');
  EXPECT_EQ(layer_->caret(), (TextPlace{1, 0, 1}));
  // Two steps with Shift take the caret from character 1 to 3 while the anchor stays at 1, which
  // selects "lp".
  key(Qt::Key_Right, Qt::ShiftModifier);
  key(Qt::Key_Right, Qt::ShiftModifier);
  EXPECT_EQ(layer_->anchor(), (TextPlace{1, 0, 1}));
  EXPECT_EQ(copied(), "lp");
  // Ctrl goes to the start of the next word, and back to the end of the previous one.
  key(Qt::Key_Right, Qt::ControlModifier);
  EXPECT_EQ(layer_->caret(), (TextPlace{1, 1, 0}));
  digit('4', Qt::ControlModifier);
  EXPECT_EQ(layer_->caret().word, 0);
  // Character 5 is the place after the last letter of "Alpha". Moving without Shift has also
  // dropped the selection.
  EXPECT_EQ(layer_->caret().character, 5);
  EXPECT_EQ(view_.book().Selections().Count(), 0);
  // Down keeps the caret's place across the line: under the end of "Alpha" starts "epsilon".
  digit('2');
  EXPECT_EQ(layer_->caret().word, 4);
  key(Qt::Key_Up);
  EXPECT_EQ(layer_->caret().word, 0);
}

TEST_F(TextToolTest, TheCaretCrossesToTheNextPageButNotBeforeTheFirst) {
  click(onLine(1, 20.5, 150));
  key(Qt::Key_Left);
  EXPECT_EQ(layer_->caret(), (TextPlace{1, 0, 0}));
  // Puts the caret at the end of the page's last word, from where one step right leads to the
  // first word of page 2.
  click(onLine(1, 87, 120));
  ASSERT_EQ(layer_->caret().page, 1);
  ASSERT_EQ(layer_->caret().word, 4);
  key(Qt::Key_Right);
  EXPECT_EQ(layer_->caret(), (TextPlace{2, 0, 0}));
  EXPECT_EQ(view_.book().Navigation().CurrentPage(), 2);
}

TEST_F(TextToolTest, AClickOnASearchHitOnlyTakesItAwayAndTheNextDragSelects) {
  CPDFBook& book = view_.book();
  // Selects word 1 of page 1 from character 0 to 4, which is "beta".
  book.Selections().Add(book.GetTextEngine()->SelectText(1, true, false, {1, 0}, {1, 4}), true);
  ASSERT_TRUE(book.Selections().IsSearchHit());
  click(onLine(1, 45, 150));
  EXPECT_EQ(book.Selections().Count(), 0);
  drag(onLine(1, 20.5, 150), {onLine(1, 59, 150)});
  EXPECT_FALSE(book.Selections().IsSearchHit());
  EXPECT_EQ(copied(), "Alpha b");
}

TEST_F(TextToolTest, TheCaretShowsOnlyWhileTheToolIsCurrentAndANewBookForgetsIt) {
  click(onLine(1, 45, 150));
  EXPECT_TRUE(layer_->caretShown());
  view_.view().executeCommand(view_command::kHandTool);
  EXPECT_FALSE(layer_->caretShown());
  // Another tool hides the caret but keeps its place; attaching a book, even the same one, clears
  // both caret and anchor.
  EXPECT_TRUE(layer_->caret().isSet());
  view_.view().AttachBook(&view_.book());
  EXPECT_FALSE(layer_->caret().isSet());
  EXPECT_FALSE(layer_->anchor().isSet());
}

}  // namespace
