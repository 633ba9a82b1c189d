/*
 * Checks how character codes become CIDs, both for maps looked up by name through globalParams and
 * for map text parsed straight from memory. A test that uses globalParams first creates a settings
 * object, which installs itself as the global and puts the previous pointer back when destroyed,
 * so it has to stay in scope while maps are looked up. The decode helper then reads one code from
 * the front of a byte list. Where problems are expected, an ErrorRecorder is declared before the
 * work that should report them.
 */
#include "engine/graphics/font/cmap/cmap.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "../engine_settings.h"
#include "engine/graphics/font/cmap/ps_tokenizer.h"
#include "support/error_recorder.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

struct Decoded {
  int cid;
  std::uint32_t code;
  int used;
};

// Reads just the first code; further bytes in the list show whether the map takes more than it
// should.
Decoded decode(const CMap& cmap, Bytes bytes) {
  Decoded d{};
  d.cid = cmap.getCID(bytes, d.code, d.used);
  return d;
}

// The span borrows the characters, so the text must outlive it; the callers pass string literals.
std::span<const std::uint8_t> textOf(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

std::shared_ptr<CMap> embedded(std::string_view text, const CMap* used = nullptr) {
  return CMap::parseText("Adobe-Japan1", "Test", textOf(text), used);
}

TEST(PSTokenizer, SplitsStringsHexAndNames) {
  // The escaped parenthesis must not close the string, and the blank inside the hex string is
  // dropped. An opening brace stays joined to what follows, while a closing one is a token of its
  // own.
  PSTokenizer tokenizer(textOf("%comment\n/Name(a\\)b)<12 34>[x]{y} end"));
  std::vector<std::string> tokens;
  std::string token;
  while (tokenizer.getToken(token)) tokens.push_back(token);
  EXPECT_EQ(tokens, (std::vector<std::string>{"/Name", "(a\\)b)", "<1234>", "[", "x", "]", "{y", "}", "end"}));
}

TEST(CMap, DecodesThePredefinedMapsOfTheResourceFolder) {
  auto settings = fonttest::startupSettings();
  const auto japanese = globalParams->getCMap("Adobe-Japan1", "90ms-RKSJ-H");
  ASSERT_TRUE(japanese);
  // The third byte is not part of the code 0x8141, so used must stop at 2.
  const Decoded kanji = decode(*japanese, {0x81, 0x41, 0x41});
  EXPECT_EQ(kanji.cid, 634);
  EXPECT_EQ(kanji.used, 2);
  EXPECT_EQ(kanji.code, 0x8141u);
  EXPECT_EQ(decode(*japanese, {0x41}).cid, 264);  // a one-byte code of the same map
  // The vertical map uses the horizontal one.
  const auto vertical = globalParams->getCMap("Adobe-Japan1", "90ms-RKSJ-V");
  ASSERT_TRUE(vertical);
  EXPECT_EQ(vertical->getWMode(), 1);
  // This code has no vertical form, so its CID has to come from the horizontal map underneath.
  EXPECT_EQ(decode(*vertical, {0x88, 0x9F}).cid, decode(*japanese, {0x88, 0x9F}).cid);
  EXPECT_NE(decode(*vertical, {0x81, 0x41}).cid, 634);  // the vertical form of the comma

  const auto korean = globalParams->getCMap("Adobe-Korea1", "KSC-EUC-H");
  ASSERT_TRUE(korean);
  const Decoded ga = decode(*korean, {0xB0, 0xA1});
  const auto toUnicode = globalParams->getCIDToUnicode("Adobe-Korea1");
  ASSERT_TRUE(toUnicode);
  char32_t u[8];
  // Going on to Unicode checks the CID without writing its number here; the call returns how many
  // characters it stored.
  ASSERT_EQ(toUnicode->mapToUnicode(static_cast<std::uint32_t>(ga.cid), u), 1);
  EXPECT_EQ(u[0], 0xAC00u);
  EXPECT_EQ(globalParams->getCMap("Adobe-Korea1", "KSC-EUC-H"), korean);  // cached
}

TEST(CMap, RefusesNamesThatLeaveTheFolder) {
  auto settings = fonttest::startupSettings();
  ErrorRecorder errors;
  // The path leads back into the CMap folder itself, so it is the form of the name that must cause
  // the refusal.
  EXPECT_FALSE(globalParams->getCMap("Adobe-Japan1", "../CMap/90ms-RKSJ-H"));
  EXPECT_FALSE(globalParams->getCMap("Adobe-Japan1", "..\\etc"));
  EXPECT_FALSE(globalParams->findCMapFile("../Adobe-Japan1", "H"));
  EXPECT_FALSE(globalParams->findToUnicodeFile("../CMap/Adobe-Japan1-UCS2"));
  EXPECT_FALSE(globalParams->getCIDToUnicode("../CMap/Adobe-Japan1"));
  EXPECT_FALSE(globalParams->findCMapFile("Adobe-Japan1", ".."));
  EXPECT_FALSE(errors.empty());
}

TEST(CMap, IdentityUsesTwoBytesWhileTheyLast) {
  auto settings = fonttest::startupSettings();
  const auto identity = globalParams->getCMap("Adobe-Identity", "Identity-H");
  ASSERT_TRUE(identity);
  const Decoded two = decode(*identity, {0x12, 0x34});
  EXPECT_EQ(two.cid, 0x1234);
  EXPECT_EQ(two.used, 2);
  // A lone trailing byte gives CID 0 but still counts as used, so a caller stepping through a
  // string moves on.
  const Decoded last = decode(*identity, {0x12});
  EXPECT_EQ(last.cid, 0);
  EXPECT_EQ(last.used, 1);
  EXPECT_EQ(globalParams->getCMap("Adobe-Identity", "Identity-V")->getWMode(), 1);
}

TEST(CMap, MapsWholeRangesAndCodeSpaceLengths) {
  ErrorRecorder errors;
  const auto cmap = embedded(
      "2 begincodespacerange <00> <80> <8140> <9FFC> endcodespacerange\n"
      "1 begincidrange <8140> <82FE> 633 endcidrange\n"
      "1 begincidrange <0000> <00FF> 1 endcidrange\n"
      "1 begincidchar <041> 9 endcidchar\n");
  // 0x8141 is one past the start of the range, so 633 + 1 = 634.
  EXPECT_EQ(decode(*cmap, {0x81, 0x41}).cid, 634);
  // The whole range is mapped, not only codes that differ from the first in the last byte.
  EXPECT_EQ(decode(*cmap, {0x82, 0x40}).cid, 633 + 0x100);
  // An unmapped two-byte code takes both of its bytes and leaves the next code whole.
  const Decoded unmapped = decode(*cmap, {0x9F, 0xFC, 0x41});
  EXPECT_EQ(unmapped.cid, 0);
  EXPECT_EQ(unmapped.used, 2);
  // The odd-length cidchar code was reported and skipped.
  EXPECT_EQ(errors.messages(), std::vector<std::string>{"Illegal entry in cidchar block in CMap"});

  // A range over all 65,536 two-byte codes starting at CID 0 makes each CID equal to its code.
  const auto full = embedded("1 begincidrange <0000> <FFFF> 0 endcidrange");
  EXPECT_EQ(decode(*full, {0x12, 0x34}).cid, 0x1234);
}

TEST(CMap, CodesAnEmbeddedMapLeavesToIdentityStayIdentity) {
  auto settings = fonttest::startupSettings();
  const auto identity = globalParams->getCMap("Adobe-Identity", "Identity-H");
  // Here the text names its base map and no pointer is passed; the second half of the test does
  // the reverse. The map's own entry wins over the base, giving 5 where identity would give 0x41.
  const auto cmap = embedded("/Identity-H usecmap 1 begincidchar <0041> 5 endcidchar", nullptr);
  EXPECT_EQ(decode(*cmap, {0x00, 0x41}).cid, 5);
  EXPECT_EQ(decode(*cmap, {0x12, 0x34}).cid, 0x1234);
  const auto viaDictionary = embedded("1 begincidchar <0042> 6 endcidchar", identity.get());
  EXPECT_EQ(decode(*viaDictionary, {0x00, 0x42}).cid, 6);
  EXPECT_EQ(decode(*viaDictionary, {0x43, 0x21}).cid, 0x4321);
}

TEST(CMap, EndsCMapsThatUseThemselves) {
  fonttest::TempDir dir;
  dir.write("Loop-H", "/Loop-H usecmap 1 begincidchar <41> 3 endcidchar");
  ErrorRecorder errors;
  fonttest::ScopedSettings settings("cMapDir Adobe-Test " + dir.path() + "\n");
  const auto loop = globalParams->getCMap("Adobe-Test", "Loop-H");
  ASSERT_TRUE(loop);
  // The reference to itself is reported and dropped, and the entry after it still loads.
  EXPECT_EQ(decode(*loop, {0x41}).cid, 3);
  EXPECT_FALSE(errors.empty());
}

TEST(CMap, OpensOnlyRegularFiles) {
  // A pipe or a folder under a CMap's name gives no map, and the pipe does not stall the reader.
  fonttest::TempDir dir;
  // Must succeed, since a missing pipe would also give no map and the checks below would prove
  // nothing. Opening a pipe to read normally blocks until a writer appears, so a regression would
  // show up as a hang.
  ASSERT_EQ(::mkfifo((dir.path() + "/Pipe-H").c_str(), 0600), 0);
  std::filesystem::create_directory(dir.path() + "/Folder-H");
  ErrorRecorder errors;
  fonttest::ScopedSettings settings("cMapDir Adobe-Test " + dir.path() + "\n");
  EXPECT_FALSE(globalParams->findCMapFile("Adobe-Test", "Pipe-H"));
  EXPECT_FALSE(globalParams->findCMapFile("Adobe-Test", "Folder-H"));
  EXPECT_FALSE(globalParams->getCMap("Adobe-Test", "Pipe-H"));
}

}  // namespace
