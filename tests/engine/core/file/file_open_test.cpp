/*
 * Covers the conversion of file names between UTF-8 and UTF-16, opening files with an error code
 * kept per thread, reading lines, and creating temporary files. The file tests work in a
 * ScratchFolder, so what they create goes away with it. lastSystemError has to be read right after
 * the call it belongs to, since a later open on the same thread can replace it.
 */
#include "engine/core/file/file_open.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <thread>

#include "engine/core/file/temp_file.h"
#include "engine/core/file/utf16_names.h"
#include "scratch_folder.h"

namespace {

TEST(Utf16Names, ConvertByTheStandardRules) {
  EXPECT_EQ(wideToUTF8(u"\u00e9"), "\xc3\xa9");
  EXPECT_EQ(wideToUTF8(u"\u20ac"), "\xe2\x82\xac");
  // The character takes two UTF-16 units but becomes one sequence of four bytes. The expected
  // literal is split because "b" would otherwise be read as part of the hex escape.
  EXPECT_EQ(wideToUTF8(u"a\U0001F600b"),
            "a\xf0\x9f\x98\x80"
            "b");
  // Half of a surrogate pair has no character of its own and becomes U+FFFD.
  EXPECT_EQ(wideToUTF8(std::u16string(1, char16_t(0xd800))), "\xef\xbf\xbd");

  EXPECT_EQ(utf8ToWide("caf\xc3\xa9 \xe2\x82\xac"), u"caf\u00e9 \u20ac");
  EXPECT_EQ(utf8ToWide("\xf0\x9f\x98\x80"), u"\U0001F600");
  // Bytes that start no well-formed sequence keep their own value.
  EXPECT_EQ(utf8ToWide("a\xe9z\xc3"), u"a\u00e9z\u00c3");
  // Conversion ends at the first zero byte, even though the view is 5 bytes long.
  EXPECT_EQ(utf8ToWide(std::string_view("ab\0cd", 5)), u"ab");

  // No length limit: a 300-character name converts whole, and back.
  const std::string longName(300, 'n');
  EXPECT_EQ(utf8ToWide(longName).size(), 300u);
  EXPECT_EQ(wideToUTF8(utf8ToWide(longName + "\xe2\x82\xac")), longName + "\xe2\x82\xac");
}

TEST(FileOpenThreads, RecordTheSystemErrorOfEachThread) {
  ScratchFolder scratch;
  const std::string name = scratch.path() + "/caf\xc3\xa9.pdf";
  EXPECT_TRUE(openFile(name, "wb"));
  EXPECT_EQ(lastSystemError(), 0);
  EXPECT_TRUE(std::filesystem::exists(std::filesystem::u8path(name)));

  EXPECT_FALSE(openFile(scratch.path() + "/missing/x.pdf", "rb"));
  EXPECT_EQ(lastSystemError(), ENOENT);
  // This open succeeds on its own thread. The main thread must still see ENOENT after the join,
  // which a shared error code would have lost.
  std::thread other([&] { EXPECT_TRUE(openFile(name, "rb")); });
  other.join();
  EXPECT_EQ(lastSystemError(), ENOENT);

  deleteFileW(name);
  // The file is already gone; deleting it again must simply return.
  deleteFileW(name);
  EXPECT_FALSE(std::filesystem::exists(name));
}

TEST(FileOpen, GetLineKeepsLineEndsAndPushesBackWhatDoesNotFit) {
  ScratchFolder scratch;
  const std::string name = scratch.path() + "/lines";
  {
    auto f = openFile(name, "wb");
    std::fputs("abcd\r\nab\r\ncd\rx\n", f.get());
  }
  auto f = openFile(name, "rb");
  char buffer[16];
  // Size 5: "abcd" fills it; the CR starts the next line.
  ASSERT_TRUE(getLine(buffer, 5, f.get()));
  EXPECT_STREQ(buffer, "abcd");
  ASSERT_TRUE(getLine(buffer, 5, f.get()));
  EXPECT_STREQ(buffer, "\r\n");
  ASSERT_TRUE(getLine(buffer, 16, f.get()));
  EXPECT_STREQ(buffer, "ab\r\n");
  // A lone CR also ends a line. Telling it from CR LF takes a look at the next character, and that
  // "x" must still begin the following line.
  ASSERT_TRUE(getLine(buffer, 16, f.get()));
  EXPECT_STREQ(buffer, "cd\r");
  ASSERT_TRUE(getLine(buffer, 16, f.get()));
  EXPECT_STREQ(buffer, "x\n");
  EXPECT_EQ(getLine(buffer, 16, f.get()), nullptr);
}

TEST(TempFile, NamesFollowThePatternAndFilesAreMadeExclusively) {
  ScratchFolder scratch;
  // With no tag given the name uses "_tmp_", followed by the number and the process id, both in
  // hex.
  const GString name = makeTempFileName(scratch.path(), nullptr, 0xabc);
  const std::string expectedStart = scratch.path() + "/_tmp_abc_" + [] {
    char pid[16];
    std::snprintf(pid, sizeof pid, "%x_", static_cast<unsigned>(::getpid()));
    return std::string(pid);
  }();
  EXPECT_EQ(name.str().rfind(expectedStart, 0), 0u) << name.str();
  EXPECT_FALSE(std::filesystem::exists(name.str()));

  auto first = createTempFile(scratch.path(), "_spill_", 7);
  // The same arguments while the first file still exists must lead to another name, not to the
  // same file opened twice.
  auto second = createTempFile(scratch.path(), "_spill_", 7);
  ASSERT_TRUE(first && second);
  EXPECT_NE(first->name, second->name);
  struct stat info;
  ASSERT_EQ(::stat(first->name.getCString(), &info), 0);
  // Only the owner may read and write; the mask removes the file type bits.
  EXPECT_EQ(info.st_mode & 0777, 0600u);

  // A link planted at the name is never followed: the file is made beside it.
  const std::string victim = scratch.path() + "/victim";
  GString planted(scratch.path() + "/planted");
  // The link points to a file that does not exist, so an open that followed it would create that
  // file.
  std::filesystem::create_symlink(victim, planted.str());
  auto file = createExclusiveFile(planted);
  ASSERT_TRUE(file);
  EXPECT_EQ(planted.str(), scratch.path() + "/planted_1");
  EXPECT_FALSE(std::filesystem::exists(victim));

  GString unreachable(scratch.path() + "/missing/file");
  // Another name cannot help when the folder is missing, so the call fails instead of trying on.
  EXPECT_FALSE(createExclusiveFile(unreachable));
  EXPECT_EQ(lastSystemError(), ENOENT);
}

}  // namespace
