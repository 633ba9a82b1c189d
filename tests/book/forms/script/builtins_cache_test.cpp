#include "book/forms/script/builtins_cache.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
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

bool writeCacheFile(const QByteArray& bytes) {
  const QString path = builtins_cache::filePath();
  if (!QDir().mkpath(QFileInfo(path).absolutePath())) return false;
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The stored library as it is now: a sound one of this engine's, else nothing.
std::optional<std::vector<std::uint8_t>> storedLibrary() {
  QFile stored(builtins_cache::filePath());
  if (!stored.open(QIODevice::ReadOnly)) return std::nullopt;
  return builtins_cache::decode(builtins_cache::engineKey(), stored.readAll());
}

// The library a process has read is the one its engine keeps using until the process ends (the engine may read it
// until it shuts down), so what a start finds on disk is seen by the first start of a process alone. Each case below
// therefore runs in a process of its own: run after another start in the same process it would meet that start's
// library and not the file it wrote. The child tells the first thing that went wrong on its error output.
using Scenario = std::string (*)();

[[noreturn]] void runAndExit(Scenario scenario) {
  const std::string wrong = scenario();
  std::fputs(wrong.c_str(), stderr);
  std::fflush(stderr);
  std::_Exit(wrong.empty() ? 0 : 1);
}

void expectInFreshProcess(Scenario scenario) {
  // Started again from its own program file, not forked from this process and what it holds.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(runAndExit(scenario), ::testing::ExitedWithCode(0), "");
}

// A file that fails our checks: compiled afresh and replaced by a library that the next start decodes.
std::string damagedLibraryIsReplaced() {
  const CacheFolder cache;
  if (!cache.isValid() || builtins_cache::engineKey().empty()) return "no cache folder or no engine key";
  if (!writeCacheFile(builtins_cache::encode(builtins_cache::engineKey(), kLibrary).chopped(1)))
    return "the cache file could not be written";
  if (const std::string first = builtinsResult(); first != "1-9-10..x2ba") return "the first start gave " + first;
  if (builtins_cache::lastStartDecoded()) return "the damaged library was decoded";
  const auto library = storedLibrary();
  if (!library || library->size() <= 1000u) return "no compiled library was stored";
  if (builtinsResult() != "1-9-10..x2ba") return "the next start's built-ins are wrong";
  if (!builtins_cache::lastStartDecoded()) return "the next start compiled again";
  return {};
}

// A file that passes our checks but that the engine declines: compiled afresh and replaced, and not offered again.
std::string declinedLibraryIsReplaced() {
  const CacheFolder cache;
  if (!cache.isValid() || builtins_cache::engineKey().empty()) return "no cache folder or no engine key";
  // Whole and of this engine by our checks, but not what the engine encodes.
  const std::vector<std::uint8_t> foreign(4096, 0x5a);
  if (!writeCacheFile(builtins_cache::encode(builtins_cache::engineKey(), foreign)))
    return "the cache file could not be written";
  if (const std::string first = builtinsResult(); first != "1-9-10..x2ba") return "the first start gave " + first;
  if (builtins_cache::lastStartDecoded()) return "the declined library counted as decoded";
  const auto library = storedLibrary();
  if (!library || library->size() <= 1000u) return "no compiled library was stored";
  if (*library == foreign) return "the declined library was kept";
  // Within this process the declined library is not offered again.
  if (builtinsResult() != "1-9-10..x2ba") return "the next start's built-ins are wrong";
  return {};
}

TEST(ScriptBuiltinsCache, ADamagedLibraryIsCompiledAgainAndTheStoredOneServesTheNextStart) {
  expectInFreshProcess(&damagedLibraryIsReplaced);
}

TEST(ScriptBuiltinsCache, ALibraryTheEngineDeclinesIsReplaced) { expectInFreshProcess(&declinedLibraryIsReplaced); }

}  // namespace
