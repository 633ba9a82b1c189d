#pragma once

#include <QString>
#include <optional>

// The names under which the book keeps rendered images in its caches. Keys carry the scale rather than the zoom, as
// Z = the single-precision scale in pixels per inch times 100, truncated: zoom 110 % at 96 dpi is 10559, since the
// float nearest 105.6 lies just below it. Purges and the nearest-zoom lookup parse these texts, so their form is
// fixed. No key holds the view rotation: images are rendered upright and turned while drawing.
namespace page_image_keys {

// The scale of a zoom percent (z > 0) at the given resolution, rounded to single precision as the renderer keeps it.
float ScaleForZoom(int zoomPercent, float deviceResolution);
// The Z field of a scale.
int ScaleField(float scale);

// "%06d-%d-%04d", with "-A" when annotations are drawn into the page images.
QString WholePage(int page, int layerState, int z, bool withAnnotations);
// "B-%06d-%d-%04d-0-x1-y1-x2-y2": a tile of the upright page image, x2 and y2 exclusive.
QString Tile(int page, int layerState, int z, int x1, int y1, int x2, int y2, bool withAnnotations);
// "A-%06d-object-Z-noZoom-slice".
QString Annotation(int page, int object, int z, int noZoom, int slice);
// "%06d": the fitted image of a page for thumbnails and the print preview.
QString Print(int page);

// Prefixes for searches.
QString PageAndState(int page, int layerState);  // "%06d-%d-": nearest zoom
QString WholePagesOf(int page);                  // "%06d-"
QString TilesOf(int page);                       // "B-%06d-"
QString AllAnnotations();                        // "A-"
QString AnnotationsOf(int page);                 // "A-%06d-"
QString AnnotationsOf(int page, int object);     // "A-%06d-%d-"

// The numbers of a tile key: its scale field, the rotation field and the rectangle.
struct TileFields {
  int z = 0;
  int rotation = 0;
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};
// Empty for a text with fewer fields than a tile key or a field that is not a number.
std::optional<TileFields> ParseTile(const QString& key);

}  // namespace page_image_keys
