/*
 * Writes settings through one store and reads them back through a fresh one on the same path, so
 * that the answers come from the file and not from memory. Changes stay with their instance until
 * sync, which merges them into what others have written there meanwhile. The tests also cover two
 * processes writing at once, leftovers of a killed write, a damaged file and the removal of a
 * tree.
 */
#include "platform/settings/settings_store.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QFile>
#include <QTemporaryDir>

namespace velto::platform {
namespace {

// The directory belongs to the fixture, so each test starts without a settings file.
class SettingsStoreTest : public ::testing::Test {
 protected:
  QString path() const { return dir_.filePath("settings.conf"); }
  QTemporaryDir dir_;
};

TEST_F(SettingsStoreTest, TypedValuesSurviveAReload) {
  SettingsStore store(path());
  store.setValue("Software/A", "count", std::uint32_t{42});
  store.setValue("Software/A", "name = odd\nname", QString("line one\nline two\\ with = sign"));
  // The length is given because the first byte is zero and would end a C string.
  store.setValue("Software/A/B", "bytes", QByteArray("\0\1\2\xff", 4));
  // Written as a line that begins and ends with a bracket, like a key's line.
  store.setValue("Software/A/B", "[pane", QString("left]"));
  ASSERT_TRUE(store.sync());

  SettingsStore again(path());
  EXPECT_EQ(again.numberOr("Software/A", "count", 0), 42u);
  EXPECT_EQ(again.textOr("Software/A", "name = odd\nname"), "line one\nline two\\ with = sign");
  EXPECT_EQ(again.bytesOr("Software/A/B", "bytes"), QByteArray("\0\1\2\xff", 4));
  EXPECT_EQ(again.textOr("Software/A/B", "[pane"), "left]");
  EXPECT_EQ(again.valueNames("Software/A/B"), (QStringList{"[pane", "bytes"}));
  // A value asked for with another type gives the fallback.
  EXPECT_EQ(again.textOr("Software/A", "count", "none"), "none");
  // Only direct children are listed: B appears under Software/A and not here.
  EXPECT_EQ(again.subkeys("Software"), QStringList{"A"});
  EXPECT_EQ(again.subkeys("Software/A"), QStringList{"B"});
}

TEST_F(SettingsStoreTest, InstancesMergeTheirChangesInsteadOfOverwriting) {
  SettingsStore first(path());
  SettingsStore second(path());
  first.setValue("K", "first", QString("1"));
  second.setValue("K", "second", QString("2"));
  ASSERT_TRUE(first.sync());
  // This instance was opened before the first one wrote, so its sync has to add to the file and
  // not replace it.
  ASSERT_TRUE(second.sync());
  // The removal also takes the value `second`, which came from the other instance, while the value
  // set after it stays: changes apply in the order they were made.
  first.removeTree("K");
  first.setValue("K", "again", QString("3"));
  ASSERT_TRUE(first.sync());

  SettingsStore reader(path());
  EXPECT_EQ(reader.valueNames("K"), QStringList{"again"});
  SettingsStore third(path());
  EXPECT_FALSE(third.value("K", "second").has_value());
}

TEST_F(SettingsStoreTest, TwoProcessesWritingAtOnceLoseNothing) {
  constexpr int kWrites = 30;
  auto writeMany = [&](const QString& key) {
    SettingsStore store(path());
    for (int i = 0; i < kWrites; ++i) {
      store.setValue(key, QString::number(i), std::uint32_t(i));
      if (!store.sync()) return false;
    }
    return true;
  };
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  // The child leaves through _exit, so it does not go on to run the remaining tests.
  if (child == 0) _exit(writeMany("child") ? 0 : 1);
  EXPECT_TRUE(writeMany("parent"));
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  SettingsStore result(path());
  // A sync that overwrote the other process's values would leave fewer than 30 here.
  EXPECT_EQ(result.valueNames("parent").size(), kWrites);
  EXPECT_EQ(result.valueNames("child").size(), kWrites);
}

TEST_F(SettingsStoreTest, AWriteKilledBeforeItsRenameLeavesNoTemporaryBehind) {
  // This name has the form of a temporary file of the store; the next one only begins like it and
  // must stay.
  const QString leftover = dir_.filePath(".settings.conf.Ab12Cd");
  const QString other = dir_.filePath(".settings.conf.notes");
  for (const QString& name : {leftover, other}) {
    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("half a settings file");
  }
  SettingsStore store(path());
  store.setValue("K", "v", QString("1"));
  ASSERT_TRUE(store.sync());
  EXPECT_FALSE(QFile::exists(leftover));
  EXPECT_TRUE(QFile::exists(other));
  EXPECT_EQ(SettingsStore(path()).textOr("K", "v"), "1");
}

TEST_F(SettingsStoreTest, ADamagedFileGivesTheDefaultsAndIsKeptAside) {
  {
    SettingsStore store(path());
    store.setValue("K", "v", std::uint32_t{7});
    ASSERT_TRUE(store.sync());
  }
  QFile file(path());
  ASSERT_TRUE(file.open(QIODevice::ReadWrite));
  QByteArray bytes = file.readAll();
  // The text `number:7` has eight characters, so index + 7 is the digit. The line stays well
  // formed, and only a check over the contents can tell that it changed.
  bytes[bytes.indexOf("number:7") + 7] = '8';
  // readAll left the position at the end; the length is unchanged, so writing from the start
  // replaces the file exactly.
  file.seek(0);
  file.write(bytes);
  file.close();

  SettingsStore store(path());
  EXPECT_FALSE(store.hasKey("K"));
  EXPECT_TRUE(QFile::exists(path() + ".damaged"));
  store.setValue("K", "v", std::uint32_t{9});
  ASSERT_TRUE(store.sync());
  EXPECT_EQ(SettingsStore(path()).numberOr("K", "v", 0), 9u);
}

TEST_F(SettingsStoreTest, RemovingATreeTakesOnlyItsOwnKeys) {
  SettingsStore store(path());
  store.setValue("A/B", "x", std::uint32_t{1});
  store.setValue("A/B/C", "x", std::uint32_t{1});
  store.setValue("A/BC", "x", std::uint32_t{1});
  store.removeTree("A/B");
  EXPECT_FALSE(store.hasKey("A/B"));
  EXPECT_FALSE(store.hasKey("A/B/C"));
  // A/BC begins with the text A/B but is not below it, so the match must end at a slash.
  EXPECT_TRUE(store.hasKey("A/BC"));
}

}  // namespace
}  // namespace velto::platform
