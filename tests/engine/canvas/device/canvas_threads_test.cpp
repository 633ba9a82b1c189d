/*
 * Builds a one-page document in memory, renders it once on the calling thread, then on four
 * threads at the same time, and requires every threaded image to equal the first. The document and
 * the font engine are shared by all the renders, while each render makes a canvas device of its
 * own.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "engine/canvas/device/canvas_page_fixture.h"

namespace {

// A page with text in an embedded font, an image drawn twice and a soft-masked group.
gfxtest::GfxDoc sharedPage() {
  std::ifstream in(std::filesystem::path(VELTO_ENGINE_RESOURCES) / "Fonts" / "Helvetica.ttf", std::ios::binary);
  const std::string font((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string pixels;
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      pixels.push_back(static_cast<char>(x * 8));
      pixels.push_back(static_cast<char>(y * 8));
      pixels.push_back('\x40');
    }
  std::string image = "stream:/Subtype /Image /Width 32 /Height 32 /ColorSpace /DeviceRGB /BitsPerComponent 8|";
  image.append(pixels);
  std::string fontFile = "stream:|";
  fontFile.append(font);
  // The extra objects take numbers from 10 in list order: font 10, descriptor 11, image 12, font
  // file 13, mask form 14. Reordering them breaks the references.
  return gfxtest::GfxDoc(
      "/Font << /F1 10 0 R >> /XObject << /Im0 12 0 R >> /ExtGState << /GS0 << /SMask << /S /Luminosity /G 14 0 R >> "
      ">> >>",
      "BT /F1 24 Tf 20 700 Td (ABCABC) Tj ET q 100 0 0 100 20 500 cm /Im0 Do Q q 50 0 0 50 200 500 cm /Im0 Do Q "
      "q /GS0 gs 0 0 1 rg 20 300 200 150 re f Q",
      {"<< /Type /Font /Subtype /TrueType /BaseFont /Helvetica /FirstChar 65 /LastChar 67 /Widths [667 667 722] "
       "/FontDescriptor 11 0 R >>",
       "<< /Type /FontDescriptor /FontName /Helvetica /Flags 32 /FontBBox [-166 -225 1000 931] /ItalicAngle 0 "
       "/Ascent 718 /Descent -207 /CapHeight 718 /StemV 88 /FontFile2 13 0 R >>",
       image, fontFile,
       "stream:/Type /XObject /Subtype /Form /BBox [0 0 612 792] /Group << /S /Transparency /CS /DeviceRGB >>|"
       "1 g 20 300 100 150 re f"});
}

QImage render(gfxtest::GfxDoc& doc, const std::shared_ptr<RasterFontEngine>& engine) {
  CanvasOutputDev dev({255, 255, 255, 0});
  dev.startDoc(doc.doc().getXRef(), engine);
  doc.display(dev);
  const std::unique_ptr<CanvasImageHolder> page = dev.takeBitmap();
  return page ? page->bitmap : QImage();
}

// Devices on several threads share one document and one font engine and each give the pixels of one alone.
TEST(CanvasDeviceThreads, FourDevicesSharingTheDocumentAndFontsGiveTheSinglePixels) {
  gfxtest::GfxDoc doc = sharedPage();
  ASSERT_TRUE(doc.doc().isOk());
  auto engine = std::make_shared<RasterFontEngine>(true, false, true);
  const QImage alone = render(doc, engine);
  // Without this check five null images would compare equal and pass.
  ASSERT_FALSE(alone.isNull());
  // Sized before any thread starts, so the references the threads hold stay valid and each writes
  // only its own element.
  std::vector<QImage> pages(4);
  std::vector<std::thread> threads;
  for (QImage& page : pages) threads.emplace_back([&doc, &engine, &page] { page = render(doc, engine); });
  for (std::thread& t : threads) t.join();
  for (const QImage& page : pages) EXPECT_EQ(page, alone);
  // The text was drawn.
  int ink = 0;
  // Row 86 lies 5 points above the baseline at 700. The declared widths make the six letters about
  // 99 points long, so they span roughly x 20 to 119.
  for (int x = 20; x < 120; ++x) ink += qGray(alone.pixel(x, 791 - 705)) < 128;
  EXPECT_GT(ink, 5);
}

}  // namespace
