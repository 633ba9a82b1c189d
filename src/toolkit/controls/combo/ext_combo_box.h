#pragma once

#include <QComboBox>

namespace velto::toolkit {

// The toolkit's combo box, painted by the theme. Its notifications reach the class itself first, so that a derived
// list reacts to its own selection and editing.
class CExtComboBox : public QComboBox {
 public:
  explicit CExtComboBox(QWidget* parent = nullptr);
  ~CExtComboBox() override;

  // Makes the box editable (a drop-down with an edit) or a plain list.
  void Create(bool editable);
  void showPopup() override;

 protected:
  virtual void OnSelChange(int /*index*/) {}
  virtual void OnEditChange(const QString& /*text*/) {}
  virtual void OnDropDown() {}
};

}  // namespace velto::toolkit
