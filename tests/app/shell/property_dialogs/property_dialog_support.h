#pragma once

#include <QApplication>
#include <QFontMetrics>
#include <QString>
#include <QTest>

#include "app/shell/property_dialogs/property_rows.h"
#include "toolkit/grids/property/property_grid_ctrl.h"
#include "toolkit/grids/property/property_grid_wnd.h"
#include "toolkit/grids/property/property_item.h"

// Reading the property dialogs as the user sees them: the rows of the grid's visible view.
namespace propertytest {

inline velto::toolkit::CExtPropertyGridWnd& visibleView(velto::toolkit::CExtPropertyGridCtrl& grid) {
  return *grid.GetActiveView();
}

// The text that the visible view shows in the value column of a row; "<none>" when the row is missing.
inline QString shownValue(velto::toolkit::CExtPropertyGridCtrl& grid, const QString& path, int nameId) {
  velto::toolkit::CExtPropertyStore* store = grid.GetStore();
  velto::toolkit::CExtPropertyValue* value = store ? FindPropertyValue(*store, path, PropertyText(nameId)) : nullptr;
  if (!value) return QStringLiteral("<none>");
  auto& view = visibleView(grid);
  velto::toolkit::CExtGridCell* cell = view.ValueCellOf(view.FindPropertyNode(value));
  QString text;
  if (cell) cell->GetText(text);
  return text;
}

// Puts the view's focus on a row, as a click on its name would.
inline bool focusRow(velto::toolkit::CExtPropertyGridCtrl& grid, const QString& path, int nameId) {
  velto::toolkit::CExtPropertyValue* value = FindPropertyValue(*grid.GetStore(), path, PropertyText(nameId));
  auto& view = visibleView(grid);
  if (!value || !view.FindPropertyNode(value)) return false;
  view.setFocus();
  view.SetFocusedItem(view.FindPropertyNode(value), true);
  return true;
}

// The first name or value of the visible view that the cell the grid draws it in cuts, as "name" or
// "name = value"; empty when every one shows whole. A cell keeps a pixel of frame and two of margin on either side of
// its text; a category's name, in bold, spans its row.
inline QString cutText(velto::toolkit::CExtPropertyGridCtrl& grid) {
  constexpr int kTextSides = 2 * (1 + 2);
  auto& view = visibleView(grid);
  QFont strong(view.font());
  strong.setBold(true);
  const QFontMetrics plain(view.font()), bold(strong);
  const auto needs = [&](velto::toolkit::CExtGridCell& cell, const QFontMetrics& metrics, QString& text) {
    cell.GetText(text);
    const int icon = cell.GetIconSize().width();
    return metrics.horizontalAdvance(text) + kTextSides + (icon > 0 ? icon + 2 : 0);
  };
  const QPoint focus = view.GetFocusedCell();
  QString cut;
  for (int row = 0; row < view.GetRowCount() && cut.isEmpty(); ++row) {
    // A row is measured where the grid places it: it is scrolled into view first.
    view.SetFocusedCell(QPoint(0, row), false, true, false, false);
    const velto::toolkit::CExtPropertyItem* item = view.FindNodeProperty(view.GetItemAtRow(row));
    if (!item) continue;
    const bool category = item->IsKindOf(velto::toolkit::PropertyKind::Category);
    for (int column = 0; column < (category ? 1 : 2) && cut.isEmpty(); ++column) {
      velto::toolkit::CExtGridCell* cell = view.GetItemCell(view.GetItemAtRow(row), column);
      QRect outer, drawn;
      if (!cell || !view.CalcCellRects(column, row, 0, 0, &outer, &drawn)) continue;
      QString text;
      const int needed = needs(*cell, category ? bold : plain, text);
      if (!text.isEmpty() && needed > drawn.width()) cut = column == 0 ? text : item->GetName() + " = " + text;
    }
  }
  if (focus.y() >= 0) view.SetFocusedCell(focus, false, true, false, false);
  return cut;
}

// Shows a dialog as the active window.
inline bool showActive(QWidget& dialog) {
  dialog.show();
  QApplication::setActiveWindow(&dialog);
  return QTest::qWaitForWindowExposed(&dialog);
}

}  // namespace propertytest
