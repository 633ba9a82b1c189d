#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "../../compose/context/book_fixture.h"
#include "../../graphics/font/engine_settings.h"
#include "engine/annot/appearance/annot_appearance.h"
#include "engine/compose/context/doc_edit.h"
#include "engine/compose/fontwriter/font_writer.h"
#include "engine/core/stream/stream.h"

namespace {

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
  pdf.object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Annots [10 0 R 11 0 R 12 0 R] >>");
  pdf.object(4, "<< /Fields [] /DR << /Font << /Helv 5 0 R >> >> >>");
  pdf.object(5, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
  // Contents: "Ωmega" in UTF-16, which the standard font could not show.
  pdf.object(10,
             "<< /Type /Annot /Subtype /FreeText /Rect [50 600 300 700] /DA (/Helv 14 Tf 0 0 1 rg) "
             "/Contents <FEFF03A9006D006500670061> >>");
  pdf.object(11,
             "<< /Type /Annot /Subtype /Stamp /Rect [50 450 300 550] /DA (/Helv 0 Tf 0 0 1 rg) "
             "/MK << /CA <FEFF03A9006D006500670061> /BC [0 0 1] >> >>");
  pdf.object(12,
             "<< /Type /Annot /Subtype /Redact /Rect [50 300 300 400] /IC [0 0 0] /DA (/Helv 12 Tf 0 0 1 RG) "
             "/Repeat true /OverlayText <FEFF03A9006D006500670061> >>");
  pdf.xrefTable(1);
  return pdf.bytes();
}

TEST(WriterText, FreeTextCaptionsAndOverlaysUseTheEditContextsFontWriter) {
  const auto settings = fonttest::startupSettings();
  const std::string path = settings->dir().write("freetext.pdf", source());
  OpenBook book(path, GString(settings->dir().path()));
  ASSERT_TRUE(book.ok());
  ASSERT_NE(book.edit().getFontWriter(), nullptr);
  const Object acroForm = Object::ref(4, 0).fetch(book.xref());
  // Free text, a stamp's caption and a redaction's repeated overlay, all in text the standard font cannot show.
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
    EXPECT_NE(text.find("0.000 0.000 1.000 rg\n"), std::string::npos) << text;
    int runs = 0;
    for (std::size_t at = 0; (at = text.find("Tj", at)) != std::string::npos; at += 2) ++runs;
    EXPECT_GE(runs, 1) << text;
    EXPECT_EQ(text.find("(?"), std::string::npos) << text;
    const Object fonts = made->stream.streamGetDict()->lookup("Resources").dictLookup("Font");
    ASSERT_TRUE(fonts.isDict());
    EXPECT_GT(fonts.dictGetLength(), 0);
    if (c.minRuns > 1) {
      // Many copies of the five characters, on one line or several.
      EXPECT_GT(text.size(), 300u) << text;
    }
    Object ap = Object::dict(book.xref());
    ap.dictAdd("N", Object::editObj(book.writer().newObject(std::move(made->stream))));
    book.set(c.num, "AP", std::move(ap));
  }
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
