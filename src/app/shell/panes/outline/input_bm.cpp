#include "app/shell/panes/outline/input_bm.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "app/shell/panes/texts/pane_texts.h"

namespace velto::app {

CInputBM::CInputBM(const QString& text, QWidget* parent)
    : QDialog(parent), m_text(text), m_edit(new QPlainTextEdit(this)) {
  setWindowTitle(PaneText(pane_text::kEditContentsTitle));
  auto* layout = new QVBoxLayout(this);
  auto* hint = new QLabel(PaneText(pane_text::kEditContentsHint), this);
  hint->setWordWrap(true);
  layout->addWidget(hint);
  m_edit->setLineWrapMode(QPlainTextEdit::NoWrap);
  m_edit->setPlainText(m_text);
  layout->addWidget(m_edit);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  QPushButton* restore = buttons->addButton(PaneText(pane_text::kUndoChanges), QDialogButtonBox::ResetRole);
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &CInputBM::OnOK);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(restore, &QPushButton::clicked, this, &CInputBM::OnRestore);
  // A screen of few device-independent pixels (a high-density one) may be shorter than that: the dialog never
  // reaches past it, title bar included.
  QSize wanted(480, 520);
  if (const QScreen* screen = parent ? parent->screen() : this->screen())
    wanted = wanted.boundedTo(screen->availableGeometry().size() - QSize(16, 40));
  resize(wanted);
  // The caret starts at the top, with nothing selected.
  QTextCursor cursor = m_edit->textCursor();
  cursor.movePosition(QTextCursor::Start);
  m_edit->setTextCursor(cursor);
  m_edit->ensureCursorVisible();
  m_edit->setFocus();
}

void CInputBM::OnOK() {
  m_text = m_edit->toPlainText();
  accept();
}

void CInputBM::OnRestore() { m_edit->setPlainText(m_text); }

}  // namespace velto::app
