/*
 * Builds the text keys of cached images from padded numbers joined by dashes, and takes tile keys
 * apart again. Whole-page and annotation keys grow out of the same prefix functions that searches
 * use, so a prefix matches the keys made here.
 */
#include "book/layout/images/page_image_keys.h"

#include <QStringList>
#include <cmath>

namespace page_image_keys {
namespace {

// The width is a minimum: at width 4, 960 becomes 0960 while 10559 keeps its five digits.
QString Padded(int value, int width) { return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0')); }

QString Suffix(bool withAnnotations) { return withAnnotations ? QStringLiteral("-A") : QString(); }

}  // namespace

float ScaleForZoom(int zoomPercent, float deviceResolution) {
  return static_cast<float>(zoomPercent * static_cast<double>(deviceResolution) / 100.0);
}

int ScaleField(float scale) { return static_cast<int>(std::trunc(static_cast<double>(scale) * 100.0)); }

QString WholePage(int page, int layerState, int z, bool withAnnotations) {
  return PageAndState(page, layerState) + Padded(z, 4) + Suffix(withAnnotations);
}

QString Tile(int page, int layerState, int z, int x1, int y1, int x2, int y2, bool withAnnotations) {
  // Spells out the prefix that TilesOf answers, so the two must change together. The fixed 0 is
  // the rotation field, which ParseTile reads back.
  return QStringLiteral("B-%1-%2-%3-0-%4-%5-%6-%7")
             .arg(Padded(page, 6))
             .arg(layerState)
             .arg(Padded(z, 4))
             .arg(x1)
             .arg(y1)
             .arg(x2)
             .arg(y2) +
         Suffix(withAnnotations);
}

QString Annotation(int page, int object, int z, int noZoom, int slice) {
  return AnnotationsOf(page, object) + QStringLiteral("%1-%2-%3").arg(z).arg(noZoom).arg(slice);
}

QString Print(int page) { return Padded(page, 6); }

QString PageAndState(int page, int layerState) { return WholePagesOf(page) + QString::number(layerState) + u'-'; }

QString WholePagesOf(int page) { return Padded(page, 6) + u'-'; }

QString TilesOf(int page) { return QStringLiteral("B-") + WholePagesOf(page); }

QString AllAnnotations() { return QStringLiteral("A-"); }

QString AnnotationsOf(int page) { return QStringLiteral("A-") + WholePagesOf(page); }

QString AnnotationsOf(int page, int object) { return AnnotationsOf(page) + QString::number(object) + u'-'; }

std::optional<TileFields> ParseTile(const QString& key) {
  // B, page, state, Z, rotation, x1, y1, x2, y2 (and perhaps A).
  const QStringList parts = key.split(u'-');
  // Nine parts rule out the shorter page and annotation keys; a trailing A makes ten and is
  // ignored.
  if (parts.size() < 9) return std::nullopt;
  int numbers[6];
  for (int i = 0; i < 6; ++i) {
    bool ok = false;
    numbers[i] = parts[3 + i].toInt(&ok);
    // A negative coordinate also ends here: its minus sign splits off an empty part, which is no
    // number.
    if (!ok) return std::nullopt;
  }
  return TileFields{numbers[0], numbers[1], numbers[2], numbers[3], numbers[4], numbers[5]};
}

}  // namespace page_image_keys
