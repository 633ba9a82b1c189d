/*
 * Checks how configuration text becomes settings, and which values, messages and built-in tables a
 * GlobalParams object then offers. ScopedSettings writes the text to a file named config in a
 * temporary folder and parses it while it is being constructed, so an ErrorRecorder or a changed
 * locale has to be in place before that. startupSettings does the same with the start-up text and
 * then sets up the base fonts. Messages carry the file path and line number, which is why adding
 * or removing a line in a test's text shifts the expected numbers.
 */
#include "engine/graphics/font/config/global_params.h"

#include <gtest/gtest.h>

#include <clocale>

#include "../engine_settings.h"
#include "support/error_recorder.h"

namespace {

using fonttest::ScopedSettings;

// Compares whole messages, path and line number included, and ignores their order.
bool anyMessage(const ErrorRecorder& errors, std::string_view text) {
  for (const std::string& m : errors.messages()) {
    if (m == text) return true;
  }
  return false;
}

TEST(GlobalParams, ReadsNumbersAlikeUnderADecimalCommaLocale) {
  // Copied into a string because a later setlocale call may overwrite the text that the returned
  // pointer refers to.
  const std::string saved = std::setlocale(LC_NUMERIC, nullptr);
  bool comma = false;
  for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "ru_RU.UTF-8"}) {
    // A successful setlocale has already switched the process, even if the decimal point turns out
    // not to be a comma; the restore before the skip covers that case.
    if (std::setlocale(LC_NUMERIC, name) && std::localeconv()->decimal_point == std::string(",")) {
      comma = true;
      break;
    }
  }
  if (!comma) {
    std::setlocale(LC_NUMERIC, saved.c_str());
    GTEST_SKIP() << "no locale with a decimal comma is installed";
  }
  // Parsing happens here, under the comma locale. A conversion that obeyed the locale would stop
  // at the point and read 0.5 as 0 and -1.25 as -1.
  auto settings = fonttest::startupSettings("screenGamma -1.25\n");
  const double width = (*settings)->getMinLineWidth(), gamma = (*settings)->getScreenGamma();
  // The locale belongs to the whole process, so it is put back before anything else runs.
  std::setlocale(LC_NUMERIC, saved.c_str());
  EXPECT_DOUBLE_EQ(width, 0.5);
  EXPECT_DOUBLE_EQ(gamma, -1.25);
}

TEST(GlobalParams, ReadsTheStartupTextAndResolvesTheBaseFonts) {
  ErrorRecorder errors;
  auto settings = fonttest::startupSettings();
  GlobalParams& params = **settings;
  EXPECT_DOUBLE_EQ(params.getMinLineWidth(), 0.5);
  // The start-up text has one cMapDir line for each collection.
  EXPECT_EQ(params.getCMapDirs("Dalmori-HWP2002").size(), 1u);
  EXPECT_EQ(params.getToUnicodeDirs().front().str(), fonttest::resourcePath("/CMap"));
  for (const char* font : {"Courier", "Courier-Bold", "Courier-BoldOblique", "Courier-Oblique", "Helvetica",
                           "Helvetica-Bold", "Helvetica-BoldOblique", "Helvetica-Oblique", "Symbol", "Times-Bold",
                           "Times-BoldItalic", "Times-Italic", "Times-Roman", "ZapfDingbats"}) {
    EXPECT_TRUE(params.findFontFile(font)) << font;
  }
  // The prefixed name asks for a separate entry, which exists for Times-Roman but not for Symbol.
  EXPECT_TRUE(params.findFontFile("__TTF__Times-Roman"));
  EXPECT_FALSE(params.findFontFile("__TTF__Symbol"));
  EXPECT_TRUE(params.isZapfDingbatsUsable());
  EXPECT_EQ(params.getFontDirs().front().str(), fonttest::resourcePath("/Fonts"));
  // The streamed part is evaluated only on failure, so front() is not called on an empty list.
  EXPECT_TRUE(errors.empty()) << errors.messages().front();
}

TEST(GlobalParams, ParsesLinesAsTheirCommandsSay) {
  fonttest::TempDir dir;
  // The contents are no real fonts; the test compares nothing but the stored paths.
  const std::string fontA = dir.write("a.ttf", "x"), fontB = dir.write("b.ttf", "x");
  ErrorRecorder errors;
  ScopedSettings settings("fontFile\tF\t" + fontA + "\nfontFile F " + fontB +
                          "\n"
                          "cidToUnicode Adobe-X first\ncidToUnicode Adobe-X second\n"
                          "fontDir \"/with blank/fonts\"\n"
                          "   # a comment\n   \t \n"
                          "minLineWidth .5\n"
                          "screenSize -\n"
                          "screenGamma 1e3\n"
                          "antialias yes no\n"
                          "psEmbedType1Fonts maybe\n"
                          "psCrop yes\n"
                          "bind ctrl-alt-f35 fullScreen,outline cmdA cmdB\n"
                          "bind f36 any cmd\n"
                          "unbind x nowhere\n"
                          "frobnicate 1\n"
                          "fontDir 'unterminated\n");
  // Repeated commands differ: the first fontFile for a name is kept, whereas the last cidToUnicode
  // for a collection replaces the earlier one.
  EXPECT_EQ(settings->getConfiguredFontFile("F")->path, GString(fontA));
  EXPECT_EQ(*settings->getCIDToUnicodeFile("Adobe-X"), GString("second"));
  const auto dirs = settings->getFontDirs();
  ASSERT_EQ(dirs.size(), 2u);
  EXPECT_EQ(dirs[0], GString("/with blank/fonts"));
  // Without a closing quote the argument runs to the end of the line and includes the newline.
  EXPECT_EQ(dirs[1], GString("unterminated\n"));
  EXPECT_DOUBLE_EQ(settings->getMinLineWidth(), 0.5);
  // A lone minus sign reads as 0.
  EXPECT_EQ(settings->getScreenSize(), 0);
  // The exponent form 1e3 is refused, so the value stays 1.0.
  EXPECT_DOUBLE_EQ(settings->getScreenGamma(), 1.0);
  EXPECT_EQ(settings->getStoredSwitch("psCrop"), true);
  const auto bindings = settings->getKeyBindings();
  // The f36 line is refused, which leaves just the f35 binding.
  ASSERT_EQ(bindings.size(), 1u);
  EXPECT_EQ(bindings[0].code, 0x1122);
  // Modifiers and contexts are combined as bits: two modifiers give 6 = 4 + 2, and two contexts
  // give 0x41 = 0x40 + 1.
  EXPECT_EQ(bindings[0].modifiers, 6);
  EXPECT_EQ(bindings[0].context, 0x41);
  EXPECT_EQ(bindings[0].commands.size(), 2u);

  const std::string where = " (" + settings.dir().path() + "/config:";
  const std::pair<const char*, int> expected[] = {
      {"Bad 'screenGamma' config file command", 10},       {"Bad 'antialias' config file command", 11},
      {"Bad 'psEmbedType1' config file command", 12},      {"Bad key/modifier in 'bind' config file command", 15},
      {"Bad context in 'unbind' config file command", 16}, {"Unknown config file command 'frobnicate'", 17}};
  for (const auto& [message, line] : expected) {
    const std::string text = message + where + std::to_string(line) + ")";
    EXPECT_TRUE(anyMessage(errors, text)) << text;
  }
  EXPECT_EQ(errors.reports().front().category, errConfig);
}

TEST(GlobalParams, SplitsLongLinesAndEndsIncludeCycles) {
  fonttest::TempDir dir;
  // The path is put together by hand because the file's own text has to contain it before the file
  // is written.
  const std::string self = dir.path() + "/self";
  dir.write("self", "include " + self + "\n");
  ErrorRecorder errors;
  // The mark, 598 letters and the newline make 600 bytes. The self-including file comes last, and
  // the test can finish only if that cycle is cut.
  ScopedSettings settings("#" + std::string(598, 'x') + "\nscreenSize 7\nfrobnicate\ninclude " + self + "\n");
  EXPECT_EQ(settings->getScreenSize(), 7);
  // The 600-byte first line counts as two, so the unknown command is on line 4.
  const std::string message = "Unknown config file command 'frobnicate' (" + settings.dir().path() + "/config:4)";
  EXPECT_TRUE(anyMessage(errors, message));
  EXPECT_FALSE(errors.empty());
}

TEST(GlobalParams, KeepsDefaultsWithoutAFile) {
  // This object is not installed as globalParams; it is queried directly.
  GlobalParams params("/nonexistent/config");
  EXPECT_DOUBLE_EQ(params.getMinLineWidth(), 0.0);
  EXPECT_TRUE(params.getAntialias());
  EXPECT_TRUE(params.setAntialias("no"));
  EXPECT_FALSE(params.getAntialias());
  EXPECT_FALSE(params.setAntialias("maybe"));
  // Zero means that the name is unknown: the uniXXXX form is not decoded here, and the a97 below
  // needs the second argument set to true.
  EXPECT_EQ(params.mapNameToUnicode("uni20AC"), 0u);
  EXPECT_EQ(params.mapNameToUnicode("Euro"), 0x20ACu);
  EXPECT_EQ(params.mapNameToUnicode("a97"), 0u);
  EXPECT_EQ(params.mapNameToUnicode("a97", true), 0x275Bu);
  EXPECT_EQ(params.macRomanCode("Adieresis"), 0x80u);
  ASSERT_TRUE(params.getResidentUnicodeMap("UTF-8"));
  const auto symbol = params.getResidentUnicodeMap("Symbol");
  std::uint8_t out[5];
  // The return value is the number of bytes written to out.
  EXPECT_EQ(symbol->mapUnicode(0x03B1, out), 1);  // alpha
  EXPECT_EQ(out[0], 0x61);
}

}  // namespace
