/*
 * Writes small files that end in a directory of named data blocks and checks which of them
 * CCustomDataDict finds. One helper lays out body, blocks, directory and "startxref" in that
 * order, another puts the bytes on disk in a scratch folder, and the tests read that file and look
 * the blocks up by name. The directory is recognised by its two markers and by their distance from
 * "startxref".
 */
#include "engine/core/custom/custom_data_dict.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "../file/scratch_folder.h"

namespace {

struct Block {
  std::string name;
  std::string data;
};

// A file body, the blocks after it, and a directory naming them before the final "startxref". extraLines go into
// the directory as they stand; separator stands between the end marker and "startxref".
std::string fileWithDirectory(const std::string& body, const std::vector<Block>& blocks,
                              const std::string& extraLines = {}, const std::string& separator = "\n") {
  std::string file = body;
  std::string directory;
  directory.append(CCustomDataDict::kBeginMarker.data(), CCustomDataDict::kBeginMarker.size());
  directory.append("\r\n");
  for (const Block& block : blocks) {
    // The offset has to be taken before the data is appended: the size of the file at this point
    // is where the block starts.
    directory += "%%" + block.name + ":" + std::to_string(file.size()) + "," + std::to_string(block.data.size()) + "\n";
    file += block.data;
  }
  directory += extraLines;
  file += "\n" + directory + std::string(CCustomDataDict::kEndMarker) + separator + "startxref\n1234\n%%EOF\n";
  return file;
}

std::string written(const ScratchFolder& scratch, const std::string& bytes) {
  const std::string path = scratch.path() + "/book.pdf";
  // The temporary stream closes at the end of this statement, so the bytes are on disk before the
  // path is returned. Each call overwrites the same file.
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

std::string dataOf(const CCustomDataDict& dict, const char* name) {
  const CCustomData* entry = dict.Lookup(name);
  return entry ? std::string(entry->data().begin(), entry->data().end()) : std::string("<none>");
}

TEST(CustomDataDictTest, ReadsTheAppendedBlocksByName) {
  ScratchFolder scratch;
  // Long enough that only the tail holds the directory.
  const std::string body = "%PDF-1.4\n" + std::string(9000, 'x') + "\n";
  const std::string bookmarks(300, '\x01');
  // None of the extra lines makes an entry: one offset lies past the end of the file, one is
  // negative, one line has no numbers and one has no leading "%%".
  const std::string file =
      fileWithDirectory(body, {{"ColoredBookmark", bookmarks}, {"Talk", "<notes/>"}, {"Talk", "<second/>"}},
                        "%%Outside:999999,10\n%%Negative:-5,3\n%%NoNumbers:abc\nno marker\n");
  CCustomDataDict dict;
  ASSERT_TRUE(dict.ReadFromFile(GString(written(scratch, file))));
  EXPECT_EQ(dict.xrefOffset(), 1234);
  EXPECT_EQ(dict.GetCount(), 2);
  EXPECT_EQ(dataOf(dict, "ColoredBookmark"), bookmarks);
  // The second entry of a name replaces the first.
  EXPECT_EQ(dataOf(dict, "Talk"), "<second/>");
  // Only entries that were kept count: 300 bytes of bookmarks and 9 of "<second/>", without the 8
  // of the replaced "<notes/>".
  EXPECT_EQ(dict.totalLength(), static_cast<std::int64_t>(bookmarks.size() + 9));
  // The first block follows the body directly, here at 9 + 9000 + 1 = 9010.
  EXPECT_EQ(dict.firstEntryOffset(), static_cast<std::int64_t>(body.size()));
  EXPECT_EQ(dict.Lookup("Outside"), nullptr);
  EXPECT_EQ(dict.Lookup("Negative"), nullptr);
}

TEST(CustomDataDictTest, NeedsBothMarkersWithOneByteBeforeStartxref) {
  ScratchFolder scratch;
  const std::string body = "%PDF-1.4\nshort file\n";
  const struct {
    std::string file;
    int entries;
  } cases[] = {
      {fileWithDirectory(body, {{"Talk", "abc"}}), 1},
      {fileWithDirectory(body, {{"Talk", "abc"}}, {}, "\r"), 1},
      {fileWithDirectory(body, {{"Talk", "abc"}}, {}, "\r\n"), 0},
      {fileWithDirectory(body, {{"Talk", "abc"}}, {}, ""), 0},
  };
  for (const auto& c : cases) {
    CCustomDataDict dict;
    // A directory that is not recognised is no read error: the call still succeeds and the
    // dictionary is empty. Of the files tried here, only the missing one fails.
    ASSERT_TRUE(dict.ReadFromFile(GString(written(scratch, c.file))));
    EXPECT_EQ(dict.GetCount(), c.entries) << c.file;
  }
  std::string noBegin = fileWithDirectory(body, {{"Talk", "abc"}});
  // The marker lies after the block, so removing it leaves the block's offset right, and the lost
  // marker alone accounts for the count of 0.
  noBegin.erase(noBegin.find(CCustomDataDict::kBeginMarker), CCustomDataDict::kBeginMarker.size());
  CCustomDataDict dict;
  ASSERT_TRUE(dict.ReadFromFile(GString(written(scratch, noBegin))));
  EXPECT_EQ(dict.GetCount(), 0);
  EXPECT_FALSE(dict.ReadFromFile(GString(scratch.path() + "/missing.pdf")));
}

}  // namespace
