#include "app/shell/password/password_dialog.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "app/shell/program/shell_strings.h"

CUserPasswdDlg::CUserPasswdDlg(QWidget* parent, const QString& filePath, const QString& message)
    : QDialog(parent), firstLine_(new QLabel(this)), secondLine_(new QLabel(this)), field_(new QLineEdit(this)) {
  setWindowTitle(ShellString(shell_string::kPasswordCaption));
  setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
  // The first line names the file without its folders, and stays empty without one. The name comes from outside (a
  // file, a link's title, an address) and the message may quote one: both are shown as they are, never as markup.
  const QString fileName = QFileInfo(filePath).fileName();
  firstLine_->setTextFormat(Qt::PlainText);
  secondLine_->setTextFormat(Qt::PlainText);
  firstLine_->setText(fileName);
  firstLine_->setVisible(!fileName.isEmpty());
  secondLine_->setText(message.isEmpty() ? ShellString(shell_string::kPasswordSecondLine).trimmed() : message);
  secondLine_->setWordWrap(true);

  field_->setEchoMode(QLineEdit::Password);
  field_->setObjectName(QStringLiteral("password"));
  auto* label = new QLabel(ShellString(shell_string::kPasswordLabel), this);
  label->setBuddy(field_);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setDefault(true);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* fieldRow = new QHBoxLayout;
  fieldRow->addWidget(label);
  fieldRow->addWidget(field_, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(firstLine_);
  layout->addWidget(secondLine_);
  layout->addLayout(fieldRow);
  layout->addWidget(buttons);
  // The line that says what is wanted stays on one line where it reasonably can; a long message of the caller's
  // wraps instead of widening the dialog past the screen.
  const QFontMetrics metrics = secondLine_->fontMetrics();
  const int lineWidth = metrics.horizontalAdvance(secondLine_->text()) + 2 * metrics.averageCharWidth();
  secondLine_->setMinimumWidth(std::min(lineWidth, metrics.averageCharWidth() * 90));
  setMinimumWidth(fontMetrics().averageCharWidth() * 56);
}

void CUserPasswdDlg::accept() {
  password_ = field_->text();
  QDialog::accept();
}
