/*
 * Drives XBuffer over its three kinds of storage: memory, a sink supplied by the caller, and a
 * file. The formatting tests write into a new memory buffer and compare the text it holds. The
 * storage tests take one buffer through writes, seeks and cuts, and check the returned counts
 * against the size or position the buffer reports. Failures are checked in two places, the count a
 * call answers and the error the buffer keeps afterwards.
 */
#include "engine/core/edit/xbuffer.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/error_recorder.h"

namespace {

std::string realText(double value) {
  XBuffer buffer;
  buffer.init(0);
  buffer.putReal(value);
  return std::string(buffer.text());
}

TEST(XBufferTest, RealsAreCompactAndKeepTheirValue) {
  // The number of decimals depends on the value: 0.000488281 keeps all nine, while 0.333333333 is
  // cut to five. Whole numbers keep a ".0", and a value too small to show loses its minus sign as
  // well, so -1e-40 gives "0.0".
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {1, "1.0"},
      {0.5, "0.5"},
      {-2.25, "-2.25"},
      {612, "612.0"},
      {1e-40, "0.0"},
      {-1e-40, "0.0"},
      {0.000488281, "0.000488281"},
      {0.000001, "0.000001"},
      {-0.000001, "-0.000001"},
      {0.333333333, "0.33333"},
      {123456.789, "123456.789"},
  };
  for (const auto& c : cases) EXPECT_EQ(realText(c.value), c.text) << c.value;
  // 5e38 lies above the largest finite float, about 3.4028e38, and is held to a limit. The text is
  // parsed back, so the test fixes the value and the ".0" ending but not each digit.
  const std::string clamped = realText(5e38);
  EXPECT_EQ(std::strtod(clamped.c_str(), nullptr), 3.403e38);
  EXPECT_TRUE(clamped.ends_with(".0"));
}

TEST(XBufferTest, RealsIgnoreTheLocale) {
  // Copied into a string because later setlocale calls may overwrite the storage the returned
  // pointer refers to.
  const std::string saved = std::setlocale(LC_NUMERIC, nullptr);
  bool comma = false;
  for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "ru_RU.UTF-8"}) {
    if (std::setlocale(LC_NUMERIC, name) && std::localeconv()->decimal_point == std::string(",")) {
      comma = true;
      break;
    }
  }
  // The text is made while the comma locale is active, and the locale is put back before the skip,
  // which returns from the test. Otherwise later tests would run with the changed locale.
  const std::string text = realText(2.25);
  std::setlocale(LC_NUMERIC, saved.c_str());
  if (!comma) GTEST_SKIP() << "no decimal-comma locale";
  EXPECT_EQ(text, "2.25");
}

TEST(XBufferTest, NamesEscapeDelimitersAndNonPrintingBytes) {
  XBuffer buffer;
  buffer.init(0);
  buffer.putName("A B#");
  buffer.putName("a\"\\|");
  // The length is given because a plain C string would end at the zero byte.
  buffer.putName(std::string("x\x00(\xE9", 4));
  EXPECT_EQ(buffer.text(), "/A#20B#23/a\"\\|/x#00#28#E9");
}

TEST(XBufferTest, MemoryGrowsSeeksAndTruncates) {
  XBuffer buffer;
  buffer.init(4, 3);
  buffer.putString("hello world");
  EXPECT_EQ(buffer.size(), 11);
  // 11 bytes do not fit in 4, and steps of 3 give 7, 10 and then 13, the first capacity that is
  // large enough.
  EXPECT_EQ(buffer.capacity(), 13);
  EXPECT_EQ(buffer.seek(6), 6);
  // Written from position 6, the five bytes replace "world", so the size stays 11.
  buffer.putString("there");
  EXPECT_EQ(buffer.text(), "hello there");
  EXPECT_EQ(buffer.truncate(5), 5);
  EXPECT_EQ(buffer.text(), "hello");
  EXPECT_EQ(buffer.seek(8), 8);  // a ready n-byte block to fill directly
  EXPECT_EQ(buffer.size(), 8);
  buffer.reset();
  EXPECT_EQ(buffer.size(), 0);
  // Writing a buffer's own bytes into it stores nothing and fails the buffer.
  ErrorRecorder errors;
  buffer.putString("abc");
  EXPECT_EQ(buffer.putData(buffer.bytes()), 0);
  EXPECT_EQ(buffer.error(), XBuffer::kErrWrite);
}

// Takes bytes until its room is used up and answers how many it took, so a test can place a short
// write at an exact byte. The string belongs to the test and must outlive the sink.
class ShortSink : public XBufferSink {
 public:
  explicit ShortSink(std::int64_t room, std::string& out) : room_(room), out_(out) {}
  std::int64_t write(std::span<const std::uint8_t> data) override {
    const auto n = std::min<std::int64_t>(room_, static_cast<std::int64_t>(data.size()));
    out_.append(reinterpret_cast<const char*>(data.data()), static_cast<std::size_t>(n));
    room_ -= n;
    return n;
  }
  // Clears the text only; the room already used is not given back.
  void reset() override { out_.clear(); }

 private:
  std::int64_t room_;
  std::string& out_;
};

TEST(XBufferTest, AShortWriteAnswersTheBytesStoredAndSetsTheError) {
  ErrorRecorder errors;
  std::string out;
  XBuffer buffer;
  buffer.initSink(std::make_unique<ShortSink>(5, out));
  EXPECT_EQ(buffer.putData(std::string_view("abc")), 3);
  EXPECT_EQ(buffer.error(), 0);
  // The first write left room for 2 of the 5 bytes, so "de" is stored and "fg" is dropped.
  EXPECT_EQ(buffer.putData(std::string_view("defg")), 2);
  EXPECT_EQ(buffer.error(), XBuffer::kErrWrite);
  EXPECT_EQ(buffer.pos(), 5);
  EXPECT_EQ(out, "abcde");
  // A sink only takes bytes in order, so moving or cutting is refused with -1.
  EXPECT_EQ(buffer.seek(0), -1);
  EXPECT_EQ(buffer.truncate(0), -1);
  ASSERT_FALSE(errors.reports().empty());
  EXPECT_EQ(errors.reports()[0].message, "XBuffer PutData Failed");
  EXPECT_EQ(errors.reports()[0].category, ErrorCategory::IO);
  buffer.reset();
  EXPECT_TRUE(out.empty());
}

TEST(XBufferTest, FileModeWritesRewritesAndReportsAFullDisk) {
  // The process id keeps test runs going on at the same time from sharing a file.
  const auto path = std::filesystem::temp_directory_path() / ("xbuffer_" + std::to_string(::getpid()));
  {
    XBuffer buffer;
    buffer.initFile(path.string());
    ASSERT_TRUE(buffer.isOpen());
    buffer.putString("0123456789");
    EXPECT_EQ(buffer.seek(2), 2);
    buffer.putString("ab");
    EXPECT_EQ(buffer.size(), 10);
    EXPECT_TRUE(buffer.flush());
    EXPECT_TRUE(buffer.close());
  }
  std::ifstream in(path, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "01ab456789");
  std::filesystem::remove(path);

  XBuffer missing;
  missing.initFile("/nonexistent-folder/x.pdf");
  EXPECT_FALSE(missing.isOpen());

  // On Linux every write to this device fails for lack of space. Systems without it end the test
  // here.
  if (!std::filesystem::exists("/dev/full")) return;
  ErrorRecorder errors;
  XBuffer full;
  full.initFile("/dev/full");
  ASSERT_TRUE(full.isOpen());
  full.putString("bytes that the disk has no room for");
  EXPECT_FALSE(full.flush());
  EXPECT_EQ(full.error(), XBuffer::kErrWrite);
}

}  // namespace
