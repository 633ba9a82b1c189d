#include "book/forms/script/builtins_cache.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdint>
#include <optional>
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

// Points the user's cache folder at a folder of the test's own, and back when it ends.
class CacheFolder {
 public:
  CacheFolder() : had_(qEnvironmentVariableIsSet("XDG_CACHE_HOME")), old_(qgetenv("XDG_CACHE_HOME")) {
    qputenv("XDG_CACHE_HOME", folder_.path().toUtf8());
  }
  ~CacheFolder() { had_ ? (void)qputenv("XDG_CACHE_HOME", old_) : (void)qunsetenv("XDG_CACHE_HOME"); }
  CacheFolder(const CacheFolder&) = delete;
  CacheFolder& operator=(const CacheFolder&) = delete;
  bool isValid() const { return folder_.isValid(); }

 private:
  QTemporaryDir folder_;
  bool had_;
  QByteArray old_;
};

void writeCacheFile(const QByteArray& bytes) {
  const QString path = builtins_cache::filePath();
  ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

// The stored library as it is now: a sound one of this engine's, else nothing.
std::optional<std::vector<std::uint8_t>> storedLibrary() {
  QFile stored(builtins_cache::filePath());
  if (!stored.open(QIODevice::ReadOnly)) return std::nullopt;
  return builtins_cache::decode(builtins_cache::engineKey(), stored.readAll());
}

// One start of each kind in a process: a file that fails our checks, and one that passes them but that the engine
// declines. Each is compiled afresh and replaced by a library that the next start decodes.
TEST(ScriptBuiltinsCache, ADamagedLibraryIsCompiledAgainAndTheStoredOneServesTheNextStart) {
  const CacheFolder cache;
  ASSERT_TRUE(cache.isValid());
  ASSERT_FALSE(builtins_cache::engineKey().empty());
  writeCacheFile(builtins_cache::encode(builtins_cache::engineKey(), kLibrary).chopped(1));
  EXPECT_EQ(builtinsResult(), "1-9-10..x2ba");
  EXPECT_FALSE(builtins_cache::lastStartDecoded());
  const auto library = storedLibrary();
  ASSERT_TRUE(library);
  EXPECT_GT(library->size(), 1000u);
  EXPECT_EQ(builtinsResult(), "1-9-10..x2ba");
  EXPECT_TRUE(builtins_cache::lastStartDecoded()) << "the next start compiled again";
}

TEST(ScriptBuiltinsCache, ALibraryTheEngineDeclinesIsReplaced) {
  const CacheFolder cache;
  ASSERT_TRUE(cache.isValid());
  // Whole and of this engine by our checks, but not what the engine encodes.
  writeCacheFile(builtins_cache::encode(builtins_cache::engineKey(), std::vector<std::uint8_t>(4096, 0x5a)));
  EXPECT_EQ(builtinsResult(), "1-9-10..x2ba");
  EXPECT_FALSE(builtins_cache::lastStartDecoded());
  const auto library = storedLibrary();
  ASSERT_TRUE(library);
  EXPECT_GT(library->size(), 1000u);
  EXPECT_NE(*library, std::vector<std::uint8_t>(4096, 0x5a)) << "the declined library was kept";
  // Within this process the declined library is not offered again.
  EXPECT_EQ(builtinsResult(), "1-9-10..x2ba");
}

}  // namespace
