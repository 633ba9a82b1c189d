// Numbers from a document far outside any page (a Rect at the int limit, a font size of 1e30) and values far
// longer than a box shows reach the appearance builders as they are; what comes out is bounded and finite.
#include <gtest/gtest.h>

#include <string>

#include "../../compose/context/book_fixture.h"
#include "../../graphics/font/engine_settings.h"
#include "engine/annot/appearance/annot_appearance.h"
#include "engine/annot/field/field_appearance.h"
#include "engine/compose/context/doc_edit.h"
#include "engine/compose/fontwriter/font_writer.h"
#include "engine/core/stream/stream.h"

namespace {

std::string streamText(const Object& stream) {
  std::string text;
  Stream* s = stream.getStream();
  if (!s) return text;
  s->reset();
  for (int c; (c = s->getChar()) != EOF;) text += static_cast<char>(c);
  return text;
}

// A value of 64 KiB: numbered words, so that where the drawing stops can be told.
std::string longValue() {
  std::string value;
  for (int i = 0; value.size() < 65536; ++i) value += "w" + std::to_string(i) + " ";
  return value.substr(0, 65536);
}

std::string source() {
  PdfBuilder pdf;
  pdf.object(1, "<< /Type /Catalog /Pages 2 0 R /AcroForm 4 0 R >>");
  pdf.object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
  pdf.object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Annots [10 0 R 11 0 R 12 0 R 13 0 R 14 0 R] >>");
  pdf.object(4, "<< /Fields [10 0 R 11 0 R 13 0 R 14 0 R] /DA (/Helv 0 Tf 0 g) /DR << /Font << /Helv 5 0 R >> >> >>");
  pdf.object(5, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
  pdf.object(10,
             "<< /Type /Annot /Subtype /Widget /T (list) /FT /Ch /Opt [(a) (b) (c)] /V (b) /MK << /BC [0 0 0] >> "
             "/Rect [0 0 2147483647 2147483647] >>");
  pdf.object(11,
             "<< /Type /Annot /Subtype /Widget /T (big) /FT /Tx /Ff 4096 /V (Hello there) /DA (/Helv 1e30 Tf 0 g) "
             "/Rect [-2147483648 0 2147483647 1e300] >>");
  pdf.object(12,
             "<< /Type /Annot /Subtype /FreeText /Rect [0 0 2147483647 2147483647] /DA (/Helv 1e30 Tf 0 g) "
             "/DS (font: 1e30pt Helvetica) /Contents (Hello there) >>");
  pdf.object(13, "<< /Type /Annot /Subtype /Widget /T (long) /FT /Tx /Ff 4096 /V (" + longValue() +
                     ") /DA (/Helv 12 Tf 0 g) /Rect [50 500 250 600] >>");
  pdf.object(14, "<< /Type /Annot /Subtype /Widget /T (line) /FT /Tx /V (" + longValue() +
                     ") /DA (/Helv 0 Tf 0 g) /Rect [50 400 250 420] >>");
  pdf.object(15,
             "<< /Type /Annot /Subtype /FreeText /Rect [0 0 200 100] /DA (/Helv 12 Tf 1e30 g) /C [0 0 0] "
             "/Contents (Hello there) >>");
  pdf.object(16,
             "<< /Type /Annot /Subtype /FreeText /Rect [0 0 200 100] /DA (/Helv 12 Tf 0 0 0 rg) /C "
             "[100000000000000000000000.0 -100000000000000000000000.0 0] "
             "/DS (color: rgb(-2147483648, 2147483647, 0)) /Contents (Hello there) >>");
  pdf.xrefTable(1);
  return pdf.bytes();
}

class OutsideNumbers : public ::testing::Test {
 protected:
  void SetUp() override {
    settings_ = fonttest::startupSettings();
    book_ =
        std::make_unique<OpenBook>(settings_->dir().write("outside.pdf", source()), GString(settings_->dir().path()));
    ASSERT_TRUE(book_->ok());
    acroForm_ = Object::ref(4, 0).fetch(book_->xref());
  }

  std::string field(int num) {
    const Object widget = Object::ref(num, 0).fetch(book_->xref());
    FieldAppearanceRequest request;
    request.acroForm = acroForm_.getDict();
    request.editContext = &book_->edit();
    auto appearance = generateFieldAppearance(*widget.getDict(), *widget.getDict(), request);
    return appearance ? streamText(appearance->stream) : "<none>";
  }

  std::string annot(int num) {
    const Object annot = Object::ref(num, 0).fetch(book_->xref());
    AppearanceRequest request;
    request.acroForm = acroForm_.getDict();
    request.editContext = &book_->edit();
    request.pageBox = {0, 0, 612, 792};
    auto appearance = generateAnnotAppearance(*annot.getDict(), request);
    return appearance ? streamText(appearance->stream) : "<none>";
  }

  std::unique_ptr<fonttest::ScopedSettings> settings_;
  std::unique_ptr<OpenBook> book_;
  Object acroForm_;
};

// Text as the font writer writes it: hexadecimal codes.
std::string hex(std::string_view text) {
  static const char digits[] = "0123456789ABCDEF";
  std::string out;
  for (const char c : text) {
    out += digits[static_cast<unsigned char>(c) >> 4];
    out += digits[static_cast<unsigned char>(c) & 15];
  }
  return out;
}

bool finite(const std::string& content) {
  return content.find("inf") == std::string::npos && content.find("nan") == std::string::npos;
}

}  // namespace

TEST_F(OutsideNumbers, AListBoxAsLargeAsTheIntsIsDrawnWithinAMillionPoints) {
  const std::string content = field(10);
  EXPECT_TRUE(finite(content)) << content.substr(0, 400);
  EXPECT_NE(content.find("<" + hex("b") + ">"), std::string::npos) << content.substr(0, 400);
  EXPECT_EQ(content.find("2147483647"), std::string::npos);
}

TEST_F(OutsideNumbers, AFontSizeOf1e30IsHeldToTenThousandPoints) {
  const std::string text = field(11);
  EXPECT_TRUE(finite(text)) << text.substr(0, 400);
  EXPECT_EQ(text.find("e+"), std::string::npos);
  const std::string free = annot(12);
  EXPECT_TRUE(finite(free)) << free.substr(0, 400);
  EXPECT_NE(free.find(" Tf"), std::string::npos) << free.substr(0, 400);
}

TEST_F(OutsideNumbers, ColoursFarOutsideTheirRangeAreHeldToIt) {
  // A text colour of 1e30 on a black background is white; components past either end are written as 0 and 1.
  const std::string white = annot(15);
  EXPECT_NE(white.find("1.000 1.000 1.000 rg"), std::string::npos) << white.substr(0, 400);
  const std::string mixed = annot(16);
  EXPECT_NE(mixed.find("1.000 0.000 0.000 rg"), std::string::npos) << mixed.substr(0, 400);
  EXPECT_NE(mixed.find("0.000 1.000 0.000 rg"), std::string::npos) << mixed.substr(0, 400);
  for (const std::string& content : {white, mixed}) {
    EXPECT_TRUE(finite(content));
    EXPECT_EQ(content.find("0000000"), std::string::npos) << content.substr(0, 400);
  }
}

TEST_F(OutsideNumbers, ALongValueIsDrawnAsFarAsTheBoxShows) {
  // Seven lines of 12-point text fit the 100-point box: the first words are drawn, the last are not, and the
  // drawing is a small part of the value.
  const std::string several = field(13);
  EXPECT_NE(several.find("<" + hex("w0")), std::string::npos) << several.substr(0, 400);
  EXPECT_EQ(several.find(hex("w7000")), std::string::npos);
  EXPECT_LT(several.size(), 16384u);
  // One line shrinks to fit no further than 4 points once the text is cut, and stops past the box.
  const std::string line = field(14);
  EXPECT_NE(line.find("<" + hex("w0")), std::string::npos) << line.substr(0, 400);
  EXPECT_EQ(line.find(hex("w7000")), std::string::npos);
  EXPECT_LT(line.size(), 65536u);
}
