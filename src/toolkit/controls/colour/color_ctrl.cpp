#include "toolkit/controls/colour/color_ctrl.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

#include "toolkit/controls/window/toolkit_message.h"

namespace velto::toolkit {

CExtColorCtrl::CExtColorCtrl(QWidget* parent, int id) : QWidget(parent), id_(id) {}

QRect CExtColorCtrl::Field() const { return rect().adjusted(1, 1, -1, -1); }

QColor CExtColorCtrl::ColorAt(QPoint point) const {
  const QRect field = Field();
  if (field.width() < 2 || field.height() < 2) return QColor(0, 0, 0);
  const int x = std::clamp(point.x() - field.left(), 0, field.width() - 1);
  const int y = std::clamp(point.y() - field.top(), 0, field.height() - 1);
  const double hue = double(x) / (field.width() - 1) * 359.0;
  const double lightness = 1.0 - double(y) / (field.height() - 1);
  return QColor::fromHslF(float(hue / 360.0), 1.0f, float(lightness)).toRgb();
}

void CExtColorCtrl::SetColor(ColorRef color) {
  color &= 0xFFFFFF;
  if (color == color_) return;
  color_ = color;
  update();
  ToolkitMessage::Send(parentWidget(), "CExtColorCtrl::g_nMsgColorChanged", color_, id_);
}

void CExtColorCtrl::resizeEvent(QResizeEvent*) { field_ = QImage(); }

void CExtColorCtrl::paintEvent(QPaintEvent*) {
  const QRect field = Field();
  if (field_.size() != field.size()) {
    field_ = QImage(field.size(), QImage::Format_RGB32);
    for (int y = 0; y < field.height(); ++y) {
      auto* row = reinterpret_cast<QRgb*>(field_.scanLine(y));
      for (int x = 0; x < field.width(); ++x) row[x] = ColorAt(field.topLeft() + QPoint(x, y)).rgb();
    }
  }
  QPainter p(this);
  p.drawImage(field.topLeft(), field_);
  p.setPen(palette().color(QPalette::Dark));
  p.drawRect(rect().adjusted(0, 0, -1, -1));
  // The marker sits where the field shows the current hue and lightness.
  const QColor current = fromColorRef(color_);
  const int x = field.left() + int(std::max(0.0f, current.hslHueF()) * float(field.width() - 1));
  const int y = field.top() + int((1.0f - current.lightnessF()) * float(field.height() - 1));
  p.setPen(current.lightnessF() > 0.5f ? Qt::black : Qt::white);
  p.drawEllipse(QPoint(x, y), 3, 3);
}

void CExtColorCtrl::PickAt(QPoint point) { SetColor(toColorRef(ColorAt(point))); }

void CExtColorCtrl::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) PickAt(event->position().toPoint());
}

void CExtColorCtrl::mouseMoveEvent(QMouseEvent* event) {
  if ((event->buttons() & Qt::LeftButton) != 0) PickAt(event->position().toPoint());
}

}  // namespace velto::toolkit
