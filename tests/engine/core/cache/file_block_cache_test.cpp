#include "engine/core/cache/file_block_cache.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "../file/scratch_folder.h"
#include "engine/core/cache/file_block_map.h"
#include "support/error_recorder.h"

namespace {

constexpr int kBlock = 1024;

std::vector<std::uint8_t> plainBlock(int n) {
  const std::string line = "plain text of block " + std::to_string(n) + " / ";
  std::vector<std::uint8_t> block(kBlock);
  for (int i = 0; i < kBlock; ++i) block[i] = static_cast<std::uint8_t>(line[i % line.size()]);
  return block;
}

std::string fileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::int64_t spillSize(CFileBlockCache& cache) {
  const auto name = cache.getSpillFileName();
  return name ? static_cast<std::int64_t>(std::filesystem::file_size(name->str())) : -1;
}

class FileBlockCacheTest : public ::testing::Test {
 protected:
  std::optional<GString> spillPath() const { return GString(scratch_.path() + "/_blocks_"); }
  ScratchFolder scratch_;
};

// Five blocks through a cache that keeps three: every cipher reads them back intact, none leaves a plain byte of them
// in the spill file, and the file is gone with the cache.
TEST_F(FileBlockCacheTest, EncipheredSpillReadsBackIntactAndLeavesNoPlainBytes) {
  for (int mode = 1; mode <= 4; ++mode) {
    std::string spillName;
    {
      CFileBlockCache cache(spillPath(), 5 * kBlock, 3, mode, kBlock);
      for (int b = 0; b < 5; ++b) ASSERT_TRUE(cache.storeBlock(b, plainBlock(b).data(), false));
      std::vector<std::uint8_t> out(kBlock);
      for (int pass = 0; pass < 2; ++pass)
        for (int b = 0; b < 5; ++b) {
          ASSERT_TRUE(cache.getBlock(b, out.data())) << mode << " " << b;
          EXPECT_EQ(out, plainBlock(b)) << mode << " " << b;
        }
      ASSERT_TRUE(cache.getSpillFileName());
      spillName = cache.getSpillFileName()->str();
      const std::string stored = fileBytes(spillName);
      EXPECT_GE(stored.size(), 2u * kBlock);
      EXPECT_EQ(stored.find("plain text"), std::string::npos) << "mode " << mode;
      EXPECT_EQ(stored.find("of block"), std::string::npos) << "mode " << mode;
    }
    EXPECT_FALSE(std::filesystem::exists(spillName)) << mode;
  }
}

// Equal blocks, and two versions of one block, never share a key stream or vector in the file.
TEST_F(FileBlockCacheTest, EveryBlockWriteIsEncipheredAfresh) {
  for (int mode = 1; mode <= 4; ++mode) {
    CFileBlockCache cache(spillPath(), 0, 1, mode, kBlock);
    const std::vector<std::uint8_t> same(kBlock, 0x41);
    for (int b = 1; b <= 3; ++b) ASSERT_TRUE(cache.storeBlock(b, same.data(), false));
    const std::string stored = fileBytes(cache.getSpillFileName()->str());
    ASSERT_EQ(stored.size(), 2u * kBlock);
    EXPECT_NE(stored.substr(0, 64), stored.substr(kBlock, 64)) << mode;
  }
}

TEST_F(FileBlockCacheTest, SpillsLeastRecentBlocksIntoSlotsKeptForLife) {
  CFileBlockCache cache(spillPath(), 5 * kBlock, 3, 0, kBlock);
  for (int b = 0; b < 5; ++b) ASSERT_TRUE(cache.storeBlock(b, plainBlock(b).data(), false));
  // Blocks 0 and 1 left memory: block 0 into its own buffer, block 1 into the file's first slot.
  EXPECT_EQ(spillSize(cache), kBlock);
  const auto one = plainBlock(1);
  EXPECT_EQ(fileBytes(cache.getSpillFileName()->str()), std::string(one.begin(), one.end()));
  for (int b = 0; b < 5; ++b) EXPECT_TRUE(cache.hasBlock(b));

  // Reading block 1 brings it back and evicts block 2 into the next slot.
  std::vector<std::uint8_t> out(kBlock);
  ASSERT_TRUE(cache.getBlock(1, out.data()));
  EXPECT_EQ(spillSize(cache), 2 * kBlock);

  // Block 1 is current in the file and clean: evicting it again writes nothing.
  for (int b : {3, 4, 0}) ASSERT_TRUE(cache.getBlock(b, out.data()));
  EXPECT_EQ(spillSize(cache), 2 * kBlock);
  // Rewritten, its file copy is stale, and its next eviction overwrites its own slot: each block has one slot.
  const auto changed = plainBlock(41);
  ASSERT_TRUE(cache.storeBlock(1, changed.data(), true));
  for (int b : {3, 4, 0}) ASSERT_TRUE(cache.getBlock(b, out.data()));
  const std::string stored = fileBytes(cache.getSpillFileName()->str());
  EXPECT_EQ(stored.size(), 4u * kBlock);  // blocks 1 to 4
  EXPECT_EQ(stored.substr(0, kBlock), std::string(changed.begin(), changed.end()));
  ASSERT_TRUE(cache.getBlock(1, out.data()));
  EXPECT_EQ(out, changed);
}

TEST_F(FileBlockCacheTest, WithoutASpillPathEvictedBlocksAreForgotten) {
  CFileBlockCache cache(std::nullopt, 0, 2, 1, kBlock);
  for (int b = 0; b < 4; ++b) ASSERT_TRUE(cache.storeBlock(b, plainBlock(b).data(), false));
  EXPECT_FALSE(cache.hasBlock(0));
  EXPECT_FALSE(cache.hasBlock(1));
  EXPECT_TRUE(cache.hasBlock(3));
  EXPECT_EQ(cache.getBlockCount(), 4);
  EXPECT_FALSE(std::filesystem::exists(scratch_.path() + "/_blocks_"));
}

TEST_F(FileBlockCacheTest, FailuresAreReportedAndKept) {
  ErrorRecorder errors;
  CFileBlockCache cache(GString(scratch_.path() + "/missing/_blocks_"), 0, 1, 2, kBlock);
  ASSERT_TRUE(cache.storeBlock(1, plainBlock(1).data(), false));
  EXPECT_FALSE(cache.storeBlock(2, plainBlock(2).data(), false));
  EXPECT_EQ(cache.getErrorCode(), CFileBlockCache::kErrCannotCreate);

  CFileBlockCache other(spillPath(), 0, 4, 0, kBlock);
  std::vector<std::uint8_t> out(kBlock);
  EXPECT_FALSE(other.getBlock(9, out.data()));
  EXPECT_EQ(other.getErrorCode(), CFileBlockCache::kErrBlockOutOfRange);
  EXPECT_EQ(errors.messages(), (std::vector<std::string>{"File Block Cache Error(-3)", "File Block Cache Error(-1)"}));
}

TEST_F(FileBlockCacheTest, GrowingTheBudgetKeepsWhatIsHeld) {
  CFileBlockCache cache(std::nullopt, 0, 2, 0, kBlock);
  for (int b = 0; b < 2; ++b) ASSERT_TRUE(cache.storeBlock(b, plainBlock(b).data(), false));
  EXPECT_EQ(cache.growMemoryBudget(5), 6);  // steps of the chunk size, here the first maximum
  for (int b = 2; b < 6; ++b) ASSERT_TRUE(cache.storeBlock(b, plainBlock(b).data(), false));
  std::vector<std::uint8_t> out(kBlock);
  for (int b = 0; b < 6; ++b) {
    ASSERT_TRUE(cache.getBlock(b, out.data())) << b;
    EXPECT_EQ(out, plainBlock(b));
  }
}

// Maps of streams that share a cache never use block 0, and give their blocks back when they go.
TEST_F(FileBlockCacheTest, MapsShareACacheAndReuseDiscardedBlocks) {
  auto cache = std::make_shared<CFileBlockCache>(spillPath(), 0, 2, 3, kBlock);
  {
    CFileBlockMap first(cache), second(cache);
    for (int i = 0; i < 3; ++i) {
      ASSERT_TRUE(first.storeBlock(i, plainBlock(i).data(), false));
      ASSERT_TRUE(second.storeBlock(i, plainBlock(10 + i).data(), false));
    }
    EXPECT_FALSE(cache->hasBlock(0));
    EXPECT_EQ(cache->getBlockCount(), 7);
    std::vector<std::uint8_t> out(kBlock);
    for (int i = 0; i < 3; ++i) {
      ASSERT_TRUE(first.getBlock(i, out.data()));
      EXPECT_EQ(out, plainBlock(i));
      ASSERT_TRUE(second.getBlock(i, out.data()));
      EXPECT_EQ(out, plainBlock(10 + i));
    }
    EXPECT_FALSE(first.hasBlock(3));
    first.resize(1);
    EXPECT_FALSE(first.hasBlock(1));
  }
  CFileBlockMap next(cache);
  for (int i = 0; i < 6; ++i) ASSERT_TRUE(next.storeBlock(i, plainBlock(20 + i).data(), false));
  EXPECT_EQ(cache->getBlockCount(), 7);
  std::vector<std::uint8_t> out(kBlock);
  for (int i = 0; i < 6; ++i) {
    ASSERT_TRUE(next.getBlock(i, out.data()));
    EXPECT_EQ(out, plainBlock(20 + i)) << i;
  }
}

}  // namespace
