#include "app/shell/buttons/hover_button.h"

#include <QPainter>

#include "toolkit/core/command/cmd_icon.h"
#include "toolkit/core/resource/resource_manager.h"

namespace velto::app {

CHoverButton::CHoverButton(QWidget* parent) : QAbstractButton(parent) { setAttribute(Qt::WA_Hover); }

bool CHoverButton::LoadBitmap(const QImage& strip) {
  if (strip.isNull()) return false;
  const qreal ratio = strip.devicePixelRatio();
  m_strip = toolkit::imageFromBitmap(strip, kTransparent, true);
  m_strip.setDevicePixelRatio(ratio);
  m_frameWidth = qRound(strip.width() / ratio) / kFrameCount;
  m_frameHeight = qRound(strip.height() / ratio);
  setFixedSize(m_frameWidth, m_frameHeight);
  update();
  return true;
}

bool CHoverButton::LoadBitmap(const QString& resource) {
  return LoadBitmap(toolkit::CExtResourceManager::Get().LoadBitmap(resource));
}

void CHoverButton::SetForcedFrame(int frame) {
  m_forcedFrame = frame;
  update();
}

void CHoverButton::ResetState() {
  m_forcedFrame = -1;
  setEnabled(true);
  update();
}

int CHoverButton::FrameIndex() const {
  if (m_forcedFrame >= 0) return m_forcedFrame;
  if (isDown()) return 2;
  if (!isEnabled()) return 3;
  return m_hover ? 1 : 0;
}

void CHoverButton::paintEvent(QPaintEvent*) {
  if (m_strip.isNull()) return;
  QPainter painter(this);
  const qreal ratio = m_strip.devicePixelRatio();
  const QRectF source(FrameIndex() * m_frameWidth * ratio, 0, m_frameWidth * ratio, m_frameHeight * ratio);
  painter.drawImage(QRectF(0, 0, m_frameWidth, m_frameHeight), m_strip, source);
}

void CHoverButton::enterEvent(QEnterEvent* event) {
  m_hover = true;
  update();
  QAbstractButton::enterEvent(event);
}

void CHoverButton::leaveEvent(QEvent* event) {
  m_hover = false;
  update();
  QAbstractButton::leaveEvent(event);
}

}  // namespace velto::app
