#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;

// Asks for a document's open password. The first line names the file, when one is given; the second says what is
// wanted, or carries the caller's own message. The typed text is never shown. GUI thread only.
class CUserPasswdDlg : public QDialog {
 public:
  explicit CUserPasswdDlg(QWidget* parent = nullptr, const QString& filePath = {}, const QString& message = {});

  // The typed password, once the dialog was accepted.
  const QString& Password() const { return password_; }

  QLineEdit* PasswordField() const { return field_; }
  QLabel* FirstLine() const { return firstLine_; }
  QLabel* SecondLine() const { return secondLine_; }

  void accept() override;

 private:
  QLabel* firstLine_;
  QLabel* secondLine_;
  QLineEdit* field_;
  QString password_;
};
