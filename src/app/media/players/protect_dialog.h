#pragma once

#include <QDialog>

class QRadioButton;

// Asks whether a document's multimedia content may play: this one time, or from now on by adding the document to
// the trusted list. Play accepts the dialog, Cancel rejects it.
class CProtectDlg : public QDialog {
 public:
  explicit CProtectDlg(QWidget* parent);

  // After Play: whether the user chose to trust the document from now on.
  bool trustDocument() const { return trustDocument_; }

  // The object names of the choices and buttons, for finding them.
  static constexpr const char* kOneTimeName = "oneTime";
  static constexpr const char* kAddToTrustedName = "addToTrusted";
  static constexpr const char* kPlayName = "play";

 private:
  void Play();

  QRadioButton* oneTime_;
  QRadioButton* addToTrusted_;
  bool trustDocument_ = false;
};
