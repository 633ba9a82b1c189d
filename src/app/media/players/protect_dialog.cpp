/*
 * Builds the trust question from two radio buttons and a Play and Cancel pair, and keeps the
 * choice for the caller to read once the dialog closes. Play stores which button is checked and
 * accepts; Cancel only rejects, so the stored choice stays false.
 */
#include "app/media/players/protect_dialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "toolkit/core/resource/resource_manager.h"

namespace {

// The dialog's texts, in the user's language where the string table has them.
QString DialogText(int id, const char* english) {
  // A text whose number the string table lacks falls back to the English one, so no label is left
  // empty.
  QString text;
  if (velto::toolkit::CExtResourceManager::Get().LoadString(text, id)) return text;
  return QString::fromUtf8(english);
}

}  // namespace

CProtectDlg::CProtectDlg(QWidget* parent)
    : QDialog(parent),
      oneTime_(new QRadioButton(DialogText(3824, "Play the multimedia content this &one time"), this)),
      addToTrusted_(new QRadioButton(
          DialogText(3825, "Play the multimedia content and a&dd this document to my list of trusted documents"),
          this)) {
  setWindowTitle(DialogText(3822, "Manage Trust for Multimedia Content"));
  setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
  oneTime_->setObjectName(kOneTimeName);
  addToTrusted_->setObjectName(kAddToTrustedName);
  // Trust for this one time is preselected, so pressing Enter straight away does not add the
  // document to the list. The two buttons share a parent, which makes Qt uncheck one when the
  // other is checked.
  oneTime_->setChecked(true);

  auto* text = new QLabel(
      DialogText(3823,
                 "You have opened a document that contains Windows Built-In Player multimedia content. You can "
                 "decide whether to play content now and also set options for what to do when you open this "
                 "document in future."),
      this);
  text->setWordWrap(true);

  auto* buttons = new QDialogButtonBox(this);
  QPushButton* play = buttons->addButton(DialogText(3826, "Play"), QDialogButtonBox::AcceptRole);
  play->setObjectName(kPlayName);
  play->setDefault(true);
  buttons->addButton(DialogText(3827, "Cancel"), QDialogButtonBox::RejectRole);
  connect(buttons, &QDialogButtonBox::accepted, this, &CProtectDlg::Play);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(text);
  layout->addWidget(oneTime_);
  layout->addWidget(addToTrusted_);
  layout->addWidget(buttons);
  // Wide and low, so that each choice fits on one line.
  text->setMinimumWidth(520);
}

void CProtectDlg::Play() {
  // Stored before accept, which closes the dialog and lets the caller go on to read it.
  trustDocument_ = addToTrusted_->isChecked();
  accept();
}
