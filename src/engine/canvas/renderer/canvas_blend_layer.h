#pragma once

#include <QImage>
#include <QPainter>
#include <QRect>
#include <memory>

#include "engine/render/rasterizer/pipe/raster_blend.h"

// A backdrop to blend against: an image, borrowed or made for the purpose, and where the surface lies in it (surface
// pixel p is image pixel p - origin).
struct CanvasBackdrop {
  const QImage* image = nullptr;
  QPoint origin;
  QImage owned;  // a backdrop composed of several surfaces

  const QImage* get() const { return owned.isNull() ? image : &owned; }
};

// One drawing call under a blend mode: the source is drawn into a layer over destRect, every layer pixel whose alpha
// and backdrop alpha are both above 0 is replaced by the blend of the two, and the layer is painted over the target.
class CanvasBlendLayer {
 public:
  CanvasBlendLayer(RasterBlendFunc blend, const QRect& destRect, const QPainter& like);
  ~CanvasBlendLayer();
  CanvasBlendLayer(const CanvasBlendLayer&) = delete;
  CanvasBlendLayer& operator=(const CanvasBlendLayer&) = delete;

  // Draws in surface coordinates; null when the layer could not be made.
  QPainter* painter() { return painter_.get(); }
  // Blends against the backdrop (none: the source stays unblended) and paints the layer onto target.
  void composite(QPainter& target, const CanvasBackdrop& backdrop);

 private:
  RasterBlendFunc blend_;
  QRect dest_;
  QImage layer_;
  std::unique_ptr<QPainter> painter_;
};
