#include "toolkit/core/command/profile_archive.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "platform/settings/settings_store.h"
#include "test_resources.h"
#include "toolkit/core/archive/archive.h"
#include "toolkit/core/command/cmd_profile.h"

namespace velto::toolkit {
namespace {

using platform::SettingsStore;

TEST(ProfileArchiveTest, VersionAndPaths) {
  EXPECT_EQ(stat_GetVersionString(), "2.3.3.0");
  EXPECT_EQ(stat_GetVersionDword(true), 0x0203u);
  EXPECT_EQ(stat_MakeCommandProfilePath("a?b*", "Velto", "User\n1"),
            "Software/Velto/User_1/Ternvak242/Profiles/a_b_/CommandManager");
}

TEST(ProfileArchiveTest, ChecksumSlotsTakeTheBytesInTurn) {
  CExtRegistryChecksum checksum;
  EXPECT_EQ(checksum.Text(), "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00");
  checksum.Update("ab");
  checksum.Update("c");
  EXPECT_EQ(checksum.Text(), "00 00 00 61 00 00 00 62 00 00 00 63 00 00 00 00");
  // Long input folds the top bits back in, so every slot stays below 2^28.
  checksum.Reset();
  checksum.Update(QByteArray(400, '\xFF'));
  EXPECT_EQ(checksum.Text().left(1), "0");
}

class ArchiverTest : public ::testing::Test {
 protected:
  QString path() const { return dir_.filePath("s.conf"); }
  QTemporaryDir dir_;
};

TEST_F(ArchiverTest, BytesAreStoredInChunksOfSixteenAndBlocksOf128) {
  SettingsStore store(path());
  QByteArray bytes(2049, '\0');
  for (int i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7);
  ASSERT_TRUE(stat_RegistryArchiverWrite(store, bytes, "K"));
  EXPECT_EQ(store.numberOr("K", "data_size", 0), 2049u);
  EXPECT_EQ(store.subkeys("K"), (QStringList{"block_0x00000000", "block_0x00000001"}));
  EXPECT_EQ(store.valueNames("K/block_0x00000000").size(), 128);
  EXPECT_EQ(store.bytesOr("K/block_0x00000001", "data_0x00000080"), bytes.right(1));
  EXPECT_EQ(store.bytesOr("K/block_0x00000000", "data_0x0000007F").size(), 16);

  SettingsStore again(path());
  QByteArray read;
  ASSERT_TRUE(stat_RegistryArchiverRead(again, read, "K"));
  EXPECT_EQ(read, bytes);
}

TEST_F(ArchiverTest, DamagedStoresAreRefused) {
  SettingsStore store(path());
  const QByteArray bytes("0123456789abcdefXYZ");
  ASSERT_TRUE(stat_RegistryArchiverWrite(store, bytes, "K"));
  QByteArray read;
  struct Damage {
    const char* what;
    std::function<void(SettingsStore&)> apply;
  };
  const std::vector<Damage> damages = {
      {"a changed byte",
       [](SettingsStore& s) { s.setValue("K/block_0x00000000", "data_0x00000001", QByteArray("XYz")); }},
      {"a short chunk",
       [](SettingsStore& s) { s.setValue("K/block_0x00000000", "data_0x00000001", QByteArray("XY")); }},
      {"a long chunk",
       [](SettingsStore& s) { s.setValue("K/block_0x00000000", "data_0x00000001", QByteArray("XYZW")); }},
      {"a missing chunk", [](SettingsStore& s) { s.removeValue("K/block_0x00000000", "data_0x00000001"); }},
      {"a size of another type", [](SettingsStore& s) { s.setValue("K", "data_size", QString("19")); }},
      {"a text chunk", [](SettingsStore& s) { s.setValue("K/block_0x00000000", "data_0x00000000", QString("x")); }},
  };
  for (const Damage& damage : damages) {
    SettingsStore copy(path());
    damage.apply(copy);
    read = "untouched";
    EXPECT_FALSE(stat_RegistryArchiverRead(copy, read, "K")) << damage.what;
    EXPECT_EQ(read, "untouched") << damage.what;
  }
  EXPECT_FALSE(stat_RegistryArchiverRead(store, read, "Missing"));
}

TEST_F(ArchiverTest, UsageCountsSurviveARestartAndOneChangedByteFailsTheLoadCleanly) {
  auto store = std::make_shared<SettingsStore>(path());
  SettingsStore::setApplication(store);
  {
    CExtCmdProfile profile("frame");
    for (int id : {100, 200, 300, 0xE110}) profile.SetupCommand(CExtCmdItem(id));
    for (int i = 0; i < 5; ++i) profile.GetCommand(100)->IncrementUsage();
    profile.GetCommand(200)->IncrementUsage();
    profile.GetCommand(300)->SetNoSaveUsage(true);
    profile.GetCommand(300)->IncrementUsage();
    profile.GetCommand(0xE110)->IncrementUsage();
    ASSERT_TRUE(profile.SaveOrLoadState("Velto", "Player", true));
  }
  // The next run: a new store over the same file, a new profile.
  SettingsStore::setApplication(std::make_shared<SettingsStore>(path()));
  CExtCmdProfile restarted("frame");
  for (int id : {100, 200, 300}) restarted.SetupCommand(CExtCmdItem(id));
  ASSERT_TRUE(restarted.SaveOrLoadState("Velto", "Player", false));
  EXPECT_EQ(restarted.GetCommand(100)->GetUsageCount(), 5u);
  EXPECT_EQ(restarted.GetCommand(200)->GetUsageCount(), 1u);
  EXPECT_EQ(restarted.GetCommand(300)->GetUsageCount(), 0u);
  EXPECT_EQ(restarted.m_nTotalTickCount, 7u);

  // One stored byte changed: the load fails and the counters stay as they were.
  auto damaged = std::make_shared<SettingsStore>(path());
  const QString key = stat_MakeCommandProfilePath("frame", "Velto", "Player") + "/block_0x00000000";
  QByteArray chunk = damaged->bytesOr(key, "data_0x00000003");
  ASSERT_FALSE(chunk.isEmpty());
  chunk[0] = static_cast<char>(chunk[0] ^ 0x01);
  damaged->setValue(key, "data_0x00000003", chunk);
  SettingsStore::setApplication(damaged);
  CExtCmdProfile third("frame");
  third.SetupCommand(CExtCmdItem(100));
  third.GetCommand(100)->SetUsageCount(42);
  EXPECT_FALSE(third.SaveOrLoadState("Velto", "Player", false));
  EXPECT_EQ(third.GetCommand(100)->GetUsageCount(), 42u);
  EXPECT_EQ(third.m_nTotalTickCount, 0u);
}

TEST(ProfileStreamTest, TheStreamHoldsHeaderTotalAndSavedPairs) {
  CExtCmdProfile empty("e");
  empty.m_nTotalTickCount = 9;
  ArchiveWriter out;
  ASSERT_TRUE(empty.SerializeState(out));
  ArchiveReader in(out.bytes());
  EXPECT_EQ(in.wideString(), "Ternvak (v. 2.3.3.0) command profile");
  EXPECT_EQ(in.u32(), 0x02030300u);
  EXPECT_EQ(in.u32(), 0x0203u);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(in.u32(), 0u);
  EXPECT_EQ(in.u32(), 9u);
  EXPECT_EQ(in.u32(), 0u);
  EXPECT_TRUE(in.atEnd());

  CExtCmdProfile other("o");
  ArchiveReader back(out.bytes());
  EXPECT_TRUE(other.SerializeState(back));
  EXPECT_EQ(other.m_nTotalTickCount, 9u);
  // Another short version is refused before anything changes; a cut stream fails.
  QByteArray wrong = out.bytes();
  wrong[wrong.indexOf(QByteArray("\x03\x02\x00\x00", 4), 50)] = '\x04';
  CExtCmdProfile untouched("u");
  ArchiveReader refused(wrong);
  EXPECT_FALSE(untouched.SerializeState(refused));
  EXPECT_EQ(untouched.m_nTotalTickCount, 0u);
  ArchiveReader cut(out.bytes().left(out.bytes().size() - 2));
  EXPECT_FALSE(other.SerializeState(cut));
}

}  // namespace
}  // namespace velto::toolkit
