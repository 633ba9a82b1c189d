#include "engine/graphics/text/text_output_dev.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "../font/engine_settings.h"
#include "../support/gfx_objects.h"
#include "engine/graphics/font/gfxfont/gfx_8bit_font.h"
#include "engine/graphics/state/gfx_state.h"

namespace {

// Draws text the way the content interpreter hands it to the device: glyph by glyph, in user space.
class TextPageTest : public ::testing::Test {
 protected:
  void SetUp() override { start(0); }

  void start(int rotate) {
    state = std::make_unique<GfxState>(72, 72, DRect{0, 0, 612, 792}, rotate, true, nullptr);
    Object dict = objects.parse("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
    font = GfxFont::makeFont(&objects, "F1", Ref{7, 0}, *dict.getDict());
    ASSERT_TRUE(font && font->isOk());
    state->setFont(font, 10);
    dev = std::make_unique<TextOutputDev>();
    dev->startPage(1, state.get());
    dev->updateFont(state.get());
  }

  // Shows text from (tx, ty) in text space under the text matrix m; answers the text position after it.
  double show(const std::string& text, double tx, double ty, std::array<double, 6> m = {1, 0, 0, 1, 0, 0}) {
    state->setTextMat(m[0], m[1], m[2], m[3], m[4], m[5]);
    for (unsigned char ch : text) {
      const std::uint8_t bytes[1] = {ch};
      std::uint32_t code = 0;
      char32_t u[8];
      int n = 0;
      double w = 0, wy = 0, ox = 0, oy = 0;
      font->getNextChar(bytes, code, u, n, w, wy, ox, oy);
      const double adv = w * state->getFontSize() * state->getHorizScaling();
      glyph(tx, ty, adv, std::span<const char32_t>(u, static_cast<std::size_t>(n)), code);
      tx += adv;
    }
    return tx;
  }

  // One glyph with the given Unicode values at text position (tx, ty), advancing adv.
  void glyph(double tx, double ty, double adv, std::span<const char32_t> u, std::uint32_t code = 1) {
    const auto& m = state->getTextMat();
    const double x = m[0] * tx + m[2] * ty + m[4], y = m[1] * tx + m[3] * ty + m[5];
    dev->drawChar(state.get(), x, y, m[0] * adv, m[1] * adv, 0, 0, code, 1, u);
  }

  double width(char ch) const { return static_cast<const Gfx8BitFont&>(*font).getWidth(ch) * 10; }

  std::vector<std::string> words() {
    dev->endPage();
    page = dev->takeText();
    std::vector<std::string> out;
    TextWordList list(*page);
    for (int i = 0; i < list.getLength(); ++i) {
      std::string s;
      for (char32_t c : list.get(i)->text) s += c < 128 ? static_cast<char>(c) : '?';
      out.push_back(s);
    }
    return out;
  }

  std::unique_ptr<fonttest::ScopedSettings> settings = fonttest::startupSettings();
  TextObjects objects;
  std::shared_ptr<GfxFont> font;
  std::unique_ptr<GfxState> state;
  std::unique_ptr<TextOutputDev> dev;
  std::unique_ptr<TextPage> page;
};

using Words = std::vector<std::string>;

TEST_F(TextPageTest, GivesWordsEdgesAndBoxesAtEveryRotation) {
  for (int rotate : {0, 90, 180, 270}) {
    SCOPED_TRACE(rotate);
    start(rotate);
    show("Hello world", 0, 0, {1, 0, 0, 1, 100, 600});
    ASSERT_EQ(words(), (Words{"Hello", "world"}));
    const TextWord* hello = page->firstWord();
    const TextWord* world = hello->next;
    EXPECT_TRUE(hello->flags & TextWord::kSpaceAfter);

    // The text runs along the transformed x axis of the page.
    const auto& ctm = state->getCTM();
    EXPECT_EQ(hello->angle, textAngle(ctm[0], ctm[1]));
    double sx = 0, sy = 0;
    state->transform(100, 600, sx, sy);
    EXPECT_NEAR(hello->edgeX[0], sx, 1e-9);
    EXPECT_NEAR(hello->edgeY[0], sy, 1e-9);
    const double helloLength = width('H') + width('e') + 2 * width('l') + width('o');
    EXPECT_NEAR(std::hypot(hello->edgeX[5] - sx, hello->edgeY[5] - sy), helloLength, 1e-9);
    double wx = 0, wy = 0;
    state->transform(100 + helloLength + width(' '), 600, wx, wy);
    EXPECT_NEAR(world->edgeX[0], wx, 1e-9);
    EXPECT_NEAR(world->edgeY[0], wy, 1e-9);

    // The box holds the baseline, the ascent and the descent: 10-point text is about 10 units high.
    for (const TextWord* w : {hello, world}) {
      for (int i = 0; i <= w->count; ++i) {
        EXPECT_GE(w->edgeX[i] + 1e-9, w->xMin);
        EXPECT_LE(w->edgeX[i] - 1e-9, w->xMax);
        EXPECT_GE(w->edgeY[i] + 1e-9, w->yMin);
        EXPECT_LE(w->edgeY[i] - 1e-9, w->yMax);
      }
      const double across = rotate % 180 == 0 ? w->yMax - w->yMin : w->xMax - w->xMin;
      EXPECT_GT(across, 9);
      EXPECT_LT(across, 13);
    }
  }
}

TEST_F(TextPageTest, TextPrintedTwiceAppearsOnce) {
  // A fake bold, then text running right to left printed twice, then a whole run repeated after another line.
  show("Bold", 0, 0, {1, 0, 0, 1, 100, 700});
  show("Bold", 0, 0, {1, 0, 0, 1, 100.3, 700});
  show("Back", 0, 0, {-1, 0, 0, 1, 400, 650});
  show("Back", 0, 0, {-1, 0, 0, 1, 400, 650});
  show("Line", 0, 0, {1, 0, 0, 1, 100, 600});
  show("Bold", 0, 0, {1, 0, 0, 1, 100, 700});
  show("End", 0, 0, {1, 0, 0, 1, 100, 500});
  EXPECT_EQ(words(), (Words{"Bold", "Back", "Line", "End"}));
}

TEST_F(TextPageTest, SpacesDrawnOverAWordNeitherBreakItNorAddToIt) {
  // "justified" first, then a string of spaces shown from its start for justification; "two words" keeps its own
  // space, and a space that overprints the one already there is not doubled.
  show("justified", 0, 0, {1, 0, 0, 1, 100, 700});
  show("   ", 0, 0, {1, 0, 0, 1, 100, 700});
  const double end = show("two", 0, 0, {1, 0, 0, 1, 100, 600});
  show(" ", end, 0, {1, 0, 0, 1, 100, 600});
  show(" ", end, 0, {1, 0, 0, 1, 100, 600});
  show("words", end + width(' '), 0, {1, 0, 0, 1, 100, 600});
  EXPECT_EQ(words(), (Words{"justified", "two", "words"}));
  EXPECT_TRUE(page->firstWord()->next->flags & TextWord::kSpaceAfter);
}

// A font without widths advances every glyph by a whole em, and the content moves each next glyph back to where
// it belongs: a real space is measured against where the next glyph starts, not against the em it was given.
TEST_F(TextPageTest, ASpaceAfterAGlyphMovedBackByTheContentStillBreaksTheWord) {
  state->setTextMat(1, 0, 0, 1, 100, 700);
  const char32_t letters[] = {U'a', U'b', U' ', U'c', U'd'};
  // Each glyph advances 10 (1000 units at 10 points) and the next is moved back, as [(a) 400 (b) 400 ( ) 800 ...].
  const double at[] = {0, 6, 12, 14, 20};
  for (std::size_t i = 0; i < 5; ++i) glyph(at[i], 0, 10, std::span<const char32_t>(&letters[i], 1));
  EXPECT_EQ(words(), (Words{"ab", "cd"}));
  EXPECT_TRUE(page->firstWord()->flags & TextWord::kSpaceAfter);
}

TEST_F(TextPageTest, AVerticalColumnDoesNotTakeInTheNextFontsHorizontalText) {
  Object dict = objects.parse(
      "<< /Type /Font /Subtype /Type0 /BaseFont /Column /Encoding /Identity-V /DescendantFonts [<< /Type /Font "
      "/Subtype /CIDFontType0 /BaseFont /Column /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) "
      "/Supplement 0 >> >>] >>");
  const std::shared_ptr<GfxFont> column = GfxFont::makeFont(&objects, "V", Ref{8, 0}, *dict.getDict());
  ASSERT_TRUE(column && column->isOk() && column->getWMode() == 1);
  state->setFont(column, 10);
  dev->updateFont(state.get());
  state->setTextMat(1, 0, 0, 1, 0, 0);
  const char32_t ideographs[] = {0x4E00, 0x4E8C, 0x4E09};
  for (int i = 0; i < 3; ++i)
    dev->drawChar(state.get(), 100, 700 - 10 * i, 0, -10, -5, -8.8, static_cast<std::uint32_t>(i + 1), 2,
                  std::span<const char32_t>(&ideographs[i], 1));
  // Then a caption in another, horizontal font, starting under the column.
  state->setFont(font, 10);
  dev->updateFont(state.get());
  show("Caption", 0, 0, {1, 0, 0, 1, 101, 660});
  EXPECT_EQ(words(), (Words{"???", "Caption"}));
  EXPECT_FALSE(page->firstWord()->next->flags & TextWord::kVerticalForm);
}

TEST_F(TextPageTest, GapsOfATenthJoinAndOfAFifthSplit) {
  const double end = show("ab", 0, 0, {1, 0, 0, 1, 100, 700});
  show("cd", end + 1, 0, {1, 0, 0, 1, 100, 700});
  const double end2 = show("ef", 0, 0, {1, 0, 0, 1, 100, 600});
  show("gh", end2 + 2, 0, {1, 0, 0, 1, 100, 600});
  EXPECT_EQ(words(), (Words{"abcd", "ef", "gh"}));
  const TextWord* ef = page->firstWord()->next;
  EXPECT_TRUE(ef->flags & TextWord::kSpaceAfter);
}

TEST_F(TextPageTest, FoldsAccentGlyphsIntoTheirLetters) {
  state->setTextMat(1, 0, 0, 1, 100, 700);
  const char32_t e[] = {U'e'}, acute[] = {0xB4}, a[] = {U'a'}, breve[] = {0x2D8}, dot[] = {0x2D9};
  const double accentShift = (width('e') - 3.33) / 2;
  // The accent after its letter, then before it.
  glyph(0, 0, width('e'), e);
  glyph(accentShift, 0, 0, acute);
  glyph(20 + accentShift, 0, 0, acute);
  glyph(20, 0, width('e'), e);
  glyph(40, 0, width('a'), a);
  glyph(40 + accentShift, 0, 0, breve);
  glyph(60, 0, width('a'), a);
  glyph(60 + accentShift, 0, 0, dot);
  dev->endPage();
  page = dev->takeText();
  std::vector<std::u32string> texts;
  for (const TextWord* w = page->firstWord(); w; w = w->next) texts.emplace_back(w->text.begin(), w->text.end());
  EXPECT_EQ(texts, (std::vector<std::u32string>{U"\u00E9", U"\u00E9", U"\u0103", U"a\u02D9"}));
  // The dot stays behind its letter.
  const TextWord* last = page->firstWord()->next->next->next;
  EXPECT_GT(last->edgeX[1], last->edgeX[0]);
}

TEST_F(TextPageTest, ComposesEachAccentClass) {
  struct Case {
    char32_t accent, letter, composed;
  } cases[] = {{'`', 'A', 0xC0},    {0x301, 'e', 0xE9}, {'^', 'o', 0xF4}, {'~', 'e', 0x1EBD},
               {0xA8, 'u', 0xFC},   {0x2DA, 'a', 0xE5}, {0x30A, 'e', 0},  {0xAF, 'I', 0x12A},
               {0x306, 'u', 0x16D}, {0x2D9, 'a', 0},    {0xB4, 'x', 0}};
  for (const Case& c : cases)
    EXPECT_EQ(composeAccent(c.accent, c.letter), c.composed) << std::hex << static_cast<std::uint32_t>(c.accent);
}

TEST_F(TextPageTest, DropsCharactersOffThePageAndLeadingSpaces) {
  show("ab", 0, 0, {1, 0, 0, 1, -30, 700});  // wholly left of the page
  show("cd", 0, 0, {1, 0, 0, 1, 700, 700});  // beyond its width
  show(" x y", 0, 0, {1, 0, 0, 1, 100, 600});
  EXPECT_EQ(words(), (Words{"x", "y"}));
  EXPECT_TRUE(page->firstWord()->flags & TextWord::kSpaceAfter);
}

TEST_F(TextPageTest, ActualTextReplacesMatchingGlyphs) {
  const char32_t fi[] = {U'f', U'i'}, three[] = {U'x', U'y', U'z'};
  dev->beginActualText(state.get(), fi);
  show("AB", 0, 0, {1, 0, 0, 1, 100, 700});
  dev->endActualText(state.get());
  dev->beginActualText(state.get(), three);
  show("CD", 0, 0, {1, 0, 0, 1, 100, 600});
  dev->endActualText(state.get());
  EXPECT_EQ(words(), (Words{"fi", "CD"}));
}

TEST_F(TextPageTest, LigaturesSplitAndSpacesAfterThemAreIgnored) {
  state->setTextMat(1, 0, 0, 1, 100, 700);
  const char32_t lig[] = {0xFB01}, space[] = {U' '}, x[] = {U'x'};
  glyph(0, 0, 6, lig);
  glyph(6, 0, 0.5, space);
  glyph(6.5, 0, 5, x);
  ASSERT_EQ(words(), (Words{"fix"}));
  const TextWord* w = page->firstWord();
  EXPECT_NEAR(w->edgeX[1] - w->edgeX[0], 3, 1e-9);
  EXPECT_NEAR(w->edgeX[2] - w->edgeX[0], 6.5, 1e-9);  // x starts where it was drawn
}

TEST_F(TextPageTest, SizeChangesBelowAPointKeepTheWord) {
  struct Case {
    double size;
    std::size_t words;
  } cases[] = {{10.9, 1}, {11, 2}, {8.9, 2}, {9.1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    start(0);
    const double end = show("ab", 0, 0, {1, 0, 0, 1, 100, 700});
    state->setFont(font, c.size);
    dev->updateFont(state.get());
    show("cd", end, 0, {1, 0, 0, 1, 100, 700});
    EXPECT_EQ(words().size(), c.words);
  }
}

TEST_F(TextPageTest, RightToLeftLettersEndALatinWord) {
  state->setTextMat(1, 0, 0, 1, 100, 700);
  const char32_t alef[] = {0x5D0}, bet[] = {0x5D1}, a[] = {U'a'};
  glyph(0, 0, 5, alef);
  glyph(5, 0, 5, bet);
  glyph(10, 0, 5, a);
  dev->endPage();
  page = dev->takeText();
  const TextWord* hebrew = page->firstWord();
  ASSERT_TRUE(hebrew && hebrew->next);
  EXPECT_EQ(hebrew->count, 2);
  EXPECT_FALSE(hebrew->flags & TextWord::kSpaceAfter);
}

TEST_F(TextPageTest, RecordsOnlyImagesOfUsefulSize) {
  state->setCTM(15, 0, 0, 100, 50, 50);
  dev->addImage(state.get(), Ref{3, 0});
  state->setCTM(16, 0, 0, 16, 50, 50);
  dev->addImage(state.get(), Ref{4, 0});
  dev->endPage();
  page = dev->takeText();
  ASSERT_EQ(page->images().size(), 1u);
  EXPECT_EQ(page->images()[0].ref, (Ref{4, 0}));
  EXPECT_EQ(page->images()[0].xMax - page->images()[0].xMin, 16);
  EXPECT_FALSE(dev->isRectVisible(0, 0, 0.9, 10, OutputDev::RectKind::Image, nullptr, state.get()));
  EXPECT_TRUE(dev->isRectVisible(0, 0, 0.9, 10, OutputDev::RectKind::Fill, nullptr, state.get()));
  EXPECT_FALSE(dev->isRectVisible(-900, -900, -800, -800, OutputDev::RectKind::Fill, nullptr, state.get()));
}

TEST_F(TextPageTest, ManyRunsOnOnePageStayFast) {
  // Every line closes a run that is checked against the finished ones, here a page printed eight times over.
  for (int i = 0; i < 20000; ++i) {
    show("xy", 0, 0, {1, 0, 0, 1, 100.0 + (i % 7) * 60, 780 - (i / 7 % 350) * 2.2});
  }
  EXPECT_EQ(words().size(), 2450u);
}

}  // namespace
