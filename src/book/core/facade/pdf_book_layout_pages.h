#pragma once

#include "book/core/facade/pdf_book.h"
#include "book/layout/geometry/layout_document.h"

// The open document as the layout and the conversions read it: through the book's engine wrapper and catalog
// (GUI thread).
class CPDFBook::LayoutPages : public LayoutDocument {
 public:
  explicit LayoutPages(const CPDFBook& book);

  QSize PageSizePixels(int page, float scale) const override { return book_.GetPageSizePixels(page, scale); }
  int PageRotation(int page) const override;
  bool Box(int page, PageBox& box) const override;
  bool MeasuresReadyPagesOnly() const override;
  bool IsPageReady(int page) const override { return book_.IsPageReady(page); }

 private:
  const CPDFBook& book_;
};
