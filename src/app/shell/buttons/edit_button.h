#pragma once

#include <QKeySequence>
#include <QPointer>
#include <QString>
#include <vector>

#include "toolkit/controls/edit/ext_edit.h"

namespace velto::app {

// An edit that tells its owner, by a posted command, when the user presses Enter in it. It does the clipboard keys
// itself, and on focus it can select the number part of its text (up to the first stop character), so that typing
// replaces "150" of "150 %".
class CEditButton : public toolkit::CExtEdit {
 public:
  struct Accelerator {
    QKeySequence keys;
    int command;
  };

  // Without an owner the edit's own id goes to its frame.
  CEditButton(QWidget* owner, int ownerCommand, QWidget* parent = nullptr);

  void SetControlId(int id) { m_controlId = id; }
  int ControlId() const { return m_controlId; }
  void SetStopCharacters(const QString& stops) { m_stopCharacters = stops; }
  const QString& StopCharacters() const { return m_stopCharacters; }
  void SetFocusOnlyClick(bool on) { m_focusOnlyClick = on; }
  // Keys looked up before any other handling; each posts its command to the owner.
  void SetAccelerators(std::vector<Accelerator> table) { m_accelerators = std::move(table); }
  // The command that the copy keys post to the owner while nothing in the edit is selected, so that a word just
  // found can be copied from the page without leaving the search box. 0: the keys always stay in the edit.
  void SetCopyElsewhere(int command) { m_copyElsewhere = command; }

  // The part of the text that focusing selects: from the start up to the first stop character, or all of it.
  int SelectionEndOnFocus() const;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  bool TranslateClipboardKey(const QKeyEvent& event);

  QPointer<QWidget> m_owner;
  int m_ownerCommand;
  int m_controlId = 0;
  int m_copyElsewhere = 0;
  bool m_focusOnlyClick = false;
  QString m_stopCharacters;
  std::vector<Accelerator> m_accelerators;
};

}  // namespace velto::app
