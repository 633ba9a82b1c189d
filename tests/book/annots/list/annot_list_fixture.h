#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "book/annots/list/annot_list.h"
#include "engine/compose/context/doc_edit.h"
#include "engine/core/document/catalog/catalog.h"
#include "engine/core/document/page/page.h"
#include "engine/core/document/pdf_doc.h"
#include "engine/core/edit/edit_obj.h"
#include "engine/core/object/dict.h"
#include "engine/core/stream/mem_stream.h"
#include "engine/core/stream/stream.h"
#include "engine/core/writer/incremental_writer.h"
#include "engine/core/xref/xref.h"
#include "engine/graphics/font/config/global_params.h"
#include "engine/render/device/raster_output_dev.h"
#include "support/pdf_builder.h"

// A one- or two-page document whose pages hold the given annotation objects, opened as the book opens it: the
// book's document lock, the incremental writer and the edit context, with the annotation list attached.
//
//   ListBook book({{10, "<< /Subtype /Square /Rect [0 0 20 20] >>"}});
class ListBook {
 public:
  struct Obj {
    Obj(int n, std::string b, std::string data = {}) : num(n), body(std::move(b)), streamData(std::move(data)) {}
    int num;
    std::string body;
    std::string streamData;  // non-empty: body holds the stream's dictionary entries
  };

  // annots: object numbers on page 1; page2 and page3: those on pages 2 and 3 (which exist only when given).
  // pageEntries go into every page dictionary, treeEntries into the page tree's root, catalogEntries into the
  // catalog.
  explicit ListBook(const std::vector<Obj>& objects, const std::vector<int>& annots = {},
                    const std::string& pageEntries = {}, const std::vector<int>* page2 = nullptr,
                    const std::vector<int>* page3 = nullptr, const std::string& treeEntries = {},
                    const std::string& catalogEntries = {}) {
    PdfBuilder pdf;
    const int pages = page3 ? 3 : page2 ? 2 : 1;
    const std::string kids = pages == 3 ? "[3 0 R 4 0 R 6 0 R]" : pages == 2 ? "[3 0 R 4 0 R]" : "[3 0 R]";
    pdf.object(1, "<< /Type /Catalog /Pages 2 0 R " + catalogEntries + " >>");
    pdf.object(2, "<< /Type /Pages /Kids " + kids + " /Count " + std::to_string(pages) + " " + treeEntries + " >>");
    pdf.object(3, pageDict(annots, pageEntries));
    if (page2) pdf.object(4, pageDict(*page2, pageEntries));
    if (page3) pdf.object(6, pageDict(*page3, pageEntries));
    for (const Obj& o : objects) {
      if (o.streamData.empty()) {
        pdf.object(o.num, o.body);
      } else {
        pdf.stream(o.num, o.body, o.streamData);
      }
    }
    pdf.xrefTable(1);
    open(pdf.bytes());
  }
  // A document read from its bytes, such as a file that a ListBook saved.
  struct FromBytes {};
  ListBook(FromBytes, const std::string& bytes) { open(bytes); }
  ~ListBook() {
    list.Detach();
    edit_.reset();
    doc_->getXRef()->setWriter(nullptr);
  }

  PDFDoc& doc() { return *doc_; }

  // The document's bytes as it was opened.
  const std::string& sourceBytes() const { return source_; }
  XRef* xref() { return doc_->getXRef(); }
  XVeltoIncrementalWriter& writer() { return *writer_; }
  std::recursive_mutex& docLock() { return docLock_; }
  XDocEdit& edit() { return edit_; }

  // The document with the book's edits as an incremental update, written to path; false when writing failed.
  bool saveIncremental(const std::string& path) {
    const int id = edit_.writeDocument(nullptr, writer_.get());
    if (id == 0) return false;
    std::unique_ptr<Stream> update(std::get<Stream*>(edit_.takeEncoder(id)));
    std::string bytes = source_;
    update->reset();
    for (int c; (c = update->getChar()) != EOF;) bytes.push_back(static_cast<char>(c));
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    return static_cast<bool>(out);
  }

  // Object num as the document holds it now (with the book's edits).
  Object fetch(int num, int gen = 0) { return xref()->fetch(num, gen); }
  // Entry i's dictionary on the selected page.
  Object entryDict(int i) {
    const Ref ref = list.GetRef(i);
    return xref()->fetch(ref.num, ref.gen);
  }
  // The value under key of entry i's dictionary, unresolved.
  Object entryValue(int i, const std::string& key) { return entryDict(i).dictLookupNF(key); }

  // Page 1 at 72 dpi: a point is a pixel, rows from the top.
  std::unique_ptr<RasterBitmap> render(int page = 1) {
    GlobalParams params("/nonexistent/config");
    GlobalParams* previous = globalParams;
    if (!previous) globalParams = &params;
    RasterOutputDev dev(rasterModeRGB8, {255, 255, 255}, true, true);
    dev.startDoc(xref());
    doc_->getCatalog()->getPage(page)->display(&dev, 0, false, true, 1, -1, nullptr, 72, 72);
    globalParams = previous;
    return dev.takeBitmap();
  }

  CPDFAnnotList list;

 private:
  void open(const std::string& bytes) {
    source_ = bytes;
    auto data = std::make_shared<const std::vector<std::uint8_t>>(bytes.begin(), bytes.end());
    auto doc = std::make_unique<PDFDoc>(
        std::make_unique<MemStream>(data, 0, static_cast<std::int64_t>(data->size()), Object()));
    EXPECT_TRUE(doc->isOk());
    doc->setLock(&docLock_);
    doc_ = doc.get();
    writer_ = std::make_unique<XVeltoIncrementalWriter>(static_cast<std::int64_t>(bytes.size()));
    EXPECT_EQ(writer_->attach(std::move(doc)), 0);
    doc_->getXRef()->setWriter(writer_.get());
    edit_.attachWriter(writer_.get(), doc_, 0);
    list.Attach(&edit_, doc_);
  }

  static std::string pageDict(const std::vector<int>& annots, const std::string& entries) {
    std::string list;
    for (int num : annots) list += std::to_string(num) + " 0 R ";
    const std::string box = entries.find("/MediaBox") == std::string::npos ? "/MediaBox [0 0 200 200] " : "";
    return "<< /Type /Page /Parent 2 0 R " + box + "/Annots [" + list + "] " + entries + " >>";
  }

  std::recursive_mutex docLock_;
  std::string source_;
  PDFDoc* doc_ = nullptr;
  std::unique_ptr<XVeltoIncrementalWriter> writer_;
  XDocEdit edit_;
};

// The decoded bytes of a stream value.
inline std::string streamText(const Object& value, XRef* xref) {
  const Object stream = value.fetch(xref);
  if (!stream.isStream()) return {};
  Stream* s = stream.getStream();
  std::string text;
  s->reset();
  for (int c; (c = s->getChar()) != EOF;) text.push_back(static_cast<char>(c));
  s->close();
  return text;
}

// The object number that an indirect value names, or 0.
inline int numberOf(const Object& value) {
  if (value.isRef()) return value.getRefNum();
  if (value.isEditObj()) return value.getEditObj()->getRef().num;
  return 0;
}

// Entry i selected for the scope of the object.
class Selected {
 public:
  Selected(CPDFAnnotList& list, int page) : list_(list) { count = list_.BeginPage(page).count; }
  ~Selected() { list_.EndPage(); }
  int count;

 private:
  CPDFAnnotList& list_;
};
