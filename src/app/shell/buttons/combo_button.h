#pragma once

#include <QPointer>

#include "toolkit/controls/combo/ext_combo_box.h"

namespace velto::app {

// An editable drop-down that tells its owner, by a posted command, when the user presses Enter in it or picks an
// item from its dropped list. Stepping through the items with the keyboard changes the text only; Enter confirms it.
class CComboButton : public toolkit::CExtComboBox {
 public:
  // Without an owner the box's own id goes to its frame.
  CComboButton(QWidget* owner, int ownerCommand, QWidget* parent = nullptr);

  void SetControlId(int id) { m_controlId = id; }
  int ControlId() const { return m_controlId; }
  // A click only gives the box the focus.
  void SetFocusOnlyClick(bool on) { m_focusOnlyClick = on; }
  bool IsListDropped() const { return m_listDropped; }
  // The item the box shows as chosen; -1 once the user has typed over it, as typing leaves no item chosen.
  int SelectedIndex() const { return m_textIsItem ? currentIndex() : -1; }
  // Chooses an item and shows its text, as the program (not the user) does.
  void SelectItem(int index);

  void showPopup() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  void PostOwnerCommand();
  void OnActivated();

  QPointer<QWidget> m_owner;
  int m_ownerCommand;
  int m_controlId = 0;
  bool m_listDropped = false;
  bool m_focusOnlyClick = false;
  bool m_textIsItem = true;
};

}  // namespace velto::app
