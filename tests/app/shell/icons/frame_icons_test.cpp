/*
 * Compares icons pixel by pixel across different ways of making them: read at once, read when
 * first shown, and drawn by Qt's own engine from the same SVG resource. Pictures are taken both
 * through QIcon::pixmap() and by painting onto a transparent image, since an icon engine answers
 * these through separate calls that could differ. The loops vary side, screen density and mode,
 * and the trace names the picture when a check fails. A name without a picture must give null
 * icons.
 */
#include "app/shell/icons/frame_icons.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <QPixmap>

namespace {

using velto::app::deferredThemeIcon;
using velto::app::themeIcon;

// QImage equality also compares formats, so both sides are brought to one format before their
// pixels are compared.
QImage pixelsOf(const QPixmap& pixmap) { return pixmap.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied); }

// The size is logical: side 16 at ratio 2.0 gives a 32 by 32 image. The ratio is set before the
// painter opens, so the 16 by 16 rectangle covers the whole image. Without the fill, the new image
// would hold undefined pixels and the comparison would mean nothing.
QImage paintedAt(const QIcon& icon, QSize size, qreal ratio) {
  QImage image(size * ratio, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  image.setDevicePixelRatio(ratio);
  QPainter painter(&image);
  icon.paint(&painter, QRect(QPoint(0, 0), size));
  return image;
}

// A picture read when first shown must look exactly as the one read at once, at every size, screen density and mode
// a bar or menu asks for.
TEST(FrameIcons, DeferredIconDrawsWhatTheIconReadAtOnceDraws) {
  for (const char* name : {"document-open", "zoom-in", "go-next"}) {
    SCOPED_TRACE(name);
    const QIcon eager = themeIcon(name);
    const QIcon deferred = deferredThemeIcon(name);
    ASSERT_FALSE(eager.isNull());
    ASSERT_FALSE(deferred.isNull());
    for (const int side : {16, 22, 24, 32}) {
      const QSize size(side, side);
      // On the first pass these questions reach the deferred icon before it has drawn anything, so
      // its late reading must not change the answers.
      EXPECT_EQ(deferred.actualSize(size), eager.actualSize(size));
      EXPECT_EQ(deferred.availableSizes(), eager.availableSizes());
      for (const qreal ratio : {1.0, 2.0}) {
        for (const QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled, QIcon::Active}) {
          const QPixmap expected = eager.pixmap(size, ratio, mode);
          const QPixmap actual = deferred.pixmap(size, ratio, mode);
          EXPECT_EQ(actual.devicePixelRatio(), expected.devicePixelRatio());
          EXPECT_EQ(pixelsOf(actual), pixelsOf(expected)) << side << " at " << ratio << " mode " << mode;
        }
        EXPECT_EQ(paintedAt(deferred, size, ratio), paintedAt(eager, size, ratio)) << side << " at " << ratio;
      }
    }
  }
}

// The pictures are drawn by the program's own engine, which reads a drawing once; they must look as Qt's engine for
// these files draws the same file.
TEST(FrameIcons, PicturesLookAsQtDrawsTheirFiles) {
  for (const char* name : {"document-open", "zoom-in", "go-next"}) {
    SCOPED_TRACE(name);
    const QIcon ours = themeIcon(name);
    QIcon qts;
    // The file is added for the default Normal mode and Off state, so the other combinations below
    // test how a missing one is derived.
    qts.addFile(QString(":/velto-icons/32/%1.svg").arg(name), QSize(32, 32));
    ASSERT_FALSE(qts.isNull());
    // Side 48 is larger than the 32 by 32 given to addFile(), so asking for more than the stated
    // size is covered too.
    for (const int side : {16, 22, 32, 48}) {
      const QSize size(side, side);
      EXPECT_EQ(ours.actualSize(size), qts.actualSize(size));
      for (const qreal ratio : {1.0, 2.0}) {
        for (const QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled, QIcon::Active, QIcon::Selected}) {
          for (const QIcon::State state : {QIcon::Off, QIcon::On}) {
            const QPixmap expected = qts.pixmap(size, ratio, mode, state);
            const QPixmap actual = ours.pixmap(size, ratio, mode, state);
            EXPECT_EQ(actual.devicePixelRatio(), expected.devicePixelRatio());
            EXPECT_EQ(pixelsOf(actual), pixelsOf(expected)) << side << " at " << ratio << " mode " << mode;
          }
        }
        EXPECT_EQ(paintedAt(ours, size, ratio), paintedAt(qts, size, ratio)) << side << " at " << ratio;
      }
    }
  }
}

TEST(FrameIcons, NameWithoutPictureGivesNullIcons) {
  EXPECT_FALSE(velto::app::hasThemeIcon("no-such-picture"));
  EXPECT_TRUE(deferredThemeIcon("no-such-picture").isNull());
  EXPECT_TRUE(themeIcon("no-such-picture").isNull());
}

}  // namespace
