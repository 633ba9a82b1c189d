/*
 * Flattens annotations of small PDFs held in a ListBook and checks the outcome in the page
 * dictionaries and the writer's object states, in pixels of the book's own rendering and, through
 * checkFile, in an incrementally saved file. A single entry goes through FlattenAnnotation by its
 * index while page 1 is selected; FlattenAll takes a set of subtypes instead and is called here
 * without a selection. Either way the drawing reaches the page as a form named after the
 * annotation's object number, and the annotation leaves /Annots. qpdf and mutool give a second
 * opinion where they can be run, and their checks are skipped otherwise.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "annot_list_fixture.h"
#include "book/annots/list/document_lock.h"
#include "engine/annot/annotation/annot.h"
#include "engine/compose/content/content_streams.h"
#include "engine/compose/fontwriter/font_writer.h"
#include "engine/core/object/array.h"

namespace {

// True only when the shell command ends with status 0. A program that is not installed gives
// another status, so the tests call this with a version query first to decide whether a tool can
// be used.
bool runs(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

// The number of pixels whose colour differs by more than a little between two renderings of one size.
int pixelsApart(const RasterBitmap& a, const RasterBitmap& b) {
  // Sizes that differ give -1 rather than a count, so a caller expecting 0 fails instead of
  // comparing rows of unequal length.
  if (a.getWidth() != b.getWidth() || a.getHeight() != b.getHeight()) return -1;
  int apart = 0;
  for (int y = 0; y < a.getHeight(); ++y) {
    // Rows are stepped by getRowSize and not by width * 3, since a row may carry padding after its
    // last pixel.
    const std::uint8_t* pa = a.getDataPtr() + y * a.getRowSize();
    const std::uint8_t* pb = b.getDataPtr() + y * b.getRowSize();
    for (int x = 0; x < a.getWidth() * 3; x += 3) {
      // The three channel differences are added before the comparison: 8 on each channel makes 24
      // and still counts as equal, 9 on each makes 27 and counts as apart. This leaves room for
      // rounding at edges.
      if (std::abs(pa[x] - pb[x]) + std::abs(pa[x + 1] - pb[x + 1]) + std::abs(pa[x + 2] - pb[x + 2]) > 24) ++apart;
    }
  }
  return apart;
}

// The colour at page point (x, y) of a 400-point-high page drawn at 72 dpi.
std::array<int, 3> colorAt(const RasterBitmap& bitmap, int x, int y) {
  // Bitmap rows run from the top and page points from the bottom, so the row is flipped: y = 325
  // on a 400-row bitmap reads row 400 - 1 - 325 = 74.
  const std::uint8_t* p = bitmap.getDataPtr() + (bitmap.getHeight() - 1 - y) * bitmap.getRowSize() + x * 3;
  return {p[0], p[1], p[2]};
}

// The decoded bytes of the page's content streams, joined.
std::string pageContent(ListBook& book, int pageNum = 3) {
  // pageNum is the object number of the page dictionary, not a page index: 3 is the first page in
  // these documents. /Contents may be one stream or an array of them, and flattening can turn the
  // first into the second, so both shapes are read.
  const Object contents = book.fetch(pageNum).dictLookup("Contents");
  if (!contents.isArray()) return streamText(contents, book.xref());
  std::string text;
  for (int i = 0; i < contents.arrayGetLength(); ++i) text += streamText(contents.arrayGetNF(i), book.xref());
  return text;
}

// The ASSERT here ends only this helper, not the test that called it; the failure is still
// recorded.
void checkFile(ListBook& book, const std::string& name) {
  const std::string path = (std::filesystem::temp_directory_path() / name).string();
  ASSERT_TRUE(book.saveIncremental(path));
  if (runs("qpdf --version")) {
    EXPECT_TRUE(runs("qpdf --check " + path)) << path;
  }
  if (runs("mutool -v")) {
    EXPECT_TRUE(runs("mutool draw -o /dev/null " + path)) << path;
  }
  // HasFailure looks at the whole running test, so a failure before this call also keeps the file
  // on disk for inspection.
  if (!::testing::Test::HasFailure()) std::filesystem::remove(path);
}

// mutool's drawing of page 1 of the file at 72 dpi, as rows of RGB bytes after a "P6" header; empty when it
// drew nothing.
std::string mutoolDrawing(const std::string& path) {
  const std::string out = path + ".ppm";
  // The drawing goes to a file beside the input, which is read whole and removed again. A failed
  // run returns before that, with an empty string.
  if (!runs("mutool draw -q -r 72 -c rgb -o " + out + " " + path + " 1")) return {};
  std::ifstream in(out, std::ios::binary);
  // The extra parentheses around the first iterator keep this from being parsed as the declaration
  // of a function.
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::filesystem::remove(out);
  return bytes;
}

// The pixels that differ by more than a little between two mutool drawings; -1 when their headers (sizes) differ.
int mutoolPixelsApart(const std::string& a, const std::string& b) {
  // The pixels are taken to start after the third newline, behind the format, the size and the
  // highest channel value. For an empty drawing find gives npos, and npos + 1 wraps round to 0,
  // which is why a header of 0 is refused below.
  std::size_t header = 0;
  for (int lines = 0; lines < 3 && header != std::string::npos; ++lines) header = a.find('\n', header) + 1;
  if (header == 0 || a.size() != b.size() || a.compare(0, header, b, 0, header) != 0) return -1;
  int apart = 0;
  for (std::size_t k = header; k + 2 < a.size(); k += 3) {
    int d = 0;
    // The casts matter where char is signed: without them a byte of 200 would count as -56, and
    // its distance from 100 would come out as 156 instead of 100.
    for (int c = 0; c < 3; ++c)
      d += std::abs(static_cast<std::uint8_t>(a[k + c]) - static_cast<std::uint8_t>(b[k + c]));
    if (d > 24) ++apart;
  }
  return apart;
}

// A page of 400 by 400 points, the height colorAt relies on. It names object 20 as its content, so
// a book using it has to define that object.
const std::string kBigPage = "/MediaBox [0 0 400 400] /Contents 20 0 R";

// Object 23 occupies the name F12, which flattening annotation 12 would otherwise take, and object
// 21 is a background that shows only while the inherited resources can still be found.
TEST(AnnotListFlatten, AHighlightBecomesAFormFittedToItsRectangle) {
  // The page inherits its resources, fonts and a background form from the page tree, and already names F12.
  ListBook book({{20, "", "/Bg Do"},
                 {21, "/Type /XObject /Subtype /Form /BBox [0 0 400 400]", "0 1 0 rg 0 0 100 100 re f"},
                 {22, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"},
                 {23, "/Type /XObject /Subtype /Form /BBox [0 0 10 10]", "0 g 0 0 1 1 re f"},
                 {24, "/Type /XObject /Subtype /Form /BBox [0 0 50 25]", "1 1 0 rg 0 0 50 25 re f"},
                 {12, "<< /Type /Annot /Subtype /Highlight /Rect [200 300 300 350] /AP << /N 24 0 R >> >>"}},
                {12}, kBigPage, nullptr, nullptr,
                "/Resources << /XObject << /Bg 21 0 R /F12 23 0 R >> /Font << /Helv 22 0 R >> >>");
  // Drawn with the annotation still in place; the flattened page has to match this picture.
  const auto before = book.render();
  {
    Selected page(book.list, 1);
    ASSERT_EQ(book.list.FlattenAnnotation(0), 1);
    EXPECT_EQ(book.list.GetCount(), 0);
  }
  // The matrix maps the form's 50 x 25 box onto the 100 x 50 rectangle: 100 / 50 = 2 across, 50 /
  // 25 = 2 up, then a shift to the corner (200, 300). The Q before it closes the bracket round the
  // old content, so a matrix or colour left set there cannot affect the form.
  EXPECT_NE(pageContent(book).find("Q %%VELTO_RESTORE_STATE\n"
                                   "q 2.0000 0.0000 0.0000 2.0000 200.0000 300.0000 cm /F12_0 Do Q\n"),
            std::string::npos);
  // rfind with position 0 can match only at the very start, so this asks whether the content
  // begins with the marker.
  EXPECT_EQ(pageContent(book).rfind("q %%VELTO_SAVE_STATE\n", 0), 0u);
  // dictLookup does not climb to the parent, so this reads the page's own /Resources. A page's own
  // dictionary replaces the inherited one entirely, hence the font and the old F12 must have been
  // carried over into it.
  const Object resources = book.fetch(3).dictLookup("Resources");
  EXPECT_TRUE(resources.dictLookup("Font").dictLookup("Helv").isDict());
  EXPECT_EQ(numberOf(resources.dictLookup("XObject").dictLookupNF("F12")), 23);
  EXPECT_TRUE(resources.dictLookup("XObject").dictLookup("F12_0").isStream());
  // With its last entry gone, /Annots itself is removed rather than left as an empty array, and
  // the annotation's object is marked deleted in the writer.
  EXPECT_TRUE(book.fetch(3).dictLookup("Annots").isNull());
  EXPECT_EQ(book.writer().findObject(12)->state, XEditObj::kDeleted);
  const auto after = book.render();
  EXPECT_EQ(pixelsApart(*before, *after), 0);
  // The centre of the highlight's rectangle shows the yellow form, and (50, 50) lies in the green
  // square that the inherited /Bg form paints.
  EXPECT_EQ(colorAt(*after, 250, 325), (std::array<int, 3>{255, 255, 0}));
  EXPECT_EQ(colorAt(*after, 50, 50), (std::array<int, 3>{0, 255, 0}));
  if (runs("mutool -v")) {
    // mutool, which draws the annotation before and the form after, shows the page as before too.
    const std::filesystem::path dir = std::filesystem::temp_directory_path();
    const std::string original = (dir / "velto_flatten_before.pdf").string();
    const std::string flattened = (dir / "velto_flatten_after.pdf").string();
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // mutool opens the file.
    std::ofstream(original, std::ios::binary) << book.sourceBytes();
    ASSERT_TRUE(book.saveIncremental(flattened));
    const std::string drawnBefore = mutoolDrawing(original), drawnAfter = mutoolDrawing(flattened);
    // Reports a failed mutool run as such, where the comparison below could give only -1.
    ASSERT_FALSE(drawnBefore.empty());
    EXPECT_EQ(mutoolPixelsApart(drawnBefore, drawnAfter), 0);
    std::filesystem::remove(original);
    std::filesystem::remove(flattened);
  }

  // A second flattening extends the bracketed content rather than bracketing it again.
  {
    Selected page(book.list, 1);
    ASSERT_GT(book.list.AddMarkupAnnot("Square", 0, 0, 255, nullptr, nullptr, 20, 200, 60, 240, 1.0), 0);
    ASSERT_EQ(book.list.FlattenAnnotation(0), 1);
  }
  const std::string content = pageContent(book);
  // The first and the last occurrence are at one position, so the marker was not added a second
  // time.
  EXPECT_EQ(content.find("q %%VELTO_SAVE_STATE"), content.rfind("q %%VELTO_SAVE_STATE"));
  EXPECT_EQ(colorAt(*book.render(), 40, 220)[2], 255);
  checkFile(book, "velto_flatten_highlight.pdf");
}

// The redaction has two appearances, blue under /N and red under /RO; flattening has to leave the
// red one. The widget's /Matrix sends (x, y) to (-y, x), so its 20 x 40 box covers x from -40 to 0
// and y from 0 to 20. Moved into the rectangle, the magenta strip at y 0 to 10 ends up at x 130 to
// 140.
TEST(AnnotListFlatten, ARedactionShowsItsOverlayAndATurnedWidgetStaysInPlace) {
  ListBook book({{20, "", " "},
                 {24, "/Type /XObject /Subtype /Form /BBox [0 0 40 20]", "0 0 1 rg 0 0 40 20 re f"},
                 {25, "/Type /XObject /Subtype /Form /BBox [0 0 40 20]", "1 0 0 rg 0 0 40 20 re f"},
                 // Drawn 20 wide and 40 high, then turned a quarter to fill the 40 x 20 rectangle.
                 {26, "/Type /XObject /Subtype /Form /BBox [0 0 20 40] /Matrix [0 1 -1 0 0 0]",
                  "0 1 0 rg 0 0 20 40 re f 1 0 1 rg 0 0 20 10 re f"},
                 {10, "<< /Type /Annot /Subtype /Redact /Rect [20 20 60 40] /AP << /N 24 0 R >> /RO 25 0 R >>"},
                 {11, "<< /Type /Annot /Subtype /Widget /FT /Btn /Rect [100 100 140 120] /AP << /N 26 0 R >> >>"}},
                {10, 11}, kBigPage);
  const auto before = book.render();
  {
    Selected page(book.list, 1);
    // The higher index goes first: removing entry 0 would move the widget down to index 0.
    ASSERT_EQ(book.list.FlattenAnnotation(1), 1);
    ASSERT_EQ(book.list.FlattenAnnotation(0), 1);
  }
  const auto after = book.render();
  EXPECT_EQ(colorAt(*after, 40, 30), (std::array<int, 3>{255, 0, 0}));
  // The widget shows where it showed before, its magenta end included.
  EXPECT_EQ(colorAt(*after, 120, 110), colorAt(*before, 120, 110));
  // x = 138 lies in the magenta strip and x = 102 in the green part, so a widget turned the wrong
  // way would swap these two colours.
  EXPECT_EQ(colorAt(*after, 138, 110), colorAt(*before, 138, 110));
  EXPECT_EQ(colorAt(*after, 102, 110), colorAt(*before, 102, 110));
  // Guards the two comparisons above, which would prove nothing about the turn if both ends had
  // the same colour to begin with.
  EXPECT_NE(colorAt(*before, 138, 110), colorAt(*before, 102, 110));
  checkFile(book, "velto_flatten_redact.pdf");
}

TEST(AnnotListFlatten, PlacementsFitTheTurnedBoxAndWidgetsThatDoNotMatchTheirRectangle) {
  // A square's form turned by 45 degrees; a widget whose form fills its rectangle; one whose form is half its size.
  ListBook book({{20, "", " "},
                 {24, "/Type /XObject /Subtype /Form /BBox [0 0 20 20] /Matrix [0.7071 0.7071 -0.7071 0.7071 0 0]",
                  "0 0 1 rg 0 0 20 20 re f"},
                 {25, "/Type /XObject /Subtype /Form /BBox [0 0 40 20]", "0 1 0 rg 0 0 40 20 re f"},
                 {26, "/Type /XObject /Subtype /Form /BBox [0 0 20 10]", "1 0 0 rg 0 0 20 10 re f"},
                 {10, "<< /Type /Annot /Subtype /Square /Rect [20 20 60 60] /AP << /N 24 0 R >> >>"},
                 {11, "<< /Type /Annot /Subtype /Widget /FT /Btn /Rect [100 100 140 120] /AP << /N 25 0 R >> >>"},
                 {12, "<< /Type /Annot /Subtype /Widget /FT /Btn /Rect [200 100 240 120] /AP << /N 26 0 R >> >>"}},
                {10, 11, 12}, kBigPage);
  {
    Selected page(book.list, 1);
    // The index stays 0 because each flattened entry leaves the list and the next one takes its
    // place.
    for (int k = 0; k < 3; ++k) ASSERT_EQ(book.list.FlattenAnnotation(0), 1);
  }
  // The square's turned 20 x 20 box spans x from -14.142 to 14.142 and y from 0 to 28.284. Fitting
  // that to 40 points gives 40 / 28.284 = 1.4142, and the left edge needs 20 + 14.142 * 1.4142 =
  // 40 as its shift. The widget that already fits is only moved, with a plain 1 0 0 1; the
  // half-sized one is doubled.
  const std::string content = pageContent(book);
  for (const char* placed :
       {"q 1.4142 0.0000 0.0000 1.4142 40.0000 20.0000 cm /F10 Do Q\n", "q 1 0 0 1 100.0000 100.0000 cm /F11 Do Q\n",
        "q 2.0000 0.0000 0.0000 2.0000 200.0000 100.0000 cm /F12 Do Q\n"}) {
    EXPECT_NE(content.find(placed), std::string::npos) << placed << " in " << content;
  }
  const auto after = book.render();
  // Near the top right corner of the last widget: unscaled, its form would end at (220, 110) and
  // leave this point white.
  EXPECT_EQ(colorAt(*after, 238, 118), (std::array<int, 3>{255, 0, 0}));
  checkFile(book, "velto_flatten_placements.pdf");
}

// Object 24 has no /Type or /Subtype. A form drawn by Do needs /Subtype /Form, but adding it to
// object 24 would change the dictionary the second stamp still uses, so the page has to name
// another object.
TEST(AnnotListFlatten, AnAppearanceSharedWithAnotherStampKeepsItsDictionary) {
  ListBook book({{20, "", " "},
                 {24, "/BBox [0 0 40 20]", "0 0 1 rg 0 0 40 20 re f"},
                 {10, "<< /Type /Annot /Subtype /Stamp /Rect [20 20 60 40] /AP << /N 24 0 R >> >>"},
                 {11, "<< /Type /Annot /Subtype /Stamp /Rect [100 100 140 120] /AP << /N 24 0 R >> >>"}},
                {10, 11}, kBigPage);
  {
    Selected page(book.list, 1);
    ASSERT_EQ(book.list.FlattenAnnotation(0), 1);
    ASSERT_EQ(book.list.GetCount(), 1);
  }
  // dictLookupNF returns the reference unresolved, which is what lets the test compare object
  // numbers.
  const Object form = book.fetch(3).dictLookup("Resources").dictLookup("XObject").dictLookupNF("F10");
  EXPECT_NE(numberOf(form), 24);
  EXPECT_TRUE(form.fetch(book.xref()).streamGetDict()->lookup("Subtype").isName("Form"));
  // The stamp that stays names the appearance as it was, and both show.
  const Object shared = book.fetch(24);
  ASSERT_TRUE(shared.isStream());
  // A key that is missing may come back as null or as none; both count as not written.
  for (const char* key : {"Type", "Subtype", "FormType"}) {
    const Object value = shared.streamGetDict()->lookupNF(key);
    EXPECT_TRUE(value.isNull() || value.isNone()) << key;
  }
  EXPECT_EQ(numberOf(book.fetch(11).dictLookup("AP").dictLookupNF("N")), 24);
  const auto after = book.render();
  EXPECT_EQ(colorAt(*after, 40, 30), (std::array<int, 3>{0, 0, 255}));
  EXPECT_EQ(colorAt(*after, 120, 110), (std::array<int, 3>{0, 0, 255}));
  checkFile(book, "velto_flatten_shared.pdf");
}

// The stamp on the second page has no /AP and cannot be flattened, and that has to stop the call
// before the square on the first page is touched. The circle has no /AP either, yet it is
// flattened once the stamp is out of the set.
TEST(AnnotListFlatten, FlattenAllChangesNothingWhenOnePageLacksAnAppearance) {
  const std::vector<int> second{11}, third{12};
  ListBook book({{20, "", " "},
                 {24, "/Type /XObject /Subtype /Form /BBox [0 0 40 20]", "0 0 1 rg 0 0 40 20 re f"},
                 {10, "<< /Type /Annot /Subtype /Square /Rect [20 20 60 40] /AP << /N 24 0 R >> >>"},
                 {11, "<< /Type /Annot /Subtype /Stamp /Name /Velto_Image_Stamp /Rect [20 20 60 40] >>"},
                 {12, "<< /Type /Annot /Subtype /Circle /Rect [20 20 60 40] /C [1 0 0] >>"}},
                {10}, kBigPage, &second, &third);
  GHash<int> subtypes;
  for (const char* s : {"Square", "Stamp", "Circle"}) subtypes.add(s, 1);
  EXPECT_EQ(book.list.FlattenAll(subtypes), 0);
  // These are the object numbers of the three page dictionaries. The content still being a single
  // space shows that not even the bracketing markers were written.
  for (int page : {3, 4, 6}) {
    EXPECT_TRUE(book.fetch(page).dictLookup("Annots").isArray()) << page;
    EXPECT_EQ(pageContent(book, page), " ") << page;
  }
  // The font writer's flag must be off again after a call that gave up, as it outlives the call.
  EXPECT_FALSE(book.edit().getFontWriter()->deferFinish);

  // Without the stamp, every page is drawn and loses its annotations.
  subtypes.remove("Stamp");
  // The subtypes act as a filter: the second page's stamp is no longer asked for, so its page
  // keeps /Annots and does not block the others.
  EXPECT_EQ(book.list.FlattenAll(subtypes), 1);
  EXPECT_TRUE(book.fetch(3).dictLookup("Annots").isNull());
  EXPECT_TRUE(book.fetch(4).dictLookup("Annots").isArray());
  EXPECT_TRUE(book.fetch(6).dictLookup("Annots").isNull());
  EXPECT_EQ(colorAt(*book.render(1), 40, 30)[2], 255);
  checkFile(book, "velto_flatten_all.pdf");
}

// A page whose content cannot take the drawing fails the flattening after the page before it was drawn: that page
// loses its annotations, so that nothing shows twice, and the failing page keeps its own.
TEST(AnnotListFlatten, FlattenAllThatFailsOnALaterPageTakesTheDrawnPagesAnnotationsAway) {
  // Assembled by hand because the second page needs a /Contents array naming object 99, which is
  // never defined.
  PdfBuilder pdf;
  pdf.object(1, "<< /Type /Catalog /Pages 2 0 R >>");
  pdf.object(2, "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>");
  pdf.object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 400 400] /Contents 20 0 R /Annots [10 0 R] >>");
  // Already bracketed, but its last stream is missing: nothing can be added after it.
  pdf.object(4, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 400 400] /Contents 30 0 R /Annots [11 0 R] >>");
  pdf.stream(20, "", " ");
  pdf.object(30, "[31 0 R 99 0 R]");
  pdf.stream(31, "", std::string(kSaveMarker));
  pdf.stream(24, "/Type /XObject /Subtype /Form /BBox [0 0 40 20]", "0 0 1 rg 0 0 40 20 re f");
  pdf.stream(25, "/Type /XObject /Subtype /Form /BBox [0 0 40 20]", "1 0 0 rg 0 0 40 20 re f");
  pdf.object(10, "<< /Type /Annot /Subtype /Square /Rect [20 20 60 40] /AP << /N 24 0 R >> >>");
  pdf.object(11, "<< /Type /Annot /Subtype /Square /Rect [20 20 60 40] /AP << /N 25 0 R >> >>");
  pdf.xrefTable(1);
  ListBook book(ListBook::FromBytes{}, pdf.bytes());
  GHash<int> squares;
  squares.add("Square", 1);
  // The result is 0 although the first page was changed: a failure met while drawing does not undo
  // the pages already done, unlike a missing appearance, which is noticed beforehand.
  EXPECT_EQ(book.list.FlattenAll(squares), 0);
  EXPECT_TRUE(book.fetch(3).dictLookup("Annots").isNull());
  EXPECT_NE(pageContent(book, 3).find("/F10 Do"), std::string::npos);
  EXPECT_EQ(colorAt(*book.render(1), 40, 30), (std::array<int, 3>{0, 0, 255}));
  EXPECT_TRUE(book.fetch(4).dictLookup("Annots").isArray());
  // The flag has to be cleared on this way out too, where the failure comes after drawing has
  // begun.
  EXPECT_FALSE(book.edit().getFontWriter()->deferFinish);
}

// An appearance that an annotation of another page still shows outlives the flattening of the first; once the last
// annotation naming it is flattened, it goes.
TEST(AnnotListFlatten, FlattenAllKeepsAnAppearanceOtherPagesStillShow) {
  const std::vector<int> second{11};
  const std::vector<ListBook::Obj> objects{
      {20, "", " "},
      {24, "/Type /XObject /Subtype /Form /BBox [0 0 40 20]", "0 0 1 rg 0 0 40 20 re f"},
      {10, "<< /Type /Annot /Subtype /Square /Rect [20 20 60 40] /AP << /N 24 0 R >> >>"},
      {11, "<< /Type /Annot /Subtype /Stamp /Rect [20 20 60 40] /AP << /N 24 0 R >> >>"}};
  {
    // Only squares are asked for, so the stamp on the second page goes on using object 24.
    ListBook book(objects, {10}, kBigPage, &second);
    GHash<int> squares;
    squares.add("Square", 1);
    EXPECT_EQ(book.list.FlattenAll(squares), 1);
    EXPECT_TRUE(book.fetch(3).dictLookup("Annots").isNull());
    const XEditObj* appearance = book.writer().findObject(24);
    // The writer may hold no record of object 24 at all, which is as good as one that is not
    // deleted.
    EXPECT_TRUE(!appearance || appearance->state != XEditObj::kDeleted);
    EXPECT_EQ(numberOf(book.fetch(11).dictLookup("AP").dictLookupNF("N")), 24);
    checkFile(book, "velto_flatten_all_shared.pdf");
  }
  ListBook book(objects, {10}, kBigPage, &second);
  // An empty set stands for no filter, so the stamp is flattened along with the square.
  const GHash<int> every;
  EXPECT_EQ(book.list.FlattenAll(every), 1);
  EXPECT_TRUE(book.fetch(4).dictLookup("Annots").isNull());
  const XEditObj* appearance = book.writer().findObject(24);
  // Here a record must exist and be marked deleted, since no annotation refers to the appearance
  // any longer.
  EXPECT_TRUE(appearance && appearance->state == XEditObj::kDeleted);
  checkFile(book, "velto_flatten_all_last_user.pdf");
}

}  // namespace
