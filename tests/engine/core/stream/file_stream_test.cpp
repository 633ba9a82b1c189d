/*
 * Checks a file stream against temporary files whose content can be worked out from the offset, so
 * a byte from the wrong place shows. Copies and sub-streams share one open file but keep their own
 * positions; the descriptor closes with the last of them, and a replaced file reaches them all.
 * The later tests step through sub-streams in file order and on several threads at once, where the
 * shared read-ahead must not mix up regions.
 */
#include "engine/core/stream/file_stream.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/core/stream/stream_reading.h"
#include "support/error_recorder.h"

namespace {

// A file of size bytes, byte i being i mod 251, in a fresh temporary folder.
class TempFile {
 public:
  // mkdtemp overwrites the X's in place, so the template has to be a writable array and not a
  // pointer to a literal.
  explicit TempFile(std::size_t size) {
    char folder[] = "/tmp/velto-file-stream-XXXXXX";
    folder_ = ::mkdtemp(folder);
    path_ = folder_ / "data.bin";
    write(pattern(size));
  }
  // The tests declare their file before the streams, so destruction in reverse order closes the
  // streams before the folder is removed.
  ~TempFile() { std::filesystem::remove_all(folder_); }

  static std::string pattern(std::size_t size) {
    std::string s(size, '\0');
    // 251 is prime and so never lines up with power-of-two buffer sizes: byte 256 is 5, not 0, and
    // data taken from a neighbouring buffer would not match.
    for (std::size_t i = 0; i < size; ++i) s[i] = static_cast<char>(i % 251);
    return s;
  }
  void write(const std::string& bytes) const { std::ofstream(path_, std::ios::binary) << bytes; }
  const std::filesystem::path& path() const { return path_; }
  // The descriptor goes to a FileStream, which takes over closing it.
  int open() const { return ::open(path_.c_str(), O_RDONLY | O_CLOEXEC); }

 private:
  std::filesystem::path folder_;
  std::filesystem::path path_;
};

// fcntl fails on a closed descriptor. The answer holds only until another open reuses the number,
// so ask right after the close.
bool isOpen(int fd) { return ::fcntl(fd, F_GETFD) != -1; }

TEST(FileStream, ReadsTheWholeFileOrARegion) {
  TempFile file(9000);
  FileStream str(file.open(), Object::null());
  EXPECT_EQ(readByBlock(str, 5000), TempFile::pattern(9000));
  EXPECT_EQ(str.getKind(), StreamKind::File);
  EXPECT_EQ(str.getLength(), 9000);

  auto region = str.makeSubStream(100, true, 5000, Object::null());
  const std::string expected = TempFile::pattern(5100).substr(100);
  EXPECT_EQ(readByChar(*region), expected);
  // Positions count from the start of the file, not of the region: 100 + 5000.
  EXPECT_EQ(region->getPos(), 5100);
  EXPECT_EQ(region->getChar(), EOF);
  // The reading helpers rewind first, which is why the same region can be read in full again and
  // again.
  EXPECT_EQ(readByBlock(*region, 4096), expected);
  EXPECT_EQ(readByBlock(*region, 13), expected);
  EXPECT_EQ(region->getLength(), 5000);
  EXPECT_EQ(region->getStart(), 100);
}

TEST(FileStream, SetPosCountsFromEitherEnd) {
  TempFile file(1000);
  FileStream str(file.open(), Object::null());
  // A negative direction counts back from the end: 1000 - 10 is 990. Going back further than the
  // file is long, as with 2000 below, stops at 0.
  str.setPos(10, -1);
  EXPECT_EQ(str.getPos(), 990);
  EXPECT_EQ(str.getChar(), 990 % 251);
  str.setPos(2000, -1);
  EXPECT_EQ(str.getPos(), 0);
  str.setPos(500);
  EXPECT_EQ(str.getChar(), 500 % 251);
  EXPECT_EQ(str.getPos(), 501);
  // A position past the end is no error by itself; the next read just finds EOF.
  str.setPos(5000);
  EXPECT_EQ(str.getChar(), EOF);
}

TEST(FileStream, MoveStartRewindsToTheNewStart) {
  TempFile file(300);
  FileStream str(file.open(), Object::null());
  str.moveStart(260);
  EXPECT_EQ(str.getStart(), 260);
  // No reset is needed in between, because moveStart moves the reading position too; byte 260 has
  // the value 9.
  EXPECT_EQ(str.getChar(), 260 % 251);
  str.reset();
  EXPECT_EQ(str.getPos(), 260);
}

TEST(FileStream, LengthFallsBackToTheDictionary) {
  TempFile file(100);
  Object dict = Object::dict();
  dict.dictAdd("Length", Object::integer(33));
  FileStream str(file.open(), dict);
  // The dictionary's Length wins over the 100 bytes really in the file. With a null dictionary, as
  // in the first test, the file's size is reported instead.
  EXPECT_EQ(str.getLength(), 33);
}

TEST(FileStream, CopiesReadAlternatelyAsOneStreamAlone) {
  TempFile file(10000);
  FileStream str(file.open(), Object::null());
  auto copy = str.copy();
  str.reset();
  copy->reset();
  std::string a, b;
  std::array<std::uint8_t, 1500> buf;
  // Each round moves the stream by 700 bytes and the copy by 1501, so their positions drift apart
  // and a shared one would show at once. Both use the same buffer, so a must be appended before
  // the copy's read overwrites it.
  for (int n; (n = str.getBlock(std::span(buf).first(700))) > 0;) {
    a.append(buf.begin(), buf.begin() + n);
    const int m = copy->getBlock(buf);
    b.append(buf.begin(), buf.begin() + m);
    // A single getChar between block reads checks that both ways of reading advance the same
    // position.
    if (const int c = copy->getChar(); c != EOF) b.push_back(static_cast<char>(c));
  }
  for (int n; (n = copy->getBlock(buf)) > 0;) b.append(buf.begin(), buf.begin() + n);
  EXPECT_EQ(a, TempFile::pattern(10000));
  EXPECT_EQ(b, a);
}

TEST(FileStream, TheLastCopyClosesTheFile) {
  TempFile file(10);
  const int fd = file.open();
  auto str = std::make_unique<FileStream>(fd, Object::null());
  auto copy = str->copy();
  auto sub = str->makeSubStream(2, true, 3, Object::null());
  // With the first stream and its copy gone, the sub-stream alone must keep the descriptor open
  // and still read bytes 2 to 4.
  str.reset();
  copy.reset();
  EXPECT_TRUE(isOpen(fd));
  EXPECT_EQ(readByChar(*sub), TempFile::pattern(5).substr(2));
  sub.reset();
  EXPECT_FALSE(isOpen(fd));
}

TEST(FileStream, ReplacingTheFileReachesEveryCopy) {
  TempFile file(10);
  FileStream str(file.open(), Object::null());
  auto copy = str.copy();
  file.write("fresh data");
  // Only str is told of the new file; the copy must see it without any call of its own.
  str.replaceFile(file.open());
  EXPECT_EQ(readByChar(*copy), "fresh data");
  EXPECT_EQ(readByChar(str), "fresh data");
}

TEST(FileStream, WriteUpdateAndReopenReadsTheUpdatedFile) {
  TempFile file(4);
  file.write("head");
  FileStream str(file.open(), Object::null());
  auto copy = str.copy();
  auto update = memStream(" tail");
  // Plays the part of the document's save: keeps the first offset bytes of the old file, adds the
  // update behind them and returns 0 for success. With offset 4 the result is "head" followed by "
  // tail".
  const auto writer = [](const GString& name, std::int64_t offset, Stream& data) {
    // Writes beside the file and renames over it, as the document does.
    const std::string tmp = std::string(name.getCString()) + ".new";
    std::string old;
    {
      std::ifstream in(name.getCString(), std::ios::binary);
      old.assign(std::istreambuf_iterator<char>(in), {});
    }
    // The output stream is a temporary, closed and flushed at the end of this statement, so the
    // new file is complete before the rename.
    std::ofstream(tmp, std::ios::binary) << old.substr(0, offset) << readByChar(data);
    return std::rename(tmp.c_str(), name.getCString()) == 0 ? 0 : 10;
  };
  EXPECT_EQ(str.writeUpdateAndReopen(GString(file.path().string()), 4, *update, writer), 0);
  EXPECT_EQ(readByChar(*copy), "head tail");

  ErrorRecorder errors;
  const auto failing = [](const GString&, std::int64_t, Stream&) { return 1; };
  const GString missing((file.path().parent_path() / "missing.pdf").string());
  // The reopening is tried even after the writer fails, hence the error message, but the writer's
  // own code is what comes back.
  EXPECT_EQ(str.writeUpdateAndReopen(missing, 0, *update, failing), 1);
  EXPECT_EQ(errors.messages(),
            std::vector<std::string>{"Couldn't open file '" + std::string(missing.getCString()) + "'"});
  EXPECT_EQ(readByChar(str), "head tail");  // still the file it had
}

// Objects fetched in file order each read through a new sub-stream; they share read-ahead, which must neither
// return another region's bytes nor outlive a replaced file.
TEST(FileStream, SubStreamsInFileOrderReadTheirOwnBytesUntilTheFileIsReplaced) {
  constexpr std::size_t kSize = 300000;
  TempFile file(kSize);
  FileStream str(file.open(), Object::null());
  const auto readAt = [&](std::int64_t start, std::int64_t length) {
    return readByChar(*str.makeSubStream(start, true, length, Object::null()));
  };
  std::string pattern = TempFile::pattern(kSize);
  // With reads of 900 bytes, a step of 700 overlaps the last read by 200, 3600 leaves gaps of
  // 2700, and 70000 jumps far ahead, so windows are reused, partly used and abandoned.
  for (const std::int64_t step : {700, 3600, 70000}) {
    for (std::int64_t at = 0; at + 900 <= static_cast<std::int64_t>(kSize); at += step) {
      ASSERT_EQ(readAt(at, 900), pattern.substr(static_cast<std::size_t>(at), 900)) << at;
    }
  }
  // Near the end a window holds less than a read asks for.
  EXPECT_EQ(readAt(kSize - 300, 900), pattern.substr(kSize - 300));

  std::string changed = pattern;
  // XOR with a nonzero value changes every byte, so a single one left over from the old file is
  // noticed.
  for (char& c : changed) c = static_cast<char>(c ^ 0x5a);
  file.write(changed);
  str.replaceFile(file.open());
  for (std::int64_t at = 0; at + 900 <= static_cast<std::int64_t>(kSize); at += 3600) {
    ASSERT_EQ(readAt(at, 900), changed.substr(static_cast<std::size_t>(at), 900)) << at;
  }
}

TEST(FileStream, CopiesReadOnThreadsAtOnce) {
  TempFile file(50000);
  FileStream str(file.open(), Object::null());
  const std::string expected = TempFile::pattern(50000);
  std::vector<std::thread> threads;
  std::vector<int> ok(6, 0);
  for (int t = 0; t < 6; ++t) {
    // The copy is made in the capture, on the main thread, before the new thread starts. Each
    // thread writes only its own element of ok, so no lock is needed, and its own block size, from
    // 100 to 285, keeps the threads out of step.
    threads.emplace_back([&, t, copy = std::shared_ptr<Stream>(str.copy())] {
      for (int round = 0; round < 20; ++round) ok[t] += readByBlock(*copy, 100 + 37 * t) == expected;
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(ok, std::vector<int>(6, 20));
}

TEST(FileStream, SubStreamsWalkDifferentPartsOnThreadsAtOnce) {
  constexpr std::int64_t kPart = 100000;
  constexpr int kThreads = 8;  // more walkers than read-ahead windows
  TempFile file(kPart * kThreads);
  FileStream str(file.open(), Object::null());
  const std::string expected = TempFile::pattern(kPart * kThreads);
  std::vector<std::thread> threads;
  std::vector<int> bad(kThreads, 0);
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t, own = std::shared_ptr<BaseStream>(str.makeSubStream(0, false, 0, Object::null()))] {
      // Each thread stays in its own 100000 bytes, reading 500 and skipping 600, and makes a new
      // sub-stream for each read; bad counts the reads that returned other bytes.
      for (std::int64_t at = t * kPart; at + 500 <= (t + 1) * kPart; at += 1100) {
        const std::string got = readByChar(*own->makeSubStream(at, true, 500, Object::null()));
        bad[t] += got != expected.substr(static_cast<std::size_t>(at), 500);
      }
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(bad, std::vector<int>(kThreads, 0));
}

}  // namespace
