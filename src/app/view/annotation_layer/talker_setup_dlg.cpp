/*
 * Ties each edit control's id to one of the dialog's strings, and uses the same pairing to fill
 * the boxes and to read them back.
 */
#include "app/view/annotation_layer/talker_setup_dlg.h"

#include <QLineEdit>

CTalkerSetupDlg::CTalkerSetupDlg(QWidget* parent)
    : velto::toolkit::CExtResizableDialog(QString::fromLatin1(kTemplate), parent) {}

bool CTalkerSetupDlg::OnInitDialog() {
  velto::toolkit::CExtResizableDialog::OnInitDialog();
  const std::pair<int, const QString*> boxes[] = {
      {kNameEdit, &name}, {kEmailEdit, &email}, {kPhoneEdit, &phone}, {kCompanyEdit, &company}};
  for (const auto& [id, text] : boxes) {
    if (auto* edit = qobject_cast<QLineEdit*>(GetDlgItem(id))) edit->setText(*text);
  }
  ShowSizeGrip(false);
  return true;
}

// Cancelling does not come through here, so the strings then keep what the caller put in them.
// They are filled before the base accepts the dialog.
void CTalkerSetupDlg::accept() {
  const std::pair<int, QString*> boxes[] = {
      {kNameEdit, &name}, {kEmailEdit, &email}, {kPhoneEdit, &phone}, {kCompanyEdit, &company}};
  for (const auto& [id, text] : boxes) {
    if (const auto* edit = qobject_cast<QLineEdit*>(GetDlgItem(id))) *text = edit->text();
  }
  velto::toolkit::CExtResizableDialog::accept();
}
