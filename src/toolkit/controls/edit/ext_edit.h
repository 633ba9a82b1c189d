#pragma once

#include <QLineEdit>

namespace velto::toolkit {

// The toolkit's edit box with a tooltip of its own.
class CExtEditBase : public QLineEdit {
 public:
  explicit CExtEditBase(QWidget* parent = nullptr);
  void SetTooltipText(const QString& text) { setToolTip(text); }
};

// An edit box whose frame the theme paints with the hover and focus states; the frame is painted again when the
// pointer enters or leaves and when the focus comes or goes. Whether it looks enabled is its own answer.
class CExtEdit : public CExtEditBase {
 public:
  explicit CExtEdit(QWidget* parent = nullptr) : CExtEditBase(parent) {}

  // The enabled state the frame shows; the window's own by default.
  virtual bool QueryEnabledState() const { return isEnabled(); }

 protected:
  void initStyleOption(QStyleOptionFrame* option) const override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
};

}  // namespace velto::toolkit
