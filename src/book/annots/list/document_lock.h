#pragma once

#include "engine/core/document/catalog/catalog.h"
#include "engine/core/document/pdf_doc.h"

// A document that opened correctly, with its catalog.
inline bool isOpen(const PDFDoc* doc) { return doc && doc->isOk() && doc->getCatalog(); }

// Holds the document's lock (the book's re-entrant document lock; none when the document has no lock) for a scope.
class DocumentLock {
 public:
  explicit DocumentLock(PDFDoc* doc) : doc_(doc) {
    if (doc_) doc_->lock();
  }
  ~DocumentLock() {
    if (doc_) doc_->unlock();
  }
  DocumentLock(const DocumentLock&) = delete;
  DocumentLock& operator=(const DocumentLock&) = delete;

 private:
  PDFDoc* doc_;
};
