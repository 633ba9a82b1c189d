#include "toolkit/core/dialog/memory_dc.h"

#include <gtest/gtest.h>

namespace velto::toolkit {
namespace {

TEST(MemoryDcTest, DrawingReachesTheTargetOnlyWhenFlushed) {
  QImage target(40, 30, QImage::Format_ARGB32_Premultiplied);
  target.fill(Qt::white);
  QPainter painter(&target);
  painter.setBackground(QColor(0, 0, 255));
  const QRect area(10, 5, 20, 20);
  {
    CExtMemoryDC memory(&painter, &area);
    ASSERT_TRUE(memory.IsMemory());
    ASSERT_NE(memory.Bits(), nullptr);
    // Drawn in the target's coordinates.
    memory.painter()->fillRect(QRect(12, 7, 4, 4), Qt::red);
    EXPECT_EQ(target.pixel(13, 8), qRgb(255, 255, 255));
  }
  painter.end();
  EXPECT_EQ(target.pixel(13, 8), qRgb(255, 0, 0));
  EXPECT_EQ(target.pixel(25, 20), qRgb(0, 0, 255));
  EXPECT_EQ(target.pixel(5, 5), qRgb(255, 255, 255));
}

TEST(MemoryDcTest, ACopyOfTheTargetCanBeTheStartAndAFlushCanBeDropped) {
  QImage target(20, 20, QImage::Format_ARGB32_Premultiplied);
  target.fill(Qt::green);
  QPainter painter(&target);
  const QRect area(0, 0, 10, 10);
  CExtMemoryDC memory(&painter, &area, CExtMemoryDC::kUseMemory | CExtMemoryDC::kCopyTarget);
  EXPECT_EQ(reinterpret_cast<const QRgb*>(memory.Bits())[0], qRgb(0, 255, 0));
  memory.painter()->fillRect(area, Qt::black);
  memory.Flush(false);
  painter.end();
  EXPECT_EQ(target.pixel(2, 2), qRgb(0, 255, 0));
}

TEST(MemoryDcTest, WithoutMemoryItDrawsStraightOntoTheTarget) {
  QImage target(10, 10, QImage::Format_ARGB32_Premultiplied);
  target.fill(Qt::white);
  QPainter painter(&target);
  CExtMemoryDC direct(&painter, nullptr, 0);
  EXPECT_FALSE(direct.IsMemory());
  EXPECT_EQ(direct.painter(), &painter);
  EXPECT_EQ(direct.Rect(), QRect(0, 0, 10, 10));
}

}  // namespace
}  // namespace velto::toolkit
