#pragma once

#include "engine/core/document/catalog/catalog.h"
#include "engine/core/document/pdf_doc.h"

// A document that opened correctly, with its catalog.
inline bool isOpen(const PDFDoc* doc) { return doc && doc->isOk() && doc->getCatalog(); }

// Holds the document's lock (the book's re-entrant document lock; none when the document has no lock) for a scope.
// It counts this thread's trips into a document lock that the thread did not hold already through one of these,
// the entries that may wait for another thread, so that what one user action costs can be measured.
class DocumentLock {
 public:
  explicit DocumentLock(PDFDoc* doc) : doc_(doc) {
    if (!doc_) return;
    doc_->lock();
    if (depth()++ == 0) ++trips();
  }
  ~DocumentLock() {
    if (!doc_) return;
    --depth();
    doc_->unlock();
  }
  DocumentLock(const DocumentLock&) = delete;
  DocumentLock& operator=(const DocumentLock&) = delete;

  // This thread's trips so far.
  static long TripsOnThisThread() { return trips(); }

 private:
  static int& depth() {
    thread_local int held = 0;
    return held;
  }
  static long& trips() {
    thread_local long count = 0;
    return count;
  }

  PDFDoc* doc_;
};
