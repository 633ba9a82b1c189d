/*
 * Renders one page repeatedly, first alone and then on eight threads, and requires the same bytes
 * each time. Each rendering has its own device and graphics state, while the document, font, font
 * engine and image cache are common to all. The single rendering serves as the reference, and the
 * threads run against both a new and a filled cache.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/graphics/color/gfx_image_color_map.h"
#include "engine/graphics/font/engine_settings.h"
#include "engine/graphics/font/gfxfont/gfx_font.h"
#include "engine/render/fontengine/engine/raster_font_engine.h"
#include "engine/render/imagecache/raster_image_cache.h"
#include "font_document.h"
#include "raster_page_fixture.h"

namespace {

// The members are destroyed in reverse order, so the cache, engine and font go before the document
// they were obtained from. The xref is a plain pointer, usable only while doc lives.
struct SharedDocument {
  devtest::FontDocument doc;
  int image = 0, mask = 0, softMask = 0;
  XRef* xref = nullptr;
  std::shared_ptr<GfxFont> font;
  std::shared_ptr<RasterFontEngine> engine;
  std::shared_ptr<RasterImageCache> cache;
};

// One rendering of the page: text in the shared font, a masked and a soft-masked image through the shared cache.
std::unique_ptr<RasterBitmap> render(SharedDocument& shared) {
  RasterPage page(120, 110, nullptr);
  // The fixture's constructor has already started a page without a document. The sequence is
  // repeated so that this page uses the shared engine and cache.
  page.dev.startDoc(shared.xref, shared.engine);
  page.dev.setImageCache(shared.cache);
  page.dev.startPage(1, &page.state);
  page.dev.updateAll(&page.state);

  GfxImageColorMap rgb(8, Object::null(), GfxColorSpace::create(GfxColorSpaceMode::DeviceRGB, nullptr));
  GfxImageColorMap gray(8, Object::null(), GfxColorSpace::create(GfxColorSpaceMode::DeviceGray, nullptr));
  const GfxState::Matrix pageCTM = page.state.getCTM();
  page.dev.saveState(&page.state);
  // The image's unit square becomes a slanted shape with corners (5, 10), (55, 10), (65, 70) and
  // (15, 70).
  page.concat({50, 0, 10, 60, 5, 10});
  page.dev.drawMaskedImage(&page.state, Object::ref(shared.image, 0), 64, 64, rgb, Object::ref(shared.mask, 0), 64, 64,
                           false);
  page.dev.restoreState(&page.state);
  // concat changed the matrix in page.state itself; without this the second image's matrix would
  // be multiplied onto the first's.
  page.setCTM(pageCTM);
  page.dev.saveState(&page.state);
  // The negative scale mirrors the image: it runs from x = 110 back to 70, and from y = 20 to 70.
  page.concat({-40, 0, 0, 50, 110, 20});
  page.dev.drawSoftMaskedImage(&page.state, Object::ref(shared.image, 0), 64, 64, rgb, Object::ref(shared.softMask, 0),
                               64, 64, gray, {});
  page.dev.restoreState(&page.state);
  page.setCTM(pageCTM);

  // Text in the document's embedded font, loaded once into the shared engine; glyphs come from its shared cache.
  page.state.setFont(shared.font, 24);
  page.dev.updateFont(&page.state);
  page.setFillRGB(0, 0.5, 0);
  for (int i = 0; i < 6; ++i) {
    const char32_t u[1] = {static_cast<char32_t>('A' + i)};
    page.dev.drawChar(&page.state, 8 + 18 * i, 80, 14, 0, 0, 0, static_cast<std::uint32_t>('A' + i), 1, u);
  }
  // The page is ended first, so the bitmap handed to the caller is the finished one.
  page.dev.endPage();
  return page.dev.takeBitmap();
}

// Eight renderings at once share the document's font engine and image cache and give the pixels of one alone.
TEST(RasterDeviceThreads, EightThreadsSharingFontsAndAMaskedImageGiveTheSinglePixels) {
  const std::unique_ptr<fonttest::ScopedSettings> settings = fonttest::startupSettings();
  SharedDocument shared;
  std::string pixels, mask, soft;
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      // Coordinates stop at 63, so the largest samples, 63 x 4 and (63 + 63) x 2, are both 252 and
      // fit a byte.
      pixels += std::string{static_cast<char>(x * 4), static_cast<char>(y * 4), static_cast<char>(128)};
      soft.push_back(static_cast<char>((x + y) * 2));
    }
  // Eight bytes make a row of 64 bits. Each byte is half set, and the halves swap every 8 rows:
  // the first byte is 0x0f in row 0 and 0xf0 in row 8.
  for (int y = 0; y < 64; ++y)
    for (int b = 0; b < 8; ++b) mask.push_back(static_cast<char>(((y / 8 + b) % 2) ? 0xf0 : 0x0f));
  const std::string size = "/Width 64 /Height 64 ";
  shared.image = shared.doc.stream("/Subtype /Image /ColorSpace /DeviceRGB /BitsPerComponent 8 " + size, pixels);
  shared.mask = shared.doc.stream("/Subtype /Image /ImageMask true " + size, mask);
  shared.softMask = shared.doc.stream("/Subtype /Image /ColorSpace /DeviceGray /BitsPerComponent 8 " + size, soft);
  const int font = shared.doc.simpleFont("TrueType", "FontFile2", "", devtest::resourceFile("/Fonts/Helvetica.ttf"));
  shared.xref = shared.doc.open();
  ASSERT_NE(shared.xref, nullptr);
  shared.font = shared.doc.font(font);
  ASSERT_TRUE(shared.font);

  // The persistent device of the document owns the engine; every rendering shares it.
  RasterOutputDev persistent(rasterModeRGB8, {255, 255, 255}, true, true);
  persistent.startDoc(shared.xref);
  shared.engine = persistent.getFontEngine();
  shared.cache = std::make_shared<RasterImageCache>(GString(::testing::TempDir()), 0);

  // Alone, with a cold cache and then from it.
  const std::unique_ptr<RasterBitmap> cold = render(shared);
  const std::unique_ptr<RasterBitmap> alone = render(shared);
  ASSERT_EQ(std::memcmp(cold->data, alone->data, alone->dataSize()), 0);
  int ink = 0;  // green glyphs above the images
  // The text baseline is 110 - 80 = 30 rows from the top and the images reach up to row 40, so
  // these rows hold text only. Without this count, pages that all lacked text would still compare
  // equal.
  for (int y = 5; y < 32; ++y)
    for (int x = 0; x < 120; ++x) {
      RasterColor c;
      alone->getPixel(x, y, c);
      ink += c[0] < 60 && c[1] > 90 && c[2] < 60;
    }
  EXPECT_GT(ink, 100);

  for (const bool freshCache : {true, false}) {
    if (freshCache) {
      // Releasing the old cache first ends it before its successor is built on the same directory;
      // assignment alone would build the new one while the old still existed.
      shared.cache.reset();
      shared.cache = std::make_shared<RasterImageCache>(GString(::testing::TempDir()), 0);
    }
    // The vector has its full size before any thread starts, so the references stay valid and each
    // thread writes an element of its own.
    std::vector<std::unique_ptr<RasterBitmap>> results(8);
    std::vector<std::thread> threads;
    for (auto& result : results) threads.emplace_back([&shared, &result] { result = render(shared); });
    // The results may be read only after the joins, and destroying a thread that was not joined
    // would end the program.
    for (auto& t : threads) t.join();
    for (const auto& result : results) {
      ASSERT_TRUE(result);
      EXPECT_EQ(std::memcmp(result->data, alone->data, alone->dataSize()), 0) << (freshCache ? "cold" : "warm");
    }
  }
  shared.cache.reset();
  shared.engine.reset();
}

}  // namespace
