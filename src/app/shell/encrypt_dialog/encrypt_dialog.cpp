/*
 * Builds the password form in code and turns its input into settings that the caller reads once
 * exec() has returned Accepted. Two check boxes drive the form: toggling one enables or disables
 * the controls that depend on it. OK runs accept(), which either shows a message and keeps the
 * dialog open, or copies the values into plain members and closes. The getters read those members,
 * not the controls, so a refused or cancelled attempt leaves them unchanged.
 */
#include "app/shell/encrypt_dialog/encrypt_dialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/shell/program/shell_strings.h"
#include "toolkit/controls/button/check_box.h"
#include "toolkit/controls/combo/ext_combo_box.h"
#include "toolkit/controls/edit/ext_edit.h"

using velto::toolkit::CExtCheckBox;
using velto::toolkit::CExtComboBox;
using velto::toolkit::CExtEdit;

// The name is built from the enum's number: kMethod (6062) gives "control6062".
QString CEncryptDlg::ControlName(Control id) { return QStringLiteral("control%1").arg(static_cast<int>(id)); }

namespace {

// Hands the widget back with its own type, so that the constructor can name controls inside its
// initializer list.
template <class T>
T* named(T* widget, CEncryptDlg::Control id) {
  widget->setObjectName(CEncryptDlg::ControlName(id));
  return widget;
}

CExtEdit* passwordEdit(QWidget* parent, CEncryptDlg::Control id) {
  auto* edit = named(new CExtEdit(parent), id);
  edit->setEchoMode(QLineEdit::Password);
  // Starts disabled to match its unchecked box: toggled fires only on a change, so no slot would
  // set this first state.
  edit->setEnabled(false);
  return edit;
}

}  // namespace

// The controls are created in the order the header declares them, which Qt also takes as the Tab
// order.
CEncryptDlg::CEncryptDlg(QWidget* parent)
    : QDialog(parent),
      useOpenBox_(named(new CExtCheckBox(ShellString(shell_string::kEncryptUseOpen), this), Control::kUseOpenPassword)),
      openEdit_(passwordEdit(this, Control::kOpenPassword)),
      openAgainEdit_(passwordEdit(this, Control::kOpenPasswordAgain)),
      usePermissionsBox_(named(new CExtCheckBox(ShellString(shell_string::kEncryptUsePermissions), this),
                               Control::kUsePermissionsPassword)),
      permissionsEdit_(passwordEdit(this, Control::kPermissionsPassword)),
      permissionsAgainEdit_(passwordEdit(this, Control::kPermissionsPasswordAgain)),
      printingBox_(
          named(new CExtCheckBox(ShellString(shell_string::kEncryptAllowPrinting), this), Control::kAllowPrinting)),
      copyingBox_(
          named(new CExtCheckBox(ShellString(shell_string::kEncryptAllowCopying), this), Control::kAllowCopying)),
      annotationsBox_(named(new CExtCheckBox(ShellString(shell_string::kEncryptAllowAnnotations), this),
                            Control::kAllowAnnotations)),
      newIdsBox_(
          named(new CExtCheckBox(ShellString(shell_string::kEncryptNewIdentifiers), this), Control::kNewIdentifiers)),
      methodList_(named(new CExtComboBox(this), Control::kMethod)) {
  setWindowTitle(ShellString(shell_string::kEncryptTitle));
  setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
  // The order matters: accept() adds kFirstMethod to the index, so rows 0, 1 and 2 become methods
  // 3, 4 and 5.
  methodList_->addItems({QStringLiteral("128-bit RC4 (PDF 1.4)"), QStringLiteral("128-bit AES (PDF 1.6)"),
                         QStringLiteral("256-bit AES (PDF 2.0)")});
  methodList_->setCurrentIndex(0);
  for (CExtCheckBox* box : {printingBox_, copyingBox_, annotationsBox_, newIdsBox_}) box->setChecked(true);
  // The new-identifiers box is left out because it depends on neither password.
  for (CExtCheckBox* box : {printingBox_, copyingBox_, annotationsBox_}) box->setEnabled(false);
  connect(useOpenBox_, &QCheckBox::toggled, this, &CEncryptDlg::onUseOpenPassword);
  connect(usePermissionsBox_, &QCheckBox::toggled, this, &CEncryptDlg::onUsePermissionsPassword);

  auto* open = new QFormLayout;
  open->addRow(useOpenBox_);
  open->addRow(ShellString(shell_string::kEncryptPassword), openEdit_);
  open->addRow(ShellString(shell_string::kEncryptPasswordAgain), openAgainEdit_);
  auto* permissions = new QFormLayout;
  permissions->addRow(usePermissionsBox_);
  permissions->addRow(ShellString(shell_string::kEncryptPassword), permissionsEdit_);
  permissions->addRow(ShellString(shell_string::kEncryptPasswordAgain), permissionsAgainEdit_);
  permissions->addRow(printingBox_);
  permissions->addRow(copyingBox_);
  permissions->addRow(annotationsBox_);
  auto* options = new QFormLayout;
  options->addRow(newIdsBox_);
  options->addRow(ShellString(shell_string::kEncryptMethod), methodList_);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setDefault(true);
  // QDialog::accept is virtual, so this pointer still reaches CEncryptDlg::accept and its checks.
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(open);
  layout->addLayout(permissions);
  layout->addLayout(options);
  layout->addWidget(buttons);
}

// Disabling keeps the typed text, so checking the box again brings it back.
void CEncryptDlg::onUseOpenPassword(bool on) {
  openEdit_->setEnabled(on);
  openAgainEdit_->setEnabled(on);
  if (on) openEdit_->setFocus();
}

void CEncryptDlg::onUsePermissionsPassword(bool on) {
  // The list type is spelled out because edits and check boxes have different pointer types, so
  // none could be deduced.
  for (QWidget* control : std::initializer_list<QWidget*>{permissionsEdit_, permissionsAgainEdit_, printingBox_,
                                                          copyingBox_, annotationsBox_}) {
    control->setEnabled(on);
  }
  if (on) permissionsEdit_->setFocus();
}

// Two empty edits match but fail on length: "abcd" typed twice is refused, "abcde" typed twice
// passes. size() counts UTF-16 units, so a character outside the basic plane counts as two.
bool CEncryptDlg::acceptable(const CExtEdit* first, const CExtEdit* again) {
  return first->text() == again->text() && first->text().size() >= kMinPasswordLength;
}

void CEncryptDlg::refuse(int stringId, CExtEdit* edit) {
  QMessageBox::information(this, windowTitle(), ShellString(stringId));
  // With neither box checked there is no edit to send the user to.
  if (!edit) return;
  edit->setFocus();
  edit->selectAll();
}

void CEncryptDlg::accept() {
  const bool useOpen = useOpenBox_->isChecked();
  const bool usePermissions = usePermissionsBox_->isChecked();
  // The checks stop at the first failure, so with both passwords wrong only the open one is
  // reported. A mismatch and a too short password share one message.
  if (useOpen && !acceptable(openEdit_, openAgainEdit_))
    return refuse(shell_string::kEncryptPasswordsDiffer, openEdit_);
  if (!useOpen && !usePermissions) return refuse(shell_string::kEncryptNoPassword, nullptr);
  if (usePermissions && !acceptable(permissionsEdit_, permissionsAgainEdit_)) {
    return refuse(shell_string::kEncryptPasswordsDiffer, permissionsEdit_);
  }
  // Nothing is stored before this point, so a refusal cannot leave half of the settings changed.
  method_ = methodList_->currentIndex() + kFirstMethod;
  useOpen_ = useOpen;
  usePermissions_ = usePermissions;
  // Text left in an edit whose box is now unchecked is dropped here.
  openPassword_ = useOpen ? openEdit_->text() : QString();
  permissionsPassword_ = usePermissions ? permissionsEdit_->text() : QString();
  allowPrinting_ = printingBox_->isChecked();
  allowCopying_ = copyingBox_->isChecked();
  allowAnnotations_ = annotationsBox_->isChecked();
  newIdentifiers_ = newIdsBox_->isChecked();
  QDialog::accept();
}
