/*
 * Checks how a path handles points without a start and how it closes, then which entry a full
 * image cache drops. The two tests share no state.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/canvas/imagecache/canvas_image_cache.h"
#include "engine/canvas/path/canvas_path.h"
#include "engine/canvas/renderer/canvas_renderer.h"

TEST(CanvasPath, StrayPointsAreRefusedAndCloseReturnsToTheStart) {
  CanvasPath p;
  EXPECT_EQ(p.lineTo(1, 1), 1);
  EXPECT_EQ(p.close(), 1);
  EXPECT_TRUE(p.isEmpty());
  p.moveTo(0, 0);
  EXPECT_EQ(p.lineTo(10, 0), 0);
  EXPECT_EQ(p.curveTo(10, 5, 5, 10, 0, 10), 0);
  EXPECT_EQ(p.close(), 0);
  // One start point, one line end, three curve points and the closing point make 6.
  ASSERT_EQ(p.getLength(), 6);  // the close added a line back to (0, 0)
  EXPECT_EQ(p.flags.front(), canvasPathFirst | canvasPathClosed);
  EXPECT_EQ(p.flags.back(), canvasPathLast | canvasPathClosed);
  EXPECT_FALSE(p.hasOpenSubpath());

  const QPainterPath qp = p.toPainterPath(Qt::WindingFill);
  EXPECT_TRUE(qp.contains(QPointF(3, 3)));
  // The curve crosses the diagonal at about (6.9, 6.9).
  EXPECT_FALSE(qp.contains(QPointF(9.5, 9.5)));  // outside the curve
}

TEST(CanvasImageCache, EvictsTheLeastRecentlyUsedBitmap) {
  CanvasImageCache cache;
  std::lock_guard lock(cache.lock());
  for (int i = 0; i < CanvasImageCache::kMaxEntries; ++i)
    cache.addBitmap(QImage(2, 2, QImage::Format_ARGB32), "img-" + std::to_string(i));
  // A lookup counts as a use, so img-1 becomes the oldest entry and is the one the next insertion
  // drops.
  ASSERT_NE(cache.lookup("img-0"), nullptr);  // now the most recent
  cache.addBitmap(QImage(2, 2, QImage::Format_ARGB32), "img-20");
  EXPECT_NE(cache.lookup("img-0"), nullptr);
  EXPECT_EQ(cache.lookup("img-1"), nullptr);
  EXPECT_EQ(cache.lookup("img-20")->bitsPerPixel, 32);
}
