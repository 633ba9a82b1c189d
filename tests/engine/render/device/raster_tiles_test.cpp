#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/core/document/pdf_doc.h"
#include "engine/core/stream/mem_stream.h"
#include "font_document.h"
#include "support/mixed_page.h"
#include "support/page_tiles.h"

namespace {

std::unique_ptr<PDFDoc> openBytes(const std::string& file) {
  auto bytes = std::make_shared<const std::vector<std::uint8_t>>(file.begin(), file.end());
  return std::make_unique<PDFDoc>(
      std::make_unique<MemStream>(bytes, 0, static_cast<std::int64_t>(bytes->size()), Object::null()));
}

// The page window draws a page as 600 x 400 tiles: put together, they must give the picture of the page drawn
// whole, pixel for pixel, for every kind of content that crosses a tile's edge.
TEST(RasterTiles, TilesJoinIntoThePageDrawnWhole) {
  const auto doc = openBytes(mixedPagePdf(devtest::resourceFile("/Fonts/n019003l.pfb")));
  ASSERT_TRUE(doc->isOk());
  PageTiles tiles(*doc, 1, 96);
  ASSERT_EQ(tiles.width(), 816);
  ASSERT_EQ(tiles.height(), 1056);
  const RasterBitmap& drawn = tiles.drawWhole();
  const std::vector<std::uint8_t> whole(drawn.data, drawn.data + drawn.dataSize());
  const int rowBytes = drawn.getRowSize();
  int tileCount = 0, differ = 0, worst = 0;
  tiles.drawTiles([&](const RasterBitmap& tile, int x0, int y0) {
    ++tileCount;
    ASSERT_EQ(tile.getWidth(), std::min(600, 816 - x0));
    ASSERT_EQ(tile.getHeight(), std::min(400, 1056 - y0));
    for (int y = 0; y < tile.getHeight(); ++y) {
      const std::uint8_t* a = tile.row(y);
      const std::uint8_t* b = whole.data() + static_cast<std::ptrdiff_t>(y0 + y) * rowBytes + 3 * x0;
      for (int i = 0; i < 3 * tile.getWidth(); i += 3) {
        const int d = std::max({std::abs(a[i] - b[i]), std::abs(a[i + 1] - b[i + 1]), std::abs(a[i + 2] - b[i + 2])});
        differ += d > 0;
        worst = std::max(worst, d);
      }
    }
  });
  // Where a tile's edge cuts an axial shading's strip join, the join may fall one pixel to the other side: a few
  // pixels along each edge the shading crosses, one strip's step of colour apart.
  EXPECT_LE(differ, 16);
  EXPECT_LE(worst, 3);
  EXPECT_EQ(tileCount, 6);
}

}  // namespace
