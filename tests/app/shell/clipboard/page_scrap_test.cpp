#include "app/shell/clipboard/page_scrap.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QTemporaryDir>
#include <cstring>
#include <limits>

TEST(PageScrap, ScrapBlocksCarryTheirRectangleAndBytes) {
  const ScrapRect rect{1.5, 2, 30, 40.25};
  const QByteArray block = makeScrapBlock(rect, "abc");
  ASSERT_EQ(block.size(), 43);
  const auto read = readScrapBlock(block);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->first, rect);
  EXPECT_EQ(read->second, "abc");
}

TEST(PageScrap, AScrapWhoseCountDoesNotFitIsRefused) {
  const QByteArray good = makeScrapBlock({0, 0, 1, 1}, "abcd");
  const auto withCount = [&](double count) {
    QByteArray block = good;
    std::memcpy(block.data() + 32, &count, sizeof(count));
    return block;
  };
  EXPECT_FALSE(readScrapBlock(good.left(39)));  // shorter than its header
  EXPECT_FALSE(readScrapBlock(withCount(5)));   // more than follows
  EXPECT_FALSE(readScrapBlock(withCount(-1)));
  EXPECT_FALSE(readScrapBlock(withCount(2.5)));
  EXPECT_FALSE(readScrapBlock(withCount(std::numeric_limits<double>::quiet_NaN())));
  EXPECT_FALSE(readScrapBlock(withCount(1e300)));
  const auto shorter = readScrapBlock(withCount(2));
  ASSERT_TRUE(shorter);
  EXPECT_EQ(shorter->second, "ab");
  const auto empty = readScrapBlock(makeScrapBlock({}, {}));
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->second.isEmpty());
}

TEST(PageScrap, ClipboardRoundTripEmptiesTheClipboard) {
  QTemporaryDir dir;
  const QString source = dir.filePath("scrap.bin");
  QFile file(source);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("scrap bytes");
  file.close();
  ASSERT_TRUE(setClipboardText({1, 2, 3, 4}, "VELTO_PRO", source));
  ScrapRect rect{};
  const QString target = dir.filePath("out.bin");
  ASSERT_TRUE(getClipboardText("VELTO_PRO", rect, target));
  EXPECT_EQ(rect, (ScrapRect{1, 2, 3, 4}));
  QFile out(target);
  ASSERT_TRUE(out.open(QIODevice::ReadOnly));
  EXPECT_EQ(out.readAll(), "scrap bytes");
  EXPECT_FALSE(getClipboardText("VELTO_PRO", rect, target));

  // A foreign block with a count beyond its bytes leaves the clipboard and the file alone.
  auto* data = new QMimeData;
  QByteArray block = makeScrapBlock({}, "xy");
  const double count = 1000;
  std::memcpy(block.data() + 32, &count, sizeof(count));
  data->setData("application/x-velto-velto_pro", block);
  QGuiApplication::clipboard()->setMimeData(data);
  EXPECT_FALSE(getClipboardText("VELTO_PRO", rect, dir.filePath("never.bin")));
  EXPECT_FALSE(QFile::exists(dir.filePath("never.bin")));
  EXPECT_TRUE(QGuiApplication::clipboard()->mimeData()->hasFormat("application/x-velto-velto_pro"));
}
