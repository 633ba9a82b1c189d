#include "book/forms/script/builtins_cache.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdint>
#include <string>
#include <vector>

#include "script_fixture.h"

namespace {

using scripttest::formDocument;
using scripttest::ScriptBook;
using scripttest::ScriptEngine;
using scripttest::textField;

const std::vector<std::uint8_t> kLibrary = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};

TEST(ScriptBuiltinsCache, OnlyAWholeFileOfTheSameEngineGivesItsLibraryBack) {
  const QByteArray good = builtins_cache::encode("engine-a", kLibrary);
  ASSERT_EQ(builtins_cache::decode("engine-a", good), kLibrary);
  const auto flipped = [&](qsizetype at) {
    QByteArray bytes = good;
    bytes[at] = static_cast<char>(bytes[at] ^ 0x20);
    return bytes;
  };
  const struct {
    const char* what;
    std::string key;
    QByteArray file;
  } refused[] = {
      {"another engine", "engine-b", good},
      {"a longer key", "engine-aa", good},
      {"no file", "engine-a", QByteArray()},
      {"the head alone", "engine-a", good.left(12)},
      {"cut short", "engine-a", good.chopped(1)},
      {"one byte more", "engine-a", good + 'x'},
      {"another magic", "engine-a", flipped(0)},
      {"another format", "engine-a", flipped(4)},
      {"a changed library byte", "engine-a", flipped(good.size() - 3)},
      {"a changed checksum", "engine-a", flipped(good.size() - kLibrary.size() - 1)},
      {"an empty library", "engine-a", builtins_cache::encode("engine-a", {})},
  };
  for (const auto& c : refused) EXPECT_FALSE(builtins_cache::decode(c.key, c.file)) << c.what;
}

// Built-ins that the engine compiles from its own library: sorting with a comparer, padding, sets and spreading.
std::string builtinsResult() {
  ScriptEngine engine;
  ScriptBook doc(formDocument({textField("out", {}, 10)}, "10 0 R"));
  doc.run(
      "getField('out').value = [10, 9, 1].sort(function (a, b) { return a - b; }).map(String).join('-') + "
      "'x'.padStart(3, '.') + Array.from(new Set([1, 1, 2])).length + [...'ab'].reverse().join('')");
  return doc.value("out");
}

TEST(ScriptBuiltinsCache, ADamagedLibraryIsCompiledAgainAndTheStoredOneServesTheNextStart) {
  QTemporaryDir cache;
  ASSERT_TRUE(cache.isValid());
  qputenv("XDG_CACHE_HOME", cache.path().toUtf8());
  ASSERT_FALSE(builtins_cache::engineKey().empty());
  const QString path = builtins_cache::filePath();
  ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
  {
    QFile damaged(path);
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write(builtins_cache::encode(builtins_cache::engineKey(), kLibrary).chopped(1));
  }
  EXPECT_EQ(builtinsResult(), "1-9-10..x2ba");
  QFile stored(path);
  ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
  const auto library = builtins_cache::decode(builtins_cache::engineKey(), stored.readAll());
  ASSERT_TRUE(library);
  EXPECT_GT(library->size(), 1000u);
  // The next start decodes the stored library, with the same results.
  EXPECT_EQ(builtinsResult(), "1-9-10..x2ba");
}

}  // namespace
