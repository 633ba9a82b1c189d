/*
 * Draws annotation text through the font writer of a real edit context: free text, a stamp caption
 * and redaction overlays. A PDF is built in memory, saved and opened for editing, and its
 * annotations are generated by object number. The first three appearances are stored back into the
 * document, while the others are drawn just for their content, their rectangle or the writer's
 * state. Since all of them share one font writer, the test sets its fields, checks that generation
 * restores them, and resets them before going on.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "../../compose/context/book_fixture.h"
#include "../../graphics/font/engine_settings.h"
#include "engine/annot/appearance/annot_appearance.h"
#include "engine/compose/context/doc_edit.h"
#include "engine/compose/fontwriter/font_writer.h"
#include "engine/core/stream/stream.h"

namespace {

// Rewinds before reading, so a stream can be inspected here and still be stored in the document
// afterwards.
std::string streamText(const Object& stream) {
  std::string text;
  Stream* s = stream.getStream();
  s->reset();
  for (int c; (c = s->getChar()) != EOF;) text += static_cast<char>(c);
  return text;
}

bool runs(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

std::string source() {
  PdfBuilder pdf;
  pdf.object(1, "<< /Type /Catalog /Pages 2 0 R /AcroForm 4 0 R >>");
  pdf.object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
  pdf.object(3,
             "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Annots [10 0 R 11 0 R 12 0 R 13 0 R 14 0 R 15 0 R] "
             ">>");
  // The Helv font named by the DA strings is found through these form resources, which each
  // request receives as its acroForm.
  pdf.object(4, "<< /Fields [] /DR << /Font << /Helv 5 0 R >> >> >>");
  pdf.object(5, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
  // Contents: "Ωmega" in UTF-16, which needs a font beyond PDFDocEncoding.
  pdf.object(10,
             "<< /Type /Annot /Subtype /FreeText /Rect [50 600 300 700] /DA (/Helv 14 Tf 0 0 1 rg) "
             "/Contents <FEFF03A9006D006500670061> >>");
  pdf.object(11,
             "<< /Type /Annot /Subtype /Stamp /Rect [50 450 300 550] /DA (/Helv 0 Tf 0 0 1 rg) "
             "/MK << /CA <FEFF03A9006D006500670061> /BC [0 0 1] >> >>");
  // The colour here is given with RG, the stroking operator, yet the text is expected to be filled
  // in it. The caption and the free text use rg.
  pdf.object(12,
             "<< /Type /Annot /Subtype /Redact /Rect [50 300 300 400] /IC [0 0 0] /DA (/Helv 12 Tf 0 0 1 RG) "
             "/Repeat true /OverlayText <FEFF03A9006D006500670061> >>");
  // Text as black as its background, whose font comes from DS; and a typewriter note that grows with its text.
  pdf.object(13,
             "<< /Type /Annot /Subtype /FreeText /Rect [50 200 150 240] /C [0 0 0] /DA (/Helv 12 Tf 0 g) "
             "/DS (font: 12pt Courier; text-align:center) /Contents (Hi\\rHo) >>");
  pdf.object(14,
             "<< /Type /Annot /Subtype /FreeText /IT /FreeTextTypewriter /Rect [100 100 110 120] "
             "/DA (/Helv 12 Tf 0 g) /Contents (A longer line of typed text) >>");
  // A one-point overlay that would tile its box tens of thousands of times.
  pdf.object(15,
             "<< /Type /Annot /Subtype /Redact /Rect [50 50 450 350] /OverlayText (X) /Repeat true "
             "/DA (/Helv 1 Tf 1 0 0 RG) >>");
  pdf.xrefTable(1);
  return pdf.bytes();
}

// Meant for annotations that do produce an appearance: the optional result is dereferenced without
// a test. The loop over the first three cases asserts the result itself and does not use this
// helper.
GeneratedAppearance generate(OpenBook& book, int num, const Object& acroForm, bool recomputeRect = false,
                             std::string_view appearanceName = {}) {
  const Object annot = Object::ref(num, 0).fetch(book.xref());
  AppearanceRequest request;
  request.appearanceName = appearanceName;
  request.acroForm = acroForm.getDict();
  request.editContext = &book.edit();
  request.recomputeRect = recomputeRect;
  request.pageBox = {0, 0, 612, 792};
  return *generateAnnotAppearance(*annot.getDict(), request);
}

TEST(WriterText, FreeTextCaptionsAndOverlaysUseTheEditContextsFontWriter) {
  const auto settings = fonttest::startupSettings();
  const std::string path = settings->dir().write("freetext.pdf", source());
  OpenBook book(path, GString(settings->dir().path()));
  ASSERT_TRUE(book.ok());
  ASSERT_NE(book.edit().getFontWriter(), nullptr);
  const Object acroForm = Object::ref(4, 0).fetch(book.xref());
  // Free text, a stamp's caption and a redaction's repeated overlay, all in text beyond PDFDocEncoding.
  struct Case {
    int num;
    const char* appearanceName;
    int minRuns;  // the overlay repeats its text to tile the box
  };
  for (const Case& c : {Case{10, "", 1}, Case{11, "", 1}, Case{12, "RO", 2}}) {
    SCOPED_TRACE(c.num);
    const Object annot = Object::ref(c.num, 0).fetch(book.xref());
    AppearanceRequest request;
    request.acroForm = acroForm.getDict();
    request.editContext = &book.edit();
    request.appearanceName = c.appearanceName;
    auto made = generateAnnotAppearance(*annot.getDict(), request);
    ASSERT_TRUE(made);
    const std::string text = streamText(made->stream);
    // One check covers all three cases, blue text written with three decimals and the filling
    // operator, whether DA used rg or RG.
    EXPECT_NE(text.find("0.000 0.000 1.000 rg\n"), std::string::npos) << text;
    int runs = 0;
    for (std::size_t at = 0; (at = text.find("Tj", at)) != std::string::npos; at += 2) ++runs;
    EXPECT_GE(runs, 1) << text;
    // A literal string opening with a question mark would mean that the Omega had been replaced
    // for want of a matching code.
    EXPECT_EQ(text.find("(?"), std::string::npos) << text;
    const Object fonts = made->stream.streamGetDict()->lookup("Resources").dictLookup("Font");
    ASSERT_TRUE(fonts.isDict());
    EXPECT_GT(fonts.dictGetLength(), 0);
    // Copies on the same line may share one Tj, so the number of runs does not show tiling; the
    // length of the content does.
    if (c.minRuns > 1) {
      // Many copies of the five characters, on one line or several.
      EXPECT_GT(text.size(), 300u) << text;
    }
    Object ap = Object::dict(book.xref());
    // The stream is moved into a new object and AP refers to that object, so the saved file holds
    // the form for the tools to check.
    ap.dictAdd("N", Object::editObj(book.writer().newObject(std::move(made->stream))));
    book.set(c.num, "AP", std::move(ap));
  }
  // White on black, in the DS font, set solid; the writer's own settings come back afterwards.
  XFontWriter& writer = *book.edit().getFontWriter();
  // Deliberately unlike what the note needs. A line spacing of 150 left in force would put the
  // baselines one and a half line heights apart, and the checks below would miss a lost restore if
  // these were the values generation sets.
  writer.lineSpacing = 150;
  writer.mode = XFontWriter::kModeNoIdentity;
  const GeneratedAppearance onBlack = generate(book, 13, acroForm);
  const std::string black = streamText(onBlack.stream);
  EXPECT_NE(black.find("1.000 1.000 1.000 rg\n"), std::string::npos) << black;
  const Object fonts = onBlack.stream.streamGetDict()->lookup("Resources").dictLookup("Font");
  // Exactly one font, Courier from DS; the Helv named in DA must not be added beside it.
  ASSERT_EQ(fonts.dictGetLength(), 1);
  EXPECT_TRUE(fonts.dictGetVal(0).dictLookup("BaseFont").isName("Courier"));
  // Two lines, set solid: the second baseline lies one line height below the first.
  std::vector<double> baselines;
  for (std::size_t at = 0; (at = black.find(" Tm\n", at)) != std::string::npos; ++at) {
    // The number before Tm is the vertical position. For "1 0 0 1 20 30.5 Tm" the search goes back
    // from the last digit to the space before it, and stod reads 30.5.
    baselines.push_back(std::stod(black.substr(black.rfind(' ', at - 1) + 1)));
  }
  ASSERT_EQ(baselines.size(), 2u) << black;
  EXPECT_EQ(writer.lineSpacing, 150);
  EXPECT_EQ(writer.mode, XFontWriter::kModeNoIdentity);
  // No font is left selected, which is why one is looked up again before measuring.
  EXPECT_EQ(writer.current, -1);
  writer.lineSpacing = 100;
  writer.fontSize = 12;
  writer.findFont(nullptr, "Courier");
  double width = 0, twoLines = 0, size = 0;
  // Measures the same two lines with the writer itself, at 12 points and a spacing of 100. Half
  // the total height is one line, the distance expected between the two baselines.
  writer.drawFieldText(nullptr, nullptr, u"Hi\rHo", 0, &width, &twoLines, &size, 0, 0, 0, 1000, 1000);
  EXPECT_NEAR(baselines[0] - baselines[1], twoLines / 2, 0.15);
  // Set for the calls that follow, so they do not inherit the values used for measuring.
  writer.lineSpacing = 120;
  writer.mode = XFontWriter::kModeAny;

  const GeneratedAppearance grown = generate(book, 14, acroForm, true);
  // The note starts 10 points wide. Its left and top edges stay at 100 and 120 while the right
  // edge moves out to hold the text.
  EXPECT_EQ(grown.rect.xMin, 100);
  EXPECT_GT(grown.rect.xMax, 200);
  EXPECT_EQ(grown.rect.yMax, 120);

  // The copies are bounded.
  const std::string tiled = streamText(generate(book, 15, acroForm, false, "RO").stream);
  EXPECT_NE(tiled.find("1.000 0.000 0.000 rg"), std::string::npos);
  EXPECT_NE(tiled.find("Tj"), std::string::npos);
  EXPECT_LT(tiled.size(), 100000u);

  // The fonts must be flushed before the update is written, because the stored forms refer to
  // them.
  book.edit().getFontWriter()->flushFonts();
  ASSERT_EQ(book.edit().writeUpdateInfo(nullptr, false), 1);
  if (runs("qpdf --version")) {
    EXPECT_TRUE(runs("qpdf --check " + path)) << path;
  }
  if (runs("mutool -v")) {
    EXPECT_TRUE(runs("mutool draw -o /dev/null " + path)) << path;
  }
}

}  // namespace
