/*
 * Builds a PDF in memory, one page object per entry, and returns its bytes. The pages share one
 * font object but have a content stream each.
 */
#include "page_edit_document.h"

#include "support/pdf_builder.h"

namespace toolstest {

std::string editDocument(const std::vector<EditPage>& pages) {
  PdfBuilder pdf;
  const int font = pdf.object("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>");
  // These two numbers are taken before the objects can be written: each page names the tree as its
  // parent, while the tree's Kids need the numbers of the finished pages.
  const int catalog = pdf.reserve();
  const int tree = pdf.reserve();
  std::string kids;
  for (const EditPage& page : pages) {
    std::string content;
    for (const EditLine& line : page.lines) {
      // The text goes in unescaped, so a backslash or an unbalanced parenthesis in it would break
      // the PDF string.
      content += line.colour + " rg BT /F1 12 Tf " + std::to_string(line.x) + " " + std::to_string(line.y) + " Td (" +
                 line.text + ") Tj ET\n";
    }
    const int stream = pdf.stream("", content);
    std::string box;
    for (const int v : page.box) box += std::to_string(v) + " ";
    const int number = pdf.object("<< /Type /Page /Parent " + std::to_string(tree) + " 0 R /MediaBox [" + box +
                                  "] /Rotate " + std::to_string(page.rotate) + " /Contents " + std::to_string(stream) +
                                  " 0 R /Resources << /Font << /F1 " + std::to_string(font) + " 0 R >> >> >>");
    kids += std::to_string(number) + " 0 R ";
  }
  pdf.object(tree, "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages.size()) + " >>");
  pdf.object(catalog, "<< /Type /Catalog /Pages " + std::to_string(tree) + " 0 R >>");
  pdf.xrefTable(catalog);
  return pdf.bytes();
}

}  // namespace toolstest
