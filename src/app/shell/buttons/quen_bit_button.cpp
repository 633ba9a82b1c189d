#include "app/shell/buttons/quen_bit_button.h"

#include <QKeyEvent>
#include <QPainter>
#include <QStyleOptionFocusRect>
#include <QTransform>

#include "toolkit/core/command/cmd_icon.h"
#include "toolkit/core/resource/resource_manager.h"

namespace velto::app {

namespace {

// How long a button's tool tip stays up.
constexpr int kToolTipMilliseconds = 3000;

QImage frameOf(const QImage& strip, int index, int width, int height) {
  const qreal ratio = strip.devicePixelRatio();
  const QRect device(qRound(index * width * ratio), 0, qRound(width * ratio), qRound(height * ratio));
  if (!strip.rect().contains(device)) return {};
  QImage frame = strip.copy(device);
  frame.setDevicePixelRatio(ratio);
  return frame;
}

}  // namespace

QRegion opaqueRegion(const QImage& picture) {
  const QImage argb = picture.convertToFormat(QImage::Format_ARGB32);
  QRegion region;
  // From the bottom row up, as the shape is built in the stored order of a bitmap's rows.
  for (int y = argb.height() - 1; y >= 0; --y) {
    const auto* row = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
    int x = 0;
    while (x < argb.width()) {
      while (x < argb.width() && qAlpha(row[x]) == 0) ++x;
      const int start = x;
      while (x < argb.width() && qAlpha(row[x]) != 0) ++x;
      if (x > start) region += QRect(start, y, x - start, 1);
    }
  }
  const qreal ratio = picture.devicePixelRatio();
  if (ratio == 1.0) return region;
  return QTransform::fromScale(1 / ratio, 1 / ratio).map(region);
}

CQuenBitButton::CQuenBitButton(QWidget* parent, Kind kind) : QAbstractButton(parent), m_kind(kind) {
  setAttribute(Qt::WA_Hover);
  setFocusPolicy(Qt::StrongFocus);
  // A release over the button, Space and Enter all end here.
  connect(this, &QAbstractButton::clicked, this, [this] {
    if (m_kind == Kind::kCheckBox) SetCheck(m_checked ? 0 : 1);
    if (m_kind == Kind::kRadio) SetCheck(1);
  });
}

bool CQuenBitButton::LoadBitmaps(const QImage& strip, int frameWidth, int frameHeight, QRgb transparent) {
  const QImage clear = toolkit::imageFromBitmap(strip, transparent, false);
  QImage shaped = clear;
  shaped.setDevicePixelRatio(strip.devicePixelRatio());
  m_normal = frameOf(shaped, 0, frameWidth, frameHeight);
  if (m_normal.isNull()) return false;
  m_hoverImage = frameOf(shaped, 1, frameWidth, frameHeight);
  m_pressed = frameOf(shaped, 2, frameWidth, frameHeight);
  m_disabled = m_normal;
  m_focus = m_normal;
  m_edge = false;
  m_focusInset = 0;
  setFixedSize(frameWidth, frameHeight);
  setMask(opaqueRegion(m_normal));
  update();
  return true;
}

bool CQuenBitButton::LoadBitmaps(const QString& resource, int frameWidth, int frameHeight, QRgb transparent) {
  const QImage strip = toolkit::CExtResourceManager::Get().LoadBitmap(resource);
  return !strip.isNull() && LoadBitmaps(strip, frameWidth, frameHeight, transparent);
}

void CQuenBitButton::SetToolTipText(const QString& text) {
  setToolTip(text);
  setToolTipDuration(kToolTipMilliseconds);
}

void CQuenBitButton::SetCheck(int state) {
  m_checked = state != 0 ? 1 : 0;
  update();
}

const QImage& CQuenBitButton::FrameToDraw() const {
  if (!isEnabled()) return m_disabled;
  if (isDown() || m_checked) return m_pressed.isNull() ? m_normal : m_pressed;
  if (m_hover && !m_hoverImage.isNull()) return m_hoverImage;
  if (hasFocus() && !m_focus.isNull()) return m_focus;
  return m_normal;
}

void CQuenBitButton::DrawCaption(QPainter& painter, const QColor& color, bool bold, QPoint offset) const {
  if (text().isEmpty()) return;
  QFont font = painter.font();
  font.setPixelSize(12);
  font.setWeight(bold ? QFont::Bold : QFont::Normal);
  painter.setFont(font);
  painter.setPen(color);
  QRect area = rect().adjusted(m_focusInset + 22, 0, -m_focusInset - 2, 0).translated(offset);
  painter.drawText(area, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text());
}

void CQuenBitButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QImage& picture = FrameToDraw();
  if (picture.isNull())
    painter.fillRect(rect(), palette().button());
  else
    painter.drawImage(QPoint(0, 0), picture);
  const bool pressed = isDown() || m_checked;
  if (m_edge) {
    painter.setPen(pressed ? palette().dark().color() : palette().light().color());
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
  }
  if (!isEnabled()) {
    DrawCaption(painter, palette().light().color(), false, {1, 1});
    DrawCaption(painter, palette().color(QPalette::Disabled, QPalette::ButtonText), false, {0, 0});
  } else if (pressed) {
    DrawCaption(painter, Qt::white, true, {1, 1});
  } else {
    const QColor color = m_textColor.isValid() ? m_textColor : palette().buttonText().color();
    DrawCaption(painter, color, m_hover && !m_hoverImage.isNull(), {0, 0});
    if (hasFocus() && m_focusInset > 0) {
      QStyleOptionFocusRect option;
      option.initFrom(this);
      option.rect = rect().adjusted(m_focusInset, m_focusInset, -m_focusInset, -m_focusInset);
      style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
    }
  }
}

void CQuenBitButton::enterEvent(QEnterEvent* event) {
  m_hover = true;
  update();
  QAbstractButton::enterEvent(event);
}

void CQuenBitButton::leaveEvent(QEvent* event) {
  m_hover = false;
  update();
  QAbstractButton::leaveEvent(event);
}

// A double click counts as a second press, as a quick pair of clicks should toggle twice.
void CQuenBitButton::mouseDoubleClickEvent(QMouseEvent* event) { mousePressEvent(event); }

void CQuenBitButton::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    click();
    return;
  }
  QAbstractButton::keyPressEvent(event);
}

void CQuenBitButton::focusOutEvent(QFocusEvent* event) {
  setDown(false);
  QAbstractButton::focusOutEvent(event);
}

}  // namespace velto::app
