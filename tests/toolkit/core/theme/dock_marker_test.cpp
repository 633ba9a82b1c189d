// Dock markers, the pictures behind them, and the bitmap functions they rest on.
#include "toolkit/core/theme/dock_marker/dock_marker.h"

#include <QWidget>

#include "theme_fixture.h"
#include "toolkit/core/theme/colour/colour_icons.h"
#include "toolkit/core/theme/draw/bitmap_functions.h"
#include "toolkit/core/theme/holder/paint_manager_holder.h"
#include "toolkit/core/theme/paint_manager/paint_manager.h"

namespace velto::toolkit::testing {
namespace {

class DockMarkerTest : public ThemeTest {};

// Takes the place of the real window maker: it notes the kind and place of each request and
// returns a plain widget that the caller owns, so layouts can be checked without real marker
// windows. The request whose zero-based number equals failAt gets null; the initial -1 matches
// none.
struct RecordingMaker final : DockMarkerWindowMaker {
  std::vector<int> kinds;
  std::vector<QRect> placements;
  int failAt = -1;
  std::unique_ptr<QWidget> create(QWidget* parent, int kind, const QImage& normal, const QImage&, const QRegion& hit,
                                  const QRect& placement) override {
    if (static_cast<int>(kinds.size()) == failAt) {
      // The failed request is counted as well. Otherwise the size of kinds would stay at failAt
      // and every later request would fail too. No placement is stored for it, so after a failure
      // the two lists no longer run in step.
      kinds.push_back(-100);
      return nullptr;
    }
    kinds.push_back(kind);
    placements.push_back(placement);
    EXPECT_FALSE(normal.isNull());
    EXPECT_FALSE(hit.isEmpty());
    return std::make_unique<QWidget>(parent);
  }
};

TEST_F(DockMarkerTest, GroupsPlaceTheirArrowsAroundTheCross) {
  RecordingMaker maker;
  std::vector<std::unique_ptr<QWidget>> windows;
  const QRect container(0, 0, 400, 300);
  ASSERT_TRUE(g_PaintManager()->CreateDockMarkerWindows(nullptr, dock_marker_kind::kArrowsCentreAndTab, container,
                                                        maker, windows));
  // Windows are requested in this order, and the placements below are indexed by it: 0 is the top
  // arrow, 3 the right one and 4 the cross.
  EXPECT_EQ(maker.kinds, (std::vector<int>{0, 1, 2, 3, 4, 8}));
  ASSERT_EQ(windows.size(), 6u);
  // The cross is centred; the top arrow hugs it inside a frame 12 pixels larger than the cross.
  EXPECT_EQ(maker.placements[4], QRect(158, 108, 83, 83));
  // The cross is 83 wide, so its frame is 95 and starts at x (400 - 95) / 2 = 152 and y (300 - 95)
  // / 2 = 102, fractions dropped. The 43 wide arrow is centred in it: 152 + (95 - 43) / 2 = 178.
  EXPECT_EQ(maker.placements[0], QRect(178, 102, 43, 30));
  // The right arrow ends with the frame: 217 + 30 = 152 + 95.
  EXPECT_EQ(maker.placements[3], QRect(217, 128, 30, 43));

  // A second call replaces the first set; kind none leaves it empty.
  ASSERT_TRUE(g_PaintManager()->CreateDockMarkerWindows(nullptr, dock_marker_kind::kNone, container, maker, windows));
  EXPECT_TRUE(windows.empty());
}

TEST_F(DockMarkerTest, SmallContainersStillCentreTheFrame) {
  DockMarker marker(dock_marker_kind::kArrowsAroundCentre, QRect(0, 0, 40, 40));
  ASSERT_EQ(marker.children().size(), 5u);
  // (40 - 83) / 2 is -21.5 and becomes -21, because integer division drops the fraction towards
  // zero; rounding down would give -22. The frame likewise starts at (40 - 95) / 2 = -27, and the
  // arrow's x is -27 + 26 = -1.
  EXPECT_EQ(marker.children()[4]->rect().topLeft(), QPoint(-21, -21));
  EXPECT_EQ(marker.children()[0]->rect().topLeft(), QPoint(-1, -27));
}

TEST_F(DockMarkerTest, AFailedWindowMakesTheResultFalseButKeepsTheOthers) {
  RecordingMaker maker;
  maker.failAt = 1;
  std::vector<std::unique_ptr<QWidget>> windows;
  EXPECT_FALSE(g_PaintManager()->CreateDockMarkerWindows(nullptr, dock_marker_kind::kArrows, QRect(0, 0, 200, 200),
                                                         maker, windows));
  // Four arrows are requested and the second fails; the third and fourth are still made.
  EXPECT_EQ(windows.size(), 3u);
}

TEST_F(DockMarkerTest, PicturesOfDifferentSizesAreRefused) {
  DockMarker marker;
  QImage normal(10, 10, QImage::Format_RGB32), hover(11, 10, QImage::Format_RGB32);
  normal.fill(Qt::red);
  hover.fill(Qt::red);
  // One rectangle and one hit region serve both pictures, so a hover picture even one pixel wider
  // cannot be used.
  EXPECT_FALSE(marker.CreateFromBitmaps(QRect(0, 0, 50, 50), 0, kDockMarkerKey, normal, hover));
  // A fully transparent picture gives an empty region but a marker all the same.
  normal.fill(kDockMarkerKey);
  EXPECT_TRUE(marker.CreateFromBitmaps(QRect(0, 0, 50, 50), 0, kDockMarkerKey, normal, normal));
  EXPECT_TRUE(marker.region().isEmpty());
}

TEST_F(DockMarkerTest, OliveSchemeShiftsTheHueButKeepsTheKey) {
  useLunaScheme(2);
  install("CExtPaintManagerOffice2003");
  DockMarker marker(dock_marker_kind::kTop, QRect(0, 0, 100, 100));
  // The picture as stored, before any theme has shifted it, is the reference for the comparison.
  const QImage original = stat_LoadBmpFromBuffer(dockMarkerPicture(dock_marker_kind::kTop));
  ASSERT_FALSE(original.isNull());
  EXPECT_EQ(pixel(marker.normal(), 0, 0), rgb(kDockMarkerKey));
  // One changed pixel is enough, since greys have no hue and may stay as they are.
  bool changed = false;
  for (int y = 0; y < original.height(); ++y)
    for (int x = 0; x < original.width(); ++x) {
      // Key pixels must stay exact. The region is cut out by comparing with the key, so a shifted
      // one would count as part of the marker.
      if (pixel(original, x, y) == rgb(kDockMarkerKey))
        EXPECT_EQ(pixel(marker.normal(), x, y), rgb(kDockMarkerKey));
      else
        changed = changed || pixel(original, x, y) != pixel(marker.normal(), x, y);
    }
  EXPECT_TRUE(changed);
}

TEST(BitmapFunctions, RegionsComeFromTheOpaqueRuns) {
  QImage stripes(100, 100, QImage::Format_RGB32);
  stripes.fill(kDockMarkerKey);
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 100; x += 2) stripes.setPixel(x, y, qRgb(0, 0, 0));
  // 5000 runs: more than two blocks of 2000.
  const QRegion region = stat_RegionFromColorKey(stripes, kDockMarkerKey);
  // Each of the 100 rows has 50 black runs of one pixel. Equal rows are not joined into taller
  // rectangles, which would leave only 50.
  EXPECT_EQ(region.rectCount(), 5000);
  EXPECT_TRUE(region.contains(QPoint(98, 99)));
  EXPECT_FALSE(region.contains(QPoint(99, 99)));
}

TEST(BitmapFunctions, BmpFilesRoundTripAndDamagedOnesAreRefused) {
  QImage image(5, 3, QImage::Format_RGB32);
  image.fill(qRgb(1, 2, 3));
  // The odd pixel sits in the last column of the last row, so a picture read back upside down or
  // mirrored would fail.
  image.setPixel(4, 2, qRgb(200, 100, 50));
  const QByteArray file = stat_SaveBmp(image);
  const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(file.data()),
                                            static_cast<std::size_t>(file.size()));
  const QImage back = stat_LoadBmpFromBuffer(bytes);
  ASSERT_EQ(back.size(), image.size());
  EXPECT_EQ(pixel(back, 4, 2), rgb(200, 100, 50));
  EXPECT_EQ(pixel(back, 0, 0), rgb(1, 2, 3));
  // The built-in pictures are 24-bit files of their documented size.
  EXPECT_EQ(dockMarkerPicture(dock_marker_kind::kTop).size() + 1, 4015u);
  // A row of 83 pixels takes 249 bytes, padded to 252; 83 rows make 20916, and 54 bytes of headers
  // bring that to 20970, one below the number compared.
  EXPECT_EQ(dockMarkerPicture(dock_marker_kind::kCentre).size() + 1, 20971u);

  // Resources keep the picture without its 14-byte file header.
  EXPECT_EQ(pixel(stat_LoadBmpFromResource(bytes.subspan(14)), 4, 2), rgb(200, 100, 50));

  // One missing byte of pixel data is enough for a refusal, and so is a file that ends after its
  // 14-byte header.
  EXPECT_TRUE(stat_LoadBmpFromBuffer(bytes.first(bytes.size() - 1)).isNull());
  EXPECT_TRUE(stat_LoadBmpFromBuffer(bytes.first(14)).isNull());
  QByteArray shortHeader = file;
  // Byte 14 starts the size field of the information header; 12 announces the old short header,
  // which is not accepted.
  shortHeader[14] = 12;
  EXPECT_TRUE(stat_LoadBmpFromBuffer({reinterpret_cast<const std::uint8_t*>(shortHeader.data()),
                                      static_cast<std::size_t>(shortHeader.size())})
                  .isNull());
  QByteArray huge = file;
  // Bytes 18 to 21 hold the width, lowest byte first: 0x0FFFFFFF, or 268435455. Even at 24 bits a
  // pixel one row would be 6442450920 bits, more than 32 bits can count, so the size check must
  // not wrap around.
  huge[18] = '\xff';
  huge[19] = '\xff';
  huge[20] = '\xff';
  huge[21] = '\x0f';
  EXPECT_TRUE(stat_LoadBmpFromBuffer(
                  {reinterpret_cast<const std::uint8_t*>(huge.data()), static_cast<std::size_t>(huge.size())})
                  .isNull());
}

TEST(ColourIcons, SwatchesAndLetters) {
  const QImage swatch = stat_CreateColorSwatchIcon(QColor(255, 255, 255));
  // The white swatch is hollow: its middle and outer edge are transparent, and the colour shows
  // only on the ring between.
  EXPECT_EQ(qAlpha(swatch.pixel(8, 8)), 0);
  EXPECT_EQ(qAlpha(swatch.pixel(0, 8)), 0);
  EXPECT_EQ(swatch.pixel(1, 2), qRgb(255, 255, 255));
  EXPECT_EQ(swatch.pixel(2, 13), qRgb(255, 255, 255));
  EXPECT_EQ(qAlpha(stat_CreateSolidColorIcon(QColor(9, 8, 7)).pixel(0, 0)), 255);

  QFont font;
  // A size in pixels keeps the letter independent of the screen's resolution.
  font.setPixelSize(14);
  font.setBold(true);
  const QImage letter = stat_CreateTextColorIcon(QColor(255, 0, 0), font, QLatin1Char('A'));
  int black = 0;
  for (int y = 0; y < 13; ++y)
    for (int x = 0; x < 16; ++x) {
      const QRgb p = letter.pixel(x, y);
      if (qAlpha(p) != 0) {
        // The letter is pure black without half-tones; the chosen colour goes only to the bar
        // beneath it.
        EXPECT_EQ(p, qRgb(0, 0, 0));
        ++black;
      }
    }
  // A lower bound, because the letter's shape depends on the installed fonts; it rules out an
  // empty picture.
  EXPECT_GT(black, 10);
  EXPECT_EQ(letter.pixel(8, 14), qRgb(255, 0, 0));
  EXPECT_EQ(qAlpha(letter.pixel(0, 14)), 0);
}

}  // namespace
}  // namespace velto::toolkit::testing
