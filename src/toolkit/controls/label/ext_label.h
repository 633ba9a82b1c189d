#pragma once

#include <QColor>
#include <QLabel>

namespace velto::toolkit {

// Static text painted with the installed theme's font and colours, or with a text colour of its own.
class CExtLabel : public QLabel {
 public:
  explicit CExtLabel(QWidget* parent = nullptr) : QLabel(parent) {}
  explicit CExtLabel(const QString& text, QWidget* parent = nullptr) : QLabel(text, parent) {}

  // An invalid colour goes back to the theme's text colour.
  void SetTextColor(const QColor& color);
  QColor GetTextColor() const { return textColor_; }

 private:
  QColor textColor_;
};

}  // namespace velto::toolkit
