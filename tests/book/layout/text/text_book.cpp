/*
 * Turns lists of text runs into the bytes of a small PDF and opens it in a book, so that a test
 * can compare the text it put in with the text that comes out. textDocument combines the fonts
 * from fontResources with one content stream per page from pageContent. TextBook writes the bytes
 * to a file, opens it and keeps the engine that selectAll and copy then query.
 */
#include "text_book.h"

#include <QString>
#include <cmath>
#include <cstdio>

#include "support/pdf_builder.h"

namespace texttest {

namespace {

std::string number(double v) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.3f", v);
  return buffer;
}

std::string escaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    // Bare, these characters would end, nest or escape the PDF literal string, so a(b is written
    // as a\(b; other bytes pass through as character codes.
    if (c == '(' || c == ')' || c == '\\') out += '\\';
    out += c;
  }
  return out;
}

}  // namespace

std::string fontResources(PdfBuilder& pdf, const UnicodeMap& f3) {
  const int f1 = pdf.object("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>");
  const int f2 = pdf.object("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica-Bold /Encoding /WinAnsiEncoding >>");
  std::string chars;
  for (const auto& [code, unicode] : f3) {
    char hex[8];
    // Without the cast a code above 0x7F could be a negative char and print as eight digits, too
    // long for the buffer; 'A' gives 41.
    std::snprintf(hex, sizeof hex, "<%02X>", static_cast<unsigned char>(code));
    chars += std::string(hex) + " <" + unicode + "> ";
  }
  const int map = pdf.stream("",
                             "/CIDInit /ProcSet findresource begin 12 dict begin begincmap /CMapName /T def "
                             "1 begincodespacerange <00> <FF> endcodespacerange " +
                                 std::to_string(f3.size()) + " beginbfchar " + chars +
                                 "endbfchar endcmap CMapName currentdict /CMap defineresource pop end end");
  const int f3Font =
      pdf.object("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /ToUnicode " + std::to_string(map) + " 0 R >>");
  return "/Resources << /Font << /F1 " + std::to_string(f1) + " 0 R /F2 " + std::to_string(f2) + " 0 R /F3 " +
         std::to_string(f3Font) + " 0 R >> >>";
}

std::string pageContent(const PageSpec& page) {
  std::string content;
  for (const Run& run : page.runs) {
    const double a = run.angle * 3.14159265358979323846 / 180;
    // A level run needs only an offset; a turned one sets the whole text matrix, so 90 degrees
    // gives 0 1 -1 0 x y. Each run has its own BT and ET, which resets the matrix and keeps x and
    // y absolute.
    const std::string place = run.angle == 0
                                  ? number(run.x) + " " + number(run.y) + " Td"
                                  : number(std::cos(a)) + " " + number(std::sin(a)) + " " + number(-std::sin(a)) + " " +
                                        number(std::cos(a)) + " " + number(run.x) + " " + number(run.y) + " Tm";
    content += "BT /" + run.font + " " + number(run.size) + " Tf " + place + " (" + escaped(run.text) + ") Tj ET\n";
  }
  return content;
}

std::string textDocument(const std::vector<PageSpec>& pages, const std::string& catalogEntries, const UnicodeMap& f3) {
  PdfBuilder pdf;
  // Both numbers are reserved first because every page names the tree as its parent before the
  // tree's list of kids is complete.
  const int catalog = pdf.reserve();
  const int tree = pdf.reserve();
  const std::string resources = fontResources(pdf, f3);
  std::string kids;
  for (const PageSpec& page : pages) {
    const int stream = pdf.stream("", pageContent(page));
    const int object = pdf.object("<< /Type /Page /Parent " + std::to_string(tree) + " 0 R /MediaBox [0 0 " +
                                  std::to_string(page.width) + " " + std::to_string(page.height) + "] /Contents " +
                                  std::to_string(stream) + " 0 R " + resources + " " + page.extraEntries + " >>");
    kids += std::to_string(object) + " 0 R ";
  }
  pdf.object(tree, "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages.size()) + " >>");
  pdf.object(catalog, "<< /Type /Catalog /Pages " + std::to_string(tree) + " 0 R " + catalogEntries + " >>");
  pdf.xrefTable(catalog);
  return pdf.bytes();
}

std::vector<Run> lines(double x, double y, double size, double leading, const std::vector<std::string>& texts,
                       const std::string& font) {
  std::vector<Run> runs;
  for (const std::string& text : texts) {
    runs.push_back({x, y, size, text, font});
    // Page space has y upwards, so the next line lies lower: 700 with a leading of 12 gives 688.
    y -= leading;
  }
  return runs;
}

std::string utf8(const std::u16string& text) { return QString::fromStdU16String(text).toStdString(); }

// The window and prompts are set before the file opens, and being declared ahead of book_ they
// outlive it. The checks are EXPECT because gtest's ASSERT returns from the function, which a
// constructor does not allow.
TextBook::TextBook(const std::string& document) : book_(CPDFBook::Create(nullptr)) {
  const QString path = surroundings_.path("text.pdf");
  EXPECT_TRUE(booktest::writeFile(path, document));
  book_->SetPrompts(&prompts_);
  book_->GetView()->SetWindow(&window_);
  EXPECT_NE(book_->OpenFile(path), 0) << book_->GetLastErrorText().toStdString();
  engine_ = book_->GetTextEngine();
  EXPECT_NE(engine_, nullptr);
}

TextBook::~TextBook() {
  if (book_) book_->StopBackgroundWork();
}

std::unique_ptr<CTextSelection> TextBook::selectAll(int page, bool text) {
  return engine_->SelectText(page, text, false, {0, 0}, {INT_MAX, INT_MAX});
}

std::string TextBook::copy(int page) {
  const std::unique_ptr<CTextSelection> selection = selectAll(page);
  // A missing selection also gives an empty string, so the result alone cannot tell it from a
  // selection without text.
  return selection ? utf8(selection->GetText()) : std::string();
}

}  // namespace texttest
