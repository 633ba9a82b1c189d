/*
 * Sets up one RGB raster device on a white ground and draws a single page with it, whole or a tile
 * at a time. The constructor fixes the page's pixel size, which later cuts the tiles; both drawing
 * calls share the device, so a caller must finish with one bitmap before asking for the next.
 */
#include "page_tiles.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "engine/core/document/catalog/catalog.h"
#include "engine/core/document/page/page.h"
#include "engine/core/document/pdf_doc.h"
#include "engine/render/device/raster_output_dev.h"
#include "engine/render/imagecache/raster_image_cache.h"

PageTiles::PageTiles(PDFDoc& doc, int pageNum, double dpi) : doc_(doc), pageNum_(pageNum), dpi_(dpi) {
  dev_ = std::make_unique<RasterOutputDev>(rasterModeRGB8, RasterColor{255, 255, 255}, true, true);
  dev_->startDoc(doc.getXRef());
  // The document's image cache, as the program keeps one: a tile reads its rows of an image decoded once.
  std::error_code error;
  dev_->setImageCache(
      std::make_shared<RasterImageCache>(GString(std::filesystem::temp_directory_path(error).string()), 0));
  Page* page = doc.getCatalog()->getPage(pageNum);
  const PDFRectangle& crop = page->getCropBox();
  // A quarter turn swaps the sides: a 612 x 792 crop box at 96 dpi gives 816 x 1056 pixels, or
  // 1056 x 816 with /Rotate 90. Halves round up and neither side falls below 1.
  const bool turned = page->getRotate() % 180 != 0;
  const double w = std::fabs(crop.x2 - crop.x1) * dpi / 72, h = std::fabs(crop.y2 - crop.y1) * dpi / 72;
  width_ = static_cast<int>(std::max(1.0, std::trunc((turned ? h : w) + 0.5)));
  height_ = static_cast<int>(std::max(1.0, std::trunc((turned ? w : h) + 0.5)));
}

PageTiles::~PageTiles() = default;

const RasterBitmap& PageTiles::drawWhole() {
  doc_.getCatalog()->getPage(pageNum_)->display(dev_.get(), 0, false, true, 1, kRecordingLevel, nullptr, dpi_, dpi_);
  return *dev_->getBitmap();
}

const RasterBitmap& PageTiles::drawTile(int x, int y) {
  // On a page 816 pixels wide the tile at x = 600 is 216 wide, not 600.
  const int w = std::min(kTileWidth, width_ - x), h = std::min(kTileHeight, height_ - y);
  doc_.getCatalog()->getPage(pageNum_)->displaySlice(dev_.get(), 0, x, y, w, h, false, true, 1, kRecordingLevel,
                                                     nullptr, dpi_, dpi_);
  return *dev_->getBitmap();
}
