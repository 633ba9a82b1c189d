#include "engine/annot/field/field_appearance.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "../../compose/context/book_fixture.h"
#include "../../graphics/font/engine_settings.h"
#include "engine/compose/context/doc_edit.h"
#include "engine/compose/fontwriter/font_writer.h"
#include "engine/core/stream/stream.h"

namespace {

struct Widget {
  const char* name;
  const char* entries;
};

// Fields whose widgets are their own dictionaries, one per row of the page.
const Widget kWidgets[] = {
    {"text",
     "/FT /Tx /V (Hello) /DA (/Helv 12 Tf 0 0 1 rg) /MK << /BC [0 0 1] /BG [0.9 0.9 1] >> "
     "/Rect [50 700 250 724]"},
    {"comb", "/FT /Tx /Ff 16777216 /MaxLen 5 /Q 2 /V (AB) /MK << /BC [0 0 0] >> /Rect [50 660 150 680]"},
    {"password", "/FT /Tx /Ff 8192 /V <FEFF006100620063> /MK << /BC [0 0 0] >> /Rect [50 620 250 640]"},
    {"check", "/FT /Btn /V /Yes /AS /Yes /MK << /BC [0 0 0] >> /Rect [50 580 70 600]"},
    {"combo", "/FT /Ch /Ff 131072 /Opt [[(1) (2)] [(2) (3)]] /V (1) /MK << /BC [0 0 0] >> /Rect [50 540 250 560]"},
    {"list",
     "/FT /Ch /Opt [[(a) (Apple)] [(b) (Banana)] [(c) (Cherry)]] /V (b) /MK << /BC [0 0 0] >> "
     "/Rect [50 440 250 520]"},
    {"scrolled", "/FT /Ch /Opt [(x) (y)] /TI 99 /I [7 -1 1] /Rect [300 440 400 520]"},
    {"hugecomb", "/FT /Tx /Ff 16777216 /MaxLen 1000000 /V (Z) /MK << /BC [0 0 0] >> /Rect [300 660 400 680]"},
    {"button", "/FT /Btn /Ff 65536 /MK << /TP 1 /I 6 0 R >> /Rect [300 560 340 600]"},
    {"overflow",
     "/FT /Ch /Ff 2097152 /DA (/Helv 12 Tf 0 g) /Opt [(Alpha) (Beta) (Gamma) (Delta)] /V [(Delta) (Gamma)] "
     "/Rect [300 380 400 410]"},
    // Hangul in a field whose DA names the form's Helvetica, which has no Hangul.
    {"korean", "/FT /Tx /V <FEFFD64DAE38B3D900200041> /DA (/Helv 14 Tf 0 g) /Rect [50 380 250 404]"},
};
constexpr std::size_t kKorean = 10;
constexpr int kFirstWidget = 10;

std::string formSource() {
  PdfBuilder pdf;
  std::string annots, fields;
  for (std::size_t i = 0; i < std::size(kWidgets); ++i) {
    const int num = kFirstWidget + static_cast<int>(i);
    pdf.object(num, std::string("<< /Type /Annot /Subtype /Widget /P 3 0 R /T (") + kWidgets[i].name + ") " +
                        kWidgets[i].entries + " >>");
    annots += std::to_string(num) + " 0 R ";
  }
  pdf.object(1, "<< /Type /Catalog /Pages 2 0 R /AcroForm 4 0 R >>");
  pdf.object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
  pdf.object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Annots [" + annots + "] >>");
  pdf.object(4, "<< /Fields [" + annots + "] /DA (/Helv 0 Tf 0 g) /DR << /Font << /Helv 5 0 R >> >> >>");
  pdf.object(5, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
  pdf.stream(6, "/Type /XObject /Subtype /Form /BBox [0 0 10 20]", "0 0 1 rg 0 0 10 20 re f");
  pdf.xrefTable(1);
  return pdf.bytes();
}

std::string streamText(const Object& stream) {
  std::string text;
  Stream* s = stream.getStream();
  if (!s) return text;
  s->reset();
  for (int c; (c = s->getChar()) != EOF;) text += static_cast<char>(c);
  return text;
}

bool runs(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

class FieldAppearance : public ::testing::Test {
 protected:
  void SetUp() override {
    settings_ = fonttest::startupSettings();
    path_ = settings_->dir().write("form.pdf", formSource());
    book_ = std::make_unique<OpenBook>(path_, GString(settings_->dir().path()));
    ASSERT_TRUE(book_->ok());
    acroForm_ = Object::ref(4, 0).fetch(book_->xref());
  }

  // Generates the appearance of widget i, stores it as the widget's normal appearance and answers its content.
  std::string generate(std::size_t i, XDocEdit* context) {
    const int num = kFirstWidget + static_cast<int>(i);
    const Object widget = Object::ref(num, 0).fetch(book_->xref());
    FieldAppearanceRequest request;
    request.acroForm = acroForm_.getDict();
    request.editContext = context;
    auto appearance = generateFieldAppearance(*widget.getDict(), *widget.getDict(), request);
    if (!appearance) return "<none>";
    const std::string text = streamText(appearance->stream);
    if (context) {
      Object ap = Object::dict(book_->xref());
      ap.dictAdd("N", Object::editObj(book_->writer().newObject(std::move(appearance->stream))));
      book_->set(num, "AP", std::move(ap));
    }
    return text;
  }

  std::unique_ptr<fonttest::ScopedSettings> settings_;
  std::string path_;
  std::unique_ptr<OpenBook> book_;
  Object acroForm_;
};

}  // namespace

TEST_F(FieldAppearance, EveryKindIsSavedIntoAFileThatOutsideCheckersAccept) {
  std::vector<std::string> contents;
  for (std::size_t i = 0; i < std::size(kWidgets); ++i) contents.push_back(generate(i, &book_->edit()));
  book_->edit().getFontWriter()->flushFonts();
  ASSERT_EQ(book_->edit().writeUpdateInfo(nullptr, false), 1);

  // Text in the DA's colour inside a clipped, bordered box.
  EXPECT_NE(contents[0].find("0.000 0.000 1.000 rg\n"), std::string::npos);
  EXPECT_NE(contents[0].find("<48656C6C6F>Tj"), std::string::npos);
  EXPECT_NE(contents[0].find(" re W n\n"), std::string::npos);
  // Four comb dividers; A and B in the last two of five 20-point cells.
  EXPECT_NE(contents[1].find("20.30 0.50 m 20.30 19.50 l\n"), std::string::npos) << contents[1];
  EXPECT_NE(contents[1].find("79.70 0.50 m 79.70 19.50 l\n"), std::string::npos);
  EXPECT_NE(contents[1].find("<41>Tj"), std::string::npos);
  // One asterisk per character of a UTF-16 value.
  EXPECT_NE(contents[2].find("<2A2A2A>Tj"), std::string::npos) << contents[2];
  EXPECT_EQ(contents[2].find("<2A2A2A2A"), std::string::npos);
  // The check mark is drawn as a path.
  EXPECT_NE(contents[3].find("230 196 m"), std::string::npos);
  // The combo box shows the display text of the first item exported as V, not the chain through Opt.
  EXPECT_NE(contents[4].find("<32>Tj"), std::string::npos) << contents[4];
  EXPECT_EQ(contents[4].find("<33>Tj"), std::string::npos);
  // The list box highlights the item whose export value is V.
  const std::size_t highlight = contents[5].find("0.60 0.76 0.85 rg");
  ASSERT_NE(highlight, std::string::npos) << contents[5];
  EXPECT_LT(contents[5].find("<4170706C65>"), highlight);
  EXPECT_GT(contents[5].find("<42616E616E61>"), highlight);
  // The rows are clipped to the box inside the padding.
  EXPECT_LT(contents[5].find("q 2.00 2.00 196.00 76.00 re W n\n"), highlight) << contents[5];
  // Two rows of 13.2 points fit the 30-point box; the selected rows below it are not drawn, so no sliver of their
  // highlight shows in the padding.
  EXPECT_NE(contents[9].find("<42657461>"), std::string::npos) << contents[9];
  EXPECT_EQ(contents[9].find("<47616D6D61>"), std::string::npos);
  EXPECT_EQ(contents[9].find("0.60 0.76 0.85 rg"), std::string::npos);
  // TI past the rows shows the last row; indices outside Opt are ignored.
  EXPECT_NE(contents[6].find("<79>Tj"), std::string::npos) << contents[6];
  EXPECT_EQ(contents[6].find("<78>Tj"), std::string::npos);
  // Cells too narrow to see get no dividers.
  EXPECT_EQ(contents[7].find(" l\ns\n"), std::string::npos);
  // A 10 by 20 icon fills the 40-point button's height and is centred across it.
  EXPECT_NE(contents[8].find("q 2.0000 0 0 2.0000 10.0000 0.0000 cm /FRM Do Q"), std::string::npos) << contents[8];

  if (runs("qpdf --version")) {
    EXPECT_TRUE(runs("qpdf --check " + path_)) << path_;
  }
  if (runs("mutool -v")) {
    EXPECT_TRUE(runs("mutool draw -o /dev/null " + path_));
  }
  if (const char* keep = std::getenv("VELTO_KEEP_FORM")) runs("cp " + path_ + " " + keep);
}

TEST_F(FieldAppearance, HangulFallsBackFromHelveticaToAFontThatHasIt) {
  const std::string content = generate(kKorean, &book_->edit());
  book_->edit().getFontWriter()->flushFonts();
  ASSERT_EQ(book_->edit().writeUpdateInfo(nullptr, false), 1);
  // The Latin letter stays in Helvetica; the syllables go to a second font of the appearance's resources.
  EXPECT_NE(content.find("/Helv 14"), std::string::npos) << content;
  int fonts = 0;
  for (std::size_t at = content.find(" Tf"); at != std::string::npos; at = content.find(" Tf", at + 1)) ++fonts;
  EXPECT_GE(fonts, 2) << content;
  // The saved file draws them, as another reader extracts them.
  if (!runs("mutool -v")) GTEST_SKIP() << "mutool is not installed";
  const std::string text = settings_->dir().path() + "/korean.txt";
  ASSERT_TRUE(runs("mutool draw -q -F txt -o " + text + " " + path_ + " 1"));
  std::string drawn;
  if (FILE* file = std::fopen(text.c_str(), "rb")) {
    for (int c; (c = std::fgetc(file)) != EOF;) drawn += static_cast<char>(c);
    std::fclose(file);
  }
  EXPECT_NE(drawn.find("홍길동 A"), std::string::npos) << drawn;
}

TEST_F(FieldAppearance, WithoutAnEditContextTheAppearanceOwnsItsBytes) {
  Object stream;
  {
    const Object widget = Object::ref(kFirstWidget + 3, 0).fetch(book_->xref());
    FieldAppearanceRequest request;
    auto appearance = generateFieldAppearance(*widget.getDict(), *widget.getDict(), request);
    ASSERT_TRUE(appearance);
    stream = appearance->stream.copy();
  }
  EXPECT_NE(streamText(stream).find("230 196 m"), std::string::npos);
  EXPECT_EQ(stream.streamGetDict()->lookup("Subtype").getName(), "Form");
}

TEST_F(FieldAppearance, OnlyWidgetsGetOne) {
  Dict dict(book_->xref());
  dict.add("Subtype", Object::name("Text"));
  EXPECT_FALSE(generateFieldAppearance(dict, dict, {}));
}
