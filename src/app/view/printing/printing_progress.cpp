/*
 * Shows the progress of a print job and carries the user's wish to stop it. The box finds its
 * labels again by object name, while the abort flag belongs to the process, not to the box. Making
 * a box clears that flag, so a job makes its box first and then calls PrintAbortProc between
 * pages.
 */
#include "app/view/printing/printing_progress.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "app/shell/program/shell_strings.h"

namespace {

// The process's abort flag: one print job runs at a time.
bool& AbortFlag() {
  static bool abort = false;
  return abort;
}

// The item's number as text, "201" for kDocumentName; the constructor and label() must agree on
// it, or the lookup finds nothing.
QString ObjectName(CMyPrintingDialog::Item item) { return QString::number(static_cast<int>(item)); }

}  // namespace

CMyPrintingDialog::CMyPrintingDialog(QWidget* centreOn) : QDialog(nullptr) {
  setAttribute(Qt::WA_DeleteOnClose, false);
  setWindowTitle(ShellString(shell_string::kAppTitle));
  auto* form = new QFormLayout;
  for (Item item : {kDocumentName, kPrinterName, kPort, kPageCounter}) {
    auto* field = new QLabel(this);
    field->setObjectName(ObjectName(item));
    field->setTextInteractionFlags(Qt::TextSelectableByMouse);
    form->addRow(field);
  }
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::rejected, this, &CMyPrintingDialog::reject);
  auto* whole = new QVBoxLayout(this);
  whole->addLayout(form);
  whole->addWidget(buttons);
  AbortFlag() = false;
  // Sized before the move, which centres by the box's own rectangle.
  adjustSize();
  if (QWidget* anchor = centreOn ? centreOn->window() : nullptr) {
    move(anchor->geometry().center() - rect().center());
  }
}

CMyPrintingDialog::~CMyPrintingDialog() = default;

QLabel* CMyPrintingDialog::label(Item item) const { return findChild<QLabel*>(ObjectName(item)); }

void CMyPrintingDialog::SetItemText(Item item, const QString& text) {
  if (QLabel* field = label(item)) field->setText(text);
}

QString CMyPrintingDialog::ItemText(Item item) const {
  const QLabel* field = label(item);
  return field ? field->text() : QString();
}

bool CMyPrintingDialog::AbortRequested() { return AbortFlag(); }

void CMyPrintingDialog::RequestAbort() { AbortFlag() = true; }

// Escape and the window's close button arrive here too, as QDialog sends them through reject. The
// box is hidden, not deleted: its owner still writes to it.
void CMyPrintingDialog::reject() {
  RequestAbort();
  QDialog::reject();
}

bool PrintAbortProc() {
  // The flag is read again after the events, since one of them may have been Cancel.
  if (!AbortFlag()) QCoreApplication::processEvents(QEventLoop::AllEvents);
  return !AbortFlag();
}
