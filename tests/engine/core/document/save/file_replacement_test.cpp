#include "engine/core/document/save/file_replacement.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <span>
#include <string>
#include <string_view>

#include "engine/core/file/scratch_folder.h"

namespace {

std::span<const std::uint8_t> bytesOf(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

std::string contentOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::set<std::string> namesIn(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.insert(entry.path().filename());
  return names;
}

bool replace(const std::string& target, std::string_view bytes) {
  FileReplacement file{GString(target)};
  return file.isOpen() && file.write(bytesOf(bytes)) && file.commit();
}

// Saves killed half way, far more of them than a save has names to try, never keep the next save from writing, and
// what they left goes with it.
TEST(FileReplacement, SavesKilledBeforeDoNotStandInTheWay) {
  ScratchFolder folder;
  const std::string target = folder.path() + "/doc.pdf";
  ASSERT_TRUE(replace(target, "old"));
  for (int kill = 0; kill < 120; ++kill) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      FileReplacement file{GString(target)};
      if (file.isOpen()) (void)file.write(bytesOf("half of a new fi"));
      ::raise(SIGKILL);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
  }
  EXPECT_EQ(contentOf(target), "old");
  ASSERT_TRUE(replace(target, "new"));
  EXPECT_EQ(contentOf(target), "new");
  EXPECT_EQ(namesIn(folder.path()), std::set<std::string>{"doc.pdf"});
}

// Two saves of one target at once (two windows, or two instances of the program): neither takes the other's file,
// and the one that finishes last wins. What stands at a staging name and is no leftover of a save (a link, a file
// with a second name) is never removed or written through.
TEST(FileReplacement, ASaveUnderWayAndFilesNotLeftBySavesAreLeftAlone) {
  ScratchFolder folder;
  const std::string target = folder.path() + "/doc.pdf";
  const std::string elsewhere = folder.path() + "/elsewhere";
  std::ofstream(elsewhere) << "not to be touched";
  std::filesystem::create_symlink(elsewhere, folder.path() + "/.doc.pdf.part");
  std::filesystem::create_hard_link(elsewhere, folder.path() + "/.doc.pdf.part-1");

  FileReplacement first{GString(target)};
  FileReplacement second{GString(target)};
  ASSERT_TRUE(first.isOpen());
  ASSERT_TRUE(second.isOpen());
  ASSERT_TRUE(first.write(bytesOf("first")));
  ASSERT_TRUE(second.write(bytesOf("second")));
  ASSERT_TRUE(first.commit());
  EXPECT_EQ(contentOf(target), "first");
  ASSERT_TRUE(second.commit());
  EXPECT_EQ(contentOf(target), "second");

  EXPECT_EQ(contentOf(elsewhere), "not to be touched");
  EXPECT_TRUE(std::filesystem::is_symlink(folder.path() + "/.doc.pdf.part"));
  EXPECT_EQ(namesIn(folder.path()),
            (std::set<std::string>{".doc.pdf.part", ".doc.pdf.part-1", "doc.pdf", "elsewhere"}));
}

}  // namespace
