#pragma once

#include <QImage>
#include <QPainter>
#include <memory>

#include "engine/canvas/holder/canvas_image_holder.h"

// Collects everything drawn while a soft mask is in force, in a bitmap the size of the mask; applying it multiplies
// the collected alpha by the mask and paints the result onto the painter it replaced.
class CanvasSoftMaskLayer {
 public:
  // saved is the painter drawing went to; (x, y) the mask's top-left pixel on the surface.
  CanvasSoftMaskLayer(QPainter* saved, std::shared_ptr<CanvasImageHolder> mask, int x, int y);
  ~CanvasSoftMaskLayer();
  CanvasSoftMaskLayer(const CanvasSoftMaskLayer&) = delete;
  CanvasSoftMaskLayer& operator=(const CanvasSoftMaskLayer&) = delete;

  QPainter* painter() const { return painter_.get(); }
  // What drawing went to before the mask, and the layer's top-left pixel on the surface.
  QPainter* saved() const { return saved_; }
  QPoint origin() const { return QPoint(x_, y_); }
  const QImage& image() const { return layer_; }
  // Paints the masked layer onto the saved painter once, and answers it.
  QPainter* apply();

 private:
  QPainter* saved_;
  std::shared_ptr<CanvasImageHolder> mask_;
  int x_, y_;
  QImage layer_;
  std::unique_ptr<QPainter> painter_;
  bool applied_ = false;
};
