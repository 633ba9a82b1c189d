/*
 * Checks the path helpers, the settings for the temporary and home folders, and the folder
 * listing. Splitting and joining paths are tested on text alone, while creating folders and
 * listing them use a ScratchFolder as a real place on disk. Several helpers change the GString
 * they are given and also return it, so the tests look at one or the other.
 */
#include "engine/core/file/path.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>

#include "engine/core/file/directory_settings.h"
#include "engine/core/file/gdir.h"
#include "scratch_folder.h"

namespace {

TEST(Path, GrabPathTakesTheLastSeparatorOfTheStrongestKind) {
  // A slash counts before a backslash, and a backslash before a colon: "C:\docs/book.pdf" is cut
  // at the slash. The separator is dropped, except for a colon, which stays as in "C:". For "/c"
  // nothing remains.
  const std::pair<const char*, const char*> cases[] = {{"C:\\docs/book.pdf", "C:\\docs"},
                                                       {"C:\\docs\\book.pdf", "C:\\docs"},
                                                       {"C:book.pdf", "C:"},
                                                       {"book.pdf", ""},
                                                       {"/a/b/c", "/a/b"},
                                                       {"/c", ""}};
  for (const auto& [path, folder] : cases) EXPECT_EQ(grabPath(path), folder) << path;

  GString path("/a");
  // Joining leaves ".." as it is; only makePathAbsolute resolves it.
  EXPECT_EQ(appendToPath(path, "../b"), "/a/../b");
}

TEST(Path, MakePathAbsoluteResolvesAgainstTheWorkingFolder) {
  // The "." is dropped and "y/.." cancels out. The test creates neither x nor y, so the work is
  // done on the text of the path.
  GString relative("x/./y/../z.pdf");
  makePathAbsolute(relative);
  EXPECT_EQ(relative.str(), (std::filesystem::current_path() / "x/z.pdf").string());
  GString absolute("/tmp/a.pdf");
  EXPECT_EQ(makePathAbsolute(absolute), "/tmp/a.pdf");
}

TEST(Path, CreateDirectoryPathMakesEveryFolderButTheFileName) {
  ScratchFolder scratch;
  const std::string target = scratch.path() + "/a/b/c.txt";
  // The last part counts as a file name and is not created, so "a" and "b" are made but "c.txt" is
  // not.
  CreateDirectoryPath(target);
  EXPECT_TRUE(std::filesystem::is_directory(scratch.path() + "/a/b"));
  EXPECT_FALSE(std::filesystem::exists(target));
  CreateDirectoryPath(target);  // existing folders are no failure

  // Long paths are never cut: every level of a path beyond a thousand bytes is made.
  std::string deep = scratch.path();
  while (deep.size() < 1500) deep += "/" + std::string(60, 'd');
  // Each level adds 61 bytes, so the whole path is long while every single name stays short. The
  // added "/file" makes the deepest folder one of those to create.
  CreateDirectoryPath(deep + "/file");
  EXPECT_TRUE(std::filesystem::is_directory(deep));
}

TEST(Path, DirectorySettings) {
  setTempDir("");
  const GString before = getTempDir();
  setTempDir("/var/tmp/velto");
  EXPECT_EQ(getTempDir(), "/var/tmp/velto");
  // An empty name is ignored and leaves the earlier setting in place.
  setTempDir("");
  EXPECT_EQ(getTempDir(), "/var/tmp/velto");
  EXPECT_FALSE(getHomeDir().empty());
}

TEST(GDir, ListsEveryEntryWithItsKindThenEnds) {
  ScratchFolder scratch;
  {
    GDir empty(scratch.path());
    // A set is used because the system lists entries in no fixed order. Even a new folder yields
    // "." and "..", both marked as folders.
    std::set<std::string> names;
    while (auto entry = empty.getNextEntry()) {
      EXPECT_TRUE(entry->isDir());
      names.insert(entry->getName().str());
    }
    EXPECT_EQ(names, (std::set<std::string>{".", ".."}));
    // Asking again after the end keeps answering null.
    EXPECT_EQ(empty.getNextEntry(), nullptr);
  }
  std::filesystem::create_directory(scratch.path() + "/sub");
  std::FILE* f = std::fopen((scratch.path() + "/file.pdf").c_str(), "wb");
  std::fclose(f);
  GDir dir(scratch.path());
  std::set<std::pair<std::string, bool>> entries;
  while (auto entry = dir.getNextEntry()) entries.insert({entry->getName().str(), entry->isDir()});
  EXPECT_EQ(entries,
            (std::set<std::pair<std::string, bool>>{{".", true}, {"..", true}, {"sub", true}, {"file.pdf", false}}));

  // A folder that cannot be opened still gives a usable object, whose listing ends at once.
  GDir missing(scratch.path() + "/none");
  EXPECT_EQ(missing.getNextEntry(), nullptr);
}

}  // namespace
