#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "../../../engine/compose/context/book_fixture.h"
#include "book/annots/geometry/quad.h"
#include "book/editing/rewrite/xobj_scan_output_dev.h"
#include "engine/core/document/catalog/catalog.h"
#include "engine/core/document/page/page.h"
#include "engine/core/object/dict.h"
#include "engine/core/stream/stream.h"
#include "support/pdf_builder.h"

namespace rewritetest {

// Glyphs 500 units wide, so at 10 points each glyph is 5 points wide; F2 shows two-byte codes 1000 units wide.
inline const std::string kFonts = "<< /Font << /F1 5 0 R /F2 6 0 R >> >>";

inline std::string simpleFont() {
  std::string widths;
  for (int i = 32; i <= 126; ++i) widths += "500 ";
  return "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /FirstChar 32 /LastChar 126 /Widths [" + widths +
         "] /Encoding /WinAnsiEncoding >>";
}

// A 200 x 200 page (object 3) drawing content (object 4) with resources; fonts are objects 5 to 8; extra objects
// follow from 10.
inline std::string onePage(const std::string& content, const std::string& resources = kFonts,
                           const std::vector<std::pair<int, std::string>>& streams = {},
                           const std::string& pageExtra = {}) {
  PdfBuilder pdf;
  pdf.object(1, "<< /Type /Catalog /Pages 2 0 R >>");
  pdf.object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
  pdf.object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 4 0 R /Resources " + resources + " " +
                    pageExtra + " >>");
  pdf.stream(4, "", content);
  pdf.object(5, simpleFont());
  pdf.object(6, "<< /Type /Font /Subtype /Type0 /BaseFont /Wide /Encoding 8 0 R /DescendantFonts [7 0 R] >>");
  pdf.object(7,
             "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /Wide /CIDSystemInfo << /Registry (Adobe) /Ordering "
             "(Identity) /Supplement 0 >> /DW 1000 >>");
  // Two-byte codes that are their own CIDs.
  pdf.stream(8, "/Type /CMap /CMapName /TwoBytes",
             "begincmap 1 begincodespacerange <0000> <FFFF> endcodespacerange 1 begincidrange <0000> <FFFF> 0 "
             "endcidrange endcmap");
  for (const auto& [num, entries] : streams) {
    const std::size_t split = entries.find('\x01');
    if (split == std::string::npos) {
      pdf.object(num, entries);
    } else {
      pdf.stream(num, entries.substr(0, split), entries.substr(split + 1));
    }
  }
  pdf.xrefTable(1);
  return pdf.bytes();
}

// A stream entry for onePage: its dictionary entries and its data.
inline std::pair<int, std::string> streamObject(int num, const std::string& entries, const std::string& data) {
  return {num, entries + '\x01' + data};
}

// Whether value is a dictionary holding key.
inline bool hasKey(const Object& value, std::string_view key) {
  return value.isDict() && value.getDict()->contains(key);
}

inline TQuad rectQuad(double x1, double y1, double x2, double y2) {
  const DPoint points[4] = {{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}};
  TQuad quad;
  quad.Init(points);
  quad.UpdateBounds();
  return quad;
}

// The decoded bytes of a stream value.
inline std::string streamText(const Object& value, RefResolver* xref) {
  const Object stream = value.fetch(xref);
  Stream* s = stream.getStream();
  if (!s) return "<no stream>";
  std::string text;
  s->reset();
  std::uint8_t block[4096];
  for (int n; (n = s->getBlock(block)) > 0;) text.append(reinterpret_cast<const char*>(block), n);
  s->close();
  return text;
}

// One document opened for editing, rewritten by a device with the job's usage tables.
class RewriteFixture {
 public:
  RewriteFixture() {
    char pattern[] = "/tmp/velto-rewrite-test-XXXXXX";
    folder_ = ::mkdtemp(pattern);
  }
  ~RewriteFixture() {
    book_.reset();
    std::filesystem::remove_all(folder_);
  }

  bool open(const std::string& bytes) {
    path_ = folder_ + "/in.pdf";
    writeBytes(path_, bytes);
    book_ = std::make_unique<OpenBook>(path_, GString(folder_));
    xobjects_.clear();
    fonts_.clear();
    if (!book_->ok()) return false;
    collectPageResources(xobjects_, fonts_, book_->xref(), *catalog().getPage(1));
    return true;
  }

  XObjScanOutputDev::PageResult rewrite(std::vector<TQuad> quads, XObjScanOutputDev::Options options = {}) {
    XObjScanOutputDev device(book_->edit(), book_->writer(), xobjects_, fonts_, options);
    device.setEraseQuads(std::move(quads));
    return device.rewritePage(1);
  }

  Catalog& catalog() { return *book_->writer().getDoc()->getCatalog(); }
  XRef* xref() { return book_->xref(); }
  // The page's content as the engine page draws it now.
  std::string content() { return streamText(catalog().getPage(1)->getContents(), xref()); }
  Object pageDict() {
    const Ref ref = catalog().getPageRef(1);
    return book_->writer().getObject(ref.num, ref.gen)->currentValue();
  }
  // Saves the change as an update of the file; the file's path.
  std::string save() {
    const std::string out = folder_ + "/out.pdf";
    const GString target(out);
    return book_->edit().writeUpdateInfo(&target, false) == 1 ? out : std::string();
  }
  const std::string& inputPath() const { return path_; }
  const std::string& folder() const { return folder_; }
  XObjScanUsageTable& xobjects() { return xobjects_; }
  XObjScanUsageTable& fonts() { return fonts_; }
  OpenBook& book() { return *book_; }

 private:
  std::string folder_, path_;
  std::unique_ptr<OpenBook> book_;
  XObjScanUsageTable xobjects_, fonts_;
};

}  // namespace rewritetest
