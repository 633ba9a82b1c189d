/*
 * Rewrites small one-page PDFs and checks what becomes of the objects the page draws or refers to:
 * inline images, image and form XObjects, fonts, annotations, graphics states, marked-content
 * properties and layers. The PDFs are built in memory by onePage, or by hand with PdfBuilder where
 * the catalog, the page tree or the page must differ from the usual. RewriteFixture::open fills
 * the usage tables from the page's resources, and rewrite then updates them and the page. The
 * results are read from the new content, the page's current dictionary and those tables, so a
 * lookup that checks the rewrite has to come after it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "book/editing/rewrite/rewrite_fixture.h"
#include "book/editing/rewrite/xobj_scan_output_dev.h"
#include "engine/core/edit/edit_obj.h"
#include "support/pdf_builder.h"

using rewritetest::onePage;
using rewritetest::rectQuad;
using rewritetest::streamObject;
using Result = XObjScanOutputDev::PageResult;

namespace {

// The bytes between "ID\n" and "\nEI" of the first inline image of content.
std::string inlineData(const std::string& content) {
  const std::size_t begin = content.find("ID\n");
  // The search runs from the end, so sample bytes that happen to spell the end marker do not cut
  // the data short.
  const std::size_t end = content.rfind("\nEI\n");
  // The last condition keeps the length below from wrapping round. In "ID\nEI\n" the markers share
  // a newline: begin is 0 and end is 2, less than 3. Empty data between separate newlines gives
  // end 3 and an empty string.
  if (begin == std::string::npos || end == std::string::npos || end < begin + 3) return "<none>";
  return content.substr(begin + 3, end - begin - 3);
}

// The samples are std::string and not const char* because they may hold zero bytes. A case with
// zeros must pass the length too, as in std::string("\0\xFF", 2), or the string would end at the
// first zero.
struct InlineCase {
  const char* what;
  const char* placement;  // cm before BI
  const char* dict;
  std::string data;
  TQuad erase;
  std::string expected;
};

TEST(XObjScanObjectsTest, BlanksExactlyTheCoveredSamplesOfInlineImages) {
  std::string rgb, rgbBlanked;
  // A 10 x 10 RGB image has 300 bytes, 30 to a row. Columns 5 to 9 are bytes 15 to 29 of a row,
  // which the modulo test blanks. The samples run from 0x80 to 0xBF, so none is zero already and
  // none can be read as the letters of EI.
  for (int i = 0; i < 300; ++i) {
    rgb += static_cast<char>(0x80 + i % 64);
    rgbBlanked += i % 30 >= 15 ? '\0' : static_cast<char>(0x80 + i % 64);
  }
  // The placement makes most images one point per sample, so erase coordinates read as sample
  // numbers. In the 4-bit case the samples 1 2 3 4 become 1 0 0 4: the area runs from x = 1 to x =
  // 2, and the sample that starts at its right edge goes too. A stencil paints where a bit is 0,
  // so its blank is 1, and /D [1 0] turns that round. In the short-data case the area misses the
  // image: "6162>" decodes to "ab", and the other six of the 4 x 2 bytes are padding, not erasure.
  const std::vector<InlineCase> cases = {
      {"RGB, right half covered", "10 0 0 10 0 0 cm", "/W 10 /H 10 /CS /RGB /BPC 8", rgb, rectQuad(5, -1, 11, 11),
       rgbBlanked},
      {"4-bit gray, the middle samples covered", "4 0 0 1 0 0 cm", "/W 4 /H 1 /CS /G /BPC 4", "\x12\x34",
       rectQuad(1, -1, 2, 2), "\x10\x04"},
      {"a stencil mask is blanked with the value that paints nothing", "16 0 0 1 0 0 cm", "/W 16 /H 1 /IM true",
       std::string(2, '\0'), rectQuad(8, -1, 17, 2), std::string("\0\xFF", 2)},
      {"an inverted stencil mask likewise", "16 0 0 1 0 0 cm", "/W 16 /H 1 /IM true /D [1 0]", "\xFF\xFF",
       rectQuad(8, -1, 17, 2), std::string("\xFF\0", 2)},
      {"data that end early are written blank to the claimed size", "4 0 0 2 0 0 cm", "/W 4 /H 2 /CS /G /BPC 8 /F /AHx",
       "6162>", rectQuad(150, 150, 160, 160), std::string("ab\0\0\0\0\0\0", 8)},
      {"an area far wider than a hair-thin image covers all of it", "0.000000001 0 0 1000 50 0 cm",
       "/W 2 /H 1 /CS /G /BPC 8", "ab", rectQuad(0, -10, 100, 1100), std::string(2, '\0')},
  };
  for (const InlineCase& c : cases) {
    // Names the case in a failure message. A failed ASSERT below ends the whole test, so later
    // cases are then not run.
    SCOPED_TRACE(c.what);
    rewritetest::RewriteFixture fixture;
    const std::string content = std::string("q ") + c.placement + " BI " + c.dict + " ID\n" + c.data + "\nEI Q";
    ASSERT_TRUE(fixture.open(onePage(content)));
    ASSERT_EQ(fixture.rewrite({c.erase}), Result::Rewritten);
    const std::string written = fixture.content();
    EXPECT_EQ(inlineData(written), c.expected);
    EXPECT_EQ(written.find("Inline"), std::string::npos);
  }
}

// The image claims 20000 x 20000 bytes, 400 million, and supplies three. The whole page is given
// up, not just the image, so the rectangle drawn after it has to survive as well.
TEST(XObjScanObjectsTest, LeavesAPageWhoseInlineImageClaimsTooMuchAsItWas) {
  const std::string content = "q 10 0 0 10 0 0 cm BI /W 20000 /H 20000 /CS /G /BPC 8 ID\nabc\nEI Q 0 0 5 5 re f";
  rewritetest::RewriteFixture fixture;
  ASSERT_TRUE(fixture.open(onePage(content)));
  // The area touches neither the image nor the rectangle, so the failure comes from the claimed
  // size and not from anything to erase.
  EXPECT_EQ(fixture.rewrite({rectQuad(150, 150, 160, 160)}), Result::Failed);
  // Equal to the input byte for byte: a page that had been rewritten would have its operators on
  // separate lines and its rectangle spelled out as a path.
  EXPECT_EQ(fixture.content(), content);
}

TEST(XObjScanObjectsTest, RecordsWhatOfAnImageWasSeenAndHit) {
  const std::string image =
      "/Type /XObject /Subtype /Image /Width 2 /Height 2 /ColorSpace /DeviceGray "
      "/BitsPerComponent 8";
  const std::string resources = "<< /XObject << /Im1 10 0 R >> >>";
  // Drawn whole, then clipped to its left half.
  rewritetest::RewriteFixture fixture;
  ASSERT_TRUE(fixture.open(onePage("q 100 0 0 100 0 0 cm /Im1 Do Q q 0 0 50 100 re W n 100 0 0 100 0 0 cm /Im1 Do Q",
                                   resources, {streamObject(10, image, "abcd")})));
  ASSERT_EQ(fixture.rewrite({rectQuad(60, 60, 80, 80)}), Result::Rewritten);
  // The tables are keyed by object number, here 10, and not by the resource name Im1.
  const XObjScanUsage* usage = fixture.xobjects().lookup(10);
  ASSERT_NE(usage, nullptr);
  EXPECT_TRUE(usage->isImage);
  EXPECT_EQ(usage->useCount, 2);
  EXPECT_EQ(usage->visibleUses, 2);
  // The box is in the image's unit square and joins both drawings: the first shows the whole
  // image, so the clipped second one cannot narrow it.
  EXPECT_EQ(usage->visibleBox, (DRect{0, 0, 1, 1}));
  // Two drawings, two hits, each the area in the image's unit square.
  ASSERT_EQ(usage->eraseHits.size(), 2u);
  // The image is 100 points wide and high, so the area from 60 to 80 becomes 0.6 to 0.8. The
  // second drawing is clipped at x = 50, left of the area, and still counts as a hit: hits do not
  // depend on the clip.
  EXPECT_NEAR(usage->eraseHits[0].box.x1, 0.6, 1e-9);
  EXPECT_NEAR(usage->eraseHits[0].box.y2, 0.8, 1e-9);
  EXPECT_NE(usage->colorMap, nullptr);
  // The content still draws the image under its old name, since for an XObject the erasure is
  // noted in the table as hits and does not remove the Do.
  EXPECT_EQ(fixture.content(),
            "q\n100 0 0 100 0 0 cm\n/Im1 Do\nQ\nq\n0 0 m\n50 0 l\n50 100 l\n0 100 l\n0 0 l\nh\nW n\n"
            "100 0 0 100 0 0 cm\n/Im1 Do\nQ\n");

  // Drawn only clipped to its left half: the seen part is that half and a margin, and its colours are kept.
  rewritetest::RewriteFixture clipped;
  ASSERT_TRUE(clipped.open(
      onePage("q 0 0 50 100 re W n 100 0 0 100 0 0 cm /Im1 Do Q", resources, {streamObject(10, image, "abcd")})));
  // Usage is recorded even with no erase area.
  ASSERT_EQ(clipped.rewrite({}), Result::Rewritten);
  const XObjScanUsage* half = clipped.xobjects().lookup(10);
  // The clip at 50 of 100 points gives 0.5, and the margin adds 0.01. On the left the box already
  // starts at the image's edge, so it stays at 0.
  EXPECT_NEAR(half->visibleBox.x2, 0.51, 1e-9);
  EXPECT_EQ(half->visibleBox.x1, 0);
  EXPECT_NE(half->colorMap, nullptr);

  // An image hit under an erase area keeps its soft mask's colours too, for the mask is blanked with it; a stencil
  // mask has none to keep.
  rewritetest::RewriteFixture masked;
  ASSERT_TRUE(masked.open(
      onePage("q 100 0 0 100 0 0 cm /Im1 Do /Im2 Do Q", "<< /XObject << /Im1 10 0 R /Im2 12 0 R >> >>",
              {streamObject(10, image + " /SMask 11 0 R", "abcd"), streamObject(11, image, "wxyz"),
               streamObject(12, "/Type /XObject /Subtype /Image /Width 8 /Height 1 /ImageMask true", "\x0F")})));
  // Both images fill the same 100 x 100 square, so one area hits the two of them.
  ASSERT_EQ(masked.rewrite({rectQuad(10, 10, 20, 20)}), Result::Rewritten);
  const XObjScanUsage* withMask = masked.xobjects().lookup(10);
  EXPECT_EQ(withMask->eraseHits.size(), 1u);
  EXPECT_NE(withMask->colorMap, nullptr);
  EXPECT_NE(withMask->softMaskColorMap, nullptr);
  const XObjScanUsage* stencil = masked.xobjects().lookup(12);
  EXPECT_EQ(stencil->eraseHits.size(), 1u);
  EXPECT_EQ(stencil->colorMap, nullptr);
}

// A form's content is rewritten for the place where it is drawn. One shared stream could not lose
// a glyph in one drawing and keep it in the other, so the drawings get a form each.
TEST(XObjScanObjectsTest, AFormDrawnTwiceBecomesTwoNewForms) {
  const std::string resources = "<< /Font << /F1 5 0 R >> /XObject << /X1 10 0 R >> >>";
  rewritetest::RewriteFixture fixture;
  ASSERT_TRUE(fixture.open(onePage(
      "/X1 Do q 1 0 0 1 50 0 cm /X1 Do Q", resources,
      {streamObject(10, "/Type /XObject /Subtype /Form /BBox [0 0 100 100] /Resources << /Font << /F1 5 0 R >> >>",
                    "BT /F1 10 Tf 10 10 Td (AB) Tj ET")})));
  // The second drawing's B (x 65 to 70) is erased; the first one stays whole.
  ASSERT_EQ(fixture.rewrite({rectQuad(65, 5, 70, 25)}), Result::Rewritten);
  // Exactly two entries: the new forms have replaced X1 in the page's resources.
  const Object xobjects = fixture.pageDict().dictLookup("Resources").dictLookup("XObject");
  ASSERT_TRUE(xobjects.isDict());
  ASSERT_EQ(xobjects.dictGetLength(), 2);
  std::vector<std::string> forms;
  for (int i = 0; i < 2; ++i) {
    const std::string name(xobjects.dictGetKey(i));
    // The value is taken unresolved, because the name is checked against the number of the object
    // it refers to. Resolving it would give the stream and lose that number.
    const Object value = xobjects.dictGetValNF(i);
    EXPECT_EQ(name, "Fm" + std::to_string(value.getEditObj()->getRef().num));
    forms.push_back(rewritetest::streamText(value, fixture.xref()));
    // The new form is stored compressed, which is why its text is compared through streamText,
    // which decodes it.
    EXPECT_TRUE(value.fetch(fixture.xref()).streamGetDict()->lookup("Filter").isName("FlateDecode"));
  }
  // The dictionary's order is not part of the test. Sorting puts "(A)" before "(AB)", as ')' comes
  // before 'B'.
  std::sort(forms.begin(), forms.end());
  // At 10 points A covers x 60 to 65 in the second drawing. It touches the area's edge at 65 and
  // stays.
  EXPECT_EQ(forms[0], "BT\n/F1 10 Tf\n10 10 Td (A)Tj\nET\n");
  EXPECT_EQ(forms[1], "BT\n/F1 10 Tf\n10 10 Td (AB)Tj\nET\n");
  // The page no longer draws the old form, so its count is back to zero.
  EXPECT_EQ(fixture.xobjects().lookup(10)->useCount, 0);
}

// Both annotations and the F2 glyph, 10 points wide from x = 100, lie inside the area from 90 to
// 150. With nothing left that uses them, the font entry and the whole Annots key go, not just
// their contents.
TEST(XObjScanObjectsTest, PrunesUnusedFontsAndErasedAnnotations) {
  const std::string resources = "<< /Font << /F1 5 0 R /F2 6 0 R >> >>";
  rewritetest::RewriteFixture fixture;
  ASSERT_TRUE(fixture.open(onePage("BT /F1 10 Tf 10 10 Td (A) Tj ET BT /F2 10 Tf 100 100 Td <0001> Tj ET", resources,
                                   {{20, "<< /Type /Annot /Subtype /Square /Rect [100 100 110 110] >>"},
                                    {21, "<< /Type /Annot /Subtype /Square /Rect [120 120 130 130] >>"}},
                                   "/Annots [20 0 R 21 0 R]")));
  // The annotations go because pruneAnnots is set. F2 goes without pruneUnnamedResources, since
  // its last use on the page was erased.
  ASSERT_EQ(fixture.rewrite({rectQuad(90, 90, 150, 150)}, {.pruneAnnots = true}), Result::Rewritten);
  const Object page = fixture.pageDict();
  const Object fonts = page.dictLookup("Resources").dictLookup("Font");
  EXPECT_TRUE(rewritetest::hasKey(fonts, "F1"));
  EXPECT_FALSE(rewritetest::hasKey(fonts, "F2"));
  EXPECT_FALSE(rewritetest::hasKey(page, "Annots"));
  EXPECT_EQ(fixture.content(), "BT\n/F1 10 Tf\n10 10 Td (A)Tj\nET\n");

  // With a survivor, the array names only it.
  rewritetest::RewriteFixture kept;
  ASSERT_TRUE(kept.open(onePage("0 0 5 5 re f", resources,
                                {{20, "<< /Type /Annot /Subtype /Square /Rect [100 100 110 110] >>"},
                                 {21, "<< /Type /Annot /Subtype /Square /Rect [10 10 20 20] >>"}},
                                "/Annots [20 0 R 21 0 R]")));
  // Annotation 20 lies inside the area and goes; 21, at 10 to 20, is clear of it.
  ASSERT_EQ(kept.rewrite({rectQuad(90, 90, 150, 150)}, {.pruneAnnots = true}), Result::Rewritten);
  const Object annots = kept.pageDict().dictLookup("Annots");
  ASSERT_TRUE(annots.isArray());
  ASSERT_EQ(annots.arrayGetLength(), 1);
  // Read unresolved, so that the reference's own number can be compared.
  EXPECT_EQ(annots.arrayGetNF(0).getRefNum(), 21);
}

// Built by hand because onePage writes a Resources entry into the page itself, and this page must
// have none of its own.
TEST(XObjScanObjectsTest, RegistersGroupsAndGivesAnInheritingPageItsNewForms) {
  PdfBuilder pdf;
  pdf.object(1, "<< /Type /Catalog /Pages 2 0 R >>");
  // The page inherits its resources from the tree.
  pdf.object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 /Resources << /XObject << /G1 10 0 R >> >> >>");
  pdf.object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 4 0 R >>");
  pdf.stream(4, "", "/G1 Do");
  pdf.stream(10,
             "/Type /XObject /Subtype /Form /BBox [0 0 200 200] /Group << /S /Transparency >> /Resources << "
             "/XObject << /Im1 11 0 R >> >>",
             "q 50 0 0 50 0 0 cm /Im1 Do Q");
  pdf.stream(11, "/Type /XObject /Subtype /Image /Width 1 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 8", "a");
  pdf.xrefTable(1);
  rewritetest::RewriteFixture fixture;
  ASSERT_TRUE(fixture.open(pdf.bytes()));
  // Image 11 is named only in the form's resources, so open must have followed the inherited
  // dictionary to the form and the form to the image.
  ASSERT_NE(fixture.xobjects().lookup(11), nullptr);
  ASSERT_EQ(fixture.rewrite({rectQuad(10, 10, 20, 20)}), Result::Rewritten);
  EXPECT_EQ(fixture.xobjects().lookup(11)->eraseHits.size(), 1u);
  // pageDict is the page's own dictionary, so finding Resources here shows that the page was given
  // one instead of leaning on the tree.
  const Object xobjects = fixture.pageDict().dictLookup("Resources").dictLookup("XObject");
  ASSERT_TRUE(xobjects.isDict());
  // G1 is not carried over: the new form is the single entry, under the name the content uses.
  ASSERT_EQ(xobjects.dictGetLength(), 1);
  const std::string name(xobjects.dictGetKey(0));
  EXPECT_EQ(fixture.content(), "/" + name + " Do\n");
  const Object group = xobjects.dictGetValNF(0).fetch(fixture.xref());
  // Without its Group entry the new form would no longer be painted as a transparency group.
  EXPECT_TRUE(group.streamGetDict()->lookup("Group").isDict());
}

TEST(XObjScanObjectsTest, DropsWhatTheNewContentDoesNotNameWhenAsked) {
  const std::string resources =
      "<< /Font << /F1 5 0 R /F2 6 0 R >> /ExtGState << /GS1 << /CA 0.5 >> /GS2 << /CA 1 >> >> "
      "/Properties << /MC1 << /A 1 >> /MC2 << /A 2 >> >> >>";
  // The content names GS1 and MC1 but not GS2 and MC2. Of the fonts, F2 is named at first and
  // loses its only text to the erase area, so it has to be judged by the new content and not by
  // the old.
  const std::string content = "/GS1 gs /Tag /MC1 BDC BT /F1 10 Tf 10 10 Td (A) Tj ET EMC BT /F2 10 Tf <0001> Tj ET";
  rewritetest::RewriteFixture fixture;
  ASSERT_TRUE(fixture.open(onePage(content, resources)));
  // F2 was counted as used elsewhere: by use alone it would stay.
  fixture.fonts().lookup(6)->useCount = 1;
  // The F2 glyph at the origin goes, the F1 text at (10, 10) stays.
  ASSERT_EQ(fixture.rewrite({rectQuad(-1, -1, 8, 8)}, {.pruneUnnamedResources = true}),
            XObjScanOutputDev::PageResult::Rewritten);
  const Object kept = fixture.pageDict().dictLookup("Resources");
  EXPECT_TRUE(rewritetest::hasKey(kept.dictLookup("ExtGState"), "GS1"));
  EXPECT_FALSE(rewritetest::hasKey(kept.dictLookup("ExtGState"), "GS2"));
  EXPECT_TRUE(rewritetest::hasKey(kept.dictLookup("Properties"), "MC1"));
  EXPECT_FALSE(rewritetest::hasKey(kept.dictLookup("Properties"), "MC2"));
  EXPECT_TRUE(rewritetest::hasKey(kept.dictLookup("Font"), "F1"));
  EXPECT_FALSE(rewritetest::hasKey(kept.dictLookup("Font"), "F2"));
}

// Hidden content must survive because a reader can turn the layer on again. Taking it for
// invisible would delete it for good.
TEST(XObjScanObjectsTest, KeepsContentThatALayerHidesWithItsMarks) {
  PdfBuilder pdf;
  // Layer 9 is off: its section, its image and its form are hidden when the page is shown.
  pdf.object(1, "<< /Type /Catalog /Pages 2 0 R /OCProperties << /OCGs [9 0 R] /D << /OFF [9 0 R] >> >> >>");
  pdf.object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
  // The layer is reached in two ways: the section names it through Properties, while the image and
  // the form carry it in an OC entry of their own.
  pdf.object(3,
             "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 4 0 R /Resources << /Font << /F1 5 0 "
             "R >> /Properties << /L1 9 0 R >> /XObject << /Im1 10 0 R /X1 11 0 R >> >> >>");
  pdf.stream(4, "", "/OC /L1 BDC 0 0 10 10 re f BT /F1 10 Tf 50 50 Td (A) Tj ET EMC /Im1 Do /X1 Do");
  pdf.object(5, rewritetest::simpleFont());
  pdf.object(9, "<< /Type /OCG /Name (Hidden) >>");
  pdf.stream(10,
             "/Type /XObject /Subtype /Image /Width 1 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 8 /OC 9 0 R",
             "a");
  pdf.stream(11, "/Type /XObject /Subtype /Form /BBox [0 0 200 200] /OC 9 0 R", "0 0 5 5 re f");
  pdf.xrefTable(1);
  rewritetest::RewriteFixture fixture;
  ASSERT_TRUE(fixture.open(pdf.bytes()));
  // The area is far from everything drawn, so whatever went missing would have been lost to the
  // layer.
  ASSERT_EQ(fixture.rewrite({rectQuad(150, 150, 160, 160)}), Result::Rewritten);
  const std::string content = fixture.content();
  // rfind with position 0 tests for a prefix. The comparison stops at "/Fm" because the rest of
  // the name is the new object's number.
  EXPECT_EQ(
      content.rfind("/OC /L1 BDC\n0 0 m\n10 0 l\n10 10 l\n0 10 l\n0 0 l\nh\nf\nBT\n/F1 10 Tf\n50 50 Td (A)Tj\nET\n"
                    "EMC\n/Im1 Do\n/Fm",
                    0),
      0u)
      << content;
  // A drawing on a hidden layer still counts as a use; at zero the image would look unused.
  EXPECT_EQ(fixture.xobjects().lookup(10)->useCount, 1);
}

TEST(XObjScanObjectsTest, AFormBalancesItsOwnSaveBlocks) {
  // The form's stray Q must not close the page's q around the Do, nor its section count the page's; the section it
  // leaves open is closed at its end.
  rewritetest::RewriteFixture fixture;
  ASSERT_TRUE(fixture.open(
      onePage("q /X1 Do Q", "<< /XObject << /X1 10 0 R >> >>",
              {streamObject(10, "/Type /XObject /Subtype /Form /BBox [0 0 200 200]", "Q /Tag BMC 0 0 10 10 re f")})));
  ASSERT_EQ(fixture.rewrite({}), Result::Rewritten);
  const Object xobjects = fixture.pageDict().dictLookup("Resources").dictLookup("XObject");
  ASSERT_EQ(xobjects.dictGetLength(), 1);
  EXPECT_EQ(fixture.content(), "q\n/" + std::string(xobjects.dictGetKey(0)) + " Do\nQ\n");
  // The stray Q is gone and an EMC is added, so the form's stream is balanced on its own.
  EXPECT_EQ(rewritetest::streamText(xobjects.dictGetValNF(0), fixture.xref()),
            "/Tag BMC\n0 0 m\n10 0 l\n10 10 l\n0 10 l\n0 0 l\nh\nf\nEMC\n");
}

TEST(XObjScanObjectsTest, ANewFormsNameNeverClashesWithOneInUse) {
  rewritetest::RewriteFixture fixture;
  const std::string form = "/Type /XObject /Subtype /Form /BBox [0 0 200 200]";
  const std::string image =
      "/Type /XObject /Subtype /Image /Width 1 /Height 1 /ColorSpace /DeviceGray "
      "/BitsPerComponent 8";
  // Both documents have the same objects and differ only in the image's name, so the new form gets
  // the same object number, and with it the same first choice of name, in either.
  auto document = [&](const std::string& name) {
    return onePage("/X1 Do /" + name + " Do", "<< /XObject << /X1 10 0 R /" + name + " 11 0 R >> >>",
                   {streamObject(10, form, "0 0 5 5 re f"), streamObject(11, image, "a")});
  };
  // The page already uses the name the first new object would get.
  ASSERT_TRUE(fixture.open(document("Im")));
  ASSERT_EQ(fixture.rewrite({}), Result::Rewritten);
  const std::string first = fixture.content();
  // Cuts the name out of "/name Do": from after the slash up to the space.
  const std::string taken = first.substr(1, first.find(' ') - 1);
  ASSERT_EQ(first, "/" + taken + " Do\n/Im Do\n");
  // Opening again replaces the book and clears the usage tables, so nothing of the first round is
  // left but the name it taught.
  ASSERT_TRUE(fixture.open(document(taken)));
  ASSERT_EQ(fixture.rewrite({}), Result::Rewritten);
  // The new form gives way by adding "_1"; the image keeps the name that was there before.
  EXPECT_EQ(fixture.content(), "/" + taken + "_1 Do\n/" + taken + " Do\n");
}

}  // namespace
