/*
 * Checks CPageImageCache through its public calls: how it counts bytes, which image it gives up
 * when a limit is passed, how keys are searched by prefix, and how it behaves while two threads
 * use it. The tests fill a fresh cache with small images, often told apart by their size, then ask
 * by key what is left. A Lookup also marks its image as used, so the checks themselves change what
 * a later Add evicts. Images travel as shared pointers, which lets a caller go on using one that
 * the cache has dropped.
 */
#include "book/core/cache/page_image_cache.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

// The pixels are never set, so tests may compare sizes but not colours. The format takes four
// bytes a pixel in memory, while the cache counts three.
SharedImage image(int w, int h) { return std::make_shared<const QImage>(w, h, QImage::Format_RGB32); }

TEST(PageImageCache, CountsImagesAsPaddedTwentyFourBitRows) {
  EXPECT_EQ(CPageImageCache::AccountedSize(600, 400), 600u * 3 * 400);
  EXPECT_EQ(CPageImageCache::AccountedSize(601, 400), 1804u * 400);  // 1803 rounded up to a multiple of 4
  EXPECT_EQ(CPageImageCache::AccountedSize(0, 400), 0u);
}

TEST(PageImageCache, CountLimitEvictsTheLeastRecentlyUsed) {
  CPageImageCache cache;
  // A limit of 0 is no limit: forty images of 16 counted bytes each stay although the byte limit
  // is 0.
  cache.SetLimits(40, 0);
  for (int i = 0; i < 40; ++i) cache.Add(image(2, 2), QString::number(i));
  ASSERT_TRUE(cache.Lookup("0"));  // now the most recent
  cache.Add(image(2, 2), "40");
  EXPECT_EQ(cache.GetCount(), 40);
  EXPECT_TRUE(cache.Lookup("0"));
  EXPECT_FALSE(cache.Lookup("1"));
  EXPECT_TRUE(cache.Lookup("40"));
}

TEST(PageImageCache, ByteLimitKeepsANewImageThatAloneExceedsIt) {
  CPageImageCache cache;
  cache.SetLimits(0, 1000);
  cache.Add(image(10, 10), "a");
  cache.Add(image(10, 10), "b");
  EXPECT_EQ(cache.GetBytesInUse(), 640u);  // rows of 30 bytes padded to 32
  // 300 * 100 = 30000 bytes are over the limit of 1000 even with a and b gone, yet the image just
  // added stays.
  cache.Add(image(100, 100), "huge");
  EXPECT_EQ(cache.GetCount(), 1);
  EXPECT_TRUE(cache.Lookup("huge"));
  EXPECT_EQ(cache.GetBytesInUse(), 30000u);
}

TEST(PageImageCache, AddingAPresentKeyReplacesTheImageAndItsCount) {
  CPageImageCache cache;
  cache.SetLimits(0, 50 << 20);
  const SharedImage first = image(100, 100);
  cache.Add(first, "k");
  const SharedImage drawn = cache.Lookup("k");  // a painter holds it
  cache.Add(image(200, 100), "k");
  EXPECT_EQ(cache.GetCount(), 1);
  EXPECT_EQ(cache.GetBytesInUse(), CPageImageCache::AccountedSize(200, 100));
  EXPECT_EQ(cache.Lookup("k")->width(), 200);
  EXPECT_EQ(drawn->width(), 100);  // still alive for its drawer
  QStringList keys;
  EXPECT_EQ(cache.CollectKeysWithPrefix("", keys), 1);
  EXPECT_EQ(keys, QStringList{"k"});
  EXPECT_EQ(cache.RemoveByPrefix("k"), 1);
  EXPECT_EQ(cache.GetBytesInUse(), 0u);
}

TEST(PageImageCache, NearestZoomReadsTheNumberAfterThePrefix) {
  CPageImageCache cache;
  cache.SetLimits(0, 0);
  cache.Add(image(1, 1), "000003-0-0100");
  cache.Add(image(2, 2), "000003-0-0200-A");
  cache.Add(image(3, 3), "000004-0-0150");
  // Both are 50 away: the one used earlier wins.
  EXPECT_EQ(cache.LookupNearest("000003-0-", 150)->width(), 1);
  // 200 is 10 away and 100 is 90 away; the -A after the digits does not spoil the number.
  EXPECT_EQ(cache.LookupNearest("000003-0-", 190)->width(), 2);
  EXPECT_FALSE(cache.LookupNearest("000005-0-", 100));
  // The nearest lookup leaves the order alone.
  QStringList keys;
  cache.CollectKeysWithPrefix("000003-", keys);
  EXPECT_EQ(keys, (QStringList{"000003-0-0100", "000003-0-0200-A"}));
}

TEST(PageImageCache, PrefixRemovalAndCollectionSelectByStart) {
  CPageImageCache cache;
  cache.SetLimits(0, 0);
  for (const char* key : {"000005-0-9600", "B-000005-0-9600-0-0-0-256-256", "000015-0-9600", "A-000005-12-9600-0-0"})
    cache.Add(image(1, 1), key);
  QStringList keys;
  // The returned number counts the whole cache, here 4; the matches are in the list, here one.
  EXPECT_EQ(cache.CollectKeysWithPrefix("B-000005-", keys), 4);
  EXPECT_EQ(keys.size(), 1);
  EXPECT_EQ(cache.RemoveByPrefix("000005-"), 1);
  EXPECT_EQ(cache.RemoveByPrefix("nothing"), 0);
  EXPECT_EQ(cache.GetCount(), 3);
  cache.RemoveBitmap(cache.Lookup("000015-0-9600"));
  EXPECT_EQ(cache.GetCount(), 2);
  EXPECT_TRUE(cache.RemoveAll());
  EXPECT_EQ(cache.GetCount(), 0);
  EXPECT_EQ(cache.GetBytesInUse(), 0u);
}

TEST(PageImageCache, ImagesOnScreenAreEvictedLast) {
  CPageImageCache cache;
  cache.SetLimits(3, 0);
  cache.Add(image(1, 1), "shown");
  cache.Add(image(1, 1), "b");
  cache.Add(image(1, 1), "c");
  cache.BeginPaint();
  ASSERT_TRUE(cache.Lookup("shown"));
  ASSERT_TRUE(cache.Lookup("b"));
  cache.Add(image(1, 1), "d");  // c is the only image the paint has not shown
  EXPECT_FALSE(cache.Lookup("c"));
  cache.Add(image(1, 1), "e");  // all the rest were shown: least recently used again
  EXPECT_TRUE(cache.Lookup("e"));
  EXPECT_EQ(cache.GetCount(), 3);
}

// Paging through a long book with page images and their tiles never holds more than the budget, but for the one
// newest image that exceeds it alone.
TEST(PageImageCache, PagingThroughAThousandPagesStaysWithinTheBudget) {
  CPageImageCache cache;
  constexpr std::int64_t kBudget = 50 << 20;
  cache.SetLimits(0, kBudget);
  std::uint64_t peak = 0;
  for (int page = 1; page <= 1000; ++page) {
    cache.BeginPaint();
    // One page with its four tiles counts 2585088 + 4 * 196608 = 3371520 bytes, so about fifteen
    // pages fit and the rest of the thousand force evictions.
    cache.Add(image(816, 1056), QString::asprintf("%06d-0-9600", page));
    for (int t = 0; t < 4; ++t) cache.Add(image(256, 256), QString::asprintf("B-%06d-0-9600-0-%d", page, t));
    // Ten times, at pages 50 to 950, 15000 * 5000 = 75000000 bytes meet a budget of 52428800, so
    // the cache must be down to this one image.
    if (page % 100 == 50) cache.Add(image(5000, 5000), "oversized");
    peak = std::max(peak, cache.GetBytesInUse());
    ASSERT_TRUE(cache.GetBytesInUse() <= static_cast<std::uint64_t>(kBudget) || cache.GetCount() == 1);
  }
  EXPECT_LE(cache.GetBytesInUse(), static_cast<std::uint64_t>(kBudget));
  EXPECT_TRUE(cache.Lookup(QString::asprintf("%06d-0-9600", 1000)));
}

TEST(PageImageCache, DrawersKeepImagesThatWorkersEvict) {
  CPageImageCache cache;
  cache.SetLimits(2, 0);
  std::atomic<bool> stop{false};
  std::thread worker([&] {
    for (int i = 0; i < 4000; ++i) cache.Add(image(8, 8), QString::number(i % 7));
    stop = true;
  });
  long long pixels = 0;
  while (!stop) {
    for (int k = 0; k < 7; ++k) {
      // The shared pointer keeps the image alive while its size is read, even if the worker evicts
      // it in between.
      if (const SharedImage drawn = cache.Lookup(QString::number(k))) pixels += drawn->width() * drawn->height();
    }
    if (const SharedImage near = cache.LookupNearest("", 3)) pixels += near->width();
  }
  worker.join();
  EXPECT_LE(cache.GetCount(), 2);
  EXPECT_GE(pixels, 0);
}

}  // namespace
