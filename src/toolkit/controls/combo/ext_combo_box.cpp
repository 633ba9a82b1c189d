#include "toolkit/controls/combo/ext_combo_box.h"

#include <QLineEdit>

namespace velto::toolkit {

CExtComboBox::CExtComboBox(QWidget* parent) : QComboBox(parent) {
  setAttribute(Qt::WA_Hover, true);
  connect(this, &QComboBox::currentIndexChanged, this, [this](int index) { OnSelChange(index); });
  connect(this, &QComboBox::editTextChanged, this, [this](const QString& text) { OnEditChange(text); });
}

CExtComboBox::~CExtComboBox() = default;

void CExtComboBox::Create(bool editable) { setEditable(editable); }

void CExtComboBox::showPopup() {
  OnDropDown();
  QComboBox::showPopup();
}

}  // namespace velto::toolkit
