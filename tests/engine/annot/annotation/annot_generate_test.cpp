/*
 * Builds annotations from dictionary text, has them generate their own appearance and searches the
 * drawing operators in the append buffer. A successful call leaves a stream as the appearance,
 * while a refused one returns false. Generating can also write back to the dictionary, so the same
 * dictionary that built the record is passed in again.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../annot_objects.h"
#include "engine/annot/annotation/annot.h"
#include "engine/core/object/dict.h"

namespace {

// Keeps the parsed dictionary beside its annotation because the generators take it as an argument.
// Members are destroyed in reverse order, so the annotation goes first and the objects behind the
// dictionary last.
struct Record {
  AnnotObjects objects;
  Object dict;
  std::unique_ptr<Annot> annot;

  explicit Record(const std::string& text) {
    dict = objects.parse(text);
    annot = std::make_unique<Annot>(Ref{7, 0}, nullptr, *dict.getDict(), 1, true);
  }
};

TEST(AnnotGenerate, StoresTheGeneratedStreamAndGrownRect) {
  // An ink stroke reaching past its Rect grows the Rect of the dictionary and of the record alike.
  Record r("<< /Subtype /Ink /Rect [10 10 20 20] /C [1 0 0] /InkList [[0 0 50 60]] >>");
  // Without this check a stream that was there from the start would pass for a generated one.
  ASSERT_FALSE(r.annot->getAppearance().isStream());
  ASSERT_TRUE(r.annot->generateAppearance(*r.dict.getDict(), nullptr, true, nullptr, 0));
  EXPECT_TRUE(r.annot->getAppearance().isStream());
  // RG sets the stroke colour, as an ink line is stroked and not filled.
  EXPECT_NE(r.annot->appearBuf().view().find("1.00 0.00 0.00 RG"), std::string_view::npos);
  EXPECT_LE(r.annot->getXMin(), 0);
  EXPECT_GE(r.annot->getYMax(), 60);
  EXPECT_GE(r.dict.dictLookup("Rect").arrayGet(3).getNum(), 60);
}

TEST(AnnotGenerate, LeavesSubtypesItCannotDrawAlone) {
  // Free text needs an edit context; a popup is never drawn; a widget goes through the field generator.
  for (const char* text :
       {"<< /Subtype /FreeText /Rect [0 0 10 10] /Contents (x) >>", "<< /Subtype /Popup /Rect [0 0 10 10] >>",
        "<< /Subtype /Widget /Rect [0 0 10 10] >>", "<< /Subtype /Sound /Rect [0 0 10 10] >>"}) {
    SCOPED_TRACE(text);
    Record r(text);
    EXPECT_FALSE(r.annot->generateAppearance(*r.dict.getDict(), nullptr, false, nullptr, 0));
    // A refused call must not leave a half-made appearance behind.
    EXPECT_FALSE(r.annot->getAppearance().isStream());
  }
}

TEST(AnnotGenerate, HighlightBlendsUnlessOnTheToggleLayer) {
  Record r("<< /Subtype /Highlight /Rect [0 0 100 20] /C [1 1 0] /QuadPoints [0 20 100 20 0 0 100 0] >>");
  ASSERT_TRUE(r.annot->generateAppearance(*r.dict.getDict(), nullptr, false, nullptr, 0));
  EXPECT_NE(r.annot->appearBuf().view().find("/R1 gs"), std::string_view::npos);
  r.annot->setFlags(r.annot->getFlags() | Annot::kFlagToggleLayer);
  // The second run must start the buffer afresh, or the /R1 gs of the first would still be found.
  ASSERT_TRUE(r.annot->generateAppearance(*r.dict.getDict(), nullptr, false, nullptr, 0));
  EXPECT_EQ(r.annot->appearBuf().view().find("/R1 gs"), std::string_view::npos);
}

TEST(AnnotGenerate, FieldAppearanceOnlyForWidgets) {
  Record check("<< /Subtype /Widget /FT /Btn /Rect [0 0 20 20] /V /Yes /AS /Yes /MK << /BG [1] >> >>");
  // The widget is its own field here, so one dictionary serves as both.
  ASSERT_TRUE(check.annot->generateFieldAppearance(nullptr, *check.dict.getDict(), *check.dict.getDict(), nullptr));
  EXPECT_TRUE(check.annot->getAppearance().isStream());
  EXPECT_NE(check.annot->appearBuf().view().find("0 0 20.00 20.00 re f"), std::string_view::npos);

  // A field type alone is not enough: the subtype must be Widget.
  Record square("<< /Subtype /Square /Rect [0 0 20 20] /FT /Btn >>");
  EXPECT_FALSE(square.annot->generateFieldAppearance(nullptr, *square.dict.getDict(), *square.dict.getDict(), nullptr));
}

TEST(AnnotGenerate, WritersAppendToTheBuffer) {
  Record r("<< /Subtype /Line /Rect [90 90 210 110] >>");
  AnnotObjects objects;
  r.annot->writeColor(true, objects.parse("[1 0 0]"), 1);
  r.annot->drawLineEnding(100, 100, 200, 100, false, 2, "OpenArrow");
  const std::string_view text = r.annot->appearBuf().view();
  // The last argument of 1 lightens the colour halfway to white: 1 stays 1.00 and 0 becomes 0.50.
  // The lower-case rg is the fill operator, chosen by true.
  EXPECT_EQ(text.substr(0, 18), "1.00 0.50 0.50 rg\n");
  // This point lies 17.588 along the line from its start at (100, 100) and 9 to the side, so the
  // arrowhead opens at the first end.
  EXPECT_NE(text.find("117.588 109.000"), std::string_view::npos) << text;
}

}  // namespace
