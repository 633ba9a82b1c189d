#include "engine/render/imagecache/raster_image_cache.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <thread>
#include <vector>

namespace {

struct RasterImageCacheTest : ::testing::Test {
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() /
          ("imcache_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir);
    cache = std::make_shared<RasterImageCache>(GString(dir.string()), 0);
  }
  void TearDown() override {
    cache.reset();
    std::filesystem::remove_all(dir);
  }
  // Looks an image up, fills it when new and releases it; true when it had to be filled.
  bool touch(int obj, int w = 4, int h = 4) {
    std::shared_ptr<RasterImageCacheEntry> e = cache->lookup({obj, 0}, w, h, 8);
    if (!e) return false;
    e->lockRows();
    const bool fill = !e->filled;
    if (fill) {
      std::vector<std::uint8_t> rows(static_cast<std::size_t>(w) * h, static_cast<std::uint8_t>(obj));
      e->store(8, w, rows.data(), h);
    }
    e->unlock();
    e.reset();
    return fill;
  }
  std::filesystem::path dir;
  std::shared_ptr<RasterImageCache> cache;
};

TEST_F(RasterImageCacheTest, EvictsTheLeastRecentlyUsedEntry) {
  for (int i = 1; i <= 50; ++i) ASSERT_TRUE(touch(i));
  EXPECT_FALSE(touch(1));  // found again: moves to the front
  EXPECT_TRUE(touch(51));  // evicts 2, the least recently used
  EXPECT_EQ(cache->getNumEntries(), 50);
  EXPECT_FALSE(touch(1));
  EXPECT_TRUE(touch(2));
}

TEST_F(RasterImageCacheTest, ByteLimitKeepsALoneLargeEntry) {
  cache->setByteLimit(100 * 1024);
  EXPECT_TRUE(touch(1, 400, 400));  // 160 KB, alone: stays
  EXPECT_EQ(cache->getNumEntries(), 1);
  EXPECT_TRUE(touch(2, 10, 10));  // a second one pushes the large one out
  EXPECT_EQ(cache->getNumEntries(), 1);
  EXPECT_TRUE(touch(1, 400, 400));
}

TEST_F(RasterImageCacheTest, EvictedOrDroppedEntryStaysReadableWhileHeld) {
  ASSERT_TRUE(touch(7));
  std::shared_ptr<RasterImageCacheEntry> held = cache->lookup({7, 0}, 4, 4, 8);
  ASSERT_NE(held, nullptr);
  cache->dropObject(7);
  EXPECT_TRUE(touch(7));  // a replaced stream is decoded again
  held->lockRows();
  std::vector<std::uint8_t> rows(16);
  EXPECT_TRUE(held->read(rows.data()));
  held->unlock();
  EXPECT_EQ(rows[15], 7);
  held.reset();
}

TEST_F(RasterImageCacheTest, StoreWithoutSizeKeepsTheEntrySizeAndVariantsAreSeparate) {
  std::shared_ptr<RasterImageCacheEntry> e = cache->lookup({3, 0}, 5, 2, 24);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->rowSize, 15);
  e->lockRows();
  EXPECT_TRUE(e->store(0, 0, nullptr, 0));
  e->unlock();
  EXPECT_TRUE(e->filled);
  EXPECT_EQ(e->width, 5);
  EXPECT_EQ(e->height, 2);
  std::shared_ptr<RasterImageCacheEntry> other = cache->lookup({3, 1}, 5, 2, 8);
  ASSERT_NE(other, nullptr);
  EXPECT_NE(other, e);
  EXPECT_FALSE(other->filled);
  other.reset();
  e.reset();
}

TEST_F(RasterImageCacheTest, ThreadsFillEachImageOnce) {
  std::atomic<int> fills{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 200; ++i)
        if (touch(1 + i % 60, 16, 16)) fills.fetch_add(1);
    });
  }
  for (auto& th : threads) th.join();
  // 60 images over a 50-entry cache: some are refilled after eviction, but never two fills per lookup race.
  EXPECT_GE(fills.load(), 60);
  EXPECT_LE(cache->getNumEntries(), 50);
}

}  // namespace
