/*
 * Skin files and bitmaps are written to a temporary folder, and the button bar that
 * LoadSkinButtonBar builds from them is compared field by field. Loading finds its files through
 * the global SkinLocation folder, which the fixture points at the temporary one for each test. The
 * caller supplies a function from command name to command id, so the tests decide which commands
 * exist. Parsing of a single definition and of numbered section names is also checked on its own,
 * without files.
 */
#include "book/core/skins/skin_button_bar.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <optional>

#include "book/core/archive/zip_archive.h"
#include "book/core/skins/skin_location.h"
#include "book/core/skins/skin_profile.h"

namespace {

// Saves a one-colour bitmap under its digest name in the folder and answers the name.
QString SaveSkinImage(const QString& folder, QRgb colour) {
  QImage image(4, 4, QImage::Format_RGB32);
  image.fill(colour);
  const QString scratch = folder + "/scratch.bmp";
  image.save(scratch, "BMP");
  std::string digest;
  // The digest covers the finished file's bytes, so the bitmap is saved under a scratch name first
  // and renamed once its digest is known.
  DigestFile(scratch, digest);
  const QString name = QString::fromStdString(digest) + ".bmp";
  QFile::rename(scratch, folder + "/" + name);
  return name;
}

// SkinLocation::folder() hands out a reference to a setting shared by the whole program. It is put
// back after each test, since the temporary folder is deleted with the fixture.
class SkinButtonBarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = SkinLocation::folder();
    SkinLocation::folder() = root_.path();
  }
  void TearDown() override { SkinLocation::folder() = saved_; }
  // Replaces any earlier bar.skn; the file is flushed and closed when the local QFile goes out of
  // scope, before the test loads it.
  void writeSkin(const QString& text) {
    QFile file(root_.path() + "/bar.skn");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text.toUtf8());
  }

  QTemporaryDir root_;
  QString saved_;
};

TEST_F(SkinButtonBarTest, ButtonsComeFromCompleteDefinitionsWithKnownCommands) {
  const QString plain = SaveSkinImage(root_.path(), 0xff111111);
  const QString own = SaveSkinImage(root_.path(), 0xff222222);
  writeSkin("[Images]\nPlain=" + plain +
            "\nOver=missing.bmp\n[Buttons]\nNumOfButtons=5\n"
            "01=Open, 10, 20, 30, 40\n02=Save,1,2,3\n03=Unknown, 1, 2, 3, 4\n04=Print 5 6 7 8\n05=Next, 0, 0, 9, 9\n"
            "[Button-01]\nType=text\nBold=1\nAlign=right\nColor=10,20,30\nFontName=Serif\nNextButton=4\n"
            "[Button-04]\nType=BITMAP\nPlain=" +
            own +
            "\n"
            "[Button-05]\nType=Text\nAlign=left\nColor=1,2\nNextButton=6\n");
  // An answer of 0 means the name has no command, which drops button 03 from the bar.
  const auto bar = LoadSkinButtonBar("bar.skn", [](const QString& name) {
    return name == "Open" ? 57601 : name == "Save" ? 57603 : name == "Print" ? 57607 : name == "Next" ? 33000 : 0;
  });
  ASSERT_TRUE(bar);
  EXPECT_EQ(bar->plain.pixel(0, 0), 0xff111111u);
  // A hover image that cannot be loaded stays null and does not stop the bar from loading.
  EXPECT_TRUE(bar->over.isNull());
  ASSERT_EQ(bar->buttons.size(), 3u);  // "Save" lacks a part, "Unknown" has no command

  const auto& open = bar->buttons[0];
  EXPECT_EQ(open.commandId, 57601);
  // The four numbers are left, top, width and height. QRect built from two points includes both
  // corners, so the last column is 10 + 30 - 1 = 39 and the last row 20 + 40 - 1 = 59.
  EXPECT_EQ(open.rect, QRect(QPoint(10, 20), QPoint(39, 59)));
  EXPECT_TRUE(open.text && open.bold && !open.italic);
  EXPECT_EQ(open.alignment, SkinButtonBar::kAlignRight);
  EXPECT_EQ(open.color, QColor(10, 20, 30));
  EXPECT_EQ(open.fontName, "Serif");
  // The link holds the number used in the file, not an index: button 4 sits at index 1 here
  // because 02 and 03 were dropped.
  EXPECT_EQ(open.nextButton, 4);

  const auto& print = bar->buttons[1];
  // Spaces separate the parts of a definition as well as commas do, and the type is recognised in
  // capitals.
  EXPECT_EQ(print.rect, QRect(5, 6, 7, 8));
  EXPECT_EQ(print.image.pixel(0, 0), 0xff222222u);

  const auto& next = bar->buttons[2];
  EXPECT_FALSE(next.alignment || next.color || next.nextButton);  // unknown alignment, bad colour, no button 6
}

// A button count far beyond the buttons the file defines visits only those.
TEST_F(SkinButtonBarTest, AHugeButtonCountBuildsTheDefinedButtons) {
  // 07 and 7 spell the same number, so they make one button, with the rectangle of the 07 line.
  // Counting up to two billion one by one would make this test crawl.
  writeSkin("[Images]\nPlain=" + SaveSkinImage(root_.path(), 0xff111111) +
            "\n[Buttons]\nNumOfButtons=2000000000\n07=Open, 1, 2, 3, 4\n7=Open, 5, 6, 7, 8\n100=Open, 9, 9, 9, 9\n");
  const auto bar = LoadSkinButtonBar("bar.skn", [](const QString&) { return 1; });
  ASSERT_TRUE(bar);
  ASSERT_EQ(bar->buttons.size(), 2u);
  EXPECT_EQ(bar->buttons[0].number, 7);
  EXPECT_EQ(bar->buttons[0].rect, QRect(1, 2, 3, 4));
  EXPECT_EQ(bar->buttons[1].number, 100);
  // The prefix is matched ignoring case and 03 and 3 are the same number, so 01 and 1 merge.
  // Button-02x has text after its digits, Other-04 has another prefix, and the result is sorted.
  EXPECT_EQ(NumbersNamedUpTo({"Button-03", "button-01", "Button-1", "Button-02x", "Other-04"}, "Button-", 3),
            (std::vector<int>{1, 3}));
}

// Numbers beyond the integers read as the largest; a rectangle whose far edge, or the sum of its start and length,
// would lie beyond them is left out.
TEST(SkinButtonDefinition, RectanglesMustEndWithinTheIntegers) {
  struct Case {
    const char* definition;
    std::optional<QRect> rect;
  };
  // The largest int is 2147483647. Starting at -1 with that width gives a sum of 2147483646, which
  // fits; starting at 1 gives 2147483648, which does not, even though the last column would still
  // be in range. Negative lengths are checked the same way: -5 - 2147483647 falls below the
  // smallest int.
  const Case cases[] = {
      {"Open, 10, 20, 30, 40", QRect(10, 20, 30, 40)},
      {"Open, 0, 0, 2147483647, 1", QRect(0, 0, 2147483647, 1)},
      {"Open, -1, 0, 99999999999, 1", QRect(-1, 0, 2147483647, 1)},
      {"Open, 1, 0, 99999999999, 1", std::nullopt},
      {"Open, 20, 0, 2147483647, 5", std::nullopt},
      {"Open, 0, 20, 5, 2147483647", std::nullopt},
      {"Open, -5, 0, -2147483647, 5", std::nullopt},
      {"Open, 0, -2147483647, 5, -99999999999", std::nullopt},
  };
  for (const Case& c : cases) {
    const auto parsed = ParseSkinButtonDefinition(c.definition);
    EXPECT_EQ(parsed.has_value(), c.rect.has_value()) << c.definition;
    // When just one side has a value the line above has already reported it, and reading the empty
    // one would be undefined.
    if (parsed && c.rect) {
      EXPECT_EQ(parsed->second, *c.rect) << c.definition;
    }
  }
}

TEST_F(SkinButtonBarTest, NoBarWithoutSettingsFileOrPlainImage) {
  // Accepts any name, so a missing bar can be blamed on the files alone.
  const auto anyCommand = [](const QString&) { return 1; };
  EXPECT_FALSE(LoadSkinButtonBar("bar.skn", anyCommand));
  // A valid bitmap for the pushed state does not stand in for the required plain one.
  writeSkin("[Images]\nPushed=" + SaveSkinImage(root_.path(), 0xff333333) + "\n");
  EXPECT_FALSE(LoadSkinButtonBar("bar.skn", anyCommand));
}

}  // namespace
