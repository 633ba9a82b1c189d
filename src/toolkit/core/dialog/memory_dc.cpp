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
  target_ = target;
  memory_ = (flags & kUseMemory) && !isPrinting(target);
  if (rect) {
    rect_ = *rect;
  } else if (target->hasClipping()) {
    rect_ = target->clipBoundingRect().toAlignedRect();
  } else {
    rect_ = QRect(0, 0, target->device()->width(), target->device()->height());
  }
  if (!memory_) {
    if (flags & kFillBackground) target->fillRect(rect_, target->background());
    return;
  }
  // A one-bit buffer is drawn in full colour and reduced when it is copied: painters cannot draw into one bit.
  monochrome_ = (flags & kMonochrome) != 0;
  const QImage::Format format = QImage::Format_ARGB32_Premultiplied;
  image_ = QImage(rect_.size(), format);
  image_.fill(monochrome_ ? Qt::white : Qt::transparent);
  if (flags & kCopyTarget) {
    const QImage copy = pixelsOf(target, rect_);
    if (!copy.isNull()) image_ = copy.convertToFormat(format);
  } else if (flags & kFillBackground) {
    image_.fill(target->background().color());
  }
  painter_ = std::make_unique<QPainter>(&image_);
  if (!(flags & kKeepMapping)) painter_->translate(-rect_.topLeft());
}

void CExtMemoryDC::Flush(bool copy) {
  if (!target_) return;
  if (painter_) painter_->end();
  if (memory_ && copy && !image_.isNull())
    target_->drawImage(rect_.topLeft(),
                       monochrome_ ? image_.convertToFormat(QImage::Format_Mono, Qt::ThresholdDither) : image_);
  painter_.reset();
  image_ = QImage();
  target_ = nullptr;
  rect_ = QRect();
  memory_ = false;
  monochrome_ = false;
}

}  // namespace velto::toolkit
