#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstdio>
#include <memory>
#include <string>

#include "engine/graphics/color/gfx_image_color_map.h"
#include "raster_page_fixture.h"

namespace {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

// An image stream held directly, as an inline image's would be.
Object imageStream(const std::string& data) {
  auto bytes = std::make_shared<const std::vector<std::uint8_t>>(data.begin(), data.end());
  return Object::stream(
      std::make_unique<MemStream>(bytes, 0, static_cast<std::int64_t>(bytes->size()), Object::dict()));
}

// Everything a page-sized picture can ask of one 600 x 400 tile in the middle of a letter page at 6400%.
void drawHugePage() {
  RasterPage tile(600, 400);
  tile.setCTM({64, 0, 0, -64, -20000, 792 * 64 - 25000});
  GfxImageColorMap gray(8, Object::null(), GfxColorSpace::create(GfxColorSpaceMode::DeviceGray, nullptr));
  GfxImageColorMap rgb(8, Object::null(), GfxColorSpace::create(GfxColorSpaceMode::DeviceRGB, nullptr));

  tile.dev.saveState(&tile.state);
  tile.concat({612, 0, 0, 792, 0, 0});
  tile.setFillRGB(0, 0, 1);
  tile.dev.drawImageMask(&tile.state, imageStream(std::string("\x40\x80", 2)), 2, 2, false, false);
  tile.dev.drawImage(&tile.state, imageStream(std::string(12, '\x7f')), 2, 2, rgb, {}, false);
  tile.dev.drawSoftMaskedImage(&tile.state, imageStream(std::string(12, '\x20')), 2, 2, rgb,
                               imageStream(std::string(9, '\xff')), 3, 3, gray, {});
  tile.dev.setSoftMaskFromImageMask(&tile.state, imageStream(std::string("\x00\x00", 2)), 2, 2, false, false);
  tile.dev.resetSoftMask(&tile.state);
  tile.dev.beginTransparencyGroup(&tile.state, {0, 0, 1, 1}, nullptr, true, false, false);
  tile.fillRect(0, 0, 1, 1);
  tile.dev.endTransparencyGroup(&tile.state);
  tile.dev.paintTransparencyGroup(&tile.state, {0, 0, 1, 1});
  tile.dev.restoreState(&tile.state);

  // A path of coordinates of 1e10 covers the tile.
  tile.setCTM({1e10, 0, 0, -1e10, -1e10, 1e10});
  tile.setFillRGB(1, 0, 0);
  tile.setFillOpacity(0.5);
  tile.fillRect(-1e10, -1e10, 1e10, 1e10);
  if (tile.pixel(300, 200)[0] == 0) std::exit(3);
}

// Draws the page with the address space limited to what the process holds now and 256 MiB more; exits 0 when it
// finished, 3 when it drew the wrong thing, and dies when an allocation fails.
[[noreturn]] void drawWithinLimit() {
  std::FILE* f = std::fopen("/proc/self/statm", "r");
  long pages = 0;
  if (!f || std::fscanf(f, "%ld", &pages) != 1) std::exit(2);
  std::fclose(f);
  const rlim_t limit = static_cast<rlim_t>(pages) * 4096 + (rlim_t{256} << 20);
  const rlimit lim = {limit, limit};
  setrlimit(RLIMIT_AS, &lim);
  drawHugePage();
  std::exit(0);
}

// Nothing is made at the picture's device size: a gigabyte would be needed for the stencil alone.
TEST(RasterZoom, PageSizedPicturesInOneTileAt6400PercentStayInBoundedMemory) {
  if (kSanitized) GTEST_SKIP() << "the sanitizers reserve address space of their own";
  EXPECT_EXIT(drawWithinLimit(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
