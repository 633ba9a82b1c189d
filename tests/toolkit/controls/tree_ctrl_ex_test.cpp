/*
 * Checks how a tree draws items whose text holds several lines: first the cutting of the text,
 * then the drawn pixels. The drawing tests share TreeWindow, which shows a tree with one such item
 * and an edit box to take the focus away, and they read colours from a grab of the viewport. Focus
 * arrives with the event loop, so a test waits for it before it grabs.
 */
#include "toolkit/controls/tree/tree_ctrl_ex.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

namespace velto::toolkit::testing {
namespace {

TEST(TreeCtrlEx, CutsItemTextsIntoTrimmedLines) {
  // Carriage returns, line feeds and pairs of them all end a line. Spaces around a line and empty
  // lines are dropped, but tabs stay.
  const struct {
    const char* text;
    QStringList lines;
  } cases[] = {
      {"one", {"one"}},
      {"  one \r\n\r\ntwo\rthree\n \n", {"one", "two", "three"}},
      {"\tkept\t", {"\tkept\t"}},
      {" \r\n", {}},
      {"", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(MultiLineItemDelegate::ItemLines(c.text), c.lines) << c.text;
}

// A tree beside an edit box, so that either can have the focus, with one item 45 pixels high.
struct TreeWindow {
  TreeWindow() {
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(tree);
    layout->addWidget(edit);
    QFont font = tree->font();
    font.setPixelSize(10);
    tree->setFont(font);
    item = new QTreeWidgetItem(tree, {"Alpha\n\n  Beta \r\nGamma"});
    item->setSizeHint(0, QSize(200, 45));
    window.resize(320, 240);
    window.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    QApplication::setActiveWindow(&window);
  }

  QImage shot() const { return tree->viewport()->grab().toImage(); }
  QColor background() const {
    const QRect rect = tree->visualItemRect(item);
    return shot().pixelColor(rect.left() + 2, rect.top() + 2);
  }

  QWidget window;
  CTreeCtrlEx* tree = new CTreeCtrlEx;
  QLineEdit* edit = new QLineEdit;
  QTreeWidgetItem* item = nullptr;
};

TEST(TreeCtrlEx, DrawsEachLineInAnEqualBand) {
  TreeWindow window;
  const QRect rect = window.tree->visualItemRect(window.item);
  ASSERT_EQ(rect.height(), 45);
  const QImage image = window.shot();
  // The runs of pixel rows that carry ink.
  std::vector<std::pair<int, int>> runs;
  for (int y = rect.top(); y <= rect.bottom(); ++y) {
    bool ink = false;
    // A lightness below 128 counts as ink, so dark text on a light base is assumed.
    for (int x = rect.left(); x < rect.left() + 150 && !ink; ++x) ink = image.pixelColor(x, y).lightness() < 128;
    if (!ink) continue;
    if (!runs.empty() && runs.back().second == y - 1) {
      runs.back().second = y;
    } else {
      runs.emplace_back(y, y);
    }
  }
  ASSERT_EQ(runs.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    // Three lines share 45 pixels, 15 each, so the bands start at 0, 15 and 30 from the item's
    // top.
    const int bandTop = rect.top() + 15 * i;
    EXPECT_GE(runs[i].first, bandTop) << i;
    EXPECT_LT(runs[i].second, bandTop + 15) << i;
  }
}

TEST(TreeCtrlEx, SelectedItemsTakeTheMenuColoursWithoutTheFocus) {
  TreeWindow window;
  const QPalette palette = window.tree->palette();
  const QColor menu = QApplication::palette("QMenu").color(QPalette::Window);
  // Were the two colours equal, the checks below could not tell the focused look from the
  // unfocused one.
  ASSERT_NE(menu, palette.color(QPalette::Highlight));
  EXPECT_EQ(window.background(), palette.color(QPalette::Base));

  window.item->setSelected(true);
  window.edit->setFocus();
  ASSERT_TRUE(QTest::qWaitFor([&] { return window.edit->hasFocus(); }, 5000));
  EXPECT_EQ(window.background(), menu);

  window.tree->setFocus();
  ASSERT_TRUE(QTest::qWaitFor([&] { return window.tree->hasFocus(); }, 5000));
  EXPECT_EQ(window.background(), palette.color(QPalette::Highlight));
}

}  // namespace
}  // namespace velto::toolkit::testing
