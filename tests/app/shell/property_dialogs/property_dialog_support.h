#pragma once

#include <QApplication>
#include <QFontMetrics>
#include <QString>
#include <QTest>
#include <functional>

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

// The first name or value of the shown store that its column cuts (the grid indents each level of the tree by 19
// pixels), as "name" or "name = value"; empty when every one shows whole.
inline QString cutText(velto::toolkit::CExtPropertyGridCtrl& grid) {
  auto& view = visibleView(grid);
  int names = 0, values = 0;
  if (velto::toolkit::CExtGridCell* header = view.GetCell(0, 0, 0, -1)) header->GetExtent(names);
  if (velto::toolkit::CExtGridCell* header = view.GetCell(1, 0, 0, -1)) header->GetExtent(values);
  const QFontMetrics metrics(view.font());
  QString cut;
  std::function<void(const velto::toolkit::CExtPropertyItem&, int)> walk = [&](const auto& item, int depth) {
    for (int k = 0; k < item.GetChildCount() && cut.isEmpty(); ++k) {
      const velto::toolkit::CExtPropertyItem& child = *item.GetChildAt(k);
      if (child.IsKindOf(velto::toolkit::PropertyKind::Category)) {
        walk(child, depth + 1);
        continue;
      }
      QString text;
      if (child.GetValueCell()) child.GetValueCell()->GetText(text);
      if ((depth + 1) * 19 + metrics.horizontalAdvance(child.GetName()) > names) cut = child.GetName();
      if (cut.isEmpty() && metrics.horizontalAdvance(text) > values) cut = child.GetName() + " = " + text;
    }
  };
  if (grid.GetStore()) walk(*grid.GetStore(), 0);
  return cut;
}

// Shows a dialog as the active window.
inline bool showActive(QWidget& dialog) {
  dialog.show();
  QApplication::setActiveWindow(&dialog);
  return QTest::qWaitForWindowExposed(&dialog);
}

}  // namespace propertytest
