/*
 * Checks that text set on a form field is drawn, saved and read back correctly. One test saves
 * Korean text, has outside tools render and check the file where they are installed, then reopens
 * the bytes as a new document. The other stays in memory and searches the widget's appearance
 * stream after each change. Both use a form with a single text field, object 40, which is field 0.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "../../../engine/graphics/font/engine_settings.h"
#include "book/forms/fields/form_fields.h"
#include "engine/core/stream/mem_stream.h"
#include "form_fixture.h"

namespace {

// The tool's output is discarded and only exit status 0 counts as success. A tool that isn't
// installed therefore gives false, which the tests use to skip its checks.
bool runs(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The pixels darker than mid-grey in mutool's drawing of page 1 at 72 dpi, within the page-space box; -1 when
// mutool drew nothing.
int darkPixels(const std::string& path, int x1, int y1, int x2, int y2) {
  // At 72 dpi one pixel covers one PDF point, so the box in page units can be used directly as
  // pixel positions.
  const std::string out = path + ".ppm";
  if (!runs("mutool draw -q -r 72 -c rgb -o " + out + " " + path + " 1")) return -1;
  const std::string ppm = readAll(out);
  std::filesystem::remove(out);
  int width = 0, height = 0, max = 0, consumed = 0;
  // %n stores the characters read so far but isn't counted in the result, so a full header gives
  // 3, not 4.
  if (std::sscanf(ppm.c_str(), "P6 %d %d %d%n", &width, &height, &max, &consumed) != 3) return -1;
  // One whitespace byte separates the header from the pixels. For "P6 200 100 255" consumed is 14
  // and the pixels start at 15.
  const std::size_t start = static_cast<std::size_t>(consumed) + 1;
  int dark = 0;
  for (int y = y1; y < y2; ++y) {
    for (int x = x1; x < x2; ++x) {
      // Page y grows upwards while image rows run downwards: with a height of 100, y = 10 is row
      // 89. Each pixel has three bytes and the first, red, stands in for its brightness, which
      // suits black text. Pixels past the end of the data are not counted.
      const std::size_t at = start + (static_cast<std::size_t>(height - 1 - y) * width + x) * 3;
      if (at + 2 < ppm.size() && static_cast<unsigned char>(ppm[at]) < 128) ++dark;
    }
  }
  return dark;
}

// Whether the content shows the text as a literal or a hexadecimal string.
bool shows(const std::string& content, const std::string& text) {
  // Encodes each byte as two lowercase digits, so "5" is looked for as "<35>". The content is
  // lowered for this search only; the literal form has to match in case. The closing bracket rules
  // out longer strings that merely begin with the text.
  std::string hex = "<";
  for (unsigned char c : text) hex += "0123456789abcdef"[c >> 4], hex += "0123456789abcdef"[c & 15];
  std::string lower = content;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return content.find("(" + text + ")") != std::string::npos || lower.find(hex + ">") != std::string::npos;
}

// The content of the widget's normal appearance as the document holds it now.
std::string appearanceOf(FormBook& book, int num) {
  // N is looked up without following its reference; streamText gets the xref table to go with it.
  return streamText(book.fetch(num).dictLookup("AP").dictLookupNF("N"), book.xref());
}

const char* kNameField =
    "<< /Type /Annot /Subtype /Widget /FT /Tx /T (name) /F 4 /Rect [10 10 190 40] /DA (/Helv 12 Tf 0 g) >>";

}  // namespace

TEST(FormFieldText, KoreanTextIsDrawnSavedAndReadBack) {
  const auto settings = fonttest::startupSettings();
  const QString korean = QString::fromUtf8("\xEC\x95\x88\xEB\x85\x95\xED\x95\x98\xEC\x84\xB8\xEC\x9A\x94");
  const std::string path = settings->dir().path() + "/korean.pdf";
  {
    // The inner block destroys the book before the file is read, so the value found later comes
    // from the saved bytes alone.
    FormBook book({{40, kNameField}}, {40}, "40 0 R");
    EXPECT_EQ(book.form.SetValue(0, &korean), 1);
    ASSERT_TRUE(book.saveIncremental(path));
  }
  if (runs("mutool -v")) {
    // The rectangle is the widget's own Rect. A failed drawing gives -1 and fails here too.
    EXPECT_GT(darkPixels(path, 10, 10, 190, 40), 40);
  }
  if (runs("qpdf --version")) {
    EXPECT_TRUE(runs("qpdf --check " + path));
  }

  const std::string bytes = readAll(path);
  auto data = std::make_shared<const std::vector<std::uint8_t>>(bytes.begin(), bytes.end());
  PDFDoc reopened(std::make_unique<MemStream>(data, 0, static_cast<std::int64_t>(data->size()), Object()));
  ASSERT_TRUE(reopened.isOk());
  const XFormFields tree(&reopened);
  ASSERT_EQ(tree.getCount(), 1);
  const XFormField& field = *tree.getField(0);
  const std::optional<GString> value = field.getValue(*field.fetchDict().getDict());
  ASSERT_TRUE(value);
  EXPECT_EQ(QString::fromStdU16String(textStringToWide(*value)), korean);
}

TEST(FormFieldText, ADisplayTextShowsUntilTheValueChanges) {
  const auto settings = fonttest::startupSettings();
  FormBook book({{40, kNameField}}, {40}, "40 0 R");
  CPDFFormFields& form = book.form;
  const QString number = QStringLiteral("1234");
  EXPECT_EQ(form.SetValue(0, &number), 1);
  // Colour 1 is drawn as a pure red fill, which the test finds as "1.000 0.000 0.000 rg".
  EXPECT_EQ(form.SetWidgetText(0, 0, QStringLiteral("1,234.00"), 1), 1);
  const std::string shown = appearanceOf(book, 40);
  EXPECT_NE(shown.find("1.000 0.000 0.000 rg"), std::string::npos) << shown;
  EXPECT_TRUE(shows(shown, "1,234.00")) << shown;

  const QString five = QStringLiteral("5");
  // Setting a value rebuilds the appearance from that value, so both the display text and its red
  // colour have to go.
  EXPECT_EQ(form.SetValue(0, &five), 1);
  const std::string now = appearanceOf(book, 40);
  EXPECT_FALSE(shows(now, "1,234.00")) << now;
  EXPECT_EQ(now.find("1.000 0.000 0.000 rg"), std::string::npos) << now;
  EXPECT_TRUE(shows(now, "5")) << now;

  // The empty text is a value of its own: an empty string, drawn as nothing.
  const QString empty;
  EXPECT_EQ(form.SetValue(0, &empty), 1);
  const Object v = book.fetch(40).dictLookup("V");
  ASSERT_TRUE(v.isString());
  EXPECT_EQ(v.getString().getLength(), 0);
  EXPECT_FALSE(shows(appearanceOf(book, 40), "5"));
  // GetValue must hold a string of length 0 here, not an empty optional, which would mean no
  // value.
  EXPECT_EQ(form.GetValue(0)->getLength(), 0);
}
