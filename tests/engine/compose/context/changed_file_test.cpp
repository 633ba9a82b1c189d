#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <ctime>
#include <string>

#include "../../core/file/scratch_folder.h"
#include "book_fixture.h"

namespace {

// What another program does to the document's file while the document is open.
struct Change {
  const char* what;
  void (*apply)(const std::string& path, const std::string& other);
  // Whether an update may still be appended afterwards.
  bool saves;
};

void rewriteLonger(const std::string& path, const std::string& other) {
  writeBytes(path, other + std::string(5000, '\0'));
}
void rewriteSameSize(const std::string& path, const std::string& other) {
  std::string bytes = fileBytes(path);
  // Another document of exactly this length: its own bytes, padded or cut.
  std::string replaced = other;
  replaced.resize(bytes.size(), ' ');
  writeBytes(path, replaced);
}
void truncate(const std::string& path, const std::string&) { writeBytes(path, fileBytes(path).substr(0, 100)); }
void touch(const std::string& path, const std::string&) {
  // A later time than any the save could have given it, so that the change shows whatever the clock's grain.
  const struct timespec later[2] = {{0, UTIME_NOW}, {std::time(nullptr) + 100, 0}};
  ::utimensat(AT_FDCWD, path.c_str(), later, 0);
}
void copyBack(const std::string& path, const std::string&) {
  // The same bytes written anew under a new name and renamed over the file: a new file, but what was read.
  const std::string bytes = fileBytes(path);
  writeBytes(path + ".new", bytes);
  std::rename((path + ".new").c_str(), path.c_str());
}

TEST(ChangedFileTest, AnUpdateIsAppendedOnlyToTheBytesTheDocumentWasReadFrom) {
  const Change changes[] = {
      {"rewritten longer in place", rewriteLonger, false},
      {"rewritten with another document of the same size", rewriteSameSize, false},
      {"truncated", truncate, false},
      {"touched", touch, true},
      {"replaced by a copy of its own bytes", copyBack, true},
  };
  const std::string other = bookSource("/Other true");
  for (const Change& change : changes) {
    ScratchFolder folder;
    const std::string path = folder.path() + "/book.pdf";
    writeBytes(path, bookSource("/Padding (" + std::string(400, 'x') + ")"));
    const GString scratch(folder.path());
    OpenBook book(path, scratch);
    ASSERT_TRUE(book.ok());
    book.set(4, "First", Object::boolean(true));
    // A first save moves the mark along: the later check is against what that save wrote.
    ASSERT_EQ(book.edit().writeUpdateInfo(nullptr, true), 1) << change.what;
    book.set(5, "Second", Object::boolean(true));
    change.apply(path, other);
    const std::string before = fileBytes(path);
    const int result = book.edit().writeUpdateInfo(nullptr, true);
    if (change.saves) {
      EXPECT_EQ(result, 1) << change.what;
      PDFDoc saved{GString(path)};
      ASSERT_TRUE(saved.isOk()) << change.what;
      EXPECT_FALSE(saved.getXRef()->wasReconstructed()) << change.what;
      EXPECT_TRUE(saved.getXRef()->fetch(5, 0).dictLookup("Second").isBool()) << change.what;
    } else {
      EXPECT_EQ(result, XDocEdit::kFileChanged) << change.what;
      EXPECT_EQ(fileBytes(path), before) << change.what << ": no byte of the file changes";
    }
  }
}

TEST(ChangedFileTest, SavingElsewhereAfterARenameOverTheFileWritesTheOpenDocumentWhole) {
  ScratchFolder folder;
  const std::string path = folder.path() + "/book.pdf";
  writeBytes(path, bookSource());
  OpenBook book(path, GString(folder.path()));
  ASSERT_TRUE(book.ok());
  book.set(4, "Kept", Object::boolean(true));
  // Another program saves its own document over the name; the document still holds the bytes it read.
  writeBytes(path + ".other", bookSource("/Other true") + std::string(5000, '\0'));
  std::rename((path + ".other").c_str(), path.c_str());
  EXPECT_EQ(book.edit().writeUpdateInfo(nullptr, true), XDocEdit::kFileChanged);
  const std::string copy = folder.path() + "/copy.pdf";
  const GString copyName(copy);
  ASSERT_EQ(book.edit().writeUpdateInfo(&copyName, true), 1);
  PDFDoc saved{copyName};
  ASSERT_TRUE(saved.isOk());
  EXPECT_FALSE(saved.getXRef()->wasReconstructed());
  EXPECT_TRUE(saved.getXRef()->fetch(4, 0).dictLookup("Kept").isBool());
  EXPECT_FALSE(saved.getXRef()->fetch(1, 0).dictLookup("Other").isBool());
}

}  // namespace
