/*
 * Draws small button pictures into 16 x 16 ARGB images, taking only red, green and blue from the
 * given colour, so a translucent colour still gives opaque pixels.
 */
#include "toolkit/core/theme/colour/colour_icons.h"

#include <QFontInfo>
#include <QPainter>

namespace velto::toolkit {

namespace {

QImage transparentImage() {
  QImage image(16, 16, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  return image;
}

}  // namespace

QImage stat_CreateSolidColorIcon(const QColor& colour) {
  QImage image(16, 16, QImage::Format_ARGB32);
  image.fill(QColor(colour.red(), colour.green(), colour.blue()));
  return image;
}

QImage stat_CreateColorSwatchIcon(const QColor& colour) {
  QImage image = transparentImage();
  QPainter p(&image);
  // Source mode replaces pixels instead of blending, so the second fill cuts a clear hole and
  // leaves a ring 2 pixels wide. With the default mode a transparent fill would change nothing.
  p.setCompositionMode(QPainter::CompositionMode_Source);
  p.fillRect(QRect(1, 2, 14, 12), QColor(colour.red(), colour.green(), colour.blue()));
  p.fillRect(QRect(3, 4, 10, 8), Qt::transparent);
  return image;
}

QImage stat_CreateTextColorIcon(const QColor& colour, const QFont& font, QChar character) {
  QImage image = transparentImage();
  QPainter p(&image);
  p.setFont(font);
  p.setPen(QColor(0, 0, 0));
  p.drawText(QRect(0, 0, 16, 12), Qt::AlignCenter | Qt::TextSingleLine, QString(character));
  p.setCompositionMode(QPainter::CompositionMode_Source);
  p.fillRect(QRect(2, 13, 12, 3), QColor(colour.red(), colour.green(), colour.blue()));
  p.end();
  // The letter is opaque black wherever it covers a pixel at all, as a one-bit mask would keep it.
  for (int y = 0; y < 13; ++y) {
    auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    // Alpha 128 and above turns opaque black, anything lower turns clear. Rows 13 to 15 hold the
    // colour bar and must stay outside this loop, which would blacken them.
    for (int x = 0; x < 16; ++x) row[x] = qAlpha(row[x]) >= 128 ? qRgb(0, 0, 0) : 0;
  }
  return image;
}

QFont colourLetterFont(const QFont& bold) {
  QFont f = bold;
  f.setFamilies({QStringLiteral("Times New Roman"), QStringLiteral("Liberation Serif"), QStringLiteral("serif")});
  // QFontInfo gives a pixel size even for a font set in points, where QFont::pixelSize() is -1.
  // Integer division rounds down: 13 becomes 19.
  f.setPixelSize(QFontInfo(bold).pixelSize() * 3 / 2);
  f.setWeight(QFont::Black);
  return f;
}

}  // namespace velto::toolkit
