/*
 * Runs Annot's editing operations on small dictionaries parsed from text and checks what they
 * leave behind. An annotation lives in two places, the dictionary and the Annot record built from
 * it, and an operation receives the dictionary again as an argument. The tests therefore read
 * results back from the dictionary's arrays, from the record's getters, or from both. Many cases
 * set one subtype against another, because the subtype decides which keys hold the points, colours
 * and text properties.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../annot_objects.h"
#include "engine/annot/annotation/annot.h"
#include "engine/annot/da/default_appearance.h"
#include "engine/annot/da/rich_text_style.h"

namespace {

// An annotation record and its dictionary, which the operations change.
struct Edited {
  // Members are destroyed in reverse order, so the record goes first, then the dictionary, and the
  // objects they were parsed from go last.
  AnnotObjects objects;
  Object dict;
  std::unique_ptr<Annot> annot;

  explicit Edited(const std::string& text) {
    // The dictionary must be parsed before the record is made, because the Annot constructor takes
    // a reference to it.
    dict = objects.parse(text);
    annot = std::make_unique<Annot>(Ref{7, 0}, nullptr, *dict.getDict(), 1, true);
  }
  Dict& d() { return *dict.getDict(); }
  std::vector<double> numbers(const char* key) const {
    std::vector<double> out;
    const Object a = dict.dictLookup(key);
    for (int i = 0; i < a.arrayGetLength(); ++i) out.push_back(a.arrayGet(i).getNum());
    return out;
  }
};

using Numbers = std::vector<double>;

TEST(AnnotEdit, TranslatesPointsByKind) {
  // Twelve numbers make one whole quad of eight plus four left over. The quad moves by (1, 2), so
  // its first point (0, 1) becomes (1, 3), and the leftover numbers are dropped.
  Edited highlight("<< /Subtype /Highlight /Rect [0 0 10 10] /QuadPoints [0 1 2 3 4 5 6 7 8 9 10 11] >>");
  highlight.annot->translatePoints(highlight.d(), 1, 2);
  EXPECT_EQ(highlight.numbers("QuadPoints"), (Numbers{1, 3, 3, 5, 5, 7, 7, 9}));
  EXPECT_EQ(highlight.numbers("Rect"), (Numbers{1, 2, 11, 12}));

  // A Blind's quads move with it, as a Redact's do, so regenerating it does not put it back.
  Edited blind("<< /Subtype /Blind /Rect [0 0 10 10] /QuadPoints [0 0 10 0 0 10 10 10] >>");
  blind.annot->translatePoints(blind.d(), 5, 0);
  EXPECT_EQ(blind.numbers("QuadPoints"), (Numbers{5, 0, 15, 0, 5, 10, 15, 10}));

  // For a Square the rectangle itself is what moves, even when the dictionary also has QuadPoints.
  Edited square("<< /Subtype /Square /Rect [0 0 10 10] /QuadPoints [0 0 10 0 0 10 10 10] >>");
  square.annot->translatePoints(square.d(), 5, 5);
  EXPECT_EQ(square.numbers("Rect"), (Numbers{5, 5, 15, 15}));

  // The 5 is not a stroke and is dropped, so two strokes remain and [2 2] moves up to index 1,
  // where 2 + 1 gives 3.
  Edited ink("<< /Subtype /Ink /Rect [0 0 10 10] /InkList [[0 0 1 1] 5 [2 2]] >>");
  ink.annot->translatePoints(ink.d(), 1, 1);
  const Object strokes = ink.dict.dictLookup("InkList");
  ASSERT_EQ(strokes.arrayGetLength(), 2);
  EXPECT_EQ(strokes.arrayGet(1).arrayGet(0).getNum(), 3);
}

TEST(AnnotEdit, ScalesPointsToARectangle) {
  // The line has no height, so there is no vertical extent to scale and both ends land on y = 100.
  // Rect is then the box of the points widened by 2 on each side, as in 100 - 2 = 98 and 200 + 2 =
  // 202.
  Edited line("<< /Subtype /Line /Rect [0 0 10 0] /L [0 0 10 0] /BS << /W 1 >> >>");
  EXPECT_EQ(line.annot->scalePointsToRect(line.d(), 100, 100, 200, 200), 1);
  EXPECT_EQ(line.numbers("L"), (Numbers{100, 100, 200, 100}));
  EXPECT_EQ(line.numbers("Rect"), (Numbers{98, 98, 202, 102}));

  Edited square("<< /Subtype /Square /Rect [0 0 1 1] /BS << /W 4 >> /RD [1 2 3 4] >>");
  // The y values come in reversed and are sorted to the box 0, 0, 100, 50. Half the border width,
  // 2, plus the matching RD entry is added outside each side: left 2 + 1 = 3, bottom 2 + 2 = 4,
  // right 2 + 3 = 5, top 2 + 4 = 6.
  square.annot->scalePointsToRect(square.d(), 0, 50, 100, 0);
  EXPECT_EQ(square.numbers("Rect"), (Numbers{-3, -4, 105, 56}));

  Edited redact("<< /Subtype /Redact /Rect [0 0 1 1] >>");
  // A Redact's Rect lies 0.75 outside its points on each side, so 10 becomes 9.25 and 20 becomes
  // 20.75.
  redact.annot->scalePointsToRect(redact.d(), 10, 10, 20, 20);
  EXPECT_EQ(redact.numbers("Rect"), (Numbers{9.25, 9.25, 20.75, 20.75}));

  Edited text("<< /Subtype /Text /Rect [0 0 1 1] >>");
  // A Text annotation can't be scaled this way, which the return value 0 reports.
  EXPECT_EQ(text.annot->scalePointsToRect(text.d(), 10, 10, 20, 20), 0);
}

TEST(AnnotEdit, ReadsAndWritesPointLists) {
  Edited redact("<< /Subtype /Redact /Rect [0 0 10 10] >>");
  std::vector<double> points;
  // The result counts points, not numbers: two corners fill four entries. They are the Rect moved
  // inwards by 0.75, the inverse of the margin that scaling adds.
  EXPECT_EQ(redact.annot->getPoints(redact.d(), 0, &points), 2);
  EXPECT_EQ(points, (Numbers{0.75, 0.75, 9.25, 9.25}));
  double x1, y1, x2, y2;
  EXPECT_EQ(redact.annot->getPointsBBox(redact.d(), x1, y1, x2, y2), 1);
  EXPECT_EQ((Numbers{x1, y1, x2, y2}), (Numbers{0.75, 0.75, 9.25, 9.25}));

  Edited ink("<< /Subtype /Ink /Rect [0 0 10 10] /InkList [[0 0 1 1]] >>");
  // With false the points are added as another stroke, giving two lists; with true they replace
  // all the strokes, leaving one.
  ink.annot->setPoints(ink.d(), {5, 5, 6, 6}, false);
  EXPECT_EQ(ink.annot->getPointListCount(ink.d()), 2);
  ink.annot->setPoints(ink.d(), {5, 5, 6, 6}, true);
  EXPECT_EQ(ink.annot->getPointListCount(ink.d()), 1);
  points.clear();
  // Index 9 is past the end, yet the one remaining list is returned.
  EXPECT_EQ(ink.annot->getPoints(ink.d(), 9, &points), 2);
  EXPECT_EQ(points, (Numbers{5, 5, 6, 6}));

  Edited square("<< /Subtype /Square /Rect [0 0 10 10] /BS << /W 2 >> >>");
  // The corners are given in descending order and sorted first; half the border width of 2 then
  // widens the box by 1 on each side.
  square.annot->setPoints(square.d(), {20, 20, 10, 10}, false);
  EXPECT_EQ(square.numbers("Rect"), (Numbers{9, 9, 21, 21}));
}

TEST(AnnotEdit, ColoursFollowTheSubtype) {
  Edited square("<< /Subtype /Square /Rect [0 0 1 1] /C [1 0 0] >>");
  // A negative component means no colour. A Square keeps its C in that case, while the Redact
  // below loses its OC entry.
  square.annot->setColor(square.d(), -1, 0, 0);
  EXPECT_EQ(square.numbers("C"), (Numbers{1, 0, 0}));
  square.annot->setColor(square.d(), 0, 0, 1);
  // Blue was 0 in the parsed colour, so a 1 here shows that setColor also updates the border style
  // held by the record.
  EXPECT_EQ(square.annot->getBorderStyle().b, 1);

  Edited redact("<< /Subtype /Redact /Rect [0 0 1 1] /OC [1 0 0] >>");
  redact.annot->setColor(redact.d(), -1, 0, 0);
  EXPECT_FALSE(redact.dict.getDict()->contains("OC"));

  Edited widget("<< /Subtype /Widget /Rect [0 0 1 1] >>");
  widget.annot->setInteriorColor(widget.d(), 0.5, 0.5, 0.5);
  double r = 0, g = 0, b = 0;
  // The interior colour of a Widget is separate from its colour: one has just been set, and the
  // other is still reported as missing.
  EXPECT_TRUE(widget.annot->getInteriorColor(widget.d(), r, g, b));
  EXPECT_EQ(r, 0.5);
  EXPECT_FALSE(widget.annot->getColor(widget.d(), r, g, b));
}

TEST(AnnotEdit, BorderRotationAndLineEndings) {
  Edited square("<< /Subtype /Square /Rect [0 0 1 1] /LE [/Circle /Square] >>");
  // Style 1 is dashed, and the type, width and dash pattern are read back from the record.
  square.annot->setBorderStyle(square.d(), 1, {3, 1}, 2.5);
  EXPECT_EQ(square.annot->getBorderStyle().type, AnnotBorderStyle::kDashed);
  EXPECT_EQ(square.annot->getBorderStyle().width, 2.5);
  EXPECT_EQ(square.annot->getBorderStyle().dash, (Numbers{3, 1}));
  const GString circle("Circle"), arrow("OpenArrow");
  // A Square can't have line endings, so the call answers 0 and also removes the LE entry that was
  // already there.
  EXPECT_EQ(square.annot->setLineEndings(square.d(), &circle, &arrow), 0);
  EXPECT_FALSE(square.dict.getDict()->contains("LE"));

  Edited line("<< /Subtype /Line /Rect [0 0 1 1] /L [0 0 1 1] >>");
  EXPECT_EQ(line.annot->setLineEndings(line.d(), &circle, &arrow), 1);
  // Passing true asks for the second ending, the one given last to setLineEndings.
  EXPECT_EQ(line.annot->getLineEnding(line.d(), true)->view(), "OpenArrow");

  Edited turned("<< /Subtype /FreeText /Rect [0 0 1 1] /Rotate 270 >>");
  EXPECT_EQ(turned.annot->getRotation(turned.d()), 270);
  Edited stamp("<< /Subtype /Stamp /Rect [0 0 1 1] /Rotate 45 >>");
  EXPECT_EQ(stamp.annot->getRotation(stamp.d()), 45);
  // Whole turns are taken off, so 450 becomes 90. The Stamp above shows that an angle need not be
  // a multiple of 90.
  Edited freeText("<< /Subtype /FreeText /Rect [0 0 1 1] /Rotate 450 >>");
  EXPECT_EQ(freeText.annot->getRotation(freeText.d()), 90);
}

TEST(AnnotEdit, AppearanceStateFallsBackToOff) {
  AnnotObjects objects;
  // Two separate streams are needed, as their object numbers tell which appearance the record has
  // chosen.
  const int on = objects.stream("/BBox [0 0 1 1]", ""), off = objects.stream("/BBox [0 0 1 1]", "");
  Object dict = objects.parse("<< /Subtype /Widget /Rect [0 0 1 1] /AS /Off /AP << /N << /Yes " +
                              AnnotObjects::ref(on) + " /Off " + AnnotObjects::ref(off) + " >> >> >>");
  Annot annot({7, 0}, nullptr, *dict.getDict(), 1, true);
  annot.setAppearanceState(*dict.getDict(), "Yes");
  EXPECT_EQ(annot.getAppearance().getRefNum(), on);
  // There is no "Maybe" under N, so Off is used instead, and AS, the state name and the chosen
  // stream must all agree on it.
  annot.setAppearanceState(*dict.getDict(), "Maybe");
  EXPECT_TRUE(dict.dictLookup("AS").isName("Off"));
  EXPECT_EQ(annot.getAppearanceStateName().view(), "Off");
  EXPECT_EQ(annot.getAppearance().getRefNum(), off);
}

TEST(AnnotEdit, ContentsAndTheImageKey) {
  Edited note("<< /Subtype /Text /Rect [0 0 1 1] /Contents (old) /RC (<p/>) >>");
  // Empty text removes Contents instead of storing an empty string, and the rich text in RC goes
  // with it.
  note.annot->setContents(note.d(), GString(""));
  EXPECT_FALSE(note.d().contains("Contents"));
  EXPECT_FALSE(note.d().contains("RC"));
  note.annot->setContents(note.d(), GString("new"));
  EXPECT_EQ(note.dict.dictLookup("Contents").getString().view(), "new");

  EXPECT_FALSE(Annot::hasImageKey(note.d()));
  const Object key = Object::ref(12, 0);
  Annot::setImageKey(note.d(), &key);
  EXPECT_TRUE(Annot::hasImageKey(note.d()));
  // A null key removes the entry, so the same function both sets and clears it.
  Annot::setImageKey(note.d(), nullptr);
  EXPECT_FALSE(Annot::hasImageKey(note.d()));
  // The dictionary has no opacity entry, which counts as fully opaque.
  EXPECT_EQ(Annot::getOpacity(note.d()), 1);
}

}  // namespace

namespace {

TEST(AnnotEdit, TextPropertiesLiveInDAQAndDS) {
  Edited freeText("<< /Subtype /FreeText /Rect [0 0 1 1] /DA (1 0 0 rg /Helv 12 Tf) /Q 2 >>");
  double r = 0, g = 0, b = 0;
  // A free text takes its colour from the fill operator in DA, as there is no C entry here.
  ASSERT_TRUE(freeText.annot->getColor(freeText.d(), r, g, b));
  EXPECT_EQ((Numbers{r, g, b}), (Numbers{1, 0, 0}));

  // A DS written for a free text that had none carries what DA and Q said.
  freeText.annot->setFontName(freeText.d(), "Cour");
  const RichTextStyle style(freeText.dict.dictLookup("DS").getString().view());
  EXPECT_EQ(style.getFont()->view(), "Cour");
  EXPECT_EQ(style.getTextAlign(), 2);
  EXPECT_EQ(style.getFontSize(), 12);
  EXPECT_EQ(freeText.annot->getFontName(freeText.d())->view(), "Cour");
  // The font is written to both strings, so DA and DS continue to name the same one.
  EXPECT_EQ(DefaultAppearance(freeText.dict.dictLookup("DA").getString().view()).getFontName()->view(), "Cour");

  freeText.annot->setTextColor(freeText.d(), 0, 0, 1);
  ASSERT_TRUE(freeText.annot->getTextColor(freeText.d(), r, g, b));
  EXPECT_EQ((Numbers{r, g, b}), (Numbers{0, 0, 1}));
  freeText.annot->setFontSize(freeText.d(), 9.6);
  // DA keeps whole sizes; free text reads its size from DS first.
  EXPECT_EQ(DefaultAppearance(freeText.dict.dictLookup("DA").getString().view()).getFontSize(), 10);
  EXPECT_EQ(freeText.annot->getFontSize(freeText.d()), 9.6);

  // In a Redact the stroke operator RG decides the text colour, so blue is read although rg says
  // red.
  Edited redact("<< /Subtype /Redact /Rect [0 0 1 1] /DA (0 0 1 RG 1 0 0 rg /Helv 8 Tf) >>");
  redact.annot->getTextColor(redact.d(), r, g, b);
  EXPECT_EQ((Numbers{r, g, b}), (Numbers{0, 0, 1}));
  redact.annot->setAlignment(redact.d(), 1);
  EXPECT_EQ(redact.annot->getAlignment(redact.d()), 1);

  // A Square has no text properties: the colour is reported as missing and the alignment as 0.
  Edited square("<< /Subtype /Square /Rect [0 0 1 1] >>");
  EXPECT_FALSE(square.annot->getTextColor(square.d(), r, g, b));
  EXPECT_EQ(square.annot->getAlignment(square.d()), 0);
}

}  // namespace
