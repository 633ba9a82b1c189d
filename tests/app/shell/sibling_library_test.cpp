#include "app/shell/program/sibling_library.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

TEST(SiblingLibraryTest, LoadsOnlyFromTheProgramFolder) {
  QTemporaryDir dir;
  // The system's C library lies on every search path, but not in this folder: it must not be found.
  const SiblingLibrary absent(dir.path(), "libc.so.6");
  EXPECT_FALSE(absent.IsLoaded());
  EXPECT_EQ(absent.Function("printf"), nullptr);
  EXPECT_EQ(absent.Path(), dir.filePath("libc.so.6"));
  const SiblingLibrary relative("relative/folder", "libc.so.6");
  EXPECT_FALSE(relative.IsLoaded());
}
