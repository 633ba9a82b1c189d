#pragma once

#include <QImage>
#include <QWidget>

#include "toolkit/controls/colour/color_ref.h"

namespace velto::toolkit {

// A colour field to pick from: hue across, lightness down, with a marker at the current colour. A change of the
// colour, by the user or by the program, is told to the parent with the registered message
// "CExtColorCtrl::g_nMsgColorChanged" (the colour and the control's id).
class CExtColorCtrl : public QWidget {
 public:
  explicit CExtColorCtrl(QWidget* parent = nullptr, int id = 0);

  ColorRef GetColor() const { return color_; }
  // Nothing happens when the colour is the current one.
  void SetColor(ColorRef color);
  int ControlId() const { return id_; }
  // The colour under a point of the field.
  QColor ColorAt(QPoint point) const;

  QSize sizeHint() const override { return QSize(160, 120); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  QRect Field() const;
  void PickAt(QPoint point);

  ColorRef color_ = 0;
  int id_;
  QImage field_;
};

}  // namespace velto::toolkit
