// Forms, images, inline images, marked content and annotation appearances.

#include <gtest/gtest.h>

#include "call_log_device.h"
#include "engine/graphics/gfx/annot_border.h"
#include "engine/graphics/oplist/gfx_op_list.h"
#include "gfx_fixture.h"

namespace {

using namespace std::string_literals;
using gfxtest::CallLogDevice;
using gfxtest::GfxDoc;
using gfxtest::hasMessage;

// Builds the text of a form object as the fixture takes it: dictionary entries, a bar, then the
// content. Each form made here gets the same 100 x 100 box, which is the clip that tests expect in
// the log.
std::string formStream(const std::string& entries, const std::string& content) {
  return "stream:/Type /XObject /Subtype /Form /BBox [0 0 100 100] " + entries + "|" + content;
}

// Draws the page directly (level -1) or through a recorded list (level 1).
void draw(GfxDoc& doc, OutputDev& out, int recordingLevel = -1) {
  doc.page().display(&out, 0, false, true, 1, recordingLevel, nullptr, 72, 72);
}

// The page fills a square and the form refers to itself through its own resources, so the loop is
// met one level down. Both ways of drawing must end that inner form, report the loop once and
// carry on with the rest of the page.
TEST(GfxForms, FormsDrawInsideTheirBoxAndASelfDrawingFormEnds) {
  // 10 draws a square and then itself; the page goes on after it.
  GfxDoc doc("/XObject << /Fm 10 0 R >>", "/Fm Do 0 0 1 rg 0 0 1 1 re f",
             {formStream("/Matrix [2 0 0 2 5 5] /Resources << /XObject << /Fm 10 0 R >> >>", "0 0 10 10 re f /Fm Do")});
  for (int level : {-1, 1}) {
    SCOPED_TRACE(level);
    ErrorRecorder errors;
    CallLogDevice dev;
    draw(doc, dev, level);
    EXPECT_EQ(errors.messages(), std::vector<std::string>{"Loop in content streams"});
    // The inner form is begun and ended, but not drawn.
    EXPECT_EQ(dev.count("beginForm"), 2);
    // There is one clip line for two begun forms: the inner one is given up before its box is
    // applied.
    EXPECT_EQ(dev.lines("clip "), std::vector<std::string>{"clip 5: 0,0 100,0 100,100 0,100 0,0"});
    // The form's square through its matrix, then the page's own square in blue.
    EXPECT_EQ(dev.lines("fill "), (std::vector<std::string>{"fill 5: 0,0 10,0 10,10 0,10 0,0 0,0,0",
                                                            "fill 5: 0,0 1,0 1,1 0,1 0,0 0,0,255"}));
    EXPECT_EQ(dev.count("endForm"), 2);
  }
}

// Object 10 + i fills a square and then draws object 11 + i, so the number of fills is the depth
// reached. No form repeats, which means that a depth limit has to end the chain, not the loop
// check.
TEST(GfxForms, NestingEndsSilentlyAfterAHundredAndOneForms) {
  std::vector<std::string> objects;
  for (int i = 0; i < 102; ++i) {
    objects.push_back(
        formStream("/Resources << /XObject << /N " + std::to_string(11 + i) + " 0 R >> >>", "0 0 1 1 re f /N Do"));
  }
  GfxDoc doc("/XObject << /N 10 0 R >>", "/N Do", objects);
  ErrorRecorder errors;
  CallLogDevice dev;
  draw(doc, dev);
  // Objects 10 to 110 are drawn and object 111 is not. The object 112 that it names is not in the
  // list, and no error about it may turn up because the chain stops first.
  EXPECT_EQ(dev.count("fill "), 101);
  EXPECT_TRUE(errors.empty()) << errors.messages().front();
}

// Reaching the same dictionary again while one of its users is being drawn must not count as a
// loop. The form, the font and the pattern are each drawn once from the page, and each finds
// object 10 as its resources.
TEST(GfxForms, AFormAFontAndAPatternSharingOneResourceDictionaryAllDraw) {
  // 10 is the dictionary that lists them all and that each of them has as its own resources.
  const std::vector<std::string> objects = {
      "<< /XObject << /Fm 11 0 R >> /Font << /T3 12 0 R >> /Pattern << /P 13 0 R >> >>",
      formStream("/Resources 10 0 R", "0 0 5 5 re f"),
      "<< /Type /Font /Subtype /Type3 /FontBBox [0 0 1000 1000] /FontMatrix [0.001 0 0 0.001 0 0] "
      "/CharProcs << /a 14 0 R >> /Encoding << /Differences [97 /a] >> /FirstChar 97 /LastChar 97 "
      "/Widths [1000] /Resources 10 0 R >>",
      "stream:/PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 10 10] /XStep 10 /YStep 10 /Resources 10 0 R|"
      "0 0 2 2 re f",
      "stream:|1000 0 d0 0 0 1000 1000 re f",
  };
  GfxDoc doc("/XObject << /Fm 11 0 R >> /Font << /T3 12 0 R >> /Pattern << /P 13 0 R >>",
             "/Fm Do BT /T3 10 Tf 100 100 Td (a) Tj ET /Pattern cs /P scn 200 200 20 20 re f", objects);
  for (int level : {-1, 1}) {
    SCOPED_TRACE(level);
    ErrorRecorder errors;
    CallLogDevice dev;
    draw(doc, dev, level);
    EXPECT_TRUE(errors.empty()) << errors.messages().front();
    EXPECT_EQ(dev.count("beginForm"), 1);
    // The glyph has to be drawn as well as announced, since its square is one of the fills counted
    // below. The pattern's share is 16: cells of 10 units that touch the span 200 to 220 start at
    // 190, 200, 210 and 220, which is four in each direction.
    EXPECT_EQ(dev.count("type3 97"), 1);
    // The form's square, the glyph's square and the pattern's cells that meet the area, edges included.
    EXPECT_EQ(dev.count("fill "), 1 + 1 + 4 * 4);
  }
}

// A kept list is found again by the form's reference alone, so it may hold only what the form
// itself determines. /Own has a resource dictionary, though an empty one, and looks nothing up
// outside it, so its list can be kept.
TEST(GfxForms, AFormThatFindsNamesOutsideItsResourcesIsNotKept) {
  // Fm has no resources of its own: its font is the page's, which differs from one page to the next.
  GfxDoc doc(
      "/Font << /F1 11 0 R >> /XObject << /Fm 10 0 R /Own 12 0 R >>", "/Fm Do /Own Do",
      {formStream("", "BT /F1 10 Tf (A) Tj ET"), gfxtest::kSimpleFont, formStream("/Resources << >>", "0 0 1 1 re f")});
  CallLogDevice dev;
  draw(doc, dev, 1);
  // Not being kept must not stop the form from being drawn: its text still reaches the device with
  // the page's font.
  EXPECT_EQ(dev.count("char 65"), 1);
  GfxOpListCache& lists = GfxDocCaches::of(doc.doc().getXRef())->opLists;
  EXPECT_FALSE(lists.lookup(Ref{10, 0}));
  EXPECT_TRUE(lists.lookup(Ref{12, 0}));
  EXPECT_TRUE(lists.lookup(Ref{3, 0}));  // the page's own list
}

// The same form is used twice, first painted by Do and then as the source of a soft mask, so every
// bracket is expected twice but the painting only once.
TEST(GfxForms, GroupsAndSoftMasksAreBracketedForTheDevice) {
  const std::string group = "/Group << /S /Transparency /I true >> /Resources << >>";
  GfxDoc doc("/XObject << /G 10 0 R >> /ExtGState << /M << /SMask << /S /Alpha /G 10 0 R >> >> >>",
             "0.5 w /G Do /M gs 0 0 1 1 re f", {formStream(group, "0 0 1 1 re f")});
  for (int level : {-1, 1}) {
    SCOPED_TRACE(level);
    CallLogDevice dev;
    draw(doc, dev, level);
    // The two lines differ in their last digit alone, which is 0 for the group painted by Do and 1
    // for the one drawn for the mask.
    EXPECT_EQ(dev.lines("beginGroup"),
              (std::vector<std::string>{"beginGroup 0,0,100,100 100", "beginGroup 0,0,100,100 101"}));
    EXPECT_EQ(dev.count("endGroup"), 2);
    // Only the group from Do is painted. The other one is handed over through setSoftMask instead.
    EXPECT_EQ(dev.count("paintGroup"), 1);
    EXPECT_EQ(dev.lines("setSoftMask"), std::vector<std::string>{"setSoftMask 1"});
    EXPECT_EQ(dev.lines("endForm"), (std::vector<std::string>{"endForm 0", "endForm 1"}));
  }
}

TEST(GfxImages, ImagesGoToTheDeviceByTheirKindUnlessCulled) {
  const std::string gray =
      "stream:/Type /XObject /Subtype /Image /Width 2 /Height 1 /BitsPerComponent 8 "
      "/ColorSpace /DeviceGray ";
  // The five images differ in how they are masked: /Im not at all, /Mk by a stencil, /Sm by a soft
  // mask, /Ck by a colour range, and /Ms is itself a stencil. /Ms is drawn after the fill space
  // becomes Pattern, which sends it to softMaskFromMask and not to the plain mask call.
  GfxDoc doc("/XObject << /Im 10 0 R /Mk 11 0 R /Sm 12 0 R /Ck 13 0 R /Ms 14 0 R >>",
             "/Im Do /Mk Do /Sm Do /Ck Do /Pattern cs /Ms Do",
             {gray + "|ab", gray + "/Mask 14 0 R|ab", gray + "/SMask 15 0 R|ab", gray + "/Mask [0 10]|ab",
              "stream:/Type /XObject /Subtype /Image /Width 8 /Height 2 /ImageMask true /Decode [1 0]|ab",
              "stream:/Type /XObject /Subtype /Image /Width 3 /Height 3 /BitsPerComponent 8 /ColorSpace /DeviceGray "
              "/Matte [0 1]|abcdefghi"});
  CallLogDevice dev;
  draw(doc, dev);
  // Details of the dictionaries must come through: /Decode [1 0] shows as invert, /Matte [0 1] as
  // matte 0,1, and the range [0 10] as masks 2, a low and a high value for the one gray component.
  const std::vector<std::string> expected = {"image 2x1 [1,0,0,1,0,0] masks 0", "maskedImage 2x1 mask 8x2 invert",
                                             "softMaskedImage 2x1 mask 3x3 matte 0,1",
                                             "image 2x1 [1,0,0,1,0,0] masks 2", "softMaskFromMask 8x2"};
  std::vector<std::string> images;
  // Calls of every image kind are collected in order, plain masks included, so an image sent
  // through the wrong call or sent twice changes the list.
  for (const std::string& line : dev.log) {
    if (line.find("image") != std::string::npos || line.find("Image") != std::string::npos ||
        line.starts_with("softMaskFromMask") || line.starts_with("mask"))
      images.push_back(line);
  }
  EXPECT_EQ(images, expected);

  // A device that culls the image never sees it.
  struct Culling : CallLogDevice {
    // Only rectangles tested as images are refused; everything else stays visible.
    bool isRectVisible(double, double, double, double, RectKind kind, const Matrix*, GfxState*) override {
      return kind != RectKind::Image;
    }
    // Counts the calls, to show that visibility is tested before the device is asked whether it
    // accepts an image.
    bool acceptImage(GfxState*, GfxImageXObject*) override {
      ++accepted;
      return true;
    }
    int accepted = 0;
  } culling;
  draw(doc, culling);
  EXPECT_EQ(culling.accepted, 0);
  EXPECT_EQ(culling.count("image"), 0);
}

TEST(GfxImages, AnIndexedImageGivesItsPaletteColours) {
  // The s suffix is needed because the data hold a zero byte, at which a plain literal would be
  // cut off. The bytes 2, 0, 1 pick the third, first and second palette entries: blue, red, green.
  GfxDoc doc("", "BI /W 3 /H 1 /BPC 8 /CS [/I /RGB 2 <ff0000 00ff00 0000ff>] ID \x02\x00\x01 EI"s);
  CallLogDevice dev;
  draw(doc, dev);
  EXPECT_EQ(dev.lines("image"),
            std::vector<std::string>{"image 3x1 [1,0,0,1,0,0] inline masks 0 (0,0,255)(255,0,0)(0,255,0)"});
}

TEST(GfxImages, InlineImagesDrawTheSameRecordedAndFindTheirEnd) {
  // The data hold "EI" that is not followed by white space; the image ends at the one that is.
  GfxDoc doc("", "BI /W 4 /H 1 /BPC 8 /CS /G ID EIxy EI 0 0 1 1 re f BI /W 8 /H 1 /IM true ID \xaa EI");
  CallLogDevice direct, replayed;
  draw(doc, direct);
  draw(doc, replayed, 1);
  // The four samples are the codes of E, I, x and y, each repeated for red, green and blue because
  // the space is gray. Ending at the first "EI" would lose them.
  EXPECT_EQ(direct.lines("image"), std::vector<std::string>{"image 4x1 [1,0,0,1,0,0] inline masks 0 "
                                                            "(69,69,69)(73,73,73)(120,120,120)(121,121,121)"});
  EXPECT_EQ(direct.lines("mask"), std::vector<std::string>{"mask 8x1 [1,0,0,1,0,0] inline aa"});
  // The square between the two images is drawn only if reading goes on right behind the first
  // image's EI.
  EXPECT_EQ(direct.count("fill "), 1);
  // A replay sends the same, but for the dump that only interpretation ends with.
  std::erase(direct.log, "dump");
  EXPECT_EQ(replayed.log, direct.log);
}

TEST(GfxImages, ARecordedInlineImageKeepsOnlyTheBytesItHas) {
  // The dictionary promises 1000 x 1000 one-byte samples, but only three bytes follow. Memory for
  // a recording must follow the data present and not the size that the dictionary claims.
  GfxDoc doc("", "BI /W 1000 /H 1000 /BPC 8 /CS /G ID abc");
  CallLogDevice dev;
  draw(doc, dev, 1);
  // The cache hands out a more general type, so the list is cast to reach its length and total.
  // Object 3 is the page, whose list drawing at level 1 has left there.
  auto list = std::dynamic_pointer_cast<GfxOpList>(GfxDocCaches::of(doc.doc().getXRef())->opLists.lookup({3, 0}));
  ASSERT_TRUE(list);
  ASSERT_EQ(list->getLength(), 1);
  EXPECT_LT(list->getTotal(), 68 + 16);  // the three bytes and what the content has after them, not a million

  // A size that no buffer may hold records nothing.
  GfxDoc huge("", "BI /W 100000 /H 100000 /BPC 8 /CS /RGB ID abc");
  // The second document asks for 100000 x 100000 x 3 bytes, which is 30 thousand million.
  ErrorRecorder errors;
  CallLogDevice hugeDev;
  draw(huge, hugeDev, 1);
  EXPECT_TRUE(hasMessage(errors, "Inline image is too large"));
  auto empty = std::dynamic_pointer_cast<GfxOpList>(GfxDocCaches::of(huge.doc().getXRef())->opLists.lookup({3, 0}));
  ASSERT_TRUE(empty);
  // The page still gets a list, just one without operations, so a refused image does not make the
  // whole recording fail.
  EXPECT_EQ(empty->getLength(), 0);
}

TEST(GfxImages, StrayImageOperatorsAreSyntaxErrors) {
  GfxDoc doc("", "ID EI");
  ErrorRecorder errors;
  CallLogDevice dev;
  draw(doc, dev);
  const auto reports = errors.reports();
  // The count is asserted because the lines below index the reports.
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[0].message, "Got 'ID' operator");
  EXPECT_EQ(reports[1].message, "Got 'EI' operator");
  for (const auto& r : reports) EXPECT_EQ(r.category, errSyntaxError);
}

TEST(GfxMarkedContent, ActualTextReachesTheDeviceAndAStrayEMCWarns) {
  // The first EMC has nothing open and causes the one warning. Of the three pairs that follow, /P
  // also carries an /ActualText, but only the text of a /Span may reach the device.
  GfxDoc doc("",
             "EMC /Span << /ActualText (ab) >> BDC EMC /P << /ActualText (cd) >> BDC EMC "
             "/Span << /ActualText <FEFF00E9> >> BDC EMC");
  ErrorRecorder errors;
  CallLogDevice dev;
  draw(doc, dev);
  // FEFF marks the last string as UTF-16, so 00E9 becomes the single character e9.
  EXPECT_EQ(dev.lines("actualText"), (std::vector<std::string>{"actualText ab", "actualText \xe9"}));
  // Two for three closed sequences: the EMC of /P must not end a text that was never begun.
  EXPECT_EQ(dev.count("endActualText"), 2);
  ASSERT_EQ(errors.reports().size(), 1u);
  EXPECT_EQ(errors.reports()[0].message, "Mismatched EMC operator");
  EXPECT_EQ(errors.reports()[0].category, errSyntaxWarning);
}

// An appearance form of 20 x 10 on a page turned by rotate, drawn upright into the rectangle (100, 100)-(110, 120).
TEST(GfxAnnotations, NoRotateAppearancesFillTheirRectangleAtEveryRotation) {
  // The form is wide and its rectangle is tall, so a wrong turn or a missing scale shows up in the
  // bounds.
  GfxDoc doc("", "", {"stream:/BBox [0 0 20 10]|0 0 20 10 re f"});
  for (int rotate : {90, 180, 270}) {
    SCOPED_TRACE(rotate);
    CallLogDevice dev;
    Gfx gfx(&doc.doc(), &dev, 1, doc.resources(), doc.page().getMediaBox(), nullptr, rotate, -1, nullptr, 72, 72);
    gfx.drawAnnot(Object::ref(10, 0), nullptr, true, 100, 100, 110, 120);
    ASSERT_EQ(dev.formMatrices.size(), 1u);
    const auto& m = dev.formMatrices[0];
    // Rotation changes which corner of the form lands where, so the bounding box of all four is
    // compared instead of single corners. The limits start far outside so that the first corner
    // replaces them.
    double xMin = 1e9, yMin = 1e9, xMax = -1e9, yMax = -1e9;
    // The first pair names its type because bare inner braces alone give the compiler nothing to
    // deduce it from.
    for (auto [x, y] : {std::pair{0.0, 0.0}, {20.0, 0.0}, {0.0, 10.0}, {20.0, 10.0}}) {
      const double tx = m[0] * x + m[2] * y + m[4], ty = m[1] * x + m[3] * y + m[5];
      xMin = std::min(xMin, tx), xMax = std::max(xMax, tx), yMin = std::min(yMin, ty), yMax = std::max(yMax, ty);
    }
    EXPECT_NEAR(xMin, 100, 1e-9);
    EXPECT_NEAR(xMax, 110, 1e-9);
    EXPECT_NEAR(yMin, 100, 1e-9);
    EXPECT_NEAR(yMax, 120, 1e-9);
    EXPECT_EQ(dev.count("fill "), 1);
  }
}

TEST(GfxAnnotations, BordersAreMeantInDevicePixels) {
  GfxDoc doc("", "");
  CallLogDevice dev;
  // At 144 dpi one unit is two pixels.
  Gfx gfx(&doc.doc(), &dev, 1, doc.resources(), doc.page().getMediaBox(), nullptr, 0, -1, nullptr, 144, 144);
  AnnotBorder border;
  border.style = AnnotBorder::kDashed;
  border.width = 2;
  border.dash = {3, 1};
  border.red = 1;
  // Drops whatever constructing the Gfx has logged, so that the check for an empty log covers
  // drawAnnot alone.
  dev.log.clear();
  gfx.drawAnnot(Object::null(), &border, false, 10, 10, 50, 10);  // no height: nothing
  EXPECT_TRUE(dev.log.empty());
  gfx.drawAnnot(Object::null(), &border, false, 10, 10, 50, 30);
  // Two pixels to the unit halve the pixel values: the dash 3,1 becomes 1.5,0.5 and the width 2
  // becomes 1.
  EXPECT_EQ(dev.lines("dash"), std::vector<std::string>{"dash 1.5,0.5 0"});
  EXPECT_EQ(dev.lines("width"), std::vector<std::string>{"width 1"});
  EXPECT_EQ(dev.lines("strokeColor"), std::vector<std::string>{"strokeColor 255,0,0"});
  // The outline is moved inwards by half the line width of 1, so the stroke stays inside the
  // rectangle: 10 becomes 10.5, 50 becomes 49.5 and 30 becomes 29.5.
  EXPECT_EQ(dev.lines("stroke "),
            std::vector<std::string>{"stroke 5: 10.5,10.5 49.5,10.5 49.5,29.5 10.5,29.5 10.5,10.5"});

  border.style = AnnotBorder::kUnderline;
  // A shape is four corners as x, y pairs, used as they stand and not moved to the annotation's
  // rectangle.
  border.shapes = {{0, 0, 8, 0, 8, 4, 0, 4}};
  gfx.drawAnnot(Object::null(), &border, false, 10, 10, 50, 30);
  // An underline strokes only the edge between the first two corners. The log still holds the
  // earlier rectangle, so the last stroke is the one to look at.
  EXPECT_EQ(dev.lines("stroke ").back(), "stroke 2: 0,0 8,0");
}

}  // namespace
