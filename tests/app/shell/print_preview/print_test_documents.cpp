/*
 * Builds a PDF in memory with one coloured page for each size given, and compares pixels with some
 * tolerance.
 */
#include "print_test_documents.h"

#include <cstdlib>

#include "support/pdf_builder.h"

namespace printtest {

std::string colouredPages(const std::vector<QSize>& pagePoints) {
  PdfBuilder pdf;
  // Both numbers are reserved first because each page names its parent before the page tree can be
  // written, which needs the finished list of pages.
  const int catalog = pdf.reserve();
  const int pages = pdf.reserve();
  std::string kids;
  for (const QSize& size : pagePoints) {
    const std::string w = std::to_string(size.width()), h = std::to_string(size.height());
    // PDF measures from the bottom left, so the top-left square starts at height - 100, which is
    // 742 on a page 842 high. It is painted after the red and so lies on top.
    const int contents = pdf.stream("", "1 0 0 rg 0 0 " + w + " " + h + " re f 0 0 1 rg 0 " +
                                            std::to_string(size.height() - 100) + " 100 100 re f\n");
    const int page = pdf.object("<< /Type /Page /Parent " + std::to_string(pages) + " 0 R /MediaBox [0 0 " + w + " " +
                                h + "] /Contents " + std::to_string(contents) + " 0 R >>");
    kids += std::to_string(page) + " 0 R ";
  }
  pdf.object(pages, "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pagePoints.size()) + " >>");
  pdf.object(catalog, "<< /Type /Catalog /Pages " + std::to_string(pages) + " 0 R >>");
  pdf.xrefTable(catalog, "/ID [<0123456789abcdef0123456789abcdef> <0123456789abcdef0123456789abcdef>]");
  return pdf.bytes();
}

bool near(QRgb pixel, QRgb expected) {
  return std::abs(qRed(pixel) - qRed(expected)) < 40 && std::abs(qGreen(pixel) - qGreen(expected)) < 40 &&
         std::abs(qBlue(pixel) - qBlue(expected)) < 40;
}

}  // namespace printtest
