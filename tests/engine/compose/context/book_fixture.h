#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "engine/compose/context/doc_edit.h"
#include "engine/core/document/pdf_doc.h"
#include "engine/core/object/dict.h"
#include "engine/core/writer/incremental_writer.h"
#include "engine/core/xref/xref.h"
#include "support/pdf_builder.h"

inline std::string fileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void writeBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// A catalog (object 1) with one page and small objects 4 to 8 under /Items; extraCatalog goes into the catalog,
// object 9, when given, follows, and junk goes before the header.
inline std::string bookSource(const std::string& extraCatalog = {}, const std::string& object9 = {},
                              const std::string& junk = {}) {
  PdfBuilder pdf("1.4", junk);
  const int catalog = pdf.reserve();
  const int pages = pdf.reserve();
  const int page = pdf.object("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >>");
  std::string list;
  for (int i = 0; i < 5; ++i) list += std::to_string(pdf.object("<< /Item " + std::to_string(i) + " >>")) + " 0 R ";
  pdf.object(catalog, "<< /Type /Catalog /Pages 2 0 R /Items [" + list + "] " + extraCatalog + " >>");
  pdf.object(pages, "<< /Type /Pages /Kids [" + std::to_string(page) + " 0 R] /Count 1 >>");
  if (!object9.empty()) pdf.object(9, object9);
  pdf.xrefTable(catalog);
  return pdf.bytes();
}

// A document opened from a file as the book opens it: the incremental writer appends after the file's bytes and
// the edit context is attached to it.
class OpenBook {
 public:
  OpenBook(const std::string& path, const GString& folder) : edit_(&folder) {
    auto doc = std::make_unique<PDFDoc>(GString(path), nullptr, &folder);
    ok_ = doc->isOk();
    writer_ = std::make_unique<XVeltoIncrementalWriter>(static_cast<std::int64_t>(std::filesystem::file_size(path)));
    PDFDoc* raw = doc.get();
    XRef* xref = doc->getXRef();
    if (writer_->attach(std::move(doc)) != 0) ok_ = false;
    if (ok_) xref->setWriter(writer_.get());
    edit_.attachWriter(writer_.get(), raw, 0);
  }
  ~OpenBook() { edit_.reset(); }

  bool ok() const { return ok_; }
  XDocEdit& edit() { return edit_; }
  XVeltoIncrementalWriter& writer() { return *writer_; }
  XRef* xref() { return writer_->getDoc()->getXRef(); }

  // Sets key to value in object num through the writer.
  void set(int num, const std::string& key, Object value) {
    XEditObj* object = writer_->getObject(num, -1);
    if (!object) return;
    Object dict = Object::dict(xref());
    if (const Object old = object->currentValue(); old.isDict()) {
      for (const auto& [k, v] : *old.getDict()) dict.dictAdd(k, v.copy());
    }
    dict.dictAdd(key, std::move(value));
    object->setObject(std::move(dict));
    object->markModified();
  }

 private:
  std::unique_ptr<XVeltoIncrementalWriter> writer_;
  XDocEdit edit_;
  bool ok_ = false;
};
