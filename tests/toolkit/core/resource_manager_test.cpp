#include "toolkit/core/resource/resource_manager.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "test_resources.h"

namespace velto::toolkit {
namespace {

TEST(ResourceManagerTest, RightToLeftFollowsTheUserUnlessSet) {
  CExtResourceManager hebrew(1037), english(1033);
  EXPECT_TRUE(hebrew.IsRightToLeft());
  EXPECT_FALSE(english.IsRightToLeft());
  EXPECT_EQ(hebrew.SetRtlMode(0), -1);
  EXPECT_FALSE(hebrew.IsRightToLeft());
  english.SetRtlMode(1);
  EXPECT_TRUE(english.IsRightToLeft());
  CExtResourceManager custom(1037);
  custom.SetCustomLanguageMode(true);
  EXPECT_FALSE(custom.IsRightToLeft());
  custom.SetLanguage(1025);
  EXPECT_TRUE(custom.IsRightToLeft());
}

TEST(ResourceManagerTest, LanguagesFallBackToEnglishAndSayWhereTheyFoundIt) {
  CExtResourceManager manager(1033);
  manager.AddRoot(testing::testResourceRoot());
  manager.SetCustomLanguageMode(true);
  manager.SetLanguage(1025);
  QByteArray bytes;
  int found = 0;
  ASSERT_TRUE(manager.LoadResourceBufferCurrent(bytes, ResourceType::kMenu, "IDR_TEST", &found));
  EXPECT_EQ(found, 1033);
  QString text = "stale";
  EXPECT_TRUE(manager.LoadString(text, testing::kViewRuler));
  EXPECT_TRUE(text.isEmpty());
  EXPECT_FALSE(manager.LoadString(text, 4242));
  manager.SetLanguage(CExtResourceManager::kKorean);
  ASSERT_TRUE(manager.LoadString(text, testing::kFileOpen, &found));
  EXPECT_EQ(found, CExtResourceManager::kKorean);
  EXPECT_EQ(text, "파일을 엽니다\n열기");
  // An id that no Korean table has, the program's own included, comes from the English one.
  ASSERT_TRUE(manager.LoadString(text, testing::kViewGrid, &found));
  EXPECT_EQ(found, 1033);
  // Outside custom language mode an empty string is no string.
  manager.SetCustomLanguageMode(false);
  EXPECT_FALSE(manager.LoadString(text, testing::kViewRuler));
  // Names never reach outside the resource folders.
  EXPECT_FALSE(manager.LoadResourceBufferCurrent(bytes, ResourceType::kMenu, "../menus/IDR_TEST"));
}

// Menus are parsed once per file, yet each load answers the file as it stands and in the language asked for.
TEST(ResourceManagerTest, MenusFollowTheirFilesAndTheLanguage) {
  (void)testing::testResourceRoot();  // names the commands
  QTemporaryDir root;
  ASSERT_TRUE(root.isValid());
  const auto writeMenu = [&root](const QString& language, const QByteArray& text) {
    QDir().mkpath(root.path() + "/" + language + "/menus");
    QFile file(root.path() + "/" + language + "/menus/IDR_OWN.menu");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
  };
  writeMenu("en", "popup \"&File\"\n  item ID_FILE_OPEN \"&Open\"\nend\n");
  writeMenu("ko", "popup \"파일(&F)\"\nend\n");
  CExtResourceManager manager(1033);
  manager.AddRoot(root.path());
  manager.SetCustomLanguageMode(true);
  const auto firstTitle = [&manager] {
    const auto menu = manager.LoadMenu("IDR_OWN");
    return menu && !menu->entries.empty() ? menu->entries.front().text : QString();
  };
  EXPECT_EQ(firstTitle(), "&File");
  EXPECT_EQ(firstTitle(), "&File");
  writeMenu("en", "popup \"&Document\"\nend\n");
  EXPECT_EQ(firstTitle(), "&Document");
  manager.SetLanguage(CExtResourceManager::kKorean);
  EXPECT_EQ(firstTitle(), "파일(&F)");
  // A file that no longer parses is no menu, not the one parsed before.
  writeMenu("ko", "popup \"unclosed\"\n");
  EXPECT_FALSE(manager.LoadMenu("IDR_OWN"));
}

TEST(ResourceManagerTest, AcceleratorTablesAndCompiledStrings) {
  CExtResourceManager manager(1033);
  manager.AddRoot(testing::testResourceRoot());
  const auto table = manager.LoadAccelerators("IDR_TEST");
  ASSERT_TRUE(table);
  ASSERT_EQ(table->size(), 3u);
  EXPECT_EQ((*table)[1].id, testing::kViewGrid);
  EXPECT_EQ((*table)[1].keys, QKeySequence("Ctrl+G"));
  EXPECT_FALSE(parseAccelerators("ID_FILE_OPEN NotAKey+++\n"));
  // The program's own strings are compiled in.
  QString black;
  EXPECT_TRUE(manager.LoadString(black, 30302));
  EXPECT_EQ(black, "Black");
}

}  // namespace
}  // namespace velto::toolkit
