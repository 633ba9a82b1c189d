#pragma once

#include <QApplication>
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

// Shows a dialog as the active window.
inline bool showActive(QWidget& dialog) {
  dialog.show();
  QApplication::setActiveWindow(&dialog);
  return QTest::qWaitForWindowExposed(&dialog);
}

}  // namespace propertytest
