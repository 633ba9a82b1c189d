#include "engine/core/cache/cached_block_stream.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "../file/scratch_folder.h"

namespace {

constexpr int kBlock = 256;

std::string pattern(std::size_t length, int seed) {
  std::string text;
  while (text.size() < length) text += "line " + std::to_string(seed) + ":" + std::to_string(text.size()) + " plain; ";
  text.resize(length);
  return text;
}

std::span<const std::uint8_t> bytesOf(const std::string& text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

std::string readAll(Stream& stream) {
  std::string out;
  for (int c; (c = stream.getChar()) != EOF;) out.push_back(static_cast<char>(c));
  return out;
}

std::string readBytes(CachedBlockStream& stream, std::size_t n) {
  std::string out(n, '\0');
  out.resize(stream.readBytes(std::span(reinterpret_cast<std::uint8_t*>(out.data()), n)));
  return out;
}

std::string fileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A stream whose missing blocks come from a "server" holding the whole text, as the HTTP stream's do: whichever
// stream of the family asks, the callback delivers into the primary stream.
struct FetchingStream {
  explicit FetchingStream(std::string text, int maxInMemory = 100)
      : source(std::move(text)),
        stream(Object::null(), static_cast<std::int64_t>(source.size()), std::nullopt, 0, maxInMemory, kBlock,
               [this](CachedBlockStream&, std::int64_t position, std::int64_t length) -> std::int64_t {
                 {
                   std::lock_guard lock(mutex);
                   calls.push_back({position, length});
                 }
                 if (refuse) return 0;
                 return stream.writeAt(bytesOf(source.substr(position, length)), position);
               }) {}

  std::string source;
  std::mutex mutex;
  std::vector<std::pair<std::int64_t, std::int64_t>> calls;
  std::atomic<bool> refuse = false;
  CachedBlockStream stream;
};

TEST(CachedBlockStream, FiveBlocksThroughAThreeBlockEncipheredCacheReadBackIntact) {
  ScratchFolder scratch;
  const std::string text = pattern(5 * kBlock - 17, 1);
  std::string spillName;
  {
    CachedBlockStream stream(Object::null(), 0, GString(scratch.path() + "/_tmpstrm_"), 3, 3, kBlock);
    ASSERT_TRUE(stream.isOk());
    EXPECT_EQ(stream.writeBytes(bytesOf(text)), static_cast<std::int64_t>(text.size()));
    EXPECT_EQ(stream.getTotalLength(), static_cast<std::int64_t>(text.size()));
    stream.setPos(0);
    EXPECT_EQ(readAll(stream), text);
    stream.setPos(100);
    EXPECT_EQ(readBytes(stream, 4 * kBlock), text.substr(100, 4 * kBlock));
    EXPECT_EQ(readBytes(stream, 4 * kBlock), text.substr(100 + 4 * kBlock));
    EXPECT_TRUE(stream.isOk());
    ASSERT_TRUE(stream.getCache()->getSpillFileName());
    spillName = stream.getCache()->getSpillFileName()->str();
    const std::string stored = fileBytes(spillName);
    EXPECT_FALSE(stored.empty());
    EXPECT_EQ(stored.find("plain"), std::string::npos);
  }
  EXPECT_FALSE(std::filesystem::exists(spillName));
}

// Whole blocks bypass the stream's buffers: overwriting one among spilled and partial blocks must leave its
// neighbours alone, and an aligned read must see every byte.
TEST(CachedBlockStream, WholeBlocksOverwriteAndReadBackBesideTheirNeighbours) {
  ScratchFolder scratch;
  std::string text = pattern(4 * kBlock + 40, 2);
  CachedBlockStream stream(Object::null(), 0, GString(scratch.path() + "/_whole_"), 0, 2, kBlock);
  ASSERT_EQ(stream.writeBytes(bytesOf(text)), static_cast<std::int64_t>(text.size()));
  const std::string replacement = pattern(kBlock + 20, 3);
  text.replace(kBlock, replacement.size(), replacement);
  EXPECT_EQ(stream.writeAt(bytesOf(replacement), kBlock), static_cast<std::int64_t>(replacement.size()));
  stream.setPos(0);
  EXPECT_EQ(readBytes(stream, text.size()), text);
  stream.setPos(2 * kBlock);
  EXPECT_EQ(readBytes(stream, kBlock), text.substr(2 * kBlock, kBlock));
  EXPECT_TRUE(stream.isOk());
}

// Rows shorter than a block are written in place into blocks held in memory; one spilled to the file is read back
// first. A block changed in memory after its spill must not come back from the file as it was.
TEST(CachedBlockStream, RowsWrittenPieceByPieceReadBackAfterSpillsAndRewrites) {
  ScratchFolder scratch;
  std::string text = pattern(4 * kBlock + 50, 4);
  for (const bool shared : {false, true}) {
    SCOPED_TRACE(shared ? "shared cache" : "own cache");
    auto cache = std::make_shared<CFileBlockCache>(GString(scratch.path() + "/_rows_"), 0, 2, 0, kBlock);
    CachedBlockStream own(Object::null(), 0, GString(scratch.path() + "/_rows_own_"), 0, 2, kBlock);
    CachedBlockStream sharing(Object::null(), cache);
    CachedBlockStream& stream = shared ? sharing : own;
    constexpr std::size_t kRow = 37;
    for (std::size_t at = 0; at < text.size(); at += kRow) {
      ASSERT_EQ(stream.writeBytes(bytesOf(text.substr(at, kRow))),
                static_cast<std::int64_t>(std::min(kRow, text.size() - at)));
    }
    // Block 0 is in the file only: rewriting a part of it brings it back. Once pushed out and read again, it is in
    // memory with a current copy in the file, and a part written in place must outdate that copy.
    const auto rewrite = [&](std::size_t at) {
      const std::string piece = pattern(30, static_cast<int>(at));
      text.replace(at, piece.size(), piece);
      ASSERT_EQ(stream.writeAt(bytesOf(piece), static_cast<std::int64_t>(at)), 30);
    };
    const auto pushOutBlock0 = [&] {
      for (const int block : {3, 2}) {
        stream.setPos(block * kBlock);
        EXPECT_EQ(readBytes(stream, kBlock), text.substr(block * kBlock, kBlock));
      }
    };
    rewrite(10);
    pushOutBlock0();
    stream.setPos(0);
    EXPECT_EQ(readBytes(stream, kBlock), text.substr(0, kBlock));
    rewrite(200);
    pushOutBlock0();
    stream.setPos(0);
    EXPECT_EQ(readBytes(stream, text.size()), text);
    EXPECT_TRUE(stream.isOk());
  }
}

TEST(CachedBlockStream, PositionsBeyondTheEndExtendIt) {
  CachedBlockStream stream(Object::null(), 0, std::nullopt, 0, 10, kBlock);
  stream.setPos(3 * kBlock + 10);
  EXPECT_EQ(stream.getTotalLength(), 3 * kBlock + 10);
  stream.setPos(2 * kBlock);
  EXPECT_EQ(stream.getChar(), EOF);  // nothing written there yet
  EXPECT_EQ(stream.writeAt(bytesOf("abc"), 2 * kBlock + 5), 3);
  stream.setPos(2 * kBlock);
  std::string expected(kBlock, '\0');
  expected.replace(5, 3, "abc");
  EXPECT_EQ(readAll(stream), expected);
  EXPECT_EQ(stream.getPos(), 3 * kBlock);

  // Appending goes to the end; setSize cuts.
  EXPECT_EQ(stream.writeAt(bytesOf("xyz"), -1), 3);
  EXPECT_EQ(stream.getTotalLength(), 3 * kBlock + 13);
  stream.setSize(kBlock);
  EXPECT_EQ(stream.getTotalLength(), kBlock);
  stream.setPos(3, -1);
  EXPECT_EQ(stream.getPos(), kBlock - 3);
}

// A stream is read from where it was positioned as it is when read, not as it was when positioned.
TEST(CachedBlockStream, ReadsWhatWasWrittenSincePositioning) {
  CachedBlockStream stream(Object::null(), 0, std::nullopt, 0, 10, kBlock);
  ASSERT_EQ(stream.writeAt(bytesOf("old text"), 0), 8);
  stream.setPos(0);
  ASSERT_EQ(stream.writeAt(bytesOf("new"), 0), 3);
  EXPECT_EQ(readAll(stream), "new text");
}

TEST(CachedBlockStream, SubStreamsReadTheirWindow) {
  FetchingStream fetching(pattern(4 * kBlock, 2));
  auto sub = fetching.stream.makeSubStream(50, true, 100, Object::null());
  EXPECT_EQ(sub->getLength(), 100);
  EXPECT_EQ(sub->getStart(), 50);
  sub->reset();
  EXPECT_EQ(readAll(*sub), fetching.source.substr(50, 100));
  EXPECT_EQ(sub->getPos(), 150);
  sub->close();

  // reset and close put the stream back where it was.
  fetching.stream.setPos(300);
  fetching.stream.reset();
  EXPECT_EQ(fetching.stream.getChar(), static_cast<unsigned char>(fetching.source[0]));
  fetching.stream.close();
  EXPECT_EQ(fetching.stream.getPos(), 300);
  auto copy = fetching.stream.copy();
  EXPECT_EQ(readAll(*copy), fetching.source);
}

TEST(CachedBlockStream, PrefetchAsksOnceWhenMostBlocksAreMissing) {
  FetchingStream fetching(pattern(10 * kBlock, 3));
  const auto hold = [&](std::initializer_list<int> blocks) {
    for (int b : blocks) {
      fetching.stream.setPos(static_cast<std::int64_t>(b) * kBlock);
      ASSERT_NE(fetching.stream.getChar(), EOF);
    }
    fetching.calls.clear();
  };
  hold({0, 5, 9});
  EXPECT_EQ(fetching.stream.prefetchRange(10 * kBlock, 0), 8);  // blocks 1 to 8 in one request
  EXPECT_EQ(fetching.calls, (std::vector<std::pair<std::int64_t, std::int64_t>>{{kBlock, 8 * kBlock}}));

  FetchingStream mostlyHeld(pattern(10 * kBlock, 4));
  for (int b : {0, 1, 2, 4, 5, 7, 8, 9}) {
    mostlyHeld.stream.setPos(static_cast<std::int64_t>(b) * kBlock);
    ASSERT_NE(mostlyHeld.stream.getChar(), EOF);
  }
  mostlyHeld.calls.clear();
  EXPECT_EQ(mostlyHeld.stream.prefetchRange(10 * kBlock, 0), 2);
  EXPECT_EQ(mostlyHeld.calls,
            (std::vector<std::pair<std::int64_t, std::int64_t>>{{3 * kBlock, kBlock}, {6 * kBlock, kBlock}}));
  EXPECT_EQ(mostlyHeld.stream.prefetchRange(10 * kBlock, 0), 0);
  EXPECT_EQ(mostlyHeld.stream.prefetchRange(0, 10 * kBlock), 0);

  // A refusing callback ends a read and fails a prefetch, without an error stored.
  FetchingStream refusing(pattern(4 * kBlock, 5));
  refusing.refuse = true;
  EXPECT_EQ(refusing.stream.prefetchRange(4 * kBlock, 0), -1);
  EXPECT_EQ(readBytes(refusing.stream, 10), "");
  EXPECT_EQ(refusing.stream.getErrorCode(), 0);
}

TEST(CachedBlockStream, StreamsOverASharedCacheGiveTheirBlocksBack) {
  auto cache = std::make_shared<CFileBlockCache>(std::nullopt, 0, 50, 0, kBlock);
  const std::string first = pattern(3 * kBlock, 6), second = pattern(3 * kBlock, 7);
  {
    CachedBlockStream a(Object::null(), cache), b(Object::null(), cache);
    a.writeBytes(bytesOf(first));
    b.writeBytes(bytesOf(second));
    a.setPos(0);
    b.setPos(0);
    EXPECT_EQ(readAll(a), first);
    EXPECT_EQ(readAll(b), second);
  }
  const int known = cache->getBlockCount();
  CachedBlockStream c(Object::null(), cache);
  c.writeBytes(bytesOf(pattern(6 * kBlock, 8)));
  EXPECT_EQ(cache->getBlockCount(), known);
  c.setPos(0);
  EXPECT_EQ(readAll(c), pattern(6 * kBlock, 8));
}

// Readers on several threads pull blocks through the callback while a download thread delivers others.
TEST(CachedBlockStreamThreads, ReadersAndADownloadShareOneStream) {
  FetchingStream fetching(pattern(64 * kBlock + 31, 9), 20);
  std::vector<std::thread> threads;
  std::atomic<int> mismatches = 0;
  for (int t = 0; t < 6; ++t) {
    threads.emplace_back([&, t] {
      auto reader = fetching.stream.makeSubStream(t * 300, true, 20 * kBlock, Object::null());
      for (int round = 0; round < 3; ++round) {
        reader->reset();
        if (readAll(*reader) != fetching.source.substr(t * 300, 20 * kBlock)) ++mismatches;
        reader->close();
      }
    });
  }
  threads.emplace_back([&] {
    for (int b = 63; b >= 0; b -= 3)
      fetching.stream.writeAt(bytesOf(fetching.source.substr(b * kBlock, kBlock)),
                              static_cast<std::int64_t>(b) * kBlock);
  });
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(mismatches, 0);
}

TEST(CachedBlockStreamThreads, StreamsSpillIntoOneEncipheredCache) {
  ScratchFolder scratch;
  auto cache = std::make_shared<CFileBlockCache>(GString(scratch.path() + "/_shared_"), 0, 4, 4, kBlock);
  std::atomic<int> mismatches = 0;
  std::vector<std::thread> threads;
  for (int t = 0; t < 6; ++t) {
    threads.emplace_back([&, t] {
      CachedBlockStream stream(Object::null(), cache);
      const std::string text = pattern(7 * kBlock + t, 20 + t);
      stream.writeBytes(bytesOf(text));
      for (int round = 0; round < 3; ++round) {
        stream.setPos(0);
        if (readAll(stream) != text) ++mismatches;
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(mismatches, 0);
  EXPECT_EQ(cache->getErrorCode(), 0);
}

}  // namespace
