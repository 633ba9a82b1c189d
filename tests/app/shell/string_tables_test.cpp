#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSet>

#include "toolkit/core/resource/resource_types.h"

namespace {

std::optional<std::vector<std::pair<int, QString>>> readTable(const QString& path, QString* error) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  return velto::toolkit::parseStrings(QString::fromUtf8(file.readAll()), error);
}

}  // namespace

// A string file that does not read (an unregistered name, a broken quote) drops every text in it, an id that
// Korean lacks shows its English text under "/lang:kor", and an id written twice keeps only its first text: every
// compiled-in table reads in both languages, each English text has its Korean one, and no English id repeats.
TEST(StringTables, EveryEnglishTextHasAKoreanOne) {
  const QStringList files = QDir(":/velto/en/strings").entryList({"*.strings"}, QDir::Files, QDir::Name);
  ASSERT_FALSE(files.isEmpty());
  QSet<int> englishIds;
  for (const QString& name : files) {
    QString error;
    const auto english = readTable(":/velto/en/strings/" + name, &error);
    ASSERT_TRUE(english) << name.toStdString() << ": " << error.toStdString();
    const auto korean = readTable(":/velto/ko/strings/" + name, &error);
    ASSERT_TRUE(korean) << name.toStdString() << ": " << error.toStdString();
    QSet<int> koreanIds;
    for (const auto& [id, text] : *korean) koreanIds.insert(id);
    for (const auto& [id, text] : *english) {
      EXPECT_TRUE(koreanIds.contains(id)) << name.toStdString() << " " << id << " " << text.toStdString();
      EXPECT_FALSE(englishIds.contains(id)) << name.toStdString() << " repeats " << id;
      englishIds.insert(id);
    }
  }
}
