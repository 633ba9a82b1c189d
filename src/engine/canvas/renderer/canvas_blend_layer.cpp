/*
 * Draws one blended operation in three steps: the constructor opens a painter on a transparent
 * layer, the caller draws through it, and composite blends the layer's pixels with the backdrop
 * and paints the result onto the target. A layer that could not be made has no painter, and
 * composite then does nothing.
 */
#include "engine/canvas/renderer/canvas_blend_layer.h"

#include <algorithm>

namespace {

// The colour of a premultiplied pixel without its alpha.
RasterColor unpremultiplied(QRgb p) {
  // Alpha must not be 0, as it is the divisor. Rounds to nearest: channel 64 at alpha 128 gives
  // (64 * 255 + 64) / 128 = 128.
  const int a = qAlpha(p);
  auto un = [a](int c) { return static_cast<std::uint8_t>(std::min(255, (c * 255 + a / 2) / a)); };
  return {un(qRed(p)), un(qGreen(p)), un(qBlue(p))};
}

RasterColor backdropColor(QRgb p, bool premultiplied) {
  if (premultiplied) return unpremultiplied(p);
  return {static_cast<std::uint8_t>(qRed(p)), static_cast<std::uint8_t>(qGreen(p)),
          static_cast<std::uint8_t>(qBlue(p))};
}

}  // namespace

CanvasBlendLayer::CanvasBlendLayer(RasterBlendFunc blend, const QRect& destRect, const QPainter& like)
    : blend_(blend), dest_(destRect) {
  if (dest_.isEmpty()) return;
  layer_ = QImage(dest_.size(), QImage::Format_ARGB32_Premultiplied);
  if (layer_.isNull()) return;
  layer_.fill(Qt::transparent);
  painter_ = std::make_unique<QPainter>(&layer_);
  painter_->setRenderHints(like.renderHints());
  // Shifts surface coordinates so that the corner of dest_ falls on layer pixel (0, 0).
  painter_->setTransform(QTransform::fromTranslate(-dest_.x(), -dest_.y()));
}

CanvasBlendLayer::~CanvasBlendLayer() { painter_.reset(); }

void CanvasBlendLayer::composite(QPainter& target, const CanvasBackdrop& backdrop) {
  if (!painter_) return;
  // Painting has to be finished before the layer's scan lines are read and rewritten directly.
  painter_->end();
  const QImage* bd = backdrop.get();
  if (blend_ && bd && !bd->isNull()) {
    const bool premultiplied = bd->format() == QImage::Format_ARGB32_Premultiplied;
    const bool argb = premultiplied || bd->format() == QImage::Format_ARGB32 || bd->format() == QImage::Format_RGB32;
    if (argb) {
      for (int r = 0; r < dest_.height(); ++r) {
        // With dest_ at y 10 and origin y at -5, layer row 0 meets backdrop row 15. Rows outside
        // the backdrop stay unblended.
        const int by = dest_.y() + r - backdrop.origin.y();
        if (by < 0 || by >= bd->height()) continue;
        auto* row = reinterpret_cast<QRgb*>(layer_.scanLine(r));
        const auto* brow = reinterpret_cast<const QRgb*>(bd->constScanLine(by));
        for (int c = 0; c < dest_.width(); ++c) {
          const int bx = dest_.x() + c - backdrop.origin.x();
          if (bx < 0 || bx >= bd->width()) continue;
          const QRgb s = row[c];
          const QRgb d = brow[bx];
          const int a = qAlpha(s), ab = qAlpha(d);
          // Also keeps a zero alpha out of the division in unpremultiplied.
          if (a == 0 || ab == 0) continue;
          const RasterColor src = unpremultiplied(s);
          RasterColor out{};
          blend_(src, backdropColor(d, premultiplied), out, rasterModeRGB8);
          // Where the backdrop is partly transparent the source shows partly unblended (ISO 32000-1, 11.3.6).
          auto mix = [ab](int cs, int b) { return ((255 - ab) * cs + ab * b + 127) / 255; };
          // Only the colour changes; the source alpha stays for the source-over drawing below.
          // With backdrop alpha 128, source 200 and blended 100 mix to 150.
          row[c] = qPremultiply(qRgba(mix(src[0], out[0]), mix(src[1], out[1]), mix(src[2], out[2]), a));
        }
      }
    }
  }
  target.save();
  target.setCompositionMode(QPainter::CompositionMode_SourceOver);
  target.setOpacity(1);
  target.drawImage(dest_.topLeft(), layer_);
  target.restore();
}
