// The page's methods that need the annotation list.

#include <cstdio>
#include <memory>

#include "engine/annot/list/annots.h"
#include "engine/core/document/page/page.h"
#include "engine/core/document/pdf_doc.h"
#include "engine/core/stream/stream.h"
#include "engine/core/xref/xref.h"
#include "engine/graphics/device/output_dev.h"
#include "engine/graphics/font/config/global_params.h"
#include "engine/graphics/gfx/gfx.h"

Annots* Page::getAnnots(bool create) {
  if (annotList_ || !create || !doc_) return annotList_.get();
  XRef* xref = doc_->getXRef();
  annotList_ = std::make_shared<Annots>(doc_, annots_.fetch(xref), num_, false);
  // A document still downloading may have missed a block the list needed: make it again later.
  if (doc_->getBaseStream() && doc_->getBaseStream()->getErrorCode() != 0) annotList_.reset();
  return annotList_.get();
}

void Page::displayAnnotations(Gfx* gfx, bool printing, bool drawContents, int annotMode) {
  const auto drawAll = [&](const Annots& list) {
    for (int i = 0; i < list.getNumAnnots(); ++i) {
      const Annot* annot = list.getAnnot(i);
      const bool linkKind = (annot->getFlags() & Annot::kFlagLinkKind) != 0;
      if (linkKind ? drawContents : annotMode > 0) annot->draw(gfx, printing);
    }
  };
  if (const std::shared_ptr<Annots> cached = annotList_) {
    if (cached->getNumAnnots() > 0 && globalParams && globalParams->getPrintCommands()) {
      std::printf("***** Annotations\n");
    }
    drawAll(*cached);
    gfx->getOut()->dump();
    return;
  }
  XRef* xref = doc_->getXRef();
  xref->lock();
  auto list = std::make_unique<Annots>(doc_, annots_.fetch(xref), num_, true);
  xref->unlock();
  drawAll(*list);
}
