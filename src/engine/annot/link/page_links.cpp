#include "engine/annot/link/links.h"
#include "engine/core/document/page/page.h"
#include "engine/core/document/pdf_doc.h"
#include "engine/core/xref/xref.h"

std::unique_ptr<Links> Page::getLinks() const {
  RefResolver* xref = getDoc() ? getDoc()->getXRef() : nullptr;
  return std::make_unique<Links>(getAnnotsObj().fetch(xref), getNum());
}
