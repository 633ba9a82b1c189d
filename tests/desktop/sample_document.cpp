// Writes the document that the desktop test reads and that the README's screenshot shows: three pages, each with a
// coloured band of its own so that a screenshot tells which page is on screen, headings and body text in the base
// fonts, and a small bar chart. Usage: sample_document OUT.pdf
#include <cstdio>
#include <initializer_list>
#include <string>
#include <string_view>

#include "support/pdf_builder.h"

namespace {

// The band colours, as the test looks for them (sRGB 0-255): page 1 blue, page 2 green, page 3 orange.
constexpr std::string_view kBandColours[] = {"0.122 0.435 0.698", "0.180 0.600 0.353", "0.890 0.475 0.129"};
// The chart's bars take lighter tones, so that they are never taken for a band.
constexpr std::string_view kBarColours[] = {"0.478 0.647 0.800", "0.545 0.769 0.631", "0.957 0.718 0.502"};

std::string text(double x, double y, std::string_view font, int size, std::string_view line) {
  return "BT /" + std::string(font) + " " + std::to_string(size) + " Tf " + std::to_string(x) + " " +
         std::to_string(y) + " Td (" + std::string(line) + ") Tj ET\n";
}

std::string paragraph(double x, double y, std::initializer_list<std::string_view> lines) {
  std::string out = "0.2 0.2 0.2 rg\n";
  for (std::string_view line : lines) {
    out += text(x, y, "F1", 12, line);
    y -= 17;
  }
  return out;
}

std::string band(int page, std::string_view title) {
  return std::string(kBandColours[page]) + " rg 0 662 612 130 re f\n1 1 1 rg " + text(54, 712, "F2", 34, title);
}

std::string firstPage() {
  std::string s = band(0, "A Field Guide to Harbours");
  s += paragraph(54, 620,
                 {"Every harbour tells the story of the coast around it. The breakwater shelters the",
                  "boats, the quay carries the trade, and the lighthouse keeps watch over both.",
                  "This small guide walks through five harbours of the north and compares the",
                  "ships that call at each of them during one summer."});
  s += "0.2 0.2 0.2 rg " + text(54, 520, "F2", 16, "Ships per week");
  const int heights[] = {140, 210, 95, 180, 250};
  const char* names[] = {"Ardent", "Brisk", "Calm", "Dune", "Eider"};
  for (int i = 0; i < 5; ++i) {
    const int x = 80 + i * 95;
    s += std::string(kBarColours[i % 3]) + " rg " + std::to_string(x) + " 240 60 " + std::to_string(heights[i]) +
         " re f\n0.2 0.2 0.2 rg " + text(x + 4, 222, "F1", 11, names[i]);
  }
  s += "0.6 0.6 0.6 RG 1 w 60 240 m 552 240 l S\n";
  s += paragraph(54, 170,
                 {"Eider, the newest quay, already sees the most ships; Calm, the oldest, the fewest.",
                  "The pages that follow describe the quays and their lighthouses."});
  return s;
}

std::string laterPage(int page, std::string_view title, std::string_view word) {
  std::string s = band(page, title);
  s += paragraph(54, 620,
                 {"The quays were built of granite blocks laid without mortar, and the tide still",
                  "runs through their joints. Fishing boats land their catch at dawn."});
  s += paragraph(54, 560, {word});
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: sample_document OUT.pdf\n");
    return 2;
  }
  PdfBuilder pdf;
  const int catalog = pdf.reserve();
  const int pages = pdf.reserve();
  const int regular = pdf.object("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>");
  const int bold = pdf.object("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica-Bold /Encoding /WinAnsiEncoding >>");
  const std::string resources =
      "/Resources << /Font << /F1 " + std::to_string(regular) + " 0 R /F2 " + std::to_string(bold) + " 0 R >> >>";
  const std::string contents[] = {firstPage(), laterPage(1, "The Quays", "Lanterns"),
                                  laterPage(2, "The Lighthouses", "Beacons")};
  std::string kids;
  for (const std::string& content : contents) {
    const int stream = pdf.stream("", content);
    kids +=
        std::to_string(pdf.object("<< /Type /Page /Parent " + std::to_string(pages) + " 0 R /MediaBox [0 0 612 792] " +
                                  resources + " /Contents " + std::to_string(stream) + " 0 R >>")) +
        " 0 R ";
  }
  pdf.object(pages, "<< /Type /Pages /Count 3 /Kids [" + kids + "] >>");
  pdf.object(catalog, "<< /Type /Catalog /Pages " + std::to_string(pages) + " 0 R >>");
  const int info = pdf.object("<< /Title (A Field Guide to Harbours) >>");
  pdf.xrefTable(catalog, "/Info " + std::to_string(info) + " 0 R");
  return pdf.writeFile(argv[1]) ? 0 : 1;
}
