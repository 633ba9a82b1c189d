#include "toolkit/controls/label/ext_label.h"

namespace velto::toolkit {

void CExtLabel::SetTextColor(const QColor& color) {
  textColor_ = color;
  // Only the text role is the label's own; the rest follows the theme when it changes.
  QPalette pal;
  if (color.isValid()) pal.setColor(QPalette::WindowText, color);
  setPalette(pal);
  update();
}

}  // namespace velto::toolkit
