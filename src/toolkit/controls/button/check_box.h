#pragma once

#include <QCheckBox>

namespace velto::toolkit {

// The toolkit's check box, painted by the theme, which follows the pointer over it.
class CExtCheckBox : public QCheckBox {
 public:
  explicit CExtCheckBox(QWidget* parent = nullptr) : QCheckBox(parent) { setAttribute(Qt::WA_Hover, true); }
  explicit CExtCheckBox(const QString& text, QWidget* parent = nullptr) : QCheckBox(text, parent) {
    setAttribute(Qt::WA_Hover, true);
  }
};

}  // namespace velto::toolkit
