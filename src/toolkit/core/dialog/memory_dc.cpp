#include "toolkit/core/dialog/memory_dc.h"

#include <QPaintDevice>
#include <QPixmap>

namespace velto::toolkit {

namespace {

bool isPrinting(const QPainter* painter) {
  return painter->device() && painter->device()->devType() == QInternal::Printer;
}

// The target's pixels of an area, when its device can be read.
QImage pixelsOf(QPainter* target, const QRect& area) {
  QPaintDevice* device = target->device();
  const QRect onDevice = target->transform().mapRect(area);
  if (device->devType() == QInternal::Image) return static_cast<QImage*>(device)->copy(onDevice);
  if (device->devType() == QInternal::Pixmap) return static_cast<QPixmap*>(device)->copy(onDevice).toImage();
  return {};
}

}  // namespace

void CExtMemoryDC::Prepare(QPainter* target, const QRect* rect, unsigned flags) {
  Flush(true);
  if (!target || !target->isActive()) return;
  m_target = target;
  m_memory = (flags & kUseMemory) && !isPrinting(target);
  if (rect) {
    m_rect = *rect;
  } else if (target->hasClipping()) {
    m_rect = target->clipBoundingRect().toAlignedRect();
  } else {
    m_rect = QRect(0, 0, target->device()->width(), target->device()->height());
  }
  if (!m_memory) {
    if (flags & kFillBackground) target->fillRect(m_rect, target->background());
    return;
  }
  // A one-bit buffer is drawn in full colour and reduced when it is copied: painters cannot draw into one bit.
  m_monochrome = (flags & kMonochrome) != 0;
  const QImage::Format format = QImage::Format_ARGB32_Premultiplied;
  m_image = QImage(m_rect.size(), format);
  m_image.fill(m_monochrome ? Qt::white : Qt::transparent);
  if (flags & kCopyTarget) {
    const QImage copy = pixelsOf(target, m_rect);
    if (!copy.isNull()) m_image = copy.convertToFormat(format);
  } else if (flags & kFillBackground) {
    m_image.fill(target->background().color());
  }
  m_painter = std::make_unique<QPainter>(&m_image);
  if (!(flags & kKeepMapping)) m_painter->translate(-m_rect.topLeft());
}

void CExtMemoryDC::Flush(bool copy) {
  if (!m_target) return;
  if (m_painter) m_painter->end();
  if (m_memory && copy && !m_image.isNull())
    m_target->drawImage(m_rect.topLeft(),
                        m_monochrome ? m_image.convertToFormat(QImage::Format_Mono, Qt::ThresholdDither) : m_image);
  m_painter.reset();
  m_image = QImage();
  m_target = nullptr;
  m_rect = QRect();
  m_memory = false;
  m_monochrome = false;
}

}  // namespace velto::toolkit
