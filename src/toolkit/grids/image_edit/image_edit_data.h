#pragma once

#include <QImage>
#include <QRect>

#include "toolkit/controls/colour/color_ref.h"

namespace velto::toolkit {

// The colour value that stands for no colour at all.
inline constexpr ColorRef kNoColor = 0xFFFFFFFFu;

// One state of the image editor's picture: the image, its key colour and the selection with its floating content.
// Images are 32-bit RGB; QImage shares pixels until written, so a copied state costs a whole image only once edited.
struct ImageEditData {
  enum StateBit : unsigned { kEmpty = 0x1 };
  enum SelectionBit : unsigned {
    kFloating = 0x1,       // floating content present
    kVacatedFilled = 0x2,  // the place the content was lifted from has been filled
    kFreshSelection = 0x4  // drawn with the selection tool and not yet moved
  };

  QImage image;
  int width = 0;
  int height = 0;
  unsigned state = kEmpty;
  ColorRef transparent = kNoColor;
  int changeKind = 0;
  QImage floating;
  int floatingWidth = 0;
  int floatingHeight = 0;
  unsigned selection = 0;
  QRect selectionRect;
  QRect vacatedRect;

  bool isEmpty() const { return (state & kEmpty) != 0; }
  bool hasFloatingContent() const {
    return (selection & kFloating) != 0 && !floating.isNull() && !selectionRect.isEmpty();
  }
  void refreshSize();
  // Takes the picture; a null picture leaves the state empty.
  void attach(const QImage& picture);
  void clear();
  // The copy that a new history state starts from: the selection's bits other than the floating one, and the
  // empty bit, start afresh.
  ImageEditData copyForHistory(bool withChangeKind, int kind) const;
};

}  // namespace velto::toolkit
