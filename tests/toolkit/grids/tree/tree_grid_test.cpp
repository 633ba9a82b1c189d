#include <gtest/gtest.h>

#include <QImage>
#include <QTest>
#include <climits>
#include <functional>
#include <random>
#include <vector>

#include "../grid_test_support.h"
#include "toolkit/grids/cells/text_cells.h"
#include "toolkit/grids/tree/tree_grid_wnd.h"

namespace velto::toolkit::testing {
namespace {

using Node = CExtTreeGridCellNode;

// c1, c2 (c2.1, c2.2), c3 under the root of a two-column tree grid, each named in column 0.
struct SampleTree {
  CExtTreeGridWnd grid;
  Node *c1 = nullptr, *c2 = nullptr, *c21 = nullptr, *c22 = nullptr, *c3 = nullptr;

  SampleTree() {
    grid.resize(300, 240);
    grid.ModifyItemStyle(CExtGridBaseWnd::kSelectRows, CExtGridBaseWnd::kSelectionMask, false);
    grid.SetOuterRowCountTop(1, false);
    grid.InsertColumns(0, 2, false);
    for (int c = 0; c < 2; ++c) grid.GetCell(c, 0, 0, -1, &CExtGridCellHeader::classInfo())->SetExtent(120);
    c1 = grid.InsertItems(nullptr, -1, 3, false);
    c2 = c1->NextSibling();
    c3 = c2->NextSibling();
    c21 = grid.InsertItems(c2, -1, 2, false);
    c22 = c21->NextSibling();
    name(c1, "c1");
    name(c2, "c2");
    name(c3, "c3");
    name(c21, "c2.1");
    name(c22, "c2.2");
    grid.UpdateScrollBars();
  }
  void name(Node* node, const QString& text) {
    grid.GetItemCell(node, 0, 0, &CExtGridCellString::classInfo(), true)->SetText(text);
  }
  QString order(bool shownOnly) {
    QStringList names;
    CExtTreeGridDataProvider& tree = grid.GetTreeProvider();
    for (unsigned i = 0; Node* node = tree.NodeAt(i, shownOnly); ++i) {
      QString text = "-";
      if (CExtGridCell* cell = grid.GetItemCell(node, 0)) cell->GetText(text);
      names << text;
    }
    return names.join(' ');
  }
  QRect cellOf(Node* node, int column = 0, QRect* outer = nullptr) {
    QRect o, c;
    grid.CalcCellRects(column, grid.GetItemRow(node), 0, 0, &o, &c);
    if (outer) *outer = o;
    return c;
  }
};

TEST(TreeProviderTest, RowsFollowTheTreeDepthFirst) {
  SampleTree t;
  CExtTreeGridDataProvider& tree = t.grid.GetTreeProvider();
  EXPECT_EQ(t.order(false), "c1 c2 c2.1 c2.2 c3");
  EXPECT_EQ(t.c3->GetRowIndex(false), 4u);
  EXPECT_EQ(t.c3->GetRowIndex(true), 4u);
  EXPECT_EQ(tree.GetRowCount(), 5u + 1u);

  EXPECT_TRUE(t.grid.ExpandItem(t.c2, CExtTreeGridDataProvider::kCollapse, false));
  EXPECT_FALSE(t.grid.ExpandItem(t.c2, CExtTreeGridDataProvider::kCollapse, false));
  EXPECT_EQ(t.c3->GetRowIndex(true), 2u);
  EXPECT_EQ(t.c3->GetRowIndex(false), 4u);
  EXPECT_EQ(t.grid.GetRowCount(), 3);
  EXPECT_EQ(t.order(true), "c1 c2 c3");
  EXPECT_EQ(t.grid.GetItemRow(t.c21), -1);

  // Children under a collapsed parent change no shown count.
  t.grid.InsertItems(t.c21, -1, 4, false);
  EXPECT_EQ(t.grid.GetRowCount(), 3);
  EXPECT_EQ(t.c2->ShownCount(), 0u);
  EXPECT_EQ(t.c2->TotalCount(), 6u);
  // Nor do children of the collapsed node itself.
  Node* added = t.grid.InsertItems(t.c2, 1, 1, false);
  t.name(added, "n");
  EXPECT_EQ(t.grid.GetRowCount(), 3);
  EXPECT_EQ(t.c2->ShownCount(), 0u);
  EXPECT_EQ(t.grid.GetItemRow(added), -1);
  EXPECT_EQ(t.order(true), "c1 c2 c3");

  t.grid.ExpandItem(t.c2, CExtTreeGridDataProvider::kToggle, false);
  EXPECT_EQ(t.grid.GetRowCount(), 10);
  const QString opened = t.order(true);
  EXPECT_EQ(opened, "c1 c2 c2.1 - - - - n c2.2 c3");
  t.grid.ExpandItem(t.c2, CExtTreeGridDataProvider::kToggle, false);
  t.grid.ExpandItem(t.c2, CExtTreeGridDataProvider::kToggle, false);
  EXPECT_EQ(t.order(true), opened);

  // Sorting and moving leave the tree's order alone.
  EXPECT_TRUE(tree.Sort(false, nullptr));
  EXPECT_TRUE(tree.MoveEntry(false, 2, 4, nullptr));
  EXPECT_EQ(t.order(false), opened);
}

TEST(TreeProviderTest, RemovingUnlinksAndCountsDescendants) {
  SampleTree t;
  EXPECT_EQ(t.grid.RemoveItem(t.c2, true, false), 2u);
  EXPECT_EQ(t.order(false), "c1 c2 c3");
  EXPECT_EQ(t.c2->TotalCount(), 0u);
  EXPECT_EQ(t.grid.RemoveItem(t.c2, false, false), 0u);
  EXPECT_EQ(t.c1->NextSibling(), t.c3);
  EXPECT_EQ(t.c3->PreviousSibling(), t.c1);
  EXPECT_EQ(t.order(true), "c1 c3");
  EXPECT_EQ(t.grid.GetRowCount(), 2);
  // The root is only ever emptied.
  EXPECT_EQ(t.grid.RemoveItem(t.grid.GetRootItem(), false, false), 2u);
  EXPECT_EQ(t.grid.GetRowCount(), 0);
  EXPECT_EQ(t.grid.GetTreeProvider().GetRowCount(), 1u);
  // The root has no row to focus.
  EXPECT_EQ(t.grid.GetItemRow(t.grid.GetRootItem()), -1);
  EXPECT_FALSE(t.grid.SetFocusedItem(t.grid.GetRootItem(), false));
  EXPECT_LT(t.grid.GetFocusedCell().y(), 0);
  EXPECT_NE(t.grid.InsertItems(nullptr, 7, 1, false), nullptr);
  EXPECT_EQ(t.grid.GetRowCount(), 1);
}

TEST(TreeProviderTest, OuterAreasAddressTheSameCellsEitherWay) {
  CExtTreeGridWnd grid;
  grid.SetOuterColumnCountLeft(1, false);
  grid.SetOuterRowCountTop(2, false);
  grid.InsertColumns(0, 2, false);
  Node* first = grid.InsertItems(nullptr, -1, 2, false);
  Node* second = first->NextSibling();
  grid.UpdateScrollBars();
  for (Node* node : {first, second}) {
    const int row = grid.GetItemRow(node);
    for (int column = 0; column < 2; ++column) {
      CExtGridCell* cell = grid.GetItemCell(node, column, 0, &CExtGridCellString::classInfo(), true);
      EXPECT_EQ(cell, grid.GetCell(column, row, 0, 0));
    }
    CExtGridCell* left = grid.GetItemCell(node, 0, -1, &CExtGridCellString::classInfo(), true);
    EXPECT_EQ(left, grid.GetCell(0, row, -1, 0));
    EXPECT_NE(left, grid.GetCell(0, row, 0, 0));
  }
  // Two header rows keep cells of their own, and have no node: asking for one makes none.
  CExtGridCell* top0 = grid.GetCell(0, 0, 0, -1, &CExtGridCellString::classInfo());
  CExtGridCell* top1 = grid.GetCell(0, 1, 0, -1, &CExtGridCellString::classInfo());
  ASSERT_NE(top0, nullptr);
  EXPECT_NE(top0, top1);
  EXPECT_NE(top0, grid.GetCell(0, 0, 0, 0));
  CExtTreeGridDataProvider& tree = grid.GetTreeProvider();
  for (unsigned header = 0; header < 2; ++header) EXPECT_EQ(tree.GetNodeAtRow(header), grid.GetRootItem());
  for (unsigned storeRow = 0; storeRow < 2; ++storeRow) EXPECT_EQ(tree.GetStore().GetCell(0, storeRow), nullptr);

  // A row past the shown ones takes and gives no default, while -1 keeps its own.
  CExtGridCellString pattern(&tree);
  const unsigned past = tree.GetRowCount() + 3;
  EXPECT_FALSE(tree.SetRowDefaultCell(past, &pattern));
  EXPECT_TRUE(tree.SetRowDefaultCell(UINT_MAX, &pattern));
  EXPECT_EQ(tree.GetRowDefaultCell(past), nullptr);
  EXPECT_NE(tree.GetRowDefaultCell(UINT_MAX), nullptr);
  EXPECT_TRUE(tree.SetRowDefaultCell(2, &pattern));
  EXPECT_NE(tree.GetRowDefaultCell(2), nullptr);
  EXPECT_EQ(tree.GetRowDefaultCell(3), nullptr);
}

// Every count, both arrays and the store's node column against a walk of the tree from scratch.
void expectConsistent(CExtTreeGridWnd& grid) {
  CExtTreeGridDataProvider& tree = grid.GetTreeProvider();
  std::vector<Node*> all, shown;
  std::function<void(Node*, bool)> walk = [&](Node* node, bool visible) {
    unsigned total = 0, rows = 0;
    for (Node* child : node->Children()) {
      EXPECT_EQ(child->Parent(), node);
      all.push_back(child);
      if (visible) shown.push_back(child);
      walk(child, visible && child->IsExpanded());
      total += 1 + child->TotalCount();
      rows += 1 + child->ShownCount();
    }
    ASSERT_EQ(node->TotalCount(), total);
    ASSERT_EQ(node->ShownCount(), node->IsExpanded() ? rows : 0u);
  };
  Node* root = grid.GetRootItem();
  walk(root, root->IsExpanded());
  ASSERT_EQ(tree.GetShownNodeCount(), shown.size());
  ASSERT_EQ(grid.GetRowCount(), static_cast<int>(shown.size()));
  for (std::size_t i = 0; i < all.size(); ++i) {
    ASSERT_EQ(tree.NodeAt(static_cast<unsigned>(i), false), all[i]);
    ASSERT_EQ(all[i]->GetRowIndex(false), i);
    ASSERT_EQ(tree.GetStore().GetCell(0, static_cast<unsigned>(i) + 2), all[i]);
  }
  for (std::size_t i = 0; i < shown.size(); ++i) {
    ASSERT_EQ(tree.NodeAt(static_cast<unsigned>(i), true), shown[i]);
    ASSERT_EQ(grid.GetItemRow(shown[i]), static_cast<int>(i));
    ASSERT_EQ(grid.GetItemAtRow(static_cast<int>(i)), shown[i]);
  }
}

TEST(TreeProviderTest, RandomEditsKeepEveryCountExact) {
  CExtTreeGridWnd grid;
  grid.SetOuterRowCountTop(1, false);
  grid.InsertColumns(0, 1, false);
  std::mt19937 random(20240611);
  auto pick = [&](bool rootToo) -> Node* {
    CExtTreeGridDataProvider& tree = grid.GetTreeProvider();
    std::vector<Node*> all;
    for (unsigned i = 0; Node* node = tree.NodeAt(i, false); ++i) all.push_back(node);
    if (all.empty() || (rootToo && random() % 8 == 0)) return grid.GetRootItem();
    return all[random() % all.size()];
  };
  for (int step = 0; step < 2000; ++step) {
    switch (random() % 7) {
      case 0:
      case 1:
        grid.InsertItems(pick(true), static_cast<int>(random() % 5) - 1, 1 + static_cast<int>(random() % 3), false);
        break;
      case 2:
        grid.ExpandItem(pick(false), CExtTreeGridDataProvider::kExpand, false);
        break;
      case 3:
        grid.ExpandItem(pick(false), CExtTreeGridDataProvider::kCollapse, false);
        break;
      case 4:
        grid.ExpandItem(pick(false), CExtTreeGridDataProvider::kToggle, false);
        break;
      case 5:
        grid.ExpandItemPath(pick(false), false);
        break;
      case 6:
        if (random() % 3 == 0) grid.RemoveItem(pick(false), random() % 2 == 0, false);
        break;
    }
    expectConsistent(grid);
    if (::testing::Test::HasFatalFailure()) FAIL() << "after step " << step;
  }
}

// The sample tree shown, focused on a row.
struct ShownTree : SampleTree {
  bool show() {
    grid.show();
    return QTest::qWaitForWindowExposed(&grid);
  }
};

TEST(TreeGridWindowTest, FocusFollowsItsNodeAndTheArrowKeys) {
  ShownTree t;
  ASSERT_TRUE(t.show());
  ASSERT_TRUE(t.grid.SetFocusedItem(t.c22, false));
  EXPECT_EQ(t.grid.GetFocusedCell().y(), 3);
  // Collapsing the parent of the focused row moves the focus to the parent.
  t.grid.ExpandItem(t.c2, CExtTreeGridDataProvider::kCollapse, true);
  EXPECT_EQ(t.grid.GetFocusedItem(), t.c2);
  EXPECT_EQ(t.grid.GetFocusedCell().y(), 1);
  // Focusing a hidden item opens the way to it.
  ASSERT_TRUE(t.grid.SetFocusedItem(t.c21, true));
  EXPECT_EQ(t.grid.GetFocusedCell().y(), 2);
  EXPECT_TRUE(t.c2->IsExpanded());
  // The focus stays on its node when rows appear above it.
  t.grid.InsertItems(t.c1, -1, 2, true);
  EXPECT_EQ(t.grid.GetFocusedItem(), t.c21);
  t.grid.RemoveItem(t.c1, true, false);
  ASSERT_TRUE(t.grid.SetFocusedItem(t.c3, false));
  t.grid.ExpandItem(t.c2, CExtTreeGridDataProvider::kCollapse, false);
  EXPECT_EQ(t.grid.GetFocusedCell().y(), 2);
  ASSERT_TRUE(t.grid.ExpandItemPath(t.c21, false));
  EXPECT_EQ(t.grid.GetFocusedItem(), t.c3);
  EXPECT_EQ(t.grid.GetFocusedCell().y(), 4);
  // The root has no row: focusing it fails and leaves the focus where it was.
  EXPECT_FALSE(t.grid.SetFocusedItem(t.grid.GetRootItem(), false));
  EXPECT_EQ(t.grid.GetFocusedItem(), t.c3);

  t.grid.SetFocusedItem(t.c2, true);
  QTest::keyClick(&t.grid, Qt::Key_Left);
  EXPECT_FALSE(t.c2->IsExpanded());
  EXPECT_EQ(t.grid.GetFocusedItem(), t.c2);
  QTest::keyClick(&t.grid, Qt::Key_Left);
  EXPECT_EQ(t.grid.GetFocusedItem(), t.c2) << "a top-level item has no parent row to go to";
  QTest::keyClick(&t.grid, Qt::Key_Right);
  EXPECT_TRUE(t.c2->IsExpanded());
  t.grid.SetFocusedItem(t.c22, true);
  QTest::keyClick(&t.grid, Qt::Key_Left);
  EXPECT_EQ(t.grid.GetFocusedItem(), t.c2);
}

TEST(TreeGridWindowTest, TheButtonTogglesOnAPressAndTheRowOnADoubleClick) {
  ShownTree t;
  ASSERT_TRUE(t.show());
  QRect outer;
  const QRect cell = t.cellOf(t.c2, 0, &outer);
  EXPECT_EQ(cell.left() - outer.left(), CExtTreeGridCellNode::kDefaultIndent);
  const QPoint button(outer.left() + 9, cell.center().y());
  GridHitInfo hit(button);
  t.grid.HitTest(hit, false, false, false);
  EXPECT_TRUE(hit.flags & CExtTreeGridWnd::kHitButton);
  EXPECT_FALSE(hit.flags & CExtTreeGridWnd::kHitCollapsed);

  QTest::mousePress(&t.grid, Qt::LeftButton, {}, button);
  QTest::mouseRelease(&t.grid, Qt::LeftButton, {}, button);
  EXPECT_FALSE(t.c2->IsExpanded());
  // A press on the text, its own or the next column's, does not toggle; a double click anywhere in the row does.
  for (const QPoint text : {QPoint(cell.left() + 4, cell.center().y()), t.cellOf(t.c2, 1).center()}) {
    QTest::mousePress(&t.grid, Qt::LeftButton, {}, text);
    QTest::mouseRelease(&t.grid, Qt::LeftButton, {}, text);
    EXPECT_FALSE(t.c2->IsExpanded());
  }
  const QPoint value = t.cellOf(t.c2, 1).center();
  QTest::mouseDClick(&t.grid, Qt::LeftButton, {}, value);
  EXPECT_TRUE(t.c2->IsExpanded());

  // The parent's slot in a child's row is indentation, not the child's button.
  t.grid.InsertItems(t.c21, -1, 1, false);
  t.grid.UpdateScrollBars();
  QRect childOuter;
  const QRect child = t.cellOf(t.c21, 0, &childOuter);
  const QPoint parentSlot(childOuter.left() + 9, child.center().y());
  GridHitInfo slotHit(parentSlot);
  t.grid.HitTest(slotHit, false, false, false);
  EXPECT_TRUE(slotHit.flags & CExtTreeGridWnd::kHitIndentation);
  EXPECT_FALSE(slotHit.flags & CExtTreeGridWnd::kHitButton);
  QTest::mousePress(&t.grid, Qt::LeftButton, {}, parentSlot);
  QTest::mouseRelease(&t.grid, Qt::LeftButton, {}, parentSlot);
  EXPECT_TRUE(t.c21->IsExpanded());
  EXPECT_TRUE(t.c2->IsExpanded());

  // A node of indent 0 has no slot, so no button to hit.
  t.c2->SetIndent(0);
  const QRect flat = t.cellOf(t.c2, 0, &outer);
  EXPECT_EQ(flat.left(), outer.left());
  GridHitInfo none(QPoint(outer.left() + 2, flat.center().y()));
  t.grid.HitTest(none, false, false, false);
  EXPECT_FALSE(none.flags & CExtTreeGridWnd::kHitButton);
}

// Whether any pixel of a column or row span differs from the background.
bool marked(const QImage& image, int x, int yFrom, int yTo, QRgb background) {
  for (int y = yFrom; y <= yTo; ++y)
    if (image.pixel(x, y) != background) return true;
  return false;
}
bool markedAcross(const QImage& image, int y, int xFrom, int xTo, QRgb background) {
  for (int x = xFrom; x <= xTo; ++x)
    if (image.pixel(x, y) != background) return true;
  return false;
}

constexpr int kSlot = CExtTreeGridCellNode::kDefaultIndent;

TEST(TreeGridWindowTest, LinesEndInAnLAtTheLastSibling) {
  ShownTree t;
  ASSERT_TRUE(t.show());
  const QImage image = t.grid.grab().toImage();
  QRect outer;
  const QRect c21 = t.cellOf(t.c21, 0, &outer);
  const QRgb background = image.pixel(outer.right() - 1, outer.bottom() - 1);
  // c2.1 and c2.2 sit in the second slot; the line passes c2.1 and stops half-way down c2.2.
  const int x = c21.left() - kSlot + kSlot / 2;
  const int mid = outer.top() + std::min(kSlot, outer.height()) / 2;
  EXPECT_TRUE(marked(image, x, mid + 2, outer.bottom(), background));
  QRect outer22;
  t.cellOf(t.c22, 0, &outer22);
  const int mid22 = outer22.top() + std::min(kSlot, outer22.height()) / 2;
  EXPECT_TRUE(marked(image, x, outer22.top(), mid22 - 1, background));
  EXPECT_FALSE(marked(image, x, mid22 + 1, outer22.bottom(), background));
  // The L's arm runs from the centre to the slot's right edge.
  EXPECT_TRUE(markedAcross(image, mid22, x + 1, x + kSlot / 2, background));
  EXPECT_FALSE(markedAcross(image, mid22 - 2, x + 1, x + kSlot / 2, background));
  // A row without children shows no button: only the dotted lines cross its slot.
  EXPECT_FALSE(marked(image, x - 3, outer22.top() + 1, mid22 - 2, background));
}

TEST(TreeGridWindowTest, TheButtonShowsTheStateAndIndentZeroShowsNone) {
  ShownTree t;
  ASSERT_TRUE(t.show());
  // The button's centre column: a minus leaves it clear above and below the bar, hiding the line beneath, while a
  // plus draws it.
  auto centreColumnMarked = [&](bool expectMarked) {
    QRect outer;
    t.cellOf(t.c2, 0, &outer);
    const QImage image = t.grid.grab().toImage();
    const QRgb background = image.pixel(outer.right() - 1, outer.bottom() - 1);
    const int cx = outer.left() + kSlot / 2, cy = outer.top() + (outer.height() - 9) / 2 + 4;
    EXPECT_TRUE(markedAcross(image, cy, cx - 2, cx + 2, background)) << "the bar";
    EXPECT_EQ(marked(image, cx, cy - 2, cy - 1, background), expectMarked);
    EXPECT_EQ(marked(image, cx, cy + 1, cy + 2, background), expectMarked);
  };
  centreColumnMarked(false);
  t.grid.ExpandItem(t.c2, CExtTreeGridDataProvider::kCollapse, true);
  centreColumnMarked(true);
  t.grid.ExpandItem(t.c2, CExtTreeGridDataProvider::kExpand, true);

  // c2.1 with a child of its own has a button in its slot; with indent 0 the slot and the button go, and only the
  // parent's line through its slot is left.
  t.grid.InsertItems(t.c21, -1, 1, true);
  QRect outer;
  QRect cell = t.cellOf(t.c21, 0, &outer);
  QImage image = t.grid.grab().toImage();
  const QRgb background = image.pixel(outer.right() - 1, outer.bottom() - 1);
  const int buttonY = outer.top() + outer.height() / 2;
  // Left of the slot's centre only the button draws: the lines run from the centre rightwards and down.
  EXPECT_TRUE(markedAcross(image, buttonY, cell.left() - kSlot, cell.left() - kSlot / 2 - 2, background));
  t.c21->SetIndent(0);
  t.grid.RedrawContents();
  cell = t.cellOf(t.c21, 0, &outer);
  EXPECT_EQ(cell.left(), outer.left() + kSlot);
  image = t.grid.grab().toImage();
  for (int y = outer.top(); y <= outer.bottom(); ++y)
    for (int x = outer.left(); x < cell.left(); ++x)
      ASSERT_TRUE(x == outer.left() + kSlot / 2 || image.pixel(x, y) == background) << x << "," << y;
}

}  // namespace
}  // namespace velto::toolkit::testing
