#pragma once

#include <QDialog>
#include <QString>

class QPlainTextEdit;

namespace velto::app {

// The dialog in which the whole outline is edited as indented text. OK takes what was typed; Undo Changes puts the
// text back as it was given and keeps the dialog open; Cancel keeps nothing.
class CInputBM : public QDialog {
 public:
  explicit CInputBM(const QString& text, QWidget* parent = nullptr);

  const QString& text() const { return m_text; }
  QPlainTextEdit* editor() const { return m_edit; }

  void OnOK();
  void OnRestore();

 private:
  QString m_text;
  QPlainTextEdit* m_edit;
};

}  // namespace velto::app
