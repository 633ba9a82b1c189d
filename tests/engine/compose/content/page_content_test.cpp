/*
 * Builds small PDF documents in memory, changes them through the edit context and checks both the
 * objects that result and, in several tests, the text read back from the saved file. The first two
 * tests put content below and above existing pages, the next one adds images, and the last two
 * turn pages, forms and images into forms. New streams come from an encoder chain that is fed with
 * bytes, finished into a stream and then registered with the writer as an object.
 */
#include <gtest/gtest.h>

#include <string>

#include "../import/page_copy_fixture.h"
#include "engine/core/encode/encoder.h"
#include "engine/core/stream/stream.h"

namespace {

using PageContentTest = PageCopyTest;

// Reads the stream byte by byte between reset and close. Anything else gives a marker text, so a
// wrong object shows up as a readable mismatch instead of a crash.
std::string decoded(const Object& stream) {
  if (!stream.isStream()) return "<not a stream>";
  Stream* data = stream.getStream();
  data->reset();
  std::string out;
  for (int c; (c = data->getChar()) != EOF;) out += static_cast<char>(c);
  data->close();
  return out;
}

// The search resumes one character after each hit, so overlapping matches would count too.
int occurrences(const std::string& text, const std::string& part) {
  int n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// A percent sign starts a PDF comment that runs to the end of the line, so the closing newline is
// needed for whatever follows to be read as operators.
constexpr const char* kSave = "q %%VELTO_SAVE_STATE\n";
constexpr const char* kRestore = "Q %%VELTO_RESTORE_STATE\n";

TEST_F(PageContentTest, ContentBelowBracketsThePageOnceAndThenNestsBalanced) {
  // Page 1 has one content stream; page 2 none; page 3 was extended above once before (objects 20 to 22).
  PdfBuilder pdf;
  pdf.object(1, "<< /Type /Catalog /Pages 2 0 R >>");
  pdf.object(2,
             "<< /Type /Pages /Kids [3 0 R 4 0 R 5 0 R] /Count 3 /MediaBox [0 0 612 792] "
             "/Resources << /Font << /F1 6 0 R >> >> >>");
  pdf.object(3, "<< /Type /Page /Parent 2 0 R /Contents 7 0 R >>");
  pdf.object(4, "<< /Type /Page /Parent 2 0 R >>");
  pdf.object(5, "<< /Type /Page /Parent 2 0 R /Contents [20 0 R 21 0 R 22 0 R] >>");
  pdf.object(6, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
  pdf.stream(7, "", "BT /F1 24 Tf 72 700 Td (Page 1) Tj ET");
  pdf.stream(20, "", kSave);
  pdf.stream(21, "", "BT /F1 24 Tf 72 700 Td (Page 3) Tj ET");
  pdf.stream(22, "", std::string(kRestore) + "0 0 1 rg 0 0 20 20 re f");
  pdf.xrefTable(1);
  auto book = open("below.pdf", pdf.bytes());
  XDocEdit& edit = book->edit();
  const GString below("1 0 0 rg 0 0 300 300 re f");

  for (int page = 1; page <= 3; ++page) {
    SCOPED_TRACE(page);
    // Pages 1 to 3 are objects 3 to 5 in this document, hence the offset of 2.
    XEditObj* object = book->writer().getObject(page + 2, 0);
    // The call edits a copy of the page dictionary. The change reaches the document through
    // setObject, and markModified flags the object as changed.
    Object dict = copyDict(object->currentValue());
    XEditObj* last = edit.prependPageContent(page, *dict.getDict(), below);
    ASSERT_NE(last, nullptr);
    object->setObject(dict.copy());
    object->markModified();
    const Object contents = dict.dictLookup("Contents");
    ASSERT_TRUE(contents.isArray());
    std::string all;
    // The newline keeps the last operator of one stream apart from the first of the next.
    for (int i = 0; i < contents.arrayGetLength(); ++i) all += decoded(contents.arrayGet(i)) + "\n";
    // Searching backwards from position 0 can match only at the start, so this is a prefix test:
    // save, new content, newline, then whatever the stream held before.
    EXPECT_EQ(decoded(contents.arrayGet(0)).rfind(std::string(kSave) + below.str() + "\n", 0), 0u);
    EXPECT_EQ(occurrences(all, kSave), occurrences(all, kRestore));
    // Page 1 grows from one stream to three and page 2 from none to two. Page 3 keeps its three,
    // because its first and last streams are extended in place.
    EXPECT_EQ(contents.arrayGetLength(), page == 2 ? 2 : 3);
    EXPECT_NE(decoded(last->currentValue()).find(kRestore), std::string::npos);
  }
  // The page bracketed before has one more level.
  const Object third = book->writer().getObject(5, 0)->currentValue().dictLookup("Contents");
  // The new save and content go in front of the old save, and the last stream gets a second
  // restore to match: two levels opened, two closed.
  EXPECT_EQ(occurrences(decoded(third.arrayGet(0)), kSave), 2);
  EXPECT_EQ(occurrences(decoded(third.arrayGet(2)), kRestore), 2);

  const std::string path = save(*book);
  // Page 2 is left out here because it has no text of its own.
  EXPECT_EQ(pageText(path, 1), "Page 1");
  EXPECT_EQ(pageText(path, 3), "Page 3");
  expectSound(path);
}

TEST_F(PageContentTest, ContentAboveBracketsThePageOnceAndThenExtendsItsLastStream) {
  // Page 1 has one content stream; page 2 none; page 3 was extended above once before (objects 20 to 22).
  PdfBuilder pdf;
  pdf.object(1, "<< /Type /Catalog /Pages 2 0 R >>");
  pdf.object(2, "<< /Type /Pages /Kids [3 0 R 4 0 R 5 0 R] /Count 3 /MediaBox [0 0 612 792] >>");
  pdf.object(3, "<< /Type /Page /Parent 2 0 R /Contents 7 0 R >>");
  pdf.object(4, "<< /Type /Page /Parent 2 0 R >>");
  pdf.object(5, "<< /Type /Page /Parent 2 0 R /Contents [20 0 R 21 0 R 22 0 R] >>");
  pdf.stream(7, "", "0 1 0 rg 0 0 9 9 re f");
  pdf.stream(20, "", kSave);
  pdf.stream(21, "", "0 1 0 rg 0 0 9 9 re f");
  pdf.stream(22, "", std::string(kRestore) + "0 0 1 rg 0 0 20 20 re f");
  pdf.xrefTable(1);
  auto book = open("above.pdf", pdf.bytes());
  const GString above("1 0 0 rg 0 0 300 300 re f");
  struct Case {
    int length;
    std::string first, last;
  };
  // One row for each page, in order. Page 3 already has its bracket, so it gets no second save or
  // restore: the new content follows the old text of its last stream after a newline.
  const Case cases[] = {{3, kSave, std::string(kRestore) + above.str()},
                        {2, kSave, std::string(kRestore) + above.str()},
                        {3, kSave, std::string(kRestore) + "0 0 1 rg 0 0 20 20 re f\n" + above.str()}};
  for (int page = 1; page <= 3; ++page) {
    SCOPED_TRACE(page);
    XEditObj* object = book->writer().getObject(page + 2, 0);
    Object dict = copyDict(object->currentValue());
    XEditObj* last = book->edit().appendPageContent(page, *dict.getDict(), above);
    ASSERT_NE(last, nullptr);
    object->setObject(dict.copy());
    object->markModified();
    const Object contents = dict.dictLookup("Contents");
    ASSERT_TRUE(contents.isArray());
    EXPECT_EQ(contents.arrayGetLength(), cases[page - 1].length);
    EXPECT_EQ(decoded(contents.arrayGet(0)), cases[page - 1].first);
    EXPECT_EQ(decoded(contents.arrayGet(contents.arrayGetLength() - 1)), cases[page - 1].last);
    // The returned object is the one that holds the last stream, the same that the page's array
    // ends with.
    EXPECT_EQ(decoded(last->currentValue()), cases[page - 1].last);
  }
  expectSound(save(*book));
}

TEST_F(PageContentTest, ImagesGetTheirColourSpaceAndFilterFromTheirSamples) {
  auto book = open("images.pdf", labelledPages(1));
  XDocEdit& edit = book->edit();
  const std::uint8_t palette[6] = {255, 0, 0, 0, 0, 255};
  std::unique_ptr<CEncoder> chain = edit.addImage(16, 2, 1, false, palette, 2, 0);
  ASSERT_NE(chain, nullptr);
  // Two rows of 16 one-bit pixels take 2 bytes each, so put reports 4 bytes.
  const std::uint8_t rows[4] = {0xF0, 0x0F, 0xAA, 0x55};
  EXPECT_EQ(chain->put(rows), 4);
  // The chain is moved into finishChain and is null afterwards; all rows have to be put before
  // this.
  std::unique_ptr<Stream> image = CEncoder::finishChain(std::move(chain), &edit);
  ASSERT_NE(image, nullptr);
  Dict* dict = image->getDict();
  const Object space = dict->lookup("ColorSpace");
  ASSERT_EQ(space.arrayGetLength(), 4);
  EXPECT_TRUE(space.arrayGet(0).isName("Indexed"));
  EXPECT_TRUE(space.arrayGet(1).isName("DeviceRGB"));
  // An Indexed space stores its highest index, not its size, so two palette entries give 1.
  EXPECT_EQ(space.arrayGet(2).getInt(), 1);
  // The length is given because the palette contains zero bytes, at which a plain C string would
  // end.
  EXPECT_EQ(space.arrayGet(3).getString().view(), std::string_view("\xff\0\0\0\0\xff", 6));
  EXPECT_TRUE(dict->lookup("Filter").isName("CCITTFaxDecode"));
  // A negative K selects pure two-dimensional coding, known as Group 4.
  EXPECT_EQ(dict->lookup("DecodeParms").dictLookup("K").getInt(), -1);
  // A Decode array that starts at 1 maps sample 0 to palette index 1.
  EXPECT_EQ(dict->lookup("Decode").arrayGet(0).getInt(), 1);
  EXPECT_EQ(dict->lookup("BitsPerComponent").getInt(), 1);

  struct Case {
    int bits;
    bool dct;
    int mask;
    const char* filter;
    const char* space;
  };
  for (const Case& c : {Case{8, false, 0, "FlateDecode", "DeviceGray"}, Case{24, false, 7, "FlateDecode", "DeviceRGB"},
                        Case{24, true, 0, "DCTDecode", "DeviceRGB"}}) {
    std::unique_ptr<CEncoder> next = edit.addImage(4, 4, c.bits, c.dct, nullptr, 0, c.mask);
    ASSERT_NE(next, nullptr);
    // No rows are put, since just the dictionary is examined.
    std::unique_ptr<Stream> made = CEncoder::finishChain(std::move(next), &edit);
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->getDict()->lookup("Filter").isName(c.filter));
    EXPECT_TRUE(made->getDict()->lookup("ColorSpace").isName(c.space));
    EXPECT_EQ(made->getDict()->contains("SMask"), c.mask > 0);
  }
}

TEST_F(PageContentTest, APageBecomesAFormUprightWithTheResourcesItInherits) {
  const std::string source =
      labelledPages(2, "/CropBox [10 20 300 400] /Rotate 90 /PieceInfo << /App << /Private 1 >> >>");
  auto book = open("dest.pdf", labelledPages(1));
  XDocEdit& edit = book->edit();
  const int form = edit.importPageAsForm(GString(dir().write("source.pdf", source)), 1);
  ASSERT_GT(form, 0);
  const Object formStream = book->writer().findObject(form)->currentValue();
  Dict* dict = formStream.streamGetDict();
  const Object matrix = dict->lookup("Matrix");
  // The matrix maps (x, y) to (y - 20, 300 - x). The crop box corner (10, 20) lands on (0, 290)
  // and (300, 400) on (380, 0), so the turned page fills 380 by 290 from the origin.
  const double expected[6] = {0, -1, 1, 0, -20, 300};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(matrix.arrayGet(i).getNum(), expected[i]) << i;
  const Object box = dict->lookup("BBox");
  // The box stays in the page's own unrotated coordinates; the matrix alone does the turning.
  EXPECT_EQ(box.arrayGet(0).getNum(), 10);
  EXPECT_EQ(box.arrayGet(3).getNum(), 400);
  EXPECT_TRUE(dict->lookup("Resources").dictLookup("Font").dictLookup("F1").isDict("Font"));
  EXPECT_TRUE(dict->lookup("PieceInfo").dictLookup("App").isDict());
  EXPECT_EQ(decoded(formStream), "BT /F1 24 Tf 72 700 Td (Page 1) Tj ET");
  // A page converted once from an open source is not converted again.
  PDFDoc open{GString(dir().write("again.pdf", source))};
  const int once = edit.pageToForm(2, &open);
  EXPECT_GT(once, 0);
  EXPECT_EQ(edit.pageToForm(2, &open), once);
  EXPECT_NE(edit.pageToForm(1, &open), once);
  // The forwarding is reset while the source is still open: open is declared after book and so is
  // destroyed before it.
  edit.forwarding().reset(open.getXRef());

  // Drawn on a page, the form of an upright page that inherits its font shows the page's text.
  const int upright = edit.importPageAsForm(GString(dir().write("upright.pdf", labelledPages(2))), 2);
  ASSERT_GT(upright, 0);
  Object xobjects = Object::dict(book->xref());
  xobjects.dictAdd("Fm0", Object::editObj(book->writer().findObject(upright)));
  Object resources = Object::dict(book->xref());
  resources.dictAdd("XObject", std::move(xobjects));
  std::unique_ptr<CEncoder> chain = edit.createCacheWriter(std::nullopt, false);
  const std::string draw = "q /Fm0 Do Q";
  chain->put(std::span(reinterpret_cast<const std::uint8_t*>(draw.data()), draw.size()));
  // Object 5 is the page of the destination. Its own contents are replaced, so the text found
  // later can come only from the form.
  book->set(5, "Contents",
            Object::editObj(book->writer().newObject(Object::stream(CEncoder::finishChain(std::move(chain), &edit)))));
  book->set(5, "Resources", std::move(resources));
  const std::string path = save(*book);
  EXPECT_EQ(pageText(path, 1), "Page 2");
  expectSound(path);
}

TEST_F(PageContentTest, AStampShowsItsObjectAtItsNaturalSize) {
  auto book = open("stamp.pdf", labelledPages(1));
  XDocEdit& edit = book->edit();
  // A form without a box shows at 100 by 100.
  Object formDict = Object::dict(book->xref());
  formDict.dictAdd("Type", Object::name("XObject"));
  formDict.dictAdd("Subtype", Object::name("Form"));
  std::unique_ptr<CEncoder> formChain = edit.createCacheWriter(std::move(formDict), false);
  XEditObj* bare = book->writer().newObject(Object::stream(CEncoder::finishChain(std::move(formChain), &edit)));
  const int stamp = edit.createStampForm(bare->num, 0.5);
  ASSERT_GT(stamp, 0);
  const Object form = book->writer().findObject(stamp)->currentValue();
  const Object box = form.streamGetDict()->lookup("BBox");
  EXPECT_EQ(box.arrayGet(2).getNum(), 100);
  EXPECT_EQ(box.arrayGet(3).getNum(), 100);
  // The stamp sets its graphics state first, so that the opacity in R0 applies to the form drawn
  // next.
  EXPECT_EQ(decoded(form), "/R0 gs\n/Fm0 Do\n");
  EXPECT_EQ(
      form.streamGetDict()->lookup("Resources").dictLookup("ExtGState").dictLookup("R0").dictLookup("ca").getNum(),
      0.5);

  std::unique_ptr<CEncoder> chain = edit.addImage(20, 10, 8, false, nullptr, 0, 0);
  // One 8-bit grey row of 20 pixels is 20 bytes, and it is put once for each of the 10 rows.
  std::vector<std::uint8_t> row(20, 128);
  for (int i = 0; i < 10; ++i) chain->put(row);
  XEditObj* image = book->writer().newObject(Object::stream(CEncoder::finishChain(std::move(chain), &edit)));
  int width = 0, height = 0;
  EXPECT_EQ(edit.getImageInfo(image->num, &width, &height), 1);
  EXPECT_EQ(width, 20);
  EXPECT_EQ(height, 10);
  // A form is not an image, so the result is 0 instead of 1.
  EXPECT_EQ(edit.getImageInfo(stamp, &width, &height), 0);
  const int imageStamp = edit.createStampForm(image->num, 1.0);
  const Object imageForm = book->writer().findObject(imageStamp)->currentValue();
  EXPECT_EQ(imageForm.streamGetDict()->lookup("BBox").arrayGet(2).getNum(), 20);
  const Object inner = imageForm.streamGetDict()->lookup("Resources").dictLookup("XObject").dictLookup("Fm0");
  // An image is painted into the unit square, so an inner form scales it to 20 by 10, one unit for
  // each pixel, and the stamp then draws that form as it would any other.
  EXPECT_EQ(decoded(inner), "20.0000 0 0 10.0000 0 0 cm /Im0 Do\n");
}

}  // namespace
