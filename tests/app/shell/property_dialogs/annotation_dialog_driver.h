#pragma once

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

#include "app/shell/property_dialogs/annotation/annotation_info_dlg.h"
#include "app/shell/property_dialogs/property_rows.h"
#include "toolkit/grids/cells/grid_cell.h"
#include "toolkit/grids/property/property_grid_ctrl.h"
#include "toolkit/grids/property/property_grid_wnd.h"
#include "toolkit/grids/property/property_item.h"

// What a user does in the Annotation Properties dialog, through the keyboard and the mouse of its real grid.
namespace annotdialogtest {

using velto::toolkit::CExtPropertyGridCtrl;
using velto::toolkit::CExtPropertyGridWnd;
using velto::toolkit::CExtPropertyValue;

class Driver {
 public:
  explicit Driver(CAnnotationInfoDlg& dialog) : dialog_(dialog) {}

  CExtPropertyGridWnd& view() {
    return *dynamic_cast<CExtPropertyGridWnd*>(dialog_.grid()->ChildById(CExtPropertyGridCtrl::kCategorizedViewId));
  }
  // The row of a category of the tab's store, or null.
  CExtPropertyValue* row(int category, int name, int tab = 0) {
    const velto::toolkit::CExtPropertyStore* store = dialog_.store(tab);
    return store ? FindPropertyValue(*store, PropertyText(category), PropertyText(name)) : nullptr;
  }
  // Shows the tab and puts the focus on the row.
  bool focus(CExtPropertyValue* value, int tab = 0) {
    if (value == nullptr) return false;
    dialog_.tabs()->SelectionSet(tab);
    view().setFocus();
    return view().SetFocusedItem(view().FindPropertyNode(value), true);
  }
  // Return opens the row's editor; the text replaces what it holds and Return ends the edit. False when no editor
  // opened or it would not take the text.
  bool type(CExtPropertyValue* value, const QString& text, int tab = 0) {
    if (!focus(value, tab)) return false;
    QTest::keyClick(&view(), Qt::Key_Return);
    auto* editor = qobject_cast<QLineEdit*>(view().activeEditor());
    if (editor == nullptr) return false;
    const bool takes = !editor->isReadOnly();
    editor->selectAll();
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    return takes;
  }
  void space(CExtPropertyValue* value) {
    if (focus(value)) QTest::keyClick(&view(), Qt::Key_Space);
  }
  bool checked(CExtPropertyValue* value) {
    return value->GetValueCell()->GetStyle() & velto::toolkit::CExtGridCell::kChecked;
  }
  void pressOk() { QTest::mouseClick(qobject_cast<QPushButton*>(dialog_.GetDlgItem(1)), Qt::LeftButton); }

 private:
  CAnnotationInfoDlg& dialog_;
};

// Runs the steps on the next Annotation Properties dialog once it is up, while whoever opened it waits in its modal
// loop.
inline void OnNextDialog(std::function<void(CAnnotationInfoDlg&)> steps) {
  auto* poll = new QTimer;
  poll->setInterval(10);
  QObject::connect(poll, &QTimer::timeout, [poll, steps] {
    auto* dialog = dynamic_cast<CAnnotationInfoDlg*>(QApplication::activeModalWidget());
    if (dialog == nullptr || !dialog->isVisible()) return;
    poll->stop();
    poll->deleteLater();
    steps(*dialog);
  });
  poll->start();
}

}  // namespace annotdialogtest
