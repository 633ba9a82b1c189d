/*
 * Exercises a cache of page images that keeps pixel rows under text keys and spills what exceeds
 * its memory budget to a file in the given folder. Insert() takes the rows with width, height,
 * bytes per row and bits per pixel, and Lookup() gives back a bitmap built from them. The tests
 * cover refused inserts, eviction by entry count and by bytes, removal by key or prefix and the
 * pixel layouts.
 */
#include "book/core/cache/image_file_cache.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace {

// Gives each test a folder of its own, told apart by test name. The caches are locals of the test
// bodies, so they are gone before TearDown() deletes the folder.
class ImageFileCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = std::filesystem::temp_directory_path() /
              ("velto-file-cache-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  GString folder() const { return GString(folder_.string()); }

  // An RGB rendering of w x h whose every byte is fill.
  static std::vector<std::uint8_t> pixels(int w, int h, std::uint8_t fill) {
    // The cast makes the multiplication run in size_t, so large sizes do not overflow int.
    return std::vector<std::uint8_t>(static_cast<std::size_t>(w) * 3 * h, fill);
  }

  std::filesystem::path folder_;
};

TEST_F(ImageFileCacheTest, StoresAndReadsBackTheRows) {
  CPageImageFileCache cache(-1, folder(), 40, 409, 0);
  std::vector<std::uint8_t> rows = pixels(30, 20, 0);
  // The varied bytes reveal shifted or swapped rows, which a single fill value would hide.
  for (std::size_t i = 0; i < rows.size(); ++i) rows[i] = static_cast<std::uint8_t>(i * 7);
  ASSERT_TRUE(cache.Insert("P-24-1-7200-0-0.000-0.000-612.000-792.000-0", rows, 30, 20, 90, 24));
  std::unique_ptr<RasterBitmap> bitmap = cache.Lookup("P-24-1-7200-0-0.000-0.000-612.000-792.000-0");
  ASSERT_TRUE(bitmap);
  EXPECT_EQ(bitmap->getWidth(), 30);
  EXPECT_EQ(bitmap->getHeight(), 20);
  EXPECT_EQ(bitmap->getMode(), rasterModeRGB8);
  EXPECT_TRUE(std::equal(rows.begin(), rows.end(), bitmap->getDataPtr()));
  EXPECT_FALSE(cache.Lookup("P-24-2-"));
}

TEST_F(ImageFileCacheTest, APresentKeyIsRefusedAndKeepsItsPixels) {
  CPageImageFileCache cache(-1, folder(), 40, 409, 1);  // enciphered spill file
  ASSERT_TRUE(cache.Insert("k", pixels(4, 4, 11), 4, 4, 12, 24));
  EXPECT_FALSE(cache.Insert("k", pixels(4, 4, 99), 4, 4, 12, 24));
  EXPECT_EQ(cache.Lookup("k")->getDataPtr()[0], 11);
  // Three rows give 36 bytes, while 4 rows of 12 bytes need 48.
  EXPECT_FALSE(cache.Insert("short", pixels(4, 3, 1), 4, 4, 12, 24));  // fewer bytes than the size says
  EXPECT_EQ(cache.GetCount(), 1);
}

TEST_F(ImageFileCacheTest, EntryLimitEvictsTheLeastRecentlyLookedUpAndReusesTheSpace) {
  CPageImageFileCache cache(-1, folder(), 40, 8, 0);  // a small memory budget: most rows spill to the file
  for (int i = 0; i < 40; ++i) ASSERT_TRUE(cache.Insert("e" + std::to_string(i), pixels(64, 64, i), 64, 64, 192, 24));
  // The lookup makes e0 the most recently used, so the 41st entry pushes out e1 instead.
  ASSERT_TRUE(cache.Lookup("e0"));
  ASSERT_TRUE(cache.Insert("e40", pixels(64, 64, 40), 64, 64, 192, 24));
  EXPECT_EQ(cache.GetCount(), 40);
  EXPECT_TRUE(cache.Lookup("e0"));
  EXPECT_FALSE(cache.Lookup("e1"));
  const std::int64_t held = cache.GetBytesHeld();
  for (int i = 41; i < 200; ++i) ASSERT_TRUE(cache.Insert("e" + std::to_string(i), pixels(64, 64, i), 64, 64, 192, 24));
  // Every further insert evicts one entry of the same 12288 bytes, so the total stays level.
  EXPECT_EQ(cache.GetBytesHeld(), held);
  // The spill file holds no more than the live entries: evicted blocks were reused.
  std::uintmax_t spilled = 0;
  for (const auto& file : std::filesystem::directory_iterator(folder_)) {
    if (file.path().filename().string().starts_with("_pg_")) spilled += file.file_size();
  }
  EXPECT_GT(spilled, 0u);
  EXPECT_LE(spilled, static_cast<std::uintmax_t>(held) + 10240 * 8);
  std::unique_ptr<RasterBitmap> last = cache.Lookup("e199");
  ASSERT_TRUE(last);
  EXPECT_EQ(last->getDataPtr()[64 * 64 * 3 - 1], 199);
}

TEST_F(ImageFileCacheTest, RemovesByPrefixOrExactKey) {
  CPageImageFileCache cache(-1, folder(), 40, 409, 0);
  // The dash that ends the prefix matters: "B-24-5-" matches two of these keys but not
  // "B-24-15-...".
  for (const char* key : {"P-24-5-9600-0", "B-24-5-9600-0-0-0-10-10-0", "B-24-15-9600-0-0-0-10-10-0", "B-24-5-x"})
    ASSERT_TRUE(cache.Insert(key, pixels(1, 1, 0), 1, 1, 3, 24));
  std::vector<std::string> keys;
  EXPECT_EQ(cache.CollectKeys(&keys, "B-24-5-"), 2);
  EXPECT_EQ(keys.size(), 2u);
  // True removes the one key that matches exactly, false every key that begins with the text.
  cache.Remove("B-24-5-x", true);
  cache.Remove("B-24-5-", false);
  // An empty prefix matches every key, and without a vector the keys are only counted. The P key
  // and the B-24-15 key remain.
  EXPECT_EQ(cache.CollectKeys(nullptr, ""), 2);
  EXPECT_TRUE(cache.Lookup("B-24-15-9600-0-0-0-10-10-0"));
  EXPECT_TRUE(cache.RemoveAll());
  EXPECT_EQ(cache.GetCount(), 0);
  EXPECT_EQ(cache.GetBytesHeld(), 0);
}

TEST_F(ImageFileCacheTest, ByteLimitKeepsAtLeastOneEntry) {
  CPageImageFileCache cache(1, folder(), 40, 409, 0);  // 1 MiB
  // Each image takes 196608 bytes, so at most five fit into 1048576 and the oldest have to go.
  for (int i = 0; i < 10; ++i) ASSERT_TRUE(cache.Insert(std::to_string(i), pixels(256, 256, i), 256, 256, 768, 24));
  EXPECT_LE(cache.GetBytesHeld(), 1 << 20);
  EXPECT_TRUE(cache.Lookup("9"));
  // At 1572864 bytes this image exceeds the limit by itself; it is kept all the same, as the only
  // entry.
  ASSERT_TRUE(cache.Insert("big", pixels(1024, 512, 1), 1024, 512, 3072, 24));
  EXPECT_EQ(cache.GetCount(), 1);
  EXPECT_TRUE(cache.Lookup("big"));
}

TEST_F(ImageFileCacheTest, ReadsOneBitAndGreyLayouts) {
  CPageImageFileCache cache(-1, folder(), 40, 409, 0);
  // Nine pixels of one bit need 2 bytes per row, so byte 5 is the last of the three rows.
  ASSERT_TRUE(cache.Insert("mono", std::vector<std::uint8_t>(2 * 3, 0xa5), 9, 3, 2, 1));
  ASSERT_TRUE(cache.Insert("grey", std::vector<std::uint8_t>(5 * 2, 0x40), 5, 2, 5, 8));
  std::unique_ptr<RasterBitmap> mono = cache.Lookup("mono"), grey = cache.Lookup("grey");
  ASSERT_TRUE(mono && grey);
  EXPECT_EQ(mono->getMode(), rasterModeMono1);
  EXPECT_EQ(mono->getDataPtr()[5], 0xa5);
  EXPECT_EQ(grey->getMode(), rasterModeMono8);
  // Rows of 5 bytes come back without padding.
  EXPECT_EQ(grey->getRowSize(), 5);
}

}  // namespace
