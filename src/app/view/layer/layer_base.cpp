#include "app/view/layer/layer_base.h"

#include "book/core/facade/pdf_book.h"

CLayerBase::CLayerBase(QString name, CPDFBook* book, PageWindow* owner) : name_(std::move(name)) {
  // The base's own Attach: a derived layer is not built yet and attaches again with its window.
  CLayerBase::Attach(book, owner);
}

void CLayerBase::Attach(CPDFBook* book, PageWindow* owner) {
  book_ = book;
  owner_ = owner;
  bookView_ = book ? book->GetView() : nullptr;
}

int CLayerBase::Show(bool show) {
  showCount_ += show ? 1 : -1;
  return showCount_;
}
