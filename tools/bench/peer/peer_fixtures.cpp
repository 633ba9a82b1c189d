/*
 * Builds five PDF documents in memory and writes them out as files, so that two programs can be
 * timed on the same work. The helpers make the raw material (numbers, page text, JPEG pictures,
 * packed objects), and each writer wraps it in PDF objects through a PdfBuilder. Object numbers
 * are settled before the dictionaries that mention them, so parents and children can refer to each
 * other. Cross-reference data comes last because it records where the earlier objects landed.
 * Seeds and loop counters are fixed, so the drawn content does not vary between runs.
 */
#include "peer_fixtures.h"

// clang-format off
#include <cstdio>
#include <jpeglib.h>
// clang-format on

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "support/pdf_builder.h"

namespace peer {
namespace {

// A fixed sequence, so that every run draws the same documents.
class Numbers {
 public:
  explicit Numbers(std::uint32_t seed) : state_(seed) {}
  std::uint32_t next() {
    // The unsigned arithmetic wraps at 32 bits, which is the modulus of this linear congruential
    // generator. Its low bits repeat after short cycles, so the shift drops eight of them and
    // returns 24 bits.
    state_ = state_ * 1664525u + 1013904223u;
    return state_ >> 8;
  }
  // The remainder runs from 0 to 99999, so low can come up but high is not reached: between(20,
  // 300) ends at about 299.997.
  double between(double low, double high) { return low + (high - low) * (next() % 100000) / 100000.0; }

 private:
  std::uint32_t state_;
};

// Fixed notation matters because PDF numbers have no exponent form.
std::string fixed(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", value);
  return text;
}

// "num offset" pairs, then the bodies: the data of an object stream, and its /First.
std::pair<std::string, std::size_t> packed(const std::vector<std::pair<int, std::string>>& objects) {
  std::string header, bodies;
  for (const auto& [num, body] : objects) {
    // The offset is taken before the body is appended and counts from the first body, not from the
    // start of the data. Objects 1 and 2 with four-character bodies give the header "1 0 2 5 " and
    // a newline, so /First is 9.
    header += std::to_string(num) + " " + std::to_string(bodies.size()) + " ";
    bodies += body + "\n";
  }
  header += "\n";
  return {header + bodies, header.size()};
}

// Keeps only the low bytes of value: 65535 in two bytes is ff ff, and 5 in four is 00 00 00 05.
void putBigEndian(std::string& out, std::uint64_t value, int bytes) {
  for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
}

std::string textLines(int lines, int seed) {
  // The ' operator moves down one leading of 11 before it shows its string, so the first baseline
  // is 729 and line n sits at 740 - 11n. Sixty lines end at 80, just above the bar that the
  // damaged document draws from 56 to 76.
  std::string content = "BT /F1 9 Tf 11 TL 56 740 Td\n";
  for (int i = 0; i < lines; ++i)
    content += "(Line " + std::to_string(i + 1) + " of sheet " + std::to_string(seed) +
               ": quantities, prices and the totals of the period) '\n";
  content += "ET\n";
  return content;
}

// A photograph-like picture: smooth shading with fine grain, which JPEG codes as a camera's would.
std::string photograph(int width, int height, int seed) {
  std::vector<std::uint8_t> rgb(static_cast<std::size_t>(width) * height * 3);
  Numbers grain(static_cast<std::uint32_t>(seed));
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const double u = static_cast<double>(x) / width, v = static_cast<double>(y) / height;
      // One grain value from -12 to 11 is shared by the three channels, so it varies the
      // brightness rather than the hue.
      const double noise = static_cast<double>(grain.next() % 24) - 12;
      std::uint8_t* p = &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
      // The clamp comes before the cast because converting a double outside the range of the
      // target type is undefined.
      p[0] = static_cast<std::uint8_t>(
          std::clamp(128 + 100 * std::sin(6 * u + seed) * std::cos(4 * v) + noise, 0.0, 255.0));
      p[1] = static_cast<std::uint8_t>(std::clamp(128 + 90 * std::sin(9 * v + 2 * u) + noise, 0.0, 255.0));
      p[2] = static_cast<std::uint8_t>(std::clamp(60 + 150 * u * v + 40 * std::cos(20 * u * v) + noise, 0.0, 255.0));
    }
  }
  jpeg_compress_struct info{};
  jpeg_error_mgr errors{};
  // The error handler is set before the compressor is created, since creation itself can report
  // through it.
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  unsigned char* bytes = nullptr;
  unsigned long size = 0;
  // Starting from a null pointer and size 0, the library allocates the output buffer itself and
  // leaves it for the caller to free.
  jpeg_mem_dest(&info, &bytes, &size);
  info.image_width = static_cast<JDIMENSION>(width);
  info.image_height = static_cast<JDIMENSION>(height);
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  // The defaults depend on the input colour space, so that is set first. Quality follows because
  // the defaults would overwrite its tables.
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 85, TRUE);
  jpeg_start_compress(&info, TRUE);
  while (info.next_scanline < info.image_height) {
    // The library advances next_scanline as it takes rows, which both picks the next row and ends
    // the loop.
    JSAMPROW row = &rgb[static_cast<std::size_t>(info.next_scanline) * width * 3];
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  // The buffer pointer and size are final only after jpeg_finish_compress. The bytes are copied
  // before the free, which jpeg_destroy_compress does not do for this buffer.
  std::string jpeg(reinterpret_cast<const char*>(bytes), size);
  jpeg_destroy_compress(&info);
  std::free(bytes);
  return jpeg;
}

}  // namespace

void writeDamagedObjectStream(const std::filesystem::path& path) {
  constexpr int kFillers = 65000;
  constexpr int kCatalog = 1, kPages = 2, kPage = 3, kFont = 4, kFirstFiller = 5;
  // The numbers are fixed by hand, 65005 to 65007 here, because the cross-reference rows below are
  // written in object order without an /Index.
  const int content = kFirstFiller + kFillers, objectStream = content + 1, xrefStream = content + 2;
  std::vector<std::pair<int, std::string>> objects = {
      {kCatalog, "<< /Type /Catalog /Pages 2 0 R >>"},
      {kPages, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>"},
      {kPage,
       "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 4 0 R >> >> "
       "/Contents " +
           std::to_string(content) + " 0 R >>"},
      {kFont, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"}};
  for (int i = 0; i < kFillers; ++i) {
    const int num = kFirstFiller + i;
    // Each filler names the following number in /Next; the last one, 65004, names the content
    // stream.
    objects.emplace_back(num, "<< /Type /Annot /Subtype /Link /Rect [" + std::to_string(i % 500) + " 10 " +
                                  std::to_string(i % 500 + 20) + " 30] /Border [0 0 0] /Next " +
                                  std::to_string(num + 1) + " 0 R >>");
  }
  PdfBuilder pdf("1.5");
  pdf.stream(content, "/Filter /FlateDecode", PdfBuilder::deflate(textLines(60, 1) + "0 0 1 rg 56 56 500 20 re f\n"));
  const auto [data, first] = packed(objects);
  pdf.stream(objectStream,
             "/Type /ObjStm /N " + std::to_string(objects.size()) + " /First " + std::to_string(first) +
                 " /Filter /FlateDecode",
             PdfBuilder::deflate(data));
  // The damage: every packed object's slot is one past where the stream holds it.
  std::string rows;
  // A row is 7 bytes, as /W [1 4 2] says: type, a four-byte field and a two-byte field. Row 0 is
  // the head of the free list.
  putBigEndian(rows, 0, 1), putBigEndian(rows, 0, 4), putBigEndian(rows, 65535, 2);
  // Object 1 lies in slot 0, but its row says slot 1, where the stream holds object 2. The last
  // row names slot 65004, one beyond the end. The filler count must keep these values within two
  // bytes.
  for (std::size_t slot = 0; slot < objects.size(); ++slot)
    putBigEndian(rows, 2, 1), putBigEndian(rows, objectStream, 4), putBigEndian(rows, slot + 1, 2);
  // Type 1 rows hold a byte offset and generation 0. Both streams must already be in the builder
  // for offsetOf to have a position to give.
  putBigEndian(rows, 1, 1), putBigEndian(rows, static_cast<std::uint64_t>(pdf.offsetOf(content)), 4),
      putBigEndian(rows, 0, 2);
  putBigEndian(rows, 1, 1), putBigEndian(rows, static_cast<std::uint64_t>(pdf.offsetOf(objectStream)), 4),
      putBigEndian(rows, 0, 2);
  // The size so far is where the cross-reference stream will start. It is read before that stream
  // is added, because the stream lists itself and startxref needs the same offset.
  const auto xrefAt = static_cast<std::int64_t>(pdf.bytes().size());
  putBigEndian(rows, 1, 1), putBigEndian(rows, static_cast<std::uint64_t>(xrefAt), 4), putBigEndian(rows, 0, 2);
  pdf.stream(xrefStream,
             "/Type /XRef /Size " + std::to_string(xrefStream + 1) + " /W [1 4 2] /Root 1 0 R /Filter /FlateDecode",
             PdfBuilder::deflate(rows));
  pdf.raw("startxref\n" + std::to_string(xrefAt) + "\n%%EOF\n");
  pdf.writeFile(path);
}

void writeLargeImagesDrawnSmall(const std::filesystem::path& path) {
  PdfBuilder pdf("1.4");
  // These three numbers are reserved first because the dictionaries that use them are written
  // after the images and the content, whose numbers they also need.
  const int catalog = pdf.reserve(), pages = pdf.reserve(), page = pdf.reserve();
  const int first = pdf.stream(
      "/Type /XObject /Subtype /Image /Width 2500 /Height 1750 /ColorSpace /DeviceRGB "
      "/BitsPerComponent 8 /Filter /DCTDecode",
      photograph(2500, 1750, 1));
  // The /Width and /Height must match the arguments of photograph. Another seed changes the
  // shading and the grain, so the two images do not share data.
  const int second = pdf.stream(
      "/Type /XObject /Subtype /Image /Width 2500 /Height 1750 /ColorSpace /DeviceRGB "
      "/BitsPerComponent 8 /Filter /DCTDecode",
      photograph(2500, 1750, 2));
  // 400 x 280 pt at 150 dpi is 833 x 583 pixels: a third of each side.
  const int content = pdf.stream("", "q 400 0 0 280 106 460 cm /Im1 Do Q q 400 0 0 280 106 90 cm /Im2 Do Q\n");
  pdf.object(catalog, "<< /Type /Catalog /Pages " + std::to_string(pages) + " 0 R >>");
  pdf.object(pages, "<< /Type /Pages /Kids [" + std::to_string(page) + " 0 R] /Count 1 >>");
  pdf.object(page, "<< /Type /Page /Parent " + std::to_string(pages) +
                       " 0 R /MediaBox [0 0 612 792] /Resources << /XObject << /Im1 " + std::to_string(first) +
                       " 0 R /Im2 " + std::to_string(second) + " 0 R >> >> /Contents " + std::to_string(content) +
                       " 0 R >>");
  pdf.xrefTable(catalog);
  pdf.writeFile(path);
}

void writeThinStrokes(const std::filesystem::path& path) {
  Numbers numbers(7);
  std::string content = "0.576 w 0 G\n";
  for (int i = 0; i < 7000; ++i) {
    // The size is drawn first so that the position can keep the rectangle 20 pt inside the page:
    // with w = 300, x stays below 292 and the right edge below 592. Separate initializers also fix
    // the order of the draws, which function arguments would not.
    const double w = numbers.between(20, 300), h = numbers.between(8, 120);
    const double x = numbers.between(20, 592 - w), y = numbers.between(20, 772 - h);
    content += fixed(x) + " " + fixed(y) + " " + fixed(w) + " " + fixed(h) + " re S\n";
  }
  PdfBuilder pdf("1.4");
  const int catalog = pdf.reserve(), pages = pdf.reserve(), page = pdf.reserve();
  const int stream = pdf.stream("/Filter /FlateDecode", PdfBuilder::deflate(content));
  pdf.object(catalog, "<< /Type /Catalog /Pages " + std::to_string(pages) + " 0 R >>");
  pdf.object(pages, "<< /Type /Pages /Kids [" + std::to_string(page) + " 0 R] /Count 1 >>");
  pdf.object(page, "<< /Type /Page /Parent " + std::to_string(pages) + " 0 R /MediaBox [0 0 612 792] /Contents " +
                       std::to_string(stream) + " 0 R >>");
  pdf.xrefTable(catalog);
  pdf.writeFile(path);
}

void writeOnePageOfForm(const std::filesystem::path& path) {
  constexpr int kPageCount = 500, kPerNode = 50;
  PdfBuilder pdf("1.4");
  const int catalog = pdf.reserve(), root = pdf.reserve(), font = pdf.reserve(), look = pdf.reserve();
  pdf.object(font, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
  // One appearance stream serves all 500 fields. Its /BBox of 200 by 20 equals the size of each
  // widget's /Rect, so it is drawn unscaled.
  pdf.stream(look,
             "/Type /XObject /Subtype /Form /BBox [0 0 200 20] /Resources << /Font << /F1 " + std::to_string(font) +
                 " 0 R >> >>",
             "/Tx BMC BT /F1 10 Tf 2 6 Td (value) Tj ET EMC\n");
  const int content = pdf.stream("/Filter /FlateDecode", PdfBuilder::deflate(textLines(50, 3)));
  std::string nodes, fields;
  // Ten intermediate nodes of 50 pages each hang under the root, giving a tree of two levels above
  // the pages.
  for (int n = 0; n < kPageCount / kPerNode; ++n) {
    const int node = pdf.reserve();
    nodes += std::to_string(node) + " 0 R ";
    std::string kids;
    for (int p = 0; p < kPerNode; ++p) {
      const int page = pdf.reserve(), widget = pdf.reserve();
      kids += std::to_string(page) + " 0 R ";
      fields += std::to_string(widget) + " 0 R ";
      // Field and widget are one dictionary, reached both from the page's /Annots and from the
      // form's /Fields. The name stays unique across nodes: n = 3 and p = 7 give field157.
      pdf.object(widget, "<< /Type /Annot /Subtype /Widget /FT /Tx /T (field" + std::to_string(n * kPerNode + p) +
                             ") /V (value) /Rect [56 40 256 60] /P " + std::to_string(page) + " 0 R /AP << /N " +
                             std::to_string(look) + " 0 R >> >>");
      pdf.object(page, "<< /Type /Page /Parent " + std::to_string(node) +
                           " 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 " + std::to_string(font) +
                           " 0 R >> >> /Contents " + std::to_string(content) + " 0 R /Annots [" +
                           std::to_string(widget) + " 0 R] >>");
    }
    pdf.object(node, "<< /Type /Pages /Parent " + std::to_string(root) + " 0 R /Kids [" + kids + "] /Count " +
                         std::to_string(kPerNode) + " >>");
  }
  // /Count is the number of pages below the root, 500, not its ten direct kids.
  pdf.object(root, "<< /Type /Pages /Kids [" + nodes + "] /Count " + std::to_string(kPageCount) + " >>");
  pdf.object(catalog, "<< /Type /Catalog /Pages " + std::to_string(root) + " 0 R /AcroForm << /Fields [" + fields +
                          "] /DA (/Helv 0 Tf 0 g) >> >>");
  pdf.xrefTable(catalog);
  pdf.writeFile(path);
}

void writeObjectStreamBook(const std::filesystem::path& path) {
  constexpr int kPageCount = 1000, kPerStream = 100;
  PdfBuilder pdf("1.5");
  const int catalog = pdf.reserve(), root = pdf.reserve(), font = pdf.reserve();
  std::vector<std::pair<int, std::string>> dicts = {
      {font, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>"}};
  std::string kids;
  for (int p = 0; p < kPageCount; ++p) {
    const int page = pdf.reserve(), link = pdf.reserve(), resources = pdf.reserve();
    const int content = pdf.reserve();
    // Content is written directly, since a stream cannot be packed inside an object stream. Only
    // the dictionaries are collected for packing.
    pdf.stream(content, "/Filter /FlateDecode", PdfBuilder::deflate(textLines(40, p) + "0.5 w 56 60 m 556 60 l S\n"));
    kids += std::to_string(page) + " 0 R ";
    dicts.emplace_back(resources, "<< /Font << /F1 " + std::to_string(font) + " 0 R >> /ProcSet [/PDF /Text] >>");
    dicts.emplace_back(link,
                       "<< /Type /Annot /Subtype /Link /Rect [56 700 200 712] /Border [0 0 0] /A << /S /URI "
                       "/URI (https://example.org/page/" +
                           std::to_string(p) + ") >> >>");
    dicts.emplace_back(page, "<< /Type /Page /Parent " + std::to_string(root) +
                                 " 0 R /MediaBox [0 0 612 792] /Resources " + std::to_string(resources) +
                                 " 0 R /Contents " + std::to_string(content) + " 0 R /Annots [" + std::to_string(link) +
                                 " 0 R] >>");
  }
  // The root waits until the loop has gathered all its kids.
  dicts.emplace_back(root, "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(kPageCount) + " >>");
  dicts.emplace_back(catalog, "<< /Type /Catalog /Pages " + std::to_string(root) + " 0 R >>");
  // One font, three dictionaries for each of 1,000 pages, the root and the catalog make 3,003, so
  // 30 full streams are followed by one of three; the min stops that last batch at the end.
  for (std::size_t i = 0; i < dicts.size(); i += kPerStream) {
    const auto end = std::min(dicts.size(), i + kPerStream);
    pdf.objectStream(std::vector<std::pair<int, std::string>>(dicts.begin() + static_cast<std::ptrdiff_t>(i),
                                                              dicts.begin() + static_cast<std::ptrdiff_t>(end)));
  }
  // A classic table has no entry form for packed objects, so this document needs a cross-reference
  // stream.
  pdf.xrefStream(catalog);
  pdf.writeFile(path);
}

}  // namespace peer
