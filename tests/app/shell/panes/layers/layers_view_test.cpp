/*
 * Runs the layers pane against a real open book and compares three views of one layer: the check
 * state in the tree, the state of the optional content group behind it, and the pixels of the page
 * or the check box. Tests start with open(), which builds the book and binds the pane to it.
 * Entries are addressed by row paths from the root, so {1, 0} is the first child of the second top
 * entry. Changes come from mouse, keyboard, menu, or the book itself, and the same helpers read
 * the result.
 */
#include "app/shell/panes/layers/layers_view.h"

#include <gtest/gtest.h>

#include <QMenu>
#include <QStandardItem>
#include <QTest>
#include <QTreeView>

#include "../pane_documents.h"
#include "app/shell/panes/layers/layers_model.h"
#include "book/core/facade/pdf_book.h"
#include "book/core/scripts/layer_states.h"
#include "book/layout/images/book_page_images.h"
#include "engine/core/optcontent/optional_content_group.h"
#include "toolkit/core/resource/resource_manager.h"

using namespace velto::app;

namespace {

class LayersPaneTest : public ::testing::Test {
 protected:
  // The book is made first because the pane is bound to it in the last step. The fixed size gives
  // the tree room to lay out its rows, which the click positions are computed from.
  void open(const std::string& bytes) {
    book_ = std::make_unique<panetest::OpenBook>(bytes);
    pane_.Create();
    pane_.resize(260, 300);
    pane_.SetBookView(&book_->book());
  }
  // Walks down one child per row number; an empty path gives the invisible root. child() answers
  // null for a missing row and the next step would dereference it, so a test should assert the row
  // count first.
  QStandardItem* item(std::initializer_list<int> rows) {
    QStandardItem* at = pane_.model()->invisibleRootItem();
    for (int row : rows) at = at->child(row);
    return at;
  }
  OptionalContentGroup* group(std::initializer_list<int> rows) { return CLayersModel::groupOf(item(rows)); }
  LayerCheck check(std::initializer_list<int> rows) { return CLayersView::CheckOf(item(rows)); }
  // The page as the book draws it for its window.
  QImage page() {
    // 306 by 396 is half of the 612 by 792 page, so the proportions stay true. The deep copy lets
    // a picture taken earlier be compared with one rendered later.
    return book_->book().PageImages().RenderPrintImage(1, 306, 396, false, false, 0, nullptr, nullptr)->copy();
  }
  // The darkest grey of an entry's check box as the tree paints it.
  int darkestCheckGrey(std::initializer_list<int> rows) {
    QTreeView* tree = pane_.tree();
    const QRect row = tree->visualRect(item(rows)->index());
    // Grabs only a strip at the left end of the row, slightly wider than it is high, because the
    // check box is drawn there.
    const QImage shown = tree->viewport()->grab(QRect(row.left(), row.top(), row.height() + 4, row.height())).toImage();
    int darkest = 255;
    for (int y = 0; y < shown.height(); ++y)
      for (int x = 0; x < shown.width(); ++x) darkest = std::min(darkest, qGray(shown.pixel(x, y)));
    return darkest;
  }
  bool enabled(velto::platform::CommandId command) {
    velto::platform::CommandUpdate update(command);
    pane_.commands().updateCommand(update);
    return update.enabled();
  }
  // Unbinds the pane while the book is still alive. The members then go in reverse order, pane_
  // before book_.
  void TearDown() override { pane_.SetBookView(nullptr); }

  std::unique_ptr<panetest::OpenBook> book_;
  CLayersView pane_;
};

TEST_F(LayersPaneTest, ListsTheLayersInTheDocumentsOrder) {
  open(panetest::layersDocument());
  ASSERT_EQ(pane_.model()->rowCount(), 2);
  EXPECT_EQ(item({0})->text(), "Parent");
  EXPECT_EQ(item({0, 0})->text(), "Child");
  EXPECT_EQ(item({1})->text(), "Labels");
  EXPECT_EQ(item({1, 0})->text(), "Other");
  EXPECT_EQ(check({0}), LayerCheck::kOn);
  EXPECT_EQ(check({0, 0}), LayerCheck::kOn);
  // A heading has no box of its own.
  EXPECT_EQ(check({1}), LayerCheck::kNone);
  EXPECT_EQ(group({1}), nullptr);
  // An invalid value for the check role is what makes a Qt view draw no box at all, as opposed to
  // an unchecked one.
  EXPECT_EQ(item({1})->data(Qt::CheckStateRole), QVariant());
  for (int command : {layers_command::kResetLayers, layers_command::kExpandAll, layers_command::kCollapseAll})
    EXPECT_TRUE(enabled(command));
}

TEST_F(LayersPaneTest, SwitchingAParentOffChangesThePageAndGreysItsChildren) {
  open(panetest::layersDocument());
  pane_.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&pane_));
  // The child's row needs to be visible, since visualRect() gives no usable rectangle for an entry
  // under a collapsed parent.
  pane_.tree()->expandAll();
  const QImage before = page();
  const int stateBefore = book_->book().LayerStates().Current();
  // Reference value taken while the parent is on. Greying must lift the darkest pixel by more than
  // 40 steps: a tick of 60 would have to become at least 101.
  const int childTickBefore = darkestCheckGrey({0, 0});

  // A click on the parent's check box, as the user does it.
  QTreeView* tree = pane_.tree();
  const QRect row = tree->visualRect(item({0})->index());
  // visualRect() starts after the branch indentation, so ten pixels in from its left edge falls on
  // the check box.
  QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, QPoint(row.left() + 10, row.center().y()));
  EXPECT_EQ(check({0}), LayerCheck::kOff);
  EXPECT_FALSE(group({0})->getState());
  // Only the change of the state number counts here, not which value it takes.
  EXPECT_NE(book_->book().LayerStates().Current(), stateBefore);
  EXPECT_NE(page(), before);
  // The child is greyed but keeps its own state, and cannot be switched now.
  EXPECT_EQ(check({0, 0}), LayerCheck::kOnGreyed);
  EXPECT_TRUE(group({0, 0})->getState());
  EXPECT_FALSE(item({0, 0})->flags() & Qt::ItemIsUserCheckable);
  // The direct call is refused as well, so the rule does not rest on the item flag alone.
  EXPECT_FALSE(pane_.ToggleItem(item({0, 0})));
  EXPECT_TRUE(group({0, 0})->getState());
  // Its box is drawn greyed too, not only its name.
  EXPECT_GT(darkestCheckGrey({0, 0}), childTickBefore + 40);

  panetest::saveShot(pane_, "layers-parent-off");
  // On again with the space key, the child's box is as it was.
  tree->setCurrentIndex(item({0})->index());
  // The key acts on the tree's current entry, which is why the parent is made current just before.
  QTest::keyClick(tree, Qt::Key_Space);
  EXPECT_EQ(check({0}), LayerCheck::kOn);
  EXPECT_EQ(check({0, 0}), LayerCheck::kOn);
  // QImage compares contents, so the page has to come back pixel for pixel.
  EXPECT_EQ(page(), before);
}

TEST_F(LayersPaneTest, AClickOnALabelChangesNothing) {
  open(panetest::layersDocument());
  pane_.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&pane_));
  const QRect row = pane_.tree()->visualRect(item({0})->index());
  // Five pixels in from the right edge is far from the check box, yet still inside the same row.
  QTest::mouseClick(pane_.tree()->viewport(), Qt::LeftButton, {}, QPoint(row.right() - 5, row.center().y()));
  EXPECT_EQ(check({0}), LayerCheck::kOn);
  EXPECT_TRUE(group({0})->getState());
}

TEST_F(LayersPaneTest, ChangesMadeElsewhereAndResetAreShown) {
  open(panetest::layersDocument());
  // Changes the layer through the book, past the pane. The pane goes on showing the old state
  // until the notification is handed to it by hand two lines below.
  book_->book().SetLayerVisible(group({0, 0}), false);
  EXPECT_EQ(check({0, 0}), LayerCheck::kOn);
  EXPECT_EQ(pane_.OnBookNotify(BookNotification::kLayersChanged, {}), 1);
  EXPECT_EQ(check({0, 0}), LayerCheck::kOff);

  // The pane shows the reset at once; no notification is passed to it here.
  pane_.OnResetLayers();
  EXPECT_TRUE(group({0, 0})->getState());
  EXPECT_EQ(check({0, 0}), LayerCheck::kOn);

  pane_.OnCollapseAll();
  EXPECT_FALSE(pane_.tree()->isExpanded(item({0})->index()));
  pane_.OnExpandAll();
  EXPECT_TRUE(pane_.tree()->isExpanded(item({0})->index()));
}

// The tree's context menu comes from the menu resource in the language in force, and its items run the commands.
TEST_F(LayersPaneTest, TheContextMenuSpeaksTheUsersLanguageAndRunsTheCommands) {
  using velto::toolkit::CExtResourceManager;
  open(panetest::layersDocument());
  pane_.tree()->expandAll();
  CExtResourceManager& resources = CExtResourceManager::Get();
  // Both settings live in the shared resource manager, so they are kept here and put back at the
  // end. Otherwise later tests would run in Korean, the last case's language.
  const int before = resources.GetLanguage();
  const bool custom = resources.IsCustomLanguageMode();
  resources.SetCustomLanguageMode(true);
  const struct {
    int language;
    QStringList texts;
  } cases[] = {
      {CExtResourceManager::kEnglish, {"&Reset Layers", "", "&Expand All", "&Collapse All"}},
      {CExtResourceManager::kKorean,
       {QString::fromUtf8("레이어 초기화(&R)"), "", QString::fromUtf8("모두 펼치기(&E)"),
        QString::fromUtf8("모두 접기(&C)")}},
  };
  for (const auto& c : cases) {
    resources.SetLanguage(c.language);
    QMenu menu;
    pane_.FillContextMenu(menu);
    QStringList texts;
    for (QAction* action : menu.actions()) {
      texts << action->text();
      EXPECT_TRUE(action->isSeparator() || action->isEnabled()) << action->text().toStdString();
    }
    // EXPECT lets the loop run on after a mismatch, so the language is still restored below; a
    // failing ASSERT would leave the function before that.
    EXPECT_EQ(texts, c.texts) << c.language;
    // Collapse All comes first because the tree starts expanded, and Expand All then has something
    // to undo. The separator counts as an action, so Expand All has index 2.
    menu.actions().last()->trigger();
    EXPECT_FALSE(pane_.tree()->isExpanded(item({0})->index()));
    menu.actions()[2]->trigger();
    EXPECT_TRUE(pane_.tree()->isExpanded(item({0})->index()));
  }
  resources.SetLanguage(before);
  resources.SetCustomLanguageMode(custom);
}

TEST_F(LayersPaneTest, ADocumentWithoutLayersShowsNothingAndDisablesTheCommands) {
  open(panetest::outlineDocument(1, {}));
  EXPECT_EQ(pane_.model()->rowCount(), 0);
  for (int command : {layers_command::kResetLayers, layers_command::kExpandAll, layers_command::kCollapseAll})
    EXPECT_FALSE(enabled(command));
  // With no book bound the notification is answered with 0, where a bound pane answers 1.
  pane_.SetBookView(nullptr);
  EXPECT_EQ(pane_.OnBookNotify(BookNotification::kLayersChanged, {}), 0);
}

}  // namespace
