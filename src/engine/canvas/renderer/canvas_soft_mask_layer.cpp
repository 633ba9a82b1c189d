/*
 * Redirects drawing into a transparent bitmap and later lays it, faded by the mask, over the
 * earlier painter. Callers draw through painter() and then call apply(), which ends that painter,
 * so no drawing may follow. The saved painter is borrowed and must outlive that call.
 */
#include "engine/canvas/renderer/canvas_soft_mask_layer.h"

#include <algorithm>

CanvasSoftMaskLayer::CanvasSoftMaskLayer(QPainter* saved, std::shared_ptr<CanvasImageHolder> mask, int x, int y)
    : saved_(saved), mask_(std::move(mask)), x_(x), y_(y) {
  // At least 1 by 1, since a painter cannot open an empty image.
  layer_ = QImage(std::max(mask_->width, 1), std::max(mask_->height, 1), QImage::Format_ARGB32_Premultiplied);
  layer_.fill(Qt::transparent);
  painter_ = std::make_unique<QPainter>(&layer_);
  // Drawing keeps surface coordinates: the layer's origin is the mask's top-left pixel.
  painter_->setTransform(QTransform::fromTranslate(-x_, -y_));
  if (saved_) painter_->setRenderHints(saved_->renderHints());
}

CanvasSoftMaskLayer::~CanvasSoftMaskLayer() { painter_.reset(); }

QPainter* CanvasSoftMaskLayer::apply() {
  if (applied_) return saved_;
  applied_ = true;
  // Painting has to end before the pixels are edited directly.
  painter_->end();
  const QImage& mask = mask_->bitmap;
  if (!saved_ || mask.isNull() || layer_.isNull()) return saved_;
  const int w = std::min(layer_.width(), mask.width());
  const int h = std::min(layer_.height(), mask.height());
  for (int y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<QRgb*>(layer_.scanLine(y));
    const std::uint8_t* m = mask.constScanLine(y);
    for (int x = 0; x < w; ++x) {
      // Premultiplied: every channel scales with the alpha.
      const unsigned k = m[x];
      if (k == 255) continue;
      const QRgb p = row[x];
      // With k = 128 a channel of 200 becomes 200 * 128 / 255 = 100.
      row[x] = qRgba(qRed(p) * k / 255, qGreen(p) * k / 255, qBlue(p) * k / 255, qAlpha(p) * k / 255);
    }
  }
  saved_->save();
  saved_->setCompositionMode(QPainter::CompositionMode_SourceOver);
  saved_->setOpacity(1);
  saved_->drawImage(QRect(x_, y_, mask_->width, mask_->height), layer_, QRect(0, 0, mask_->width, mask_->height));
  saved_->restore();
  return saved_;
}
