// The page's methods that need the annotation list.

#include <cstdio>
#include <memory>

#include "engine/annot/list/annots.h"
#include "engine/core/document/catalog/catalog.h"
#include "engine/core/document/page/page.h"
#include "engine/core/document/pdf_doc.h"
#include "engine/core/stream/stream.h"
#include "engine/core/xref/xref.h"
#include "engine/graphics/device/output_dev.h"
#include "engine/graphics/font/config/global_params.h"
#include "engine/graphics/gfx/gfx.h"
#include "engine/graphics/resources/gfx_resources.h"

Annots* Page::getAnnots(bool create) {
  if (annotList_ || !create || !doc_) return annotList_.get();
  XRef* xref = doc_->getXRef();
  annotList_ = std::make_shared<Annots>(doc_, annots_.fetch(xref), num_, false);
  // A document still downloading may have missed a block the list needed: make it again later.
  if (doc_->getBaseStream() && doc_->getBaseStream()->getErrorCode() != 0) annotList_.reset();
  return annotList_.get();
}

std::optional<std::string> Page::findAnnotSubtype(const std::function<bool(std::string_view)>& isKey) {
  if (annotList_) {
    for (int i = 0; i < annotList_->getNumAnnots(); ++i) {
      const GString* type = annotList_->getAnnot(i)->getType();
      if (type && isKey(type->view())) return std::string(type->view());
    }
    return std::nullopt;
  }
  XRef* xref = doc_ ? doc_->getXRef() : nullptr;
  const Object annots = annots_.fetch(xref);
  for (int i = 0; annots.isArray() && i < annots.arrayGetLength(); ++i) {
    const Object subtype = annots.arrayGet(i).dictLookup("Subtype");
    if (subtype.isName() && isKey(subtype.getName())) return subtype.getName();
  }
  return std::nullopt;
}

void Page::displayAnnotations(Gfx* gfx, bool printing, bool drawContents, int annotMode) {
  const auto drawAll = [&](const Annots& list) {
    for (int i = 0; i < list.getNumAnnots(); ++i) {
      const Annot* annot = list.getAnnot(i);
      const bool linkKind = (annot->getFlags() & Annot::kFlagLinkKind) != 0;
      if (linkKind ? drawContents : annotMode > 0) annot->draw(gfx, printing);
    }
  };
  XRef* xref = doc_->getXRef();
  // The list is made and replaced under the document lock; render workers take their own hold of it.
  std::shared_ptr<Annots> cached;
  {
    const XRefLock lock(xref);
    cached = annotList_;
  }
  if (cached) {
    if (cached->getNumAnnots() > 0 && globalParams && globalParams->getPrintCommands()) {
      std::printf("***** Annotations\n");
    }
    drawAll(*cached);
    gfx->getOut()->dump();
    return;
  }
  std::unique_ptr<Annots> list;
  {
    const XRefLock lock(xref);
    list = std::make_unique<Annots>(doc_, annots_.fetch(xref), num_, true);
  }
  drawAll(*list);
}

void Page::setNum(int num) {
  num_ = num;
  if (!annotList_) return;
  for (int i = 0; i < annotList_->getNumAnnots(); ++i) annotList_->getAnnot(i)->setPageNum(num);
}

namespace {

// The page's list when it has one, else a display-only list made under the document lock for this drawing.
std::shared_ptr<Annots> annotsForDrawing(PDFDoc* doc, const Object& annots, int num,
                                         const std::shared_ptr<Annots>& cached) {
  XRef* xref = doc->getXRef();
  const XRefLock lock(xref);
  return cached ? cached : std::make_shared<Annots>(doc, annots.fetch(xref), num, true);
}

const Annot* annotByNumber(const Annots& list, int annotNum) {
  for (int i = 0; i < list.getNumAnnots(); ++i) {
    if (list.getAnnot(i)->getRef().num == annotNum) return list.getAnnot(i);
  }
  return nullptr;
}

int normalizedRotation(int rotate) {
  rotate %= 360;
  return rotate < 0 ? rotate + 360 : rotate;
}

}  // namespace

// The interpreter over one annotation's rectangle, which is also the clip.
std::unique_ptr<Gfx> Page::annotGfx(OutputDev* out, const Annot& annot, bool ignoreNoZoom, int recordingLevel,
                                    const std::function<bool()>& abortCheck, double hDPI, double vDPI) {
  PDFRectangle box;
  box.x1 = annot.getXMin();
  box.y1 = annot.getYMin();
  box.x2 = annot.getXMax();
  box.y2 = annot.getYMax();
  if (!ignoreNoZoom && (annot.getFlags() & Annot::kFlagNoZoom)) hDPI = vDPI = 72;
  const int rotate = (annot.getFlags() & Annot::kFlagNoRotate) ? 0 : normalizedRotation(getRotate());
  XRef* xref = doc_->getXRef();
  const XRefLock lock(xref);
  if (!attrs_->getGfxResources()) {
    attrs_->setGfxResources(GfxResources::create(GfxDocContext::of(xref), attrs_->getResources()));
  }
  return std::make_unique<Gfx>(doc_, out, num_, attrs_->getGfxResources(), box, &box, rotate, recordingLevel,
                               abortCheck, hDPI, vDPI);
}

void Page::displayAnnot(OutputDev* out, int annotNum, bool ignoreNoZoom, const std::function<bool()>& abortCheck,
                        double hDPI, double vDPI) {
  if (!doc_) return;
  const std::shared_ptr<Annots> list = annotsForDrawing(doc_, annots_, num_, annotList_);
  const Annot* annot = annotByNumber(*list, annotNum);
  if (!annot) return;
  const std::unique_ptr<Gfx> gfx = annotGfx(out, *annot, ignoreNoZoom, 0, abortCheck, hDPI, vDPI);
  annot->draw(gfx.get(), false, ignoreNoZoom, true);
  out->dump();
}

void Page::displayDetachedAnnot(OutputDev* out, const Annot& annot, bool ignoreNoZoom,
                                const std::function<bool()>& abortCheck, double hDPI, double vDPI) {
  if (!doc_) return;
  const std::unique_ptr<Gfx> gfx = annotGfx(out, annot, ignoreNoZoom, 0, abortCheck, hDPI, vDPI);
  annot.draw(gfx.get(), false, ignoreNoZoom, true);
  out->dump();
}

void Page::displayAnnotBackground(OutputDev* out, int annotNum, bool ignoreNoZoom,
                                  const std::function<bool()>& abortCheck, double hDPI, double vDPI) {
  if (!doc_) return;
  const std::shared_ptr<Annots> list = annotsForDrawing(doc_, annots_, num_, annotList_);
  const Annot* annot = annotByNumber(*list, annotNum);
  if (!annot) return;
  const std::unique_ptr<Gfx> gfx = annotGfx(out, *annot, ignoreNoZoom, 1, abortCheck, hDPI, vDPI);
  if (!contents_.isNull()) {
    if (gfx->hasOpListCache()) {
      const Ref key = doc_->getCatalog()->getPageRef(num_);
      if (std::shared_ptr<GfxOpRecorder> recorded = gfx->recordOpList(key, contents_, nullptr)) {
        gfx->setOpList(recorded.get());
        gfx->saveState();
        gfx->display(contents_);
        gfx->restoreState();
        gfx->setOpList(nullptr);
      }
    } else {
      gfx->saveState();
      gfx->display(contents_);
      gfx->restoreState();
    }
  }
  if (!(abortCheck && abortCheck())) {
    for (int i = 0; i < list->getNumAnnots(); ++i) {
      const Annot* other = list->getAnnot(i);
      if (other->getRef().num != annotNum) other->draw(gfx.get(), false);
    }
  }
  out->dump();
}
