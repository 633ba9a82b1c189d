/*
 * Checks how a font name written in a document leads to an installed file. Names are first
 * normalized into a bare name and style flags, then searched in a SystemFontList; these steps are
 * tested alone with made-up records. The later tests ask globalParams, which needs a settings
 * object alive in the test and particular fonts on the machine. The last ones cover scanning a
 * folder and the names and settings that must find nothing.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "../engine_settings.h"
#include "engine/graphics/font/sysfont/system_font_list.h"

namespace {

TEST(SystemFonts, NormalizesNamesAndTheirStyles) {
  struct Case {
    const char* query;
    const char* name;
    bool bold, italic;
  };
  // Style words, PS and MT endings, CMap suffixes, hyphens and a leading @ are all removed. Bold
  // alone stays a name, since stripping it would leave nothing to search for.
  const Case cases[] = {
      {"Arial,BoldItalic", "Arial", true, true},
      {"Arial-BoldMT", "Arial", true, false},
      {"@MS-Mincho", "MSMincho", false, false},
      {"Bold", "Bold", false, false},
      {"TimesNewRomanPS-ItalicMT", "TimesNewRoman", false, true},
      {"Helvetica-Oblique", "Helvetica", false, true},
      {"Batang-IdentityH", "Batang", false, false},
  };
  for (const Case& c : cases) {
    const NormalizedFontName n = normalizeFontName(c.query);
    EXPECT_EQ(n.name, GString(c.name)) << c.query;
    EXPECT_EQ(n.bold, c.bold) << c.query;
    EXPECT_EQ(n.italic, c.italic) << c.query;
  }
}

// Leaves the other fields at their defaults. The path is just a label by which a test recognises
// the record found.
SystemFontInfo record(const char* name, bool bold, const char* path) {
  SystemFontInfo info;
  info.name = name;
  info.bold = bold;
  info.path = path;
  return info;
}

TEST(SystemFonts, PrefersExactNamesAndFallsBackToPlainerStyles) {
  SystemFontList list;
  // ArialNarrow comes first although it also begins with Arial, so a search that took the first
  // partial match would return the wrong record.
  list.add(record("ArialNarrow", false, "narrow"));
  list.add(record("Arial", false, "arial"));
  list.add(record("Batang", false, "batang"));
  EXPECT_EQ(list.find("Arial", true, false)->path, GString("arial"));
  EXPECT_EQ(list.find("Arial,Bold", true, false)->path, GString("arial"));
  // No record has this exact name, so the one that begins with it is taken.
  EXPECT_EQ(list.find("ArialN", true, false)->path, GString("narrow"));
  // No name is left in either query, and an empty beginning would match every record.
  EXPECT_FALSE(list.find("", true, false));
  EXPECT_FALSE(list.find(",", true, false));
  // The alias is stored without a hyphen and asked for with one, so both have to meet in
  // normalized form.
  list.addAlias("AdobeKorea1", "Batang", false);
  list.addAlias("AdobeKorea1", "Other", false);  // the first definition wins
  EXPECT_EQ(list.find("Adobe-Korea1", true, false)->path, GString("batang"));
  EXPECT_FALSE(list.find("Adobe-Korea1", true, true));
  // UTF-16 queries, as PDF text strings give them, find UTF-8 names.
  EXPECT_EQ(list.find(GString(std::u16string_view(u"Batang")), true, false)->path, GString("batang"));
}

TEST(SystemFonts, FindsNamesWrittenInALegacyCodePage) {
  SystemFontList list;
  list.add(record("\xEB\x8F\x8B\xEC\x9B\x80", false, "dotum"));  // Dotum in Hangul, UTF-8
  const char* previous = std::getenv("LANG");
  // Copied, because setenv may invalidate the pointer that getenv returned.
  const std::string saved = previous ? previous : "";
  ::setenv("LANG", "ko_KR.UTF-8", 1);
  const SystemFontInfo* hit = list.find("\xB5\xB8\xBF\xF2", true, false);  // the same name in CP949
  // Restored before the assertion, which leaves the test at once when it fails and would pass the
  // Korean locale on to later tests.
  saved.empty() ? ::unsetenv("LANG") : ::setenv("LANG", saved.c_str(), 1);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->path, GString("dotum"));
}

TEST(SystemFonts, FindsInstalledFontsAndTheirMetricTwins) {
  auto settings = fonttest::startupSettings();
  const auto arial = globalParams->findSystemFontFile("Arial,Bold");
  ASSERT_TRUE(arial);
  EXPECT_EQ(std::filesystem::path(arial->path.str()).filename(), "LiberationSans-Bold.ttf");
  EXPECT_EQ(arial->type, SystemFontType::TrueType);
  const auto times = globalParams->findSystemFontFile("TimesNewRomanPS-ItalicMT");
  ASSERT_TRUE(times);
  EXPECT_EQ(std::filesystem::path(times->path.str()).filename(), "LiberationSerif-Italic.ttf");
  EXPECT_TRUE(globalParams->findSystemFontFile("CourierNew"));
  EXPECT_TRUE(globalParams->findSystemFontByPSName("LiberationMono"));
  EXPECT_FALSE(globalParams->findSystemFontFile("NoSuchFontAnywhere"));
  // Italic starts out true, so its check proves that the call writes the flag.
  bool bold = false, italic = true;
  EXPECT_EQ(globalParams->getSysFontFamilyName("NanumGothic", &bold, &italic), GString("NanumGothic"));
  EXPECT_FALSE(bold);
  EXPECT_FALSE(italic);
}

TEST(SystemFonts, ChoosesAFontForEachCollection) {
  auto settings = fonttest::startupSettings();
  const auto korean = globalParams->findCCFontFile("Adobe-Korea1");
  ASSERT_TRUE(korean);
  EXPECT_EQ(std::filesystem::path(korean->path.str()).filename(), "NanumGothic.ttf");
  for (const char* collection : {"Adobe-Japan1", "Adobe-CNS1", "Adobe-GB1"}) {
    const auto font = globalParams->findCCFontFile(collection);
    ASSERT_TRUE(font) << collection;
    EXPECT_EQ(std::filesystem::path(font->path.str()).filename(), "DroidSansFallbackFull.ttf") << collection;
  }
  // Identity names no script, so there is no language to choose a font for.
  EXPECT_FALSE(globalParams->findCCFontFile("Adobe-Identity"));
}

TEST(SystemFonts, KeepsEveryStyleOfAScannedFamily) {
  // A folder of its own limits the scan to two faces. They share a family name, so a list keyed by
  // family would keep only one.
  fonttest::TempDir dir;
  for (const char* face : {"LiberationSans-Regular.ttf", "LiberationSans-Bold.ttf"}) {
    std::filesystem::copy_file(std::string("/usr/share/fonts/truetype/liberation2/") + face, dir.path() + "/" + face);
  }
  SystemFontList list;
  list.scanFolder(GString(std::string_view(dir.path())));
  ASSERT_EQ(list.fonts().size(), 2u);
  EXPECT_TRUE(list.find("LiberationSans-Bold", true, true)->bold);
  // The bold face comes first although it was copied second: the list does not follow the order of
  // copying.
  EXPECT_EQ(list.fonts()[0].familyName, GString("Liberation Sans"));
  EXPECT_EQ(list.fonts()[0].postScriptName, GString("LiberationSans-Bold"));
}

TEST(SystemFonts, JoinsNoDocumentNameWithAPathSeparatorToAFolder) {
  auto settings = fonttest::startupSettings();
  // Shows that the file can be found, so the refusals below are due to the separators in the
  // names.
  EXPECT_TRUE(globalParams->findFontFile("n019003l"));
  EXPECT_FALSE(globalParams->findFontFile("../Fonts/n019003l"));
  EXPECT_FALSE(globalParams->findFontFile("..\\Fonts\\n019003l"));
  EXPECT_FALSE(globalParams->findFontFile(""));
}

// The same Korean query finds a font under the startup settings, so the difference comes from the
// settings alone.
TEST(SystemFonts, ScanNothingWithoutAFontFolder) {
  fonttest::ScopedSettings settings("");
  EXPECT_FALSE(globalParams->findCCFontFile("Adobe-Korea1"));
  EXPECT_FALSE(globalParams->findSystemFontFile("LiberationSans"));
}

}  // namespace
