#pragma once

#include "app/view/layer/layer_base.h"

// The overlay on which the book's annotation objects show themselves: the objects that draw themselves (notes,
// stickers) of every visible page, over the page images, which leave them out. GUI thread only.
class CLayerAnnotation : public CLayerBase {
 public:
  static constexpr const char* kName = "ANNOTATION";

  CLayerAnnotation(CPDFBook* book, PageWindow* owner);

  // Nothing while a page turns: the animation shows the pages as pictures of their own.
  void Draw(QPainter& painter) override;
};
