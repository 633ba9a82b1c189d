/*
 * Checks command icons, which hold either a picture with alpha or a bitmap with one transparent
 * colour. Tests build tiny images pixel by pixel, pass them through tinting, painting, scaling,
 * storing or extraction, and compare single pixels of the result. Derived images, such as the
 * disabled look, come from the icon's own data and settings, so a tint must be set before that
 * look is asked for. Where the alpha byte does not matter, it is masked off.
 */
#include "toolkit/core/command/cmd_icon.h"

#include <gtest/gtest.h>

namespace velto::toolkit {
namespace {

QImage filled(int w, int h, QRgb color) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(color);
  return image;
}

TEST(CmdIconTest, TheDisabledLookIsALightTintedSilhouette) {
  QImage bitmap = filled(3, 1, qRgb(0xFF, 0x00, 0xFF));
  bitmap.setPixel(1, 0, qRgb(255, 255, 255));
  bitmap.setPixel(2, 0, qRgb(0, 0, 0));
  CExtCmdIcon icon(bitmap, qRgb(0xFF, 0x00, 0xFF));
  EXPECT_TRUE(icon.GetDisabledIconHandle().isNull());
  icon.SetDisabledColor(qRgb(0xC0, 0xC0, 0xC0));
  icon.SetDisabledFactor(0.4);
  const QImage& disabled = icon.GetDisabledIconHandle();
  ASSERT_FALSE(disabled.isNull());
  EXPECT_EQ(qAlpha(disabled.pixel(0, 0)), 0);
  // White ends at 207 and black at 83, so a range of 255 levels shrinks to 124 and the shape stays
  // visible in grey.
  EXPECT_EQ(disabled.pixel(1, 0), qRgb(207, 207, 207));
  EXPECT_EQ(disabled.pixel(2, 0), qRgb(83, 83, 83));
}

TEST(CmdIconTest, WithoutATintTheDisabledStatePaintsTheOneColourLook) {
  QImage bitmap = filled(4, 4, qRgb(0, 255, 0));
  bitmap.setPixel(1, 1, qRgb(10, 20, 30));
  const CExtCmdIcon icon(bitmap, qRgb(0, 255, 0));
  QImage canvas = filled(4, 4, qRgb(255, 255, 255));
  {
    // The painter must end before the canvas is read, hence the inner block.
    QPainter painter(&canvas);
    icon.Paint(painter, {0, 0}, CExtCmdIcon::PaintState::kDisabled, QBrush(Qt::red));
  }
  EXPECT_EQ(canvas.pixel(1, 1), qRgb(255, 0, 0));
  EXPECT_EQ(canvas.pixel(0, 0), qRgb(255, 255, 255));
}

TEST(CmdIconTest, EditableCopiesGetATransparentColourTheImageDoesNotUse) {
  QImage bitmap = filled(4, 1, qRgb(1, 2, 3));
  CExtCmdIcon icon(bitmap, qRgb(1, 2, 3));
  QImage copy;
  QRgb transparent = 0;
  std::vector<QRgb> colors;
  ASSERT_TRUE(icon.GetEditableBitmap(copy, transparent, &colors));
  EXPECT_EQ(transparent, 0xFF00FFu);
  EXPECT_EQ(copy.pixel(0, 0) & 0xFFFFFF, 0xFF00FFu);
  // The four pixels share one colour, so the list has one entry, already changed to the new
  // transparent colour.
  EXPECT_EQ(colors, std::vector<QRgb>({0xFF00FF}));

  bitmap.setPixel(0, 0, qRgb(255, 0, 255));
  bitmap.setPixel(1, 0, qRgb(0, 255, 0));
  bitmap.setPixel(2, 0, qRgb(0xF2, 0xF2, 0xF2));
  bitmap.setPixel(3, 0, qRgb(1, 0, 0));
  icon.AssignFromBitmap(bitmap, std::nullopt);
  ASSERT_TRUE(icon.GetEditableBitmap(copy, transparent));
  // Magenta, the choice above, and (1, 0, 0) are both taken by pixels now, and the answer falls on
  // (2, 0, 0), which none of them has.
  EXPECT_EQ(transparent, qRgb(2, 0, 0) & 0xFFFFFFu);
  EXPECT_FALSE(icon.GetEditableBitmap(copy, transparent, nullptr, false));
}

TEST(CmdIconTest, ImagesAreMadeOnceAndTakenOutWhole) {
  const CExtCmdIcon fromBitmap(filled(8, 8, qRgb(200, 0, 0)), std::nullopt);
  // The cache key names the image data, so an equal key shows that the second call did not build
  // the image again.
  const qint64 first = fromBitmap.GetIconHandle().cacheKey();
  EXPECT_EQ(fromBitmap.GetIconHandle().cacheKey(), first);

  QImage picture(5, 5, QImage::Format_ARGB32);
  picture.fill(qRgba(0, 0, 255, 255));
  CExtCmdIcon icon(picture);
  const QImage taken = icon.ExtractHICON();
  EXPECT_EQ(taken.size(), QSize(5, 5));
  EXPECT_TRUE(icon.IsEmpty());
  EXPECT_TRUE(icon.ExtractHICON().isNull());
}

TEST(CmdIconTest, ScalingToTheSameSizeCopiesAndOtherSizesStretch) {
  QImage bitmap = filled(4, 4, qRgb(0, 0, 0));
  bitmap.setPixel(0, 0, qRgb(255, 255, 0));
  const CExtCmdIcon source(bitmap, qRgb(0, 0, 0));
  CExtCmdIcon copy;
  ASSERT_TRUE(copy.AssignScaled(source, 4, 4));
  EXPECT_EQ(copy.GetBitmapHandle(), source.GetBitmapHandle());
  ASSERT_TRUE(copy.AssignScaled(source, 8, 8));
  EXPECT_EQ(copy.GetSize(), QSize(8, 8));
  // Doubling turns source pixel (0, 0) into the block from (0, 0) to (1, 1), and its colour
  // arrives unblended.
  EXPECT_EQ(copy.GetBitmapHandle().pixel(1, 1), qRgb(255, 255, 0));
  EXPECT_EQ(copy.GetTransparentColor(), std::optional<QRgb>(0x000000));
  EXPECT_FALSE(copy.AssignScaled(source, 0, 8));
}

TEST(CmdIconTest, StoredIconsReadBackTheSame) {
  QImage picture(6, 4, QImage::Format_ARGB32);
  picture.fill(qRgba(0, 0, 0, 0));
  picture.setPixel(2, 1, qRgba(10, 200, 30, 255));
  QImage bitmap = filled(3, 2, qRgb(9, 8, 7));
  for (const CExtCmdIcon& icon : {CExtCmdIcon(), CExtCmdIcon(picture), CExtCmdIcon(bitmap, qRgb(9, 8, 7))}) {
    ArchiveWriter out;
    icon.Serialize(out);
    ArchiveReader in(out.bytes());
    // The target starts with an image of its own, so reading an empty icon has to clear it.
    CExtCmdIcon back(filled(1, 1, 0));
    ASSERT_TRUE(back.Serialize(in));
    EXPECT_EQ(back.IsEmpty(), icon.IsEmpty());
    EXPECT_EQ(back.IsBitmapBased(), icon.IsBitmapBased());
    EXPECT_EQ(back.GetIconHandle(false).convertToFormat(QImage::Format_ARGB32),
              icon.GetIconHandle(false).convertToFormat(QImage::Format_ARGB32));
    // Cut short, the stream fails and leaves the icon empty.
    ArchiveReader cut(out.bytes().left(out.bytes().size() - 1));
    if (!icon.IsEmpty()) {
      EXPECT_FALSE(back.Serialize(cut));
      EXPECT_TRUE(back.IsEmpty());
    }
  }
}

TEST(CmdIconTest, GeneratedMarksSitOnTheirBackground) {
  CExtCmdIcon mark;
  ASSERT_TRUE(mark.GenerateBitmap(qRgb(0, 0, 0), std::nullopt, 16, 16));
  EXPECT_EQ(mark.GetTransparentColor(), std::optional<QRgb>(0xFF00FF));
  EXPECT_EQ(mark.GetBitmapHandle().pixel(10, 5) & 0xFFFFFF, 0u);
  // Magenta is now the mark's own colour, so it cannot serve as the transparent one too.
  ASSERT_TRUE(mark.GenerateBitmapAlt(qRgb(255, 0, 255), std::nullopt, 16, 16));
  EXPECT_EQ(mark.GetTransparentColor(), std::optional<QRgb>(0x80FF80));
  EXPECT_FALSE(mark.GenerateBitmapFromParams(std::nullopt, 0, 4));
  ASSERT_TRUE(mark.GenerateBitmapFromParams(std::nullopt, 4, 4));
  EXPECT_EQ(mark.GetBitmapHandle().pixel(2, 2) & 0xFFFFFF, 0xFF00FFu);
}

}  // namespace
}  // namespace velto::toolkit
