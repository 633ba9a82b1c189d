// The facade's exchange of annotations and field values through FDF and XFDF files.
#include "book/core/facade/pdf_book.h"
#include "book/core/facade/pdf_book_state.h"
#include "book/layout/exchange/book_exchange.h"

// The origin is built anew for each call, so the writer, file IDs, path and cookie are those of
// the book at that moment. Without a document both IDs are empty strings.
int CPDFBook::ImportAnnotationsFDF(const QString& path) {
  return state_->exchange.ImportAnnotationsFDF(path, state_->MakeExchangeOrigin());
}

bool CPDFBook::ExportAnnotationsFDF(const QString& path) {
  return state_->exchange.ExportAnnotationsFDF(path, state_->MakeExchangeOrigin());
}

int CPDFBook::ImportFormDataFDF(const QString& path) {
  return state_->exchange.ImportFormDataFDF(path, state_->MakeExchangeOrigin());
}

// Like the other exports here, it answers with a bool, while the imports pass on the exchange's
// int.
bool CPDFBook::ExportFormDataFDF(const QString& path) {
  return state_->exchange.ExportFormDataFDF(path, state_->MakeExchangeOrigin());
}

int CPDFBook::ImportAnnotationsXFDF(const QString& path) {
  return state_->exchange.ImportAnnotationsXFDF(path, state_->MakeExchangeOrigin());
}

bool CPDFBook::ExportAnnotationsXFDF(const QString& path) {
  return state_->exchange.ExportAnnotationsXFDF(path, state_->MakeExchangeOrigin());
}
