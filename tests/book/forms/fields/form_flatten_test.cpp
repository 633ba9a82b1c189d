#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "../../../engine/graphics/font/engine_settings.h"
#include "book/annots/list/document_lock.h"
#include "engine/compose/fontwriter/font_batch.h"
#include "engine/core/edit/edit_obj.h"
#include "engine/core/xref/xref.h"
#include "engine/core/xref/xref_entry.h"
#include "form_fixture.h"

namespace {

bool runs(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// mutool's drawing of a page at 72 dpi as a binary PPM; empty when it drew nothing.
std::string drawing(const std::string& path, int page) {
  const std::string out = path + ".ppm";
  if (!runs("mutool draw -q -r 72 -c rgb -o " + out + " " + path + " " + std::to_string(page))) return {};
  std::string bytes = readAll(out);
  std::filesystem::remove(out);
  return bytes;
}

// The largest difference of one channel between two drawings of one size; -1 when their sizes differ.
int largestDifference(const std::string& a, const std::string& b) {
  if (a.empty() || a.size() != b.size()) return -1;
  int largest = 0;
  for (std::size_t k = 0; k < a.size(); ++k) {
    largest = std::max(largest, std::abs(static_cast<unsigned char>(a[k]) - static_cast<unsigned char>(b[k])));
  }
  return largest;
}

// The subtypes of the page's annotations, each followed by a blank.
std::string subtypesOn(FormBook& book, int pageNum) {
  std::string seen;
  const Object annots = book.fetch(pageNum).dictLookup("Annots");
  for (int i = 0; i < annots.arrayGetLength(); ++i) {
    const Object subtype = annots.arrayGet(i).dictLookup("Subtype");
    seen += (subtype.isName() ? subtype.getName() : std::string("?")) + " ";
  }
  return seen;
}

int fieldsLeft(FormBook& book) { return book.fetch(1).dictLookup("AcroForm").dictLookup("Fields").arrayGetLength(); }

// Page 1: a text field, a check box, a radio group, a list, an icon-only push button and a hidden text field;
// page 2: a text field, and a caption-beside-icon push button (TP 2) whose appearance object is the given one.
std::vector<ListBook::Obj> formObjects(const std::string& secondButtonLook) {
  const std::string widget = "/Type /Annot /Subtype /Widget /F 4 ";
  std::vector<ListBook::Obj> objects = {
      {50, "<< " + widget + "/FT /Tx /T (text) /V (hello) /Rect [10 150 120 170] >>"},
      {51, "<< /FT /Btn /T (radio) /Ff 32768 /V /one /Kids [52 0 R 53 0 R] >>"},
      {52,
       "<< " + widget + "/Parent 51 0 R /Rect [10 120 30 140] /AS /one /AP << /N << /one 90 0 R /Off 91 0 R >> >> >>"},
      {53,
       "<< " + widget + "/Parent 51 0 R /Rect [40 120 60 140] /AS /Off /AP << /N << /two 90 0 R /Off 91 0 R >> >> >>"},
      {54, "<< " + widget +
               "/FT /Btn /T (box) /V /Yes /AS /Yes /Rect [70 120 90 140] /AP << /N << /Yes 92 0 R /Off 93 "
               "0 R >> >> >>"},
      {55, "<< " + widget + "/FT /Ch /T (list) /Opt [(apple) (berry) (cherry)] /V (berry) /Rect [10 50 120 110] >>"},
      {56, "<< " + widget +
               "/FT /Btn /Ff 65536 /T (go) /MK << /TP 1 /I 97 0 R >> /Rect [130 50 170 90] /AP << /N 96 0 "
               "R >> >>"},
      {57, "<< /Type /Annot /Subtype /Widget /F 6 /FT /Tx /T (secret) /V (hidden) /Rect [130 150 190 170] >>"},
      {60, "<< " + widget + "/FT /Tx /T (second) /V (two) /Rect [10 150 120 170] >>"},
      {61, "<< " + widget +
               "/FT /Btn /Ff 65536 /T (caption) /MK << /TP 2 /CA (Go) >> /Rect [10 10 80 40] /AS /On "
               "/AP << /N << /On " +
               secondButtonLook + " >> >> >>"},
      {96, "/Subtype /Form /BBox [0 0 40 40] /Resources << /XObject << /Im 97 0 R >> >>",
       "q 40 0 0 40 0 0 cm /Im Do Q\n"},
      {97, "/Type /XObject /Subtype /Image /Width 2 /Height 1 /ColorSpace /DeviceRGB /BitsPerComponent 8",
       std::string("\xFF\x00\x00\x00\x80\x00", 6)},
      {98, "/Subtype /Form /BBox [0 0 70 30]", "0 0 1 rg 0 0 70 30 re f\n"},
      {99, "<< /Kind /NotAStream >>"},
  };
  for (const ListBook::Obj& look : checkLooks(90, 91)) objects.push_back(look);
  for (const ListBook::Obj& look : checkLooks(92, 93)) objects.push_back(look);
  return objects;
}

const std::vector<int> kPage2 = {60, 61};

// Without the check-mark font, the boxes and radio buttons show this program's own looks from the start.
FormBook flattenBook(const std::string& secondButtonLook) {
  return FormBook(formObjects(secondButtonLook), {50, 52, 53, 54, 55, 56, 57},
                  "50 0 R 51 0 R 54 0 R 55 0 R 56 0 R 57 0 R 60 0 R 61 0 R", &kPage2, {}, false);
}

}  // namespace

TEST(FormFlatten, DrawsEveryVisibleFieldIntoItsPageAndEmptiesTheForm) {
  const auto settings = fonttest::startupSettings();
  FormBook book = flattenBook("98 0 R");
  CPDFFormFields& form = book.form;
  // The text and list widgets get this program's looks first, in the fonts that flattening draws with, so the
  // drawings before and after compare.
  {
    const XFontBatch batch(&book.edit());
    for (const char* name : {"text", "second"}) {
      const std::optional<GString> value = form.GetValue(book.find(name));
      const QString text = QString::fromLatin1(value->getCString());
      form.SetValue(book.find(name), &text);
    }
    form.SetSelectedIndex(book.find("list"), 1);
  }
  const std::string before = settings->dir().path() + "/before.pdf", after = settings->dir().path() + "/after.pdf";
  // The book makes the check marks of pages not yet drawn before it writes the document.
  form.RefreshAllCheckMarks();
  ASSERT_TRUE(book.saveIncremental(before));

  EXPECT_EQ(form.FlattenFields(), 1);
  EXPECT_EQ(form.GetCount(), 0);
  EXPECT_EQ(subtypesOn(book, 3), "");
  EXPECT_EQ(subtypesOn(book, 4), "");
  EXPECT_EQ(fieldsLeft(book), 0);
  // The radio group went with its last kid.
  EXPECT_EQ(book.writer().findObject(51)->state, XEditObj::kDeleted);
  const XFontWriter& fonts = *book.edit().getFontWriter();
  EXPECT_EQ(fonts.mode, XFontWriter::kModeAny);
  EXPECT_FALSE(fonts.deferFinish);

  ASSERT_TRUE(book.saveIncremental(after));
  if (runs("qpdf --version")) {
    EXPECT_TRUE(runs("qpdf --check " + after));
  }
  if (runs("mutool -v")) {
    for (int page : {1, 2}) {
      const int difference = largestDifference(drawing(before, page), drawing(after, page));
      EXPECT_GE(difference, 0) << "page " << page;
      EXPECT_LE(difference, 16) << "page " << page;
    }
  }
}

TEST(FormFlatten, APageThatCannotBeDrawnEndsTheRunUntouched) {
  const auto settings = fonttest::startupSettings();
  // Page 2's button shows an indirect dictionary where its appearance stream should be.
  FormBook book = flattenBook("99 0 R");
  CPDFFormFields& form = book.form;
  EXPECT_EQ(form.FlattenFields(), 0);
  EXPECT_EQ(subtypesOn(book, 3), "");
  EXPECT_EQ(subtypesOn(book, 4), "Widget Widget ");
  EXPECT_EQ(form.GetCount(), 2);
  EXPECT_GE(book.find("second"), 0);
  EXPECT_GE(book.find("caption"), 0);
  EXPECT_EQ(fieldsLeft(book), 2);
  const XFontWriter& fonts = *book.edit().getFontWriter();
  EXPECT_EQ(fonts.mode, XFontWriter::kModeAny);
  EXPECT_FALSE(fonts.deferFinish);
  const std::string path = settings->dir().path() + "/failed.pdf";
  ASSERT_TRUE(book.saveIncremental(path));
  if (runs("qpdf --version")) {
    EXPECT_TRUE(runs("qpdf --check " + path));
  }
}

TEST(FormFlatten, AFormWhoseKidsLeadBackUpEnds) {
  FormBook book({{40, "<< /T (A) /FT /Tx /Kids [41 0 R] >>"},
                 {41, "<< /T (B) /Parent 40 0 R /Kids [40 0 R 42 0 R] >>"},
                 {42, "<< /Type /Annot /Subtype /Widget /F 4 /Parent 41 0 R /T (C) /V (x) /Rect [0 0 50 20] >>"}},
                {42}, "40 0 R");
  EXPECT_EQ(book.form.FlattenFields(), 1);
  EXPECT_EQ(subtypesOn(book, 3), "");
  EXPECT_EQ(book.form.GetCount(), 0);
}

TEST(FormFlatten, AWidgetWhoseFieldIsGoneLeavesWithoutAnAppearanceAndThePageGoesOn) {
  const auto settings = fonttest::startupSettings();
  FormBook book({{40, "<< /FT /Tx /T (lost) /Kids [41 0 R] >>"},
                 {41, "<< /Type /Annot /Subtype /Widget /F 4 /Parent 40 0 R /Rect [0 0 50 20] >>"},
                 {42, "<< /Type /Annot /Subtype /Widget /F 4 /FT /Tx /T (kept) /V (x) /Rect [0 30 50 50] >>"}},
                {41, 42}, "40 0 R 42 0 R");
  ASSERT_EQ(book.form.GetCount(), 2);
  // The field's own dictionary cannot be read any more once the table is read; its widget never had an appearance.
  book.xref()->getEntry(40)->offset = 0;
  EXPECT_EQ(book.form.FlattenFields(), 1);
  EXPECT_EQ(subtypesOn(book, 3), "");
  EXPECT_EQ(book.form.GetCount(), 0);
  EXPECT_EQ(fieldsLeft(book), 0);
  // Only the field that could be drawn went into the content.
  const std::string path = settings->dir().path() + "/lost.pdf";
  ASSERT_TRUE(book.saveIncremental(path));
  const Object xObjects = book.fetch(3).dictLookup("Resources").dictLookup("XObject");
  EXPECT_TRUE(xObjects.dictLookupNF("F42").isIndirect());
  EXPECT_TRUE(xObjects.dictLookupNF("F41").isNull());
}
