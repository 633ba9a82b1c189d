/*
 * Opens the in-place text editor over a one-cell grid and checks what reaches it: hidden text,
 * refused characters and the Alt key. EditWindow builds the window, puts a cell of the wanted
 * class into the grid and activates the window before EditCell, since the tests then send key and
 * input method events to the line edit. SecretCell overrides the hooks that shape and filter the
 * editor's text. Each test ends its edit with Escape before the window goes out of scope.
 */
#include "toolkit/grids/cells/inplace_edit.h"

#include <gtest/gtest.h>

#include <QInputMethodEvent>
#include <QMenuBar>
#include <QVBoxLayout>

#include "../grid_test_support.h"
#include "toolkit/core/theme/colour/system_colours.h"
#include "toolkit/grids/cells/text_cells.h"
#include "toolkit/grids/grid/grid_wnd.h"

namespace velto::toolkit::testing {
namespace {

// A text cell that hides what is typed behind its own character, and refuses any text with an "x" while typing.
class SecretCell : public CExtGridCellString {
  VELTO_DECLARE_CELL(SecretCell)
 public:
  explicit SecretCell(CExtGridDataProvider* provider = nullptr) : CExtGridCellString(provider) {}
  void GetEditOptions(CExtGridWnd* grid, bool& readOnly, bool& password, QColor& background,
                      QColor& textColor) const override {
    CExtGridCellString::GetEditOptions(grid, readOnly, password, background, textColor);
    // Set after the base call, which gets the same reference and could otherwise overwrite it.
    password = true;
  }
  QChar GetPasswordChar() const override { return QChar('#'); }
  bool OnEditVerify(QWidget* editor, const CellEditArgs& where, const QString& initial, const QString& accepted,
                    QString& text, bool final) override {
    // Only checks that are not final filter here; the final one goes straight to the base class,
    // so an "x" is stopped as it is entered and not at commit.
    if (!final && text.contains('x')) return false;
    return CExtGridCellString::OnEditVerify(editor, where, initial, accepted, text, final);
  }
};
VELTO_IMPLEMENT_CELL(SecretCell, CExtGridCellString)

// One text cell under a header row, in an active window with a menu bar.
struct EditWindow {
  QWidget window;
  QMenuBar& menuBar = *new QMenuBar(&window);
  CExtGridWnd& grid = *new CExtGridWnd(&window);
  CExtGridCell* cell = nullptr;

  bool show(const CExtRuntimeClass& kind) {
    menuBar.addMenu("&File")->addAction("&Open");
    auto* layout = new QVBoxLayout(&window);
    layout->setMenuBar(&menuBar);
    layout->addWidget(&grid);
    window.resize(400, 200);
    grid.SetOuterRowCountTop(1, false);
    grid.InsertColumns(0, 1, false);
    grid.InsertRows(0, 1, false);
    grid.GetCell(0, 0, 0, -1, &CExtGridCellHeader::classInfo())->SetExtent(120);
    grid.SetCellRange(0, 0, nullptr, 1, 1, 0, 0, false);
    cell = grid.GetCell(0, 0, 0, 0, &kind);
    cell->SetText("ab");
    grid.UpdateScrollBars();
    return showActive(&window);
  }
  // Null both when no editor is open and when the open one is not a line edit.
  QLineEdit* edit() { return dynamic_cast<QLineEdit*>(grid.activeEditor()); }
  // Shows the window and opens the cell's editor.
  QLineEdit* open(const CExtRuntimeClass& kind) { return show(kind) && grid.EditCell(0, 0) ? edit() : nullptr; }
  QString text() const {
    QString t;
    cell->GetText(t);
    return t;
  }
};

TEST(GridInplaceEditTest, PasswordCharacterAndGreyText) {
  EditWindow w;
  QLineEdit* edit = w.open(SecretCell::classInfo());
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->displayText(), "##");
  // A disabled editor writes in the grid's grey text colour.
  EXPECT_EQ(edit->palette().color(QPalette::Disabled, QPalette::Text), w.grid.GetItemSysColor(sys_color::kGrayText));
  QTest::keyClick(edit, Qt::Key_Escape);
}

// Composed input passes the cell's filter like typing does.
TEST(GridInplaceEditTest, FilteredInput) {
  EditWindow w;
  QLineEdit* edit = w.open(SecretCell::classInfo());
  ASSERT_NE(edit, nullptr);
  // Puts the caret behind "ab" and drops any selection; a committed "c" would otherwise replace
  // selected text instead of giving "abc".
  edit->setCursorPosition(2);
  QInputMethodEvent composed;
  composed.setCommitString("x");
  QApplication::sendEvent(edit, &composed);
  EXPECT_EQ(edit->text(), "ab");
  QInputMethodEvent accepted;
  accepted.setCommitString("c");
  QApplication::sendEvent(edit, &accepted);
  EXPECT_EQ(edit->text(), "abc");
  QTest::keyClick(edit, Qt::Key_Escape);
}

TEST(GridInplaceEditTest, AltStaysInTheEditor) {
  EditWindow w;
  QLineEdit* edit = w.open(CExtGridCellString::classInfo());
  ASSERT_NE(edit, nullptr);
  QTest::keyClick(edit, Qt::Key_Alt);
  // Lets anything the key posted run first, so that a menu bar activated late is still noticed.
  QApplication::processEvents();
  EXPECT_EQ(w.menuBar.activeAction(), nullptr);
  EXPECT_FALSE(w.menuBar.hasFocus());
  // The same pointer as before, so the editor was neither closed nor reopened.
  EXPECT_EQ(w.edit(), edit);
  QTest::keyClick(edit, Qt::Key_Escape);
}

}  // namespace
}  // namespace velto::toolkit::testing
