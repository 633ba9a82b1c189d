/*
 * Supplies the images of the page-turn handles, from the current skin or from small built-in
 * drawings. Both kinds go through PrepareHandleImage, so a skin image and a drawn one follow the
 * same key colour rule. GetPageTurnHandleImage keeps the prepared results for the life of the
 * process, while LoadPageTurnHandleImage reads the skin again on every call.
 */
#include "book/layout/drawing/page_turn_handles.h"

#include <QPainter>
#include <QPolygon>
#include <array>
#include <mutex>

#include "book/core/skins/skin_location.h"
#include "book/core/skins/skin_profile.h"

namespace {

constexpr QRgb kKeyColour = 0xff00ff00;

// An arrow in a rounded box on the key colour, pointing right, left, up or down.
QImage DrawBuiltInHandle(PageTurnHandle id) {
  const bool vertical = id == PageTurnHandle::kPrevVertical || id == PageTurnHandle::kNextVertical;
  QImage image(vertical ? 16 : 32, vertical ? 32 : 16, QImage::Format_RGB32);
  image.fill(kKeyColour);
  QPainter painter(&image);
  painter.setPen(QColor(60, 60, 60));
  painter.setBrush(QColor(250, 250, 250));
  // The outline is drawn one pixel beyond the rectangle's width and height, so without the shrink
  // its right and bottom lines would fall outside the image.
  painter.drawRect(image.rect().adjusted(0, 0, -1, -1));
  painter.setBrush(QColor(60, 60, 60));
  painter.setPen(Qt::NoPen);
  QPolygon arrow;
  switch (id) {
    case PageTurnHandle::kNext:
      arrow << QPoint(11, 3) << QPoint(21, 8) << QPoint(11, 13);
      break;
    case PageTurnHandle::kPrev:
      arrow << QPoint(21, 3) << QPoint(11, 8) << QPoint(21, 13);
      break;
    case PageTurnHandle::kPrevVertical:
      arrow << QPoint(3, 21) << QPoint(8, 11) << QPoint(13, 21);
      break;
    case PageTurnHandle::kNextVertical:
      arrow << QPoint(3, 11) << QPoint(8, 21) << QPoint(13, 11);
      break;
  }
  painter.drawPolygon(arrow);
  return image;
}

// The key of the handle in the "PageTurnHandle" section of a skin.
const char* SkinKeyOf(PageTurnHandle id) {
  switch (id) {
    case PageTurnHandle::kNext:
      return "Next";
    case PageTurnHandle::kPrev:
      return "Prev";
    case PageTurnHandle::kPrevVertical:
      return "PrevV";
    case PageTurnHandle::kNextVertical:
      return "NextV";
  }
  return "Next";
}

}  // namespace

QImage LoadPageTurnHandleImage(PageTurnHandle id) {
  QImage image;
  if (const auto skin = OpenSkinProfile(SkinLocation::fileName()))
    image = LoadSkinImageFile(skin->valueOr(QStringLiteral("PageTurnHandle"), SkinKeyOf(id)));
  // A null image covers both a skin profile that did not open and a skin image that did not load.
  return PrepareHandleImage(image.isNull() ? DrawBuiltInHandle(id) : image);
}

QImage PrepareHandleImage(const QImage& keyed) {
  // Straight, not premultiplied, alpha is needed here: the colour channels can then be compared
  // with the key and kept as they are while alpha alone is halved.
  QImage image = keyed.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < image.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      const QRgb pixel = row[x];
      // Alpha is ignored in the comparison, so translucent pure green is cleared too. An opaque
      // pixel goes from alpha 255 to 127, one at 128 to 64.
      row[x] =
          (pixel | 0xff000000) == kKeyColour ? 0 : qRgba(qRed(pixel), qGreen(pixel), qBlue(pixel), qAlpha(pixel) / 2);
    }
  }
  return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

const QImage& GetPageTurnHandleImage(PageTurnHandle id) {
  static std::once_flag made;
  static std::array<QImage, 4> images;
  static constexpr std::array<PageTurnHandle, 4> kIds = {PageTurnHandle::kNext, PageTurnHandle::kPrev,
                                                         PageTurnHandle::kPrevVertical, PageTurnHandle::kNextVertical};
  // Loads all four at the first request; threads that arrive meanwhile wait, and afterwards the
  // array is only read.
  std::call_once(made, [] {
    for (std::size_t i = 0; i < kIds.size(); ++i) images[i] = LoadPageTurnHandleImage(kIds[i]);
  });
  for (std::size_t i = 0; i < kIds.size(); ++i)
    if (kIds[i] == id) return images[i];
  // An id outside kIds gets the kNext image.
  return images[0];
}
