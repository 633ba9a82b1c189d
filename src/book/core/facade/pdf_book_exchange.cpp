// The facade's exchange of field values as form-data XML, and the form data stored in the document.
#include "book/annots/objects/annot_manager.h"
#include "book/core/facade/pdf_book.h"
#include "book/core/facade/pdf_book_state.h"
#include "book/layout/exchange/book_exchange.h"
#include "engine/core/crypto/hex.h"
#include "engine/core/document/pdf_doc.h"
#include "engine/core/writer/incremental_writer.h"

ExchangeOrigin CPDFBook::State::MakeExchangeOrigin() const {
  const auto hex = [](const GString* id) { return id ? hexEncode(id->bytes()) : std::string(); };
  PDFDoc* doc = book.GetPDFDoc();
  return {.writer = writer.get(),
          .id1 = doc ? hex(doc->getID1()) : std::string(),
          .id2 = doc ? hex(doc->getID2()) : std::string(),
          .filePath = book.GetFilePath(),
          .address = sourceName,
          .cookie = cookie};
}

void CPDFBook::State::LoadStoredFormData() {
  const std::string stored = forms.ReadCustomDataStream();
  if (stored.empty()) return;
  // Setting the stored values is part of opening: the document is as it was saved.
  const bool managerModified = annotManager->HasUnsavedChanges();
  exchange.LoadStoredFormData(stored);
  if (!managerModified) annotManager->ClearUnsavedChanges();
  modified = 0;
}
