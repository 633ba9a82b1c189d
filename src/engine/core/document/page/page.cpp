#include "engine/core/document/page/page.h"

#include "engine/core/base/error.h"
#include "engine/core/document/pdf_doc.h"
#include "engine/core/object/editable_value.h"
#include "engine/core/xref/xref.h"

Page::Page(PDFDoc* doc, int num, const Dict& dict, std::unique_ptr<PageAttrs> attrs)
    : doc_(doc), num_(num), attrs_(std::move(attrs)) {
  attrs_->clipBoxes();

  beads_ = dict.lookupNF("B");
  if (!isEntryKind(beads_)) {
    error(errSyntaxError, -1, "Page beads object (page {0:d}) is wrong type ({1:s})", num_, beads_.getTypeName());
    beads_ = Object::null();
  }
  annots_ = dict.lookupNF("Annots");
  if (!isEntryKind(annots_)) {
    error(errSyntaxError, -1, "Page annotations object (page {0:d}) is wrong type ({1:s})", num_,
          annots_.getTypeName());
    annots_ = contents_ = Object::null();
    ok_ = false;
    return;
  }
  contents_ = dict.lookupNF("Contents");
  // A content stream written directly into the page dictionary is drawn like a referenced one.
  if (!isEntryKind(contents_) && !contents_.isStream()) {
    error(errSyntaxError, -1, "Page contents object (page {0:d}) is wrong type ({1:s})", num_, contents_.getTypeName());
    contents_ = Object::null();
    ok_ = false;
  }
}

bool Page::readsSoundly(const Dict& dict) {
  const Object contents = dict.lookupNF("Contents");
  return isEntryKind(dict.lookupNF("Annots")) && (isEntryKind(contents) || contents.isStream());
}

Page::Page(PDFDoc* doc, int num)
    : doc_(doc),
      num_(num),
      attrs_(std::make_unique<PageAttrs>()),
      annots_(Object::null()),
      beads_(Object::null()),
      contents_(Object::null()) {}

void Page::replaceAttrs(std::unique_ptr<PageAttrs> attrs) {
  if (!attrs) return;
  attrs->clipBoxes();
  // Readers take their own share of the parsed resources under the document lock; the page lets go of its own.
  attrs_->setGfxResources(nullptr);
  formerAttrs_.push_back(std::move(attrs_));
  attrs_ = std::move(attrs);
}

bool Page::isEntryKind(const Object& value) {
  return value.isNull() || value.isArray() || value.isRef() || value.isEditObj();
}

void Page::getAnnotObj(int objNum, Object& out) const {
  const Object annots = annots_.isArray() ? annots_ : annots_.fetch(doc_ ? doc_->getXRef() : nullptr);
  if (!annots.isArray()) return;
  for (const Object& item : *annots.getArray()) {
    // An annotation added by the editor stands in the array as its editable object, under its own number.
    const bool edited = item.isEditObj() && item.getEditObj() && item.getEditObj()->getRef().num == objNum;
    if ((item.isRef() && item.getRefNum() == objNum) || edited) {
      out = item;
      return;
    }
  }
}

void SetPageResources(Page& page, const Object& resources) {
  auto attrs = std::make_unique<PageAttrs>(page.getAttrs());
  attrs->setResources(resources);
  page.replaceAttrs(std::move(attrs));
}
