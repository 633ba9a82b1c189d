#pragma once

#include <QImage>
#include <QRect>
#include <memory>
#include <optional>

#include "engine/core/geometry/rect.h"

class BookContext;

// What the quiz widgets need of their book beyond its context: the document's own check-on-click flag, renders of
// the page under a widget and of image objects, and new image objects. The book implements it.
class QuizBook {
 public:
  virtual ~QuizBook() = default;

  virtual BookContext& Context() = 0;
  // 0 or 1, or -1 when the document does not say.
  virtual int GetQACheckOnClick() const = 0;
  // The page's box and the rotation its page images are drawn at; none outside the pages.
  virtual std::optional<DRect> PageBox(int page) const = 0;
  virtual int PageImageRotation(int page) const = 0;
  // The part of the page shown in the window rectangle (client pixels), as the window shows it now; null when it
  // cannot be drawn. A copy: no cache stays locked.
  virtual QImage RenderWindowRegion(int page, const QRect& windowRect) = 0;
  // An image object drawn at the size; null when it cannot be.
  virtual std::unique_ptr<QImage> RenderImageXObject(int object, int width, int height, int bitsPerPixel) = 0;
  // The number of a new image object of the picture, or 0.
  virtual int AddImageXObject(const QImage& image) = 0;
};
