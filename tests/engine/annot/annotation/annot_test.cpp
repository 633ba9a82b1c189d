/*
 * Builds Annot records from dictionary text and checks what the constructor derives: the ordered
 * rectangle, border, colour, appearance state and flags. Most tests are tables with one dictionary
 * for each row. Faults in the subtype or the rectangle show through isOk() and the recorded
 * reports, while smaller ones are filled with defaults. The last test covers fieldLookup, which
 * searches a field, its parents and then the form's own dictionary.
 */
#include "engine/annot/annotation/annot.h"

#include <gtest/gtest.h>

#include <string>

#include "../annot_objects.h"
#include "engine/core/geometry/number_limits.h"
#include "support/error_recorder.h"

namespace {

// A record of an annotation dictionary given as text, outside any document.
struct Parsed {
  AnnotObjects objects;
  Object dict;
  std::unique_ptr<Annot> annot;

  // The text must spell a dictionary, since getDict() is dereferenced unchecked. It is parsed into
  // a member so that it lasts as long as the record.
  explicit Parsed(const std::string& text) {
    dict = objects.parse(text);
    annot = std::make_unique<Annot>(Ref{7, 0}, nullptr, *dict.getDict(), 1, true);
  }
};

TEST(Annot, ReadsRectBorderAndColour) {
  struct Case {
    const char* entries;
    double width;
    int type;
    std::vector<double> dash;
    double r, g, b;
  };
  // A dash entry in /Border that is not an array sets the width to 0, and a non-number inside a
  // dash array becomes 1. The number of /C entries picks the colour space: one is grey, four are
  // CMYK, so [0 1 1 0] gives red, and two fit none and give black.
  const Case cases[] = {
      {"/Border [0 0 2 3]", 0, AnnotBorderStyle::kSolid, {}, 0, 0, 0},
      {"/Border [0 0 2 [3 2]]", 2, AnnotBorderStyle::kDashed, {3, 2}, 0, 0, 0},
      {"/Border [0 0]", 1, AnnotBorderStyle::kSolid, {}, 0, 0, 0},
      {"/BS << /S /D /W 3 >>", 3, AnnotBorderStyle::kDashed, {}, 0, 0, 0},
      {"/BS << /S /U /D [4 (x)] >>", 1, AnnotBorderStyle::kUnderlined, {4, 1}, 0, 0, 0},
      {"/C [0.5 0.25]", 1, AnnotBorderStyle::kSolid, {}, 0, 0, 0},
      {"/C [0 0 0 1]", 1, AnnotBorderStyle::kSolid, {}, 0, 0, 0},
      {"/C [0 1 1 0]", 1, AnnotBorderStyle::kSolid, {}, 1, 0, 0},
      {"/C [0.5]", 1, AnnotBorderStyle::kSolid, {}, 0.5, 0.5, 0.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entries);
    // The corners are given in the wrong order on purpose: x runs from 100 to 50 and y from 200 to
    // 20, and the record must sort each pair.
    Parsed p(std::string("<< /Subtype /Square /Rect [100 200 50 20] ") + c.entries + " >>");
    ASSERT_TRUE(p.annot->isOk());
    EXPECT_EQ(p.annot->getXMin(), 50);
    EXPECT_EQ(p.annot->getYMin(), 20);
    EXPECT_EQ(p.annot->getXMax(), 100);
    EXPECT_EQ(p.annot->getYMax(), 200);
    const AnnotBorderStyle& style = p.annot->getBorderStyle();
    EXPECT_EQ(style.width, c.width);
    EXPECT_EQ(style.type, c.type);
    EXPECT_EQ(style.dash, c.dash);
    // The wide tolerance leaves room for the conversion from CMYK, which need not hit pure values.
    EXPECT_NEAR(style.r, c.r, 0.15);
    EXPECT_NEAR(style.g, c.g, 0.15);
    EXPECT_NEAR(style.b, c.b, 0.15);
  }
}

// A file's huge numbers are held where they are read: a Rect's coordinates within a million points, a border's
// width within ten thousand, so that what later turns them into ints cannot overflow.
TEST(Annot, HoldsHugeRectAndBorderNumbers) {
  const std::string huge = "99999999999";
  // One coordinate is the largest 32-bit int and the others lie far beyond it, so both an int and
  // a number too large for one are held to the limit.
  Parsed rect("<< /Subtype /Square /Rect [-" + huge + " 2147483647 " + huge + " -" + huge + "] /BS << /W " + huge +
              " >> >>");
  ASSERT_TRUE(rect.annot->isOk());
  EXPECT_EQ(rect.annot->getXMin(), -kMaxDocumentCoordinate);
  EXPECT_EQ(rect.annot->getXMax(), kMaxDocumentCoordinate);
  EXPECT_EQ(rect.annot->getYMin(), -kMaxDocumentCoordinate);
  EXPECT_EQ(rect.annot->getYMax(), kMaxDocumentCoordinate);
  EXPECT_EQ(rect.annot->getBorderStyle().width, kMaxDocumentSize);
  Parsed border("<< /Subtype /Square /Rect [0 0 10 10] /Border [0 0 -" + huge + "] >>");
  // The limit works on both sides and keeps the sign, so a negative width stays negative.
  EXPECT_EQ(border.annot->getBorderStyle().width, -kMaxDocumentSize);
}

TEST(Annot, ChoosesTheAppearanceState) {
  AnnotObjects objects;
  // The two streams are alike, so only their object numbers tell which was chosen.
  const int on = objects.stream("/BBox [0 0 1 1]", "");
  const int off = objects.stream("/BBox [0 0 1 1]", "");
  const std::string onRef = AnnotObjects::ref(on), offRef = AnnotObjects::ref(off);
  struct Case {
    std::string entries;
    const char* state;
    int appearance;  // object number, 0 for none
  };
  // Without /AS the state is Off if /N has such an entry, otherwise the one state it offers, here
  // Yes. When /N is a stream itself, it is used whatever the state. An /AS that /N lacks keeps its
  // name but finds no appearance.
  const Case cases[] = {
      {"/AP << /N << /Yes " + onRef + " >> >>", "Yes", on},
      {"/AP << /N << /Yes " + onRef + " /Off " + offRef + " >> >>", "Off", off},
      {"/AS /Yes /AP << /N << /Yes " + onRef + " /Off " + offRef + " >> >>", "Yes", on},
      {"/AP << /N " + onRef + " >>", "Off", on},
      {"/AS /Maybe /AP << /N << /Yes " + onRef + " >> >>", "Maybe", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entries);
    const Object dict = objects.parse("<< /Subtype /Widget /Rect [0 0 1 1] " + c.entries + " >>");
    Annot annot({1, 0}, nullptr, *dict.getDict(), 1, true);
    EXPECT_EQ(annot.getAppearanceStateName().view(), c.state);
    // The appearance is still a reference at this point, so its object number can be compared.
    EXPECT_EQ(annot.getAppearance().isRef() ? annot.getAppearance().getRefNum() : 0, c.appearance);
  }
}

TEST(Annot, ReportsAMissingSubtypeOrABadRect) {
  // It has to exist before the two faulty records are built, because they report while being
  // constructed.
  ErrorRecorder errors;
  EXPECT_FALSE(Parsed("<< /Rect [0 0 1 1] >>").annot->isOk());
  EXPECT_FALSE(Parsed("<< /Subtype /Text /Rect [0 0 1] >>").annot->isOk());
  EXPECT_EQ(errors.messages(), (std::vector<std::string>{"Missing 'Subtype' entry in annotation dictionary",
                                                         "Bad bounding box for annotation"}));
  // Four entries are enough for a valid rectangle, even if one is not a number; three are not.
  EXPECT_TRUE(Parsed("<< /Subtype /Text /Rect [0 (x) 1 1] >>").annot->isOk());
}

TEST(Annot, SetsTheSystemFlags) {
  struct Case {
    const char* dict;
    int flags;
  };
  // System flags are added to the file's own /F, so the popup keeps its 4. A /State entry stops a
  // reply from counting as a comment, though it is still not drawn. A stamp becomes link-like only
  // through its /Name.
  const Case cases[] = {
      {"<< /Subtype /Popup /Rect [0 0 1 1] /F 4 >>", 4 | Annot::kFlagNotDrawn},
      {"<< /Subtype /Text /Rect [0 0 1 1] /IRT 3 0 R >>", Annot::kFlagNotDrawn | Annot::kFlagReplyComment},
      {"<< /Subtype /Text /Rect [0 0 1 1] /IRT 3 0 R /State (Accepted) >>", Annot::kFlagNotDrawn},
      {"<< /Subtype /Screen /Rect [0 0 1 1] >>", Annot::kFlagLinkKind},
      {"<< /Subtype /Stamp /Rect [0 0 1 1] /Name /Velto_Link_Background >>", Annot::kFlagLinkKind},
      {"<< /Subtype /Stamp /Rect [0 0 1 1] /Name /Approved >>", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dict);
    EXPECT_EQ(Parsed(c.dict).annot->getFlags(), c.flags);
  }
}

TEST(Annot, ReadsLinkQuadsFillingGapsFromTheRect) {
  Parsed p("<< /Subtype /Link /Rect [10 20 50 60] /QuadPoints [1 2 3 4 5 6 7 (x) 9 10] >>");
  ASSERT_EQ(p.annot->getBorderStyle().quads.size(), 1u);
  // Ten entries hold one full group of eight, and the last two are dropped. The eighth is a y
  // coordinate that is not a number, so it takes the rectangle's lower edge, 20.
  EXPECT_EQ(p.annot->getBorderStyle().quads[0], (std::array<double, 8>{1, 2, 3, 4, 5, 6, 7, 20}));
}

TEST(FieldLookup, ClimbsParentsAndEndsACycleInTheAcroForm) {
  AnnotObjects objects;
  // Both numbers are reserved up front because each field names the other as its parent.
  const int a = objects.reserve(), b = objects.reserve();
  objects.object(a, "<< /Parent " + AnnotObjects::ref(b) + " >>");
  objects.object(b, "<< /Parent " + AnnotObjects::ref(a) + " /Q 2 >>");
  const Object field = objects.fetch(a);
  const Object acroForm = objects.parse("<< /DA (/Helv 0 Tf) /Q 1 >>");
  // The parent's 2 wins over the form's 1, since the form is asked last.
  EXPECT_EQ(fieldLookup(*field.getDict(), acroForm, "Q").getInt(), 2);
  // Neither field has /DA, so the climb goes from a to b and back to a. It must notice the cycle
  // and turn to the form instead of looping.
  EXPECT_EQ(fieldLookup(*field.getDict(), acroForm, "DA").getString().view(), "/Helv 0 Tf");
  // With no form to fall back on, the same search ends in null.
  EXPECT_TRUE(fieldLookup(*field.getDict(), Object::null(), "DA").isNull());
}

}  // namespace
