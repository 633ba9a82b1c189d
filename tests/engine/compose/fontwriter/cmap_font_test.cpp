/*
 * Checks that drawing through the font writer reuses a Type0 font the form's resources already
 * hold, and that its W array gains widths without losing the old one. The fixture writes a small
 * PDF by hand, the test draws Hangul and full-width text, and the descendant font is then read
 * back through the open book's xref, with no save in between.
 */
#include <gtest/gtest.h>

#include "engine/core/xref/xref.h"
#include "written_text_fixture.h"

using namespace fieldtext;

namespace {

// A form whose resources already hold the Korean CMap font, with a width for a CID that no text here draws.
class KoreanFormFont : public WrittenText {
 protected:
  std::string source() override {
    PdfBuilder pdf;
    pdf.object(1,
               "<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [] /DR << /Font << "
               "/NanumGothic-UniKS-UCS2-H 20 0 R >> >> >> >>");
    pdf.object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    pdf.object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >>");
    pdf.object(20,
               "<< /Type /Font /Subtype /Type0 /BaseFont /NanumGothic /Encoding /UniKS-UCS2-H "
               "/DescendantFonts [21 0 R] >>");
    // CID 9000 is given 777, unlike the DW of 1000, so losing this entry shows up as a missing
    // key.
    pdf.object(21, "<< /Type /Font /Subtype /CIDFontType0 /BaseFont /NanumGothic /DW 1000 /W [9000 [777]] >>");
    pdf.xrefTable(1);
    return pdf.bytes();
  }
  std::optional<GString> defaultCollection() override { return GString("Adobe-Korea1"); }
};

// The explicit widths of a W array.
std::map<int, int> widthsOf(const Object& w) {
  std::map<int, int> out;
  // Expects each first CID to be followed by an array, so [9000 [777]] gives {9000: 777}; the
  // three-number range form does not fit this loop.
  for (int i = 0; i + 1 < w.arrayGetLength(); i += 2) {
    const Object run = w.arrayGet(i + 1);
    for (int k = 0; k < run.arrayGetLength(); ++k) out[w.arrayGet(i).getInt() + k] = run.arrayGet(k).getInt();
  }
  return out;
}

}  // namespace

TEST_F(KoreanFormFont, ReusesTheFormsFontAndKeepsItsWidths) {
  fonts().fontSize = 12;
  fonts().findFont(nullptr, "Helvetica");
  // Full-width punctuation and Hangul, whose advances differ from 1000 in this face.
  draw(u"가나 （１）", kSingleLine | kNoClip, 72, 600, 540, 650);
  XFontEntry* korean = nullptr;
  for (int i = 0; i < fonts().entryCount(); ++i) {
    // A CMap font may be registered without having drawn anything, so only an entry with recorded
    // codes counts.
    if (fonts().entry(i)->isCMapFont() && !fonts().entry(i)->codes.empty()) korean = fonts().entry(i);
  }
  if (!korean) GTEST_SKIP() << "no Korean CMap font on this machine";
  ASSERT_TRUE(korean->fontObject.isRef());
  EXPECT_EQ(korean->fontObject.getRefNum(), 20);
  const Object descendant = Object::ref(21, 0).fetch(book().xref());
  const std::map<int, int> widths = widthsOf(descendant.dictLookup("W"));
  EXPECT_EQ(widths.count(9000), 1u);
  EXPECT_GT(widths.size(), 1u);
}
