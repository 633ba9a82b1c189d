/*
 * Writes one-page PDFs from content streams put together as text. Both pages share the same
 * skeleton of catalog, page, contents and embedded font, and the mixed page adds images, a
 * pattern, shadings and a graphics state. The resource names used in the content, such as /Im0 or
 * /P0, have to match the resource dictionary passed along with it, whose references in turn rely
 * on fixed object numbers.
 */
#include "mixed_page.h"

#include <string_view>

#include "pdf_builder.h"

namespace {

// A 64 x 48 RGB gradient, and its soft mask: a grey ramp.
std::string gradientSamples() {
  std::string s;
  for (int y = 0; y < 48; ++y) {
    for (int x = 0; x < 64; ++x) {
      // The factors keep the samples within a byte: x * 4 reaches 252, y * 5 reaches 235, and 255
      // - x * 2 falls to 129.
      s.push_back(static_cast<char>(x * 4));
      s.push_back(static_cast<char>(y * 5));
      s.push_back(static_cast<char>(255 - x * 2));
    }
  }
  return s;
}

std::string rampSamples() {
  std::string s;
  for (int y = 0; y < 48; ++y) {
    // Runs from 0 at one corner to (63 + 47) * 2 = 220 at the opposite one, so the masked image is
    // never fully opaque.
    for (int x = 0; x < 64; ++x) s.push_back(static_cast<char>((x + y) * 2));
  }
  return s;
}

// Writes the page: the resources name the objects 5 and up.
std::string pageFile(std::string_view resources, std::string_view content, const std::string& type1Program,
                     bool withImages) {
  PdfBuilder pdf;
  pdf.object(1, "<< /Type /Catalog /Pages 2 0 R >>");
  pdf.object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
  pdf.object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << " + std::string(resources) +
                    " >> /Contents 4 0 R >>");
  // Only the page content is compressed; the font program, the image samples and the pattern are
  // stored as they are.
  pdf.stream(4, "/Filter /FlateDecode", PdfBuilder::deflate(content));
  pdf.stream(5, "", type1Program);
  pdf.object(6, "<< /Type /FontDescriptor /FontName /Embedded /Flags 32 /FontFile 5 0 R >>");
  pdf.object(7,
             "<< /Type /Font /Subtype /Type1 /BaseFont /Embedded /Encoding /WinAnsiEncoding /FontDescriptor 6 0 R "
             ">>");
  // Objects 8 to 14 exist only on request, so resources may name them only when withImages is
  // true.
  if (withImages) {
    pdf.stream(8, "/Subtype /Image /Width 64 /Height 48 /ColorSpace /DeviceRGB /BitsPerComponent 8", gradientSamples());
    pdf.stream(9, "/Subtype /Image /Width 64 /Height 48 /ColorSpace /DeviceGray /BitsPerComponent 8", rampSamples());
    // Not a page resource of its own: it is reached as the soft mask of object 10, and needs a
    // sample for each part of that image.
    pdf.stream(10, "/Subtype /Image /Width 64 /Height 48 /ColorSpace /DeviceRGB /BitsPerComponent 8 /SMask 9 0 R",
               gradientSamples());
    // PaintType 1 cells carry their own colours, so the page selects the pattern without colour
    // values. Each 14 point cell holds a square and a triangle and leaves the rest unpainted.
    pdf.stream(11,
               "/Type /Pattern /PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 14 14] /XStep 14 /YStep 14 "
               "/Resources << >>",
               "0.9 0.2 0.1 rg 0 0 7 7 re f 0.1 0.3 0.8 rg 7 7 m 14 10.5 l 7 14 l f");
    pdf.object(12,
               "<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [300 450 560 520] /Function << /FunctionType 2 "
               "/Domain [0 1] /C0 [1 1 0] /C1 [0 0.4 0.6] /N 1 >> /Extend [true true] >>");
    // Without /Extend nothing is painted beyond the two circles, of radius 5 and 110, and the area
    // swept between them.
    pdf.object(13,
               "<< /ShadingType 3 /ColorSpace /DeviceRGB /Coords [150 150 5 170 160 110] /Function << "
               "/FunctionType 2 /Domain [0 1] /C0 [1 0 0.5] /C1 [0.2 0.9 0.3] /N 1 >> >>");
    pdf.object(14, "<< /Type /ExtGState /ca 0.5 /CA 0.5 >>");
  }
  pdf.xrefTable(1);
  return pdf.bytes();
}

}  // namespace

std::string mixedPagePdf(const std::string& type1Program) {
  std::string content;
  // Fills: overlapping squares, a translucent one, an even-odd ring of curves across the tile corner at
  // (450, 492) points.
  content += "0.2 0.6 0.3 rg 40 600 300 150 re f 0.8 0.1 0.1 rg 380 560 200 200 re f\n";
  // The graphics state is set inside q and Q, so the half opacity ends with this rectangle.
  content += "q /G0 gs 0 0 1 rg 300 520 250 120 re f Q\n";
  // A 600 x 400 tile at 96 dpi measures 450 x 300 points, and with the page 792 points high the
  // first inner corner is at (450, 792 - 300 = 492). The ring starts on that very point.
  content += "0.5 0.2 0.7 rg 450 492 m 530 492 530 412 450 412 c 370 412 370 492 450 492 c h ";
  content += "450 462 m 480 462 480 432 450 432 c 420 432 420 462 450 462 c h f*\n";
  // Strokes: a dashed polyline and a thick rounded curve.
  content += "0 0 0 RG 3 w [12 5] 0 d 20 300 m 600 320 l 300 100 l S [] 0 d\n";
  // The dash set for the polyline was cleared after it, since without q and Q it would still hold
  // for this curve.
  content += "0.1 0.5 0.9 RG 9 w 1 J 1 j 60 40 m 200 380 400 -20 590 260 c S\n";
  // Text in lines that cross the tile boundaries.
  content += "BT /F0 11 Tf 0 0 0 rg 30 700 Td 14 TL\n";
  // Baselines step down by the 14 point leading, from 700 to 700 - 11 * 14 = 546.
  for (int line = 0; line < 12; ++line) {
    content += "(Quick brown foxes jump over lazy dogs; 0123456789 AVAWAY fi fl) Tj T*\n";
  }
  content += "ET BT /F0 28 Tf 0.6 0 0.2 rg 1 0 0.3 1 330 300 Tm (Slanted Tiles) Tj ET\n";
  // Images: plain, soft-masked, one turned.
  content += "q 180 0 0 135 360 200 cm /Im0 Do Q q 200 0 0 150 40 420 cm /Im1 Do Q\n";
  // The matrix turns the image by about 34 degrees; its corners span x from 460 to 610 and y from
  // 60 to 210.
  content += "q 90 60 -60 90 520 60 cm /Im0 Do Q\n";
  // A pattern fill and two shadings, clipped.
  content += "/Pattern cs /P0 scn 400 350 190 120 re f\n";
  // The first clip reaches y 530 while the axis ends at y 520, so /Extend is what colours that
  // last corner.
  content += "q 300 450 260 80 re W n /Sh0 sh Q q 60 120 200 100 re W n /Sh1 sh Q\n";
  return pageFile(
      "/Font << /F0 7 0 R >> /XObject << /Im0 8 0 R /Im1 10 0 R >> /Pattern << /P0 11 0 R >> /Shading << /Sh0 12 0 "
      "R /Sh1 13 0 R >> /ExtGState << /G0 14 0 R >>",
      content, type1Program, true);
}

std::string textPagePdf(const std::string& type1Program) {
  std::string content = "0.5 w 0 0 0 RG 50 760 m 562 760 l S 50 40 m 562 40 l S\nBT /F0 9 Tf 50 745 Td 11 TL\n";
  // 62 lines at 11 points run from 745 down to 745 - 61 * 11 = 74, which stays above the lower
  // rule at 40.
  for (int line = 0; line < 62; ++line) {
    content += "(Let X be a topological space and U an open cover; the nerve of U is a simplicial set.) Tj T*\n";
  }
  content += "ET\n";
  return pageFile("/Font << /F0 7 0 R >>", content, type1Program, false);
}
