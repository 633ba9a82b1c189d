#pragma once

#include <QByteArray>
#include <QColor>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QRegion>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <vector>

#include "toolkit/core/theme/glyph/glyph.h"

// Bitmap helpers of the themes: recolouring in HLS space, regions from colour-keyed pictures, BMP streams and icons.
namespace velto::toolkit {

// A copy in which every pixel outside [key, key + tolerance] (per channel) is moved in HLS; null when there is no
// picture or nothing to change.
QImage stat_AdjustBitmapHls(const QImage& bitmap, QColor key, QColor tolerance, double hue, double lightness,
                            double saturation);
// False without a picture; true (and unchanged) when every change is 0.
bool stat_AdjustBitmapHlsInPlace(QImage& bitmap, QColor key, QColor tolerance, double hue, double lightness,
                                 double saturation);
// The pixels that are not within the key range, as one-pixel-high runs gathered in blocks of 2000.
QRegion stat_RegionFromColorKey(const QImage& bitmap, QColor key, QColor tolerance = QColor(0, 0, 0));

// A BMP file: 14-byte header, 40-byte information header, colour table for 8 bits or less, then the rows.
QByteArray stat_SaveBmp(const QImage& bitmap);
// Null when the data is not a BMP file the themes can read: a header shorter than 40 bytes, sizes beyond the data,
// or a file of only its 14-byte header. With `knownSize` the data starts at the information header.
QImage stat_LoadBmpFromBuffer(std::span<const std::uint8_t> data, bool knownSize = false);

// A picture resource whose data starts at its information header, as resources keep BMP pictures.
QImage stat_LoadBmpFromResource(std::span<const std::uint8_t> data);
// A picture of the program's resources by name, in the current language; null when there is none.
QImage stat_FindAndLoadResource(const QString& name);

std::map<QRgb, int> stat_CountBitmapColors(const QImage& bitmap);
std::vector<QColor> stat_GetBitmapColors(const QImage& bitmap, bool removeDuplicates);

// The part of the picture as an icon, the transparent colour cut out; the three standard greys optionally become
// the current face, shadow and light colours.
QIcon stat_IconFromBitmap(const QImage& bitmap, QColor transparent, const QRect& part, bool replaceStandardGreys);
// Every cell for which the test answers false, as 1 x 1 rectangles; the default test keeps non-zero cells.
QRegion stat_BuildRegionFromPixels(const CExtPaintManagerGlyph& glyph,
                                   bool (*isTransparent)(std::uint32_t cell) = nullptr);

// Draws the source part, stretched to the destination, with the transparent colour left out. A negative
// destination size means the source size.
void stat_TransparentBltEmulation(QPainter& dc, const QRect& destination, const QImage& source, const QRect& part,
                                  QColor transparent);
QImage stat_CloneBitmapOnBackground(const QImage& bitmap, int width, int height, const QBrush& background);

}  // namespace velto::toolkit
