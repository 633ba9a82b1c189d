/*
 * Covers the byte string class: chained edits, substrings, zero bytes, comparison and UTF-16 text.
 * Positions and lengths that run past the end are cut to fit instead of failing.
 */
#include "engine/core/base/gstring.h"

#include <gtest/gtest.h>

namespace {

TEST(GString, BuildsAndEdits) {
  GString s("hello");
  s.append(' ').append(GString("world")).append("!!", 1);
  EXPECT_EQ(s, "hello world!");
  s.insert(0, '>').insert(0, "> ");
  EXPECT_EQ(s, "> >hello world!");
  s.del(0, 3).del(5, 100);
  EXPECT_EQ(s, "hello");
  // A negative start or a zero length deletes nothing.
  s.del(-1, 2).del(2, 0);
  EXPECT_EQ(s, "hello");
  EXPECT_EQ(GString(s, 1, 3), "ell");
  EXPECT_EQ(GString(s, 3, 99), "lo");
  EXPECT_EQ(GString(s, 9, 1), "");
  // Case changes touch ASCII letters; the byte E9 stays as it is.
  EXPECT_EQ(GString("MiXed 1\xe9").upperCase(), "MIXED 1\xe9");
  EXPECT_EQ(GString("MiXed").lowerCase(), "mixed");
  EXPECT_EQ(GString::fromInt(-2147483647 - 1), "-2147483648");
  EXPECT_EQ(GString::format("{0:d}/{1:s}", 4, "x").appendf("+{0:d}", 5), "4/x+5");
}

TEST(GString, KeepsZeroBytesAndATerminator) {
  const GString s("a\0b", 3);
  EXPECT_EQ(s.getLength(), 3);
  EXPECT_EQ(s.getChar(1), '\0');
  EXPECT_EQ(s.getCString()[3], '\0');
  // Reading past the end also gives zero, so getLength is needed to tell it from a stored zero
  // byte.
  EXPECT_EQ(s.getChar(7), '\0');
}

TEST(GString, ComparesBytesAsSigned) {
  EXPECT_LT(GString("a").cmp("ab"), 0);
  EXPECT_GT(GString("ab").cmp("a"), 0);
  EXPECT_EQ(GString("ab").cmp("ab"), 0);
  // As a signed byte E9 is -23, which is below 97 for "a"; std::string would order them the other
  // way.
  EXPECT_LT(GString("\xe9").cmp("a"), 0);
  EXPECT_EQ(GString("abcd").cmpN("abxx", 2), 0);
  EXPECT_LT(GString("abcd").cmpN("abxx", 3), 0);
}

TEST(GString, MakesUtf16TextStrings) {
  EXPECT_EQ(GString(std::u16string_view(u"A")), std::string_view("\xfe\xff\x00\x41", 4));
  EXPECT_TRUE(GString(std::u16string_view(u"A")).hasUnicodeMarker());
  // Empty text gets no FE FF marker.
  EXPECT_EQ(GString(std::u16string_view(u"")), "");
  EXPECT_FALSE(GString("\xfe").hasUnicodeMarker());
}

}  // namespace
