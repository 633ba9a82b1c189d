/*
 * Parses one text with a byte order mark, comments and repeated names, and checks the lookups.
 */
#include "platform/ini/ini_file.h"

#include <gtest/gtest.h>

namespace velto::platform {
namespace {

TEST(IniFileTest, KeysIgnoreCaseAndValuesKeepCommasAndBackslashes) {
  const IniFile ini = IniFile::fromText(
      "\xEF\xBB\xBF; a skin\n"
      "[Window]\n"
      "Background = images\\back.png\n"
      "Colour=255, 0,128\n"
      "Colour=1,2,3\n"
      "# comment\n"
      "Width= -40\n"
      "[window]\n"
      "Title=\"Velto\"\n");
  EXPECT_EQ(ini.valueOr("WINDOW", "background"), "images\\back.png");
  // The first of two equal keys wins.
  EXPECT_EQ(ini.valueOr("window", "COLOUR"), "255, 0,128");
  EXPECT_EQ(ini.valueOr("Window", "title"), "\"Velto\"");
  EXPECT_EQ(ini.intOr("Window", "width", 0), -40);
  // A list is no number, so the fallback comes back and not 255.
  EXPECT_EQ(ini.intOr("Window", "colour", 5), 5);
  EXPECT_EQ(ini.intOr("Window", "missing", 5), 5);
  // The second header only differs in case and joins the first.
  EXPECT_EQ(ini.sections(), QStringList{"Window"});
  EXPECT_FALSE(ini.value("Other", "Width").has_value());
}

}  // namespace
}  // namespace velto::platform
