#pragma once

#include <QPushButton>

namespace velto::toolkit {

// A link drawn as underlined text; its text is the address it opens with the desktop's opener when clicked.
class CExtHyperLinkButton : public QPushButton {
 public:
  explicit CExtHyperLinkButton(QWidget* parent = nullptr);

  void SetTipTextString(const QString& text) { setToolTip(text); }
  // Opens the text; false when it is no address or path or the opener could not start.
  virtual bool OpenTarget();

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace velto::toolkit
