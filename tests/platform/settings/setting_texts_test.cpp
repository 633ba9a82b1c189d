#include "platform/settings/setting_texts.h"

#include <gtest/gtest.h>

TEST(SettingTexts, ColourStrings) {
  EXPECT_EQ(parseColorString("#FF8000"), 0x0080FFu);
  EXPECT_EQ(parseColorString("#ff8000"), 0x0080FFu);
  EXPECT_EQ(parseColorString("#FF800"), 0u);
  // Any seven characters are read; a character that is no digit adds nothing.
  EXPECT_EQ(parseColorString("xZZ10Gg"), 0x001000u);
}

TEST(SettingTexts, SplittingAndHexText) {
  QStringList parts{"kept"};
  EXPECT_EQ(splitToStringArray(parts, ";a;;b;"), 2);
  EXPECT_EQ(parts, QStringList({"kept", "a", "b"}));
  EXPECT_EQ(HexToText("48690"), "Hi");
}
