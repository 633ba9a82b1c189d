#include "book/core/scripts/layer_states.h"

#include "book/core/document/my_pdf.h"
#include "engine/core/document/pdf_doc.h"
#include "engine/core/optcontent/ocgs.h"

int BookLayerStates::Update(CMyPDF* pdf) {
  PDFDoc* doc = pdf ? pdf->GetDoc() : nullptr;
  if (!doc) return 0;
  current_ = 0;
  pdf->SetLayerStateId(0);
  OCGs* layers = doc->getOptionalContent();
  if (!layers || layers->getNumGroups() == 0) return 0;
  const GString bits = layers->getStateBits();
  const QByteArray key(bits.data(), static_cast<qsizetype>(bits.getLength()));
  auto found = numbers_.constFind(key);
  current_ = found != numbers_.constEnd() ? found.value() : static_cast<int>(numbers_.size()) + 1;
  if (found == numbers_.constEnd()) numbers_.insert(key, current_);
  pdf->SetLayerStateId(current_);
  return current_;
}

void BookLayerStates::Reset() {
  numbers_.clear();
  current_ = 0;
}
