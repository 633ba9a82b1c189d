/*
 * Keeps an editor state's picture and size in step on attaching and clearing, and builds the
 * reduced copy a new history state starts from, with its size worked out afresh from the image.
 */
#include "toolkit/grids/image_edit/image_edit_data.h"

namespace velto::toolkit {

void ImageEditData::refreshSize() {
  width = image.isNull() ? 0 : image.width();
  height = image.isNull() ? 0 : image.height();
}

void ImageEditData::attach(const QImage& picture) {
  image = picture.isNull() ? QImage() : picture.convertToFormat(QImage::Format_RGB32);
  if (!image.isNull()) state &= ~kEmpty;
  refreshSize();
}

void ImageEditData::clear() { *this = ImageEditData(); }

ImageEditData ImageEditData::copyForHistory(bool withChangeKind, int kind) const {
  ImageEditData copy;
  if (isEmpty()) {
    // An empty state hands on only its key colour and, on request, the change kind; the rest keeps
    // its defaults.
    copy.transparent = transparent;
    if (withChangeKind) copy.changeKind = kind;
    return copy;
  }
  copy.image = image;
  copy.state = state & ~kEmpty;
  copy.transparent = transparent;
  copy.changeKind = withChangeKind ? kind : 0;
  copy.floating = floating;
  copy.floatingWidth = floatingWidth;
  copy.floatingHeight = floatingHeight;
  copy.selection = selection & kFloating;
  copy.selectionRect = selectionRect;
  copy.vacatedRect = vacatedRect;
  copy.refreshSize();
  return copy;
}

}  // namespace velto::toolkit
