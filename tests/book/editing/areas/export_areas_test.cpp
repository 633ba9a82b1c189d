#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "areas_fixture.h"
#include "book/annots/geometry/path.h"
#include "engine/core/document/page/page.h"
#include "engine/core/object/dict.h"
#include "engine/core/stream/stream.h"
#include "engine/core/xref/xref.h"

namespace {

using namespace areastest;

// A 300 x 300 page with a crop box from (0, 0) to (280, 300): the paragraph "TOP" / "ROW" / "SECOND" near the top,
// in F1; far below, "BOTTOM" in F2 (used nowhere else) and a form drawing "FORMTEXT"; an 8 x 8 grey image from x 60
// to 140 beside the text, straddling the right edge of the selection (x 20 to 80) at y 235 to 265. extraPage goes into
// the page.
std::string paragraphPage(const std::string& extraPage = {},
                          const std::vector<std::pair<int, std::string>>& more = {}) {
  PdfBuilder pdf;
  pdf.object(1, "<< /Type /Catalog /Pages 2 0 R >>");
  pdf.object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
  pdf.object(3,
             "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 300] /CropBox [0 0 280 300] /Contents 4 0 R "
             "/Resources << /Font << /F1 5 0 R /F2 6 0 R >> /XObject << /Fm 7 0 R /Im 8 0 R >> >> " +
                 extraPage + " >>");
  pdf.stream(4, "",
             word("TOP", 30, 260) + word("ROW", 30, 248) + word("SECOND", 30, 236) +
                 "/Span << /ActualText (UNDERNEATH) >> BDC\nBT /F2 10 Tf 30 40 Td (BOTTOM) Tj ET\nEMC\n" + "/Fm Do\n" +
                 "q 80 0 0 30 60 235 cm /Im Do Q\n");
  pdf.object(5, font());
  pdf.object(6, "<< /Type /Font /Subtype /Type1 /BaseFont /Courier >>");
  pdf.stream(7, "/Type /XObject /Subtype /Form /BBox [0 0 300 300] /Resources << /Font << /F1 5 0 R >> >>",
             word("FORMTEXT", 150, 20));
  pdf.stream(8, "/Type /XObject /Subtype /Image /Width 8 /Height 8 /ColorSpace /DeviceGray /BitsPerComponent 8",
             std::string(64, '\x40'));
  for (const auto& [num, body] : more) pdf.object(num, body);
  pdf.xrefTable(1);
  return pdf.bytes();
}

const DRect kAroundParagraph{20, 230, 80, 275};

// The samples of the first image the page draws, as read back through the engine.
std::string imageSamples(const std::string& path) {
  PDFDoc doc{GString(path)};
  if (!doc.isOk()) return {};
  Page* page = doc.getCatalog()->getPage(1);
  const Object xobjects = page->getAttrs().getResources().fetch(doc.getXRef()).dictLookup("XObject");
  for (int i = 0; xobjects.isDict() && i < xobjects.dictGetLength(); ++i) {
    const Object image = xobjects.getDict()->getVal(i);
    if (!image.isStream() || !image.streamGetDict()->lookup("Subtype").isName("Image")) continue;
    Stream* s = image.getStream();
    std::string out;
    s->reset();
    for (int c; (c = s->getChar()) != EOF;) out += static_cast<char>(c);
    s->close();
    return out;
  }
  return {};
}

TEST(ExportAreas, ARectangleAroundAParagraphTakesOnlyThatParagraph) {
  if (!haveTools()) GTEST_SKIP() << "needs qpdf and mutool";
  Folder folder;
  Edited book(folder, paragraphPage());
  ASSERT_TRUE(book.ok());
  const std::string target = folder.file("scrap.pdf");
  const DRect areas[] = {{80, 275, 20, 230}};  // corners in any order
  ASSERT_EQ(book.session().exportPageAreas(1, areas, GString(target), 0), 1);
  EXPECT_FALSE(folder.holds("_compacted_"));
  const auto [check, status] = outsidetools::run("qpdf --check " + quoted(target));
  EXPECT_EQ(status, 0) << check;

  PDFDoc exported{GString(target)};
  ASSERT_TRUE(exported.isOk());
  ASSERT_EQ(exported.getCatalog()->getNumPages(), 1);
  const PDFRectangle& media = exported.getCatalog()->getPage(1)->getMediaBox();
  EXPECT_EQ((std::vector<double>{media.x1, media.y1, media.x2, media.y2}), (std::vector<double>{20, 230, 80, 275}));
  const std::string text = outsideText(target);
  for (const char* kept : {"TOP", "ROW", "SECOND"}) EXPECT_NE(text.find(kept), std::string::npos) << text;
  for (const char* gone : {"BOTTOM", "FORMTEXT"}) EXPECT_EQ(text.find(gone), std::string::npos) << gone;
  const std::string bytes = decodedBytes(target, folder.file("clean.pdf"));
  for (const char* gone : {"BOTTOM", "UNDERNEATH", "FORMTEXT", "Courier"}) {
    EXPECT_EQ(bytes.find(gone), std::string::npos) << gone;
  }
  // The image's columns right of x 80 (with a pixel's margin) are blank; those inside are kept.
  const std::string samples = imageSamples(target);
  ASSERT_EQ(samples.size(), 64u);
  for (int row = 0; row < 8; ++row) {
    EXPECT_EQ(samples[row * 8 + 1], '\x40') << row;
    EXPECT_EQ(samples[row * 8 + 7], '\xff') << row;
  }

  // A rectangle that runs past the crop box's right edge (x 280) is cut to it.
  const std::string past = folder.file("past.pdf");
  const DRect beyond[] = {{200, 100, 295, 150}};
  ASSERT_EQ(book.session().exportPageAreas(1, beyond, GString(past), 0), 1);
  EXPECT_EQ(outsidetools::run("qpdf --check " + quoted(past)).second, 0);
  PDFDoc cut{GString(past)};
  ASSERT_TRUE(cut.isOk());
  const PDFRectangle& cutMedia = cut.getCatalog()->getPage(1)->getMediaBox();
  EXPECT_EQ((std::vector<double>{cutMedia.x1, cutMedia.y1, cutMedia.x2, cutMedia.y2}),
            (std::vector<double>{200, 100, 280, 150}));
}

TEST(ExportAreas, AnImageThatOnlyAKeptPatternStillDrawsStaysWhole) {
  if (!haveTools()) GTEST_SKIP() << "needs qpdf and mutool";
  // A dark image tiles a pattern that fills the selection; the page also draws the image itself, far outside it.
  // That drawing goes, but the pattern still needs the image's pixels.
  PdfBuilder pdf;
  pdf.object(1, "<< /Type /Catalog /Pages 2 0 R >>");
  pdf.object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
  pdf.object(3,
             "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 100] /Contents 4 0 R "
             "/Resources << /XObject << /Im 5 0 R >> /Pattern << /P 6 0 R >> >> >>");
  pdf.stream(4, "", "/Pattern cs /P scn 10 10 80 80 re f\nq 50 0 0 50 200 20 cm /Im Do Q\n");
  pdf.stream(5, "/Type /XObject /Subtype /Image /Width 8 /Height 8 /ColorSpace /DeviceGray /BitsPerComponent 8",
             std::string(64, '\x20'));
  pdf.stream(6,
             "/Type /Pattern /PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 10 10] /XStep 10 /YStep 10 "
             "/Resources << /XObject << /Im 5 0 R >> >>",
             "q 10 0 0 10 0 0 cm /Im Do Q");
  pdf.xrefTable(1);
  Folder folder;
  Edited book(folder, pdf.bytes());
  ASSERT_TRUE(book.ok());
  const std::string target = folder.file("scrap.pdf");
  const DRect areas[] = {{0, 0, 100, 100}};
  ASSERT_EQ(book.session().exportPageAreas(1, areas, GString(target), 0), 1);
  const auto [check, status] = outsidetools::run("qpdf --check " + quoted(target));
  EXPECT_EQ(status, 0) << check;
  const Gray page = render(target, folder.file("scrap.pgm"));
  ASSERT_EQ(page.width, 100);
  EXPECT_LT(page.at(50, 50), 64);
}

// A free-form area: the triangle (20, 230), (90, 230), (20, 280).
TPath freeHandTriangle() {
  TPath triangle;
  triangle.MoveTo(20, 230);
  triangle.LineTo(90, 230);
  triangle.LineTo(20, 280);
  triangle.ClosePath();
  triangle.UpdateClosed();
  return triangle;
}

TEST(ExportAreas, AFreeHandPathAreaIsCroppedToItsBounds) {
  if (!haveTools()) GTEST_SKIP() << "needs qpdf and mutool";
  Folder folder;
  Edited book(folder, paragraphPage());
  ASSERT_TRUE(book.ok());
  const TPath triangle = freeHandTriangle();
  const std::string target = folder.file("scrap.pdf");
  ASSERT_EQ(book.session().exportPageAreas(1, std::span(&triangle, 1), GString(target), 0), 1);
  PDFDoc exported{GString(target)};
  ASSERT_TRUE(exported.isOk());
  const PDFRectangle& media = exported.getCatalog()->getPage(1)->getMediaBox();
  EXPECT_EQ((std::vector<double>{media.x1, media.y1, media.x2, media.y2}), (std::vector<double>{20, 230, 90, 280}));
  EXPECT_EQ(outsideText(target).find("BOTTOM"), std::string::npos);
}

// Fields whose widgets the export leaves out must not stay in a field list of the copy, naming objects that are
// gone. The triangle's bounds take in every widget; the one above its slanted side is copied and then deleted.
TEST(ExportAreas, NoFieldOfTheCopyNamesADeletedWidget) {
  if (!haveTools()) GTEST_SKIP() << "needs qpdf and mutool";
  const auto widget = [](const std::string& rect, const std::string& own) {
    return "<< /Type /Annot /Subtype /Widget /P 3 0 R /F 4 /Rect [" + rect + "] " + own + " >>";
  };
  PdfBuilder pdf;
  pdf.object(1, "<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [5 0 R 6 0 R] /DA (/Helv 0 Tf 0 g) >> >>");
  pdf.object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
  pdf.object(3,
             "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 300] /Contents 4 0 R /Annots [5 0 R 7 0 R 8 0 R] "
             ">>");
  pdf.stream(4, "", "0 g 25 235 10 10 re f\n");
  pdf.object(5, widget("25 235 45 245", "/FT /Tx /T (Inside) /V (kept)"));
  pdf.object(6, "<< /FT /Tx /T (Pair) /Kids [7 0 R 8 0 R] >>");
  pdf.object(7, widget("25 250 40 258", "/Parent 6 0 R"));
  pdf.object(8, widget("70 265 85 275", "/Parent 6 0 R"));
  pdf.xrefTable(1);
  Folder folder;
  Edited book(folder, pdf.bytes());
  ASSERT_TRUE(book.ok());
  const TPath triangle = freeHandTriangle();
  const std::string target = folder.file("scrap.pdf");
  ASSERT_EQ(book.session().exportPageAreas(1, std::span(&triangle, 1), GString(target), 0), 1);
  const auto [check, status] = outsidetools::run("qpdf --check " + quoted(target));
  EXPECT_EQ(status, 0) << check;

  PDFDoc exported{GString(target)};
  ASSERT_TRUE(exported.isOk());
  XRef* xref = exported.getXRef();
  // The two widgets inside stay on the page; the one outside is gone.
  const Object annots = exported.getCatalog()->getPage(1)->getAnnotsObj().fetch(xref);
  ASSERT_TRUE(annots.isArray());
  std::vector<std::string> rects;
  for (int i = 0; i < annots.arrayGetLength(); ++i) {
    const Object annot = annots.arrayGet(i);
    ASSERT_TRUE(annot.isDict()) << i;
    rects.push_back(std::to_string(static_cast<int>(annot.dictLookup("Rect").arrayGet(0).getNum())) + "," +
                    std::to_string(static_cast<int>(annot.dictLookup("Rect").arrayGet(1).getNum())));
  }
  EXPECT_EQ(rects, (std::vector<std::string>{"25,235", "25,250"}));
  // Every entry of the field list, and of each field's kids, is an object that is there.
  const Object form = xref->fetch(xref->getRootNum(), xref->getRootGen()).dictLookup("AcroForm");
  std::vector<Object> fields;
  if (form.isDict()) fields.push_back(form.dictLookup("Fields"));
  int named = 0;
  while (!fields.empty()) {
    const Object list = fields.back();
    fields.pop_back();
    ASSERT_TRUE(list.isArray());
    for (int i = 0; i < list.arrayGetLength(); ++i) {
      const Object field = list.arrayGet(i);
      ASSERT_TRUE(field.isDict())
          << outsidetools::run("mutool show " + quoted(target) + " trailer/Root/AcroForm").first;
      if (const Object rect = field.dictLookup("Rect"); rect.isArray()) {
        EXPECT_NE(rect.arrayGet(0).getNum(), 70);
      }
      ++named;
      if (const Object kids = field.dictLookup("Kids"); kids.isArray()) fields.push_back(kids);
    }
  }
  // What the check walked is what the outside tool reads as the form's list.
  const std::string shown = outsidetools::run("mutool show " + quoted(target) + " trailer/Root/AcroForm/Fields").first;
  EXPECT_EQ(form.isDict(), shown.find('[') != std::string::npos) << shown;
  if (!form.isDict()) {
    EXPECT_EQ(named, 0);
  }
}

TEST(ExportAreas, AFailedExportAnswers0AndLeavesTheTargetAsItWas) {
  Folder folder;
  const std::string target = folder.file("scrap.pdf");
  const std::string before = "an earlier file";
  writeBytes(target, before);
  const DRect areas[] = {kAroundParagraph};
  {
    // An unapplied redaction inside the selection.
    Edited book(folder,
                paragraphPage("/Annots [9 0 R]", {{9, "<< /Type /Annot /Subtype /Redact /Rect [25 235 60 270] >>"}}),
                "redact.pdf");
    ASSERT_TRUE(book.ok());
    EXPECT_EQ(book.session().exportPageAreas(1, areas, GString(target), 0), 0);
    EXPECT_TRUE(book.session().refusedExport()) << "a redaction is refused, not failed";
  }
  EXPECT_EQ(fileBytes(target), before);
  {
    // An encoder that cannot write: a photograph too large for memory whose scratch folder is missing, so that its
    // blanked copy cannot be spilled.
    std::string noise(1200 * 1200, '\0');
    unsigned state = 12345;
    for (char& c : noise) {
      state = state * 1103515245u + 12345u;
      c = static_cast<char>(state >> 24);
    }
    const std::string photo =
        "<< /Type /XObject /Subtype /Image /Width 1200 /Height 1200 /ColorSpace /DeviceGray "
        "/BitsPerComponent 8 /Length " +
        std::to_string(noise.size()) + " >>\nstream\n" + noise + "\nendstream";
    std::string bytes = paragraphPage({}, {{9, photo}});
    bytes.replace(bytes.find("/Im 8 0 R"), 9, "/Im 9 0 R");
    Edited book(folder, bytes, "photo.pdf", folder.file("missing"));
    ASSERT_TRUE(book.ok());
    EXPECT_EQ(book.session().exportPageAreas(1, areas, GString(target), 0), 0);
    EXPECT_FALSE(book.session().refusedExport());
    // With the folder there, the same export is written.
    Edited control(folder, bytes, "control.pdf");
    ASSERT_TRUE(control.ok());
    EXPECT_EQ(control.session().exportPageAreas(1, areas, GString(folder.file("control-scrap.pdf")), 0), 1);
  }
  EXPECT_EQ(fileBytes(target), before);
  {
    Edited book(folder, paragraphPage(), "plain.pdf");
    ASSERT_TRUE(book.ok());
    // A target that cannot be written: its folder is a file.
    EXPECT_EQ(book.session().exportPageAreas(1, areas, GString(folder.file("redact.pdf/scrap.pdf")), 0), 0);
    EXPECT_FALSE(book.session().refusedExport());
    // Refusals: no page, no areas, no target.
    EXPECT_EQ(book.session().exportPageAreas(0, areas, GString(target), 0), 0);
    EXPECT_TRUE(book.session().refusedExport());
    EXPECT_EQ(book.session().exportPageAreas(1, std::span<const DRect>(), GString(target), 0), 0);
    EXPECT_TRUE(book.session().refusedExport());
    EXPECT_EQ(book.session().exportPageAreas(1, areas, GString(), 0), 0);
    EXPECT_TRUE(book.session().refusedExport());
  }
  EXPECT_EQ(fileBytes(target), before);
}

}  // namespace
