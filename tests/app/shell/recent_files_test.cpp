/*
 * A list of recently opened files is filled past its limit, given the same file under another
 * spelling, and finally saved to a settings store and loaded back, checking the order at each
 * stage.
 */
#include "app/shell/document/recent_files.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "platform/settings/settings_store.h"

TEST(RecentFilesTest, KeepsFourNewestFirstAndOneEntryPerFile) {
  QTemporaryDir dir;
  const auto touch = [&](const QString& name) {
    QFile file(dir.filePath(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    return dir.filePath(name);
  };
  RecentFiles recent;
  // The fifth file pushes out the oldest, leaving 5, 4, 3, 2.
  for (const char* name : {"1.pdf", "2.pdf", "3.pdf", "4.pdf", "5.pdf"}) recent.Add(touch(name));
  ASSERT_EQ(recent.Entries().size(), 4);
  EXPECT_EQ(recent.Entries().front(), dir.filePath("5.pdf"));
  EXPECT_EQ(recent.Entries().back(), dir.filePath("2.pdf"));
  // Another spelling of a listed file moves it up instead of listing it twice; a name differing in case is another.
  recent.Add(dir.path() + "/./3.pdf");
  EXPECT_EQ(recent.Entries().size(), 4);
  EXPECT_EQ(recent.Entries().front(), dir.path() + "/./3.pdf");
  // The list was 3, 5, 4, 2. The new name goes to the front and 2 drops out, so 5.pdf must still
  // be there beside it.
  recent.Add(touch("5.PDF"));
  EXPECT_EQ(recent.Entries().front(), dir.filePath("5.PDF"));
  EXPECT_TRUE(recent.Entries().contains(dir.filePath("5.pdf")));

  velto::platform::SettingsStore store(dir.filePath("settings.conf"));
  recent.Save(store);
  RecentFiles loaded;
  loaded.Load(store);
  // The comparison covers the order as well as the names.
  EXPECT_EQ(loaded.Entries(), recent.Entries());
}
