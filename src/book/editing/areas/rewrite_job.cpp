/*
 * Holds the steps around a content rewrite: switching all layers on for its duration, recording
 * objects and pages so that they can be put back, and re-encoding the images that the scan marked.
 * The re-encoding takes its work from the scan's usage table and records each image before
 * touching it, so one restore covers both the content and the images.
 */
#include "book/editing/areas/rewrite_job.h"

#include <string_view>

#include "book/editing/reencode/image_reencode.h"
#include "engine/compose/import/import_support.h"
#include "engine/core/document/page/page.h"
#include "engine/core/document/pdf_doc.h"
#include "engine/core/edit/edit_obj.h"
#include "engine/core/object/dict.h"
#include "engine/core/optcontent/ocgs.h"
#include "engine/core/writer/velto_writer.h"

// The states are read first because setAllOn changes them. The destructor puts them back on every
// way out of the scope, early returns included; without optional content both ends do nothing.
AllLayersOn::AllLayersOn(PDFDoc& doc) : groups_(doc.getOptionalContent()) {
  if (!groups_) return;
  states_ = groups_->getStateBits();
  groups_->setAllOn();
}

AllLayersOn::~AllLayersOn() {
  if (groups_) groups_->setStateBits(states_);
}

// Must run before the object is changed. The first record stands: a later call for the same object
// returns early, so an altered value cannot replace the original.
void WriterUndo::remember(int num, int gen) {
  XEditObj* object = writer_.getObject(num, gen);
  if (!object) return;
  for (const Saved& saved : saved_) {
    if (saved.object == object) return;
  }
  saved_.push_back({object, object->currentValue(), object->state});
}

void WriterUndo::rememberPage(Page& page, Ref ref) {
  remember(ref.num, ref.gen);
  pages_.push_back({&page, page.getContents(), page.getAttrs().getResources()});
}

void WriterUndo::restore() {
  for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
    it->object->setObject(it->value);
    // Set after the value, so that the recorded state stands whatever setObject does to it.
    it->object->state = it->state;
  }
  for (const SavedPage& page : pages_) {
    page.page->setContents(page.contents);
    SetPageResources(*page.page, page.resources);
    forgetRecordedContent(*page.page->getDoc(), page.page->getNum());
  }
  // With both lists empty, a second restore changes nothing.
  saved_.clear();
  pages_.clear();
}

namespace {

// Remembers the image and the masks that its re-encoding rewrites with it: its soft mask or stencil mask is an object
// of its own, which must come back with the image when the job fails.
void rememberImage(WriterUndo& undo, XVeltoWriter& writer, Ref ref) {
  undo.remember(ref.num, ref.gen);
  XEditObj* image = writer.getObject(ref.num, ref.gen);
  if (!image) return;
  const Object value = image->currentValue();
  if (!value.isStream() || !value.streamGetDict()) return;
  for (const std::string_view key : {"SMask", "Mask"}) {
    if (XEditObj* mask = modifiableObject(writer, value.streamGetDict()->lookupNF(key))) {
      undo.remember(mask->num, mask->gen);
    }
  }
}

}  // namespace

// Runs after the pages were rewritten, since that fills the table. It stops at the first failure
// with earlier images already changed, so the caller has to restore or discard the document.
bool reencodeUsedImages(XDocEdit& edit, XVeltoWriter& writer, XObjScanUsageTable& xobjects, BlankScope scope,
                        WriterUndo& undo, std::vector<int>* reencoded) {
  const bool hiddenToo = scope == BlankScope::ErasedAndHidden;
  for (auto& [num, usage] : xobjects) {
    if (!usage->isImage) continue;
    const DRect& box = usage->visibleBox;
    // True for an image with no visible use or a visible box under 1 in either direction: x from
    // 10 to 10.6 gives 0.6. It counts only when hidden content goes too.
    const bool partly = usage->visibleUses <= 0 || box.x2 - box.x1 < 1 || box.y2 - box.y1 < 1;
    const bool needed =
        hiddenToo ? !usage->eraseHits.empty() || partly : usage->useCount > 0 && !usage->eraseHits.empty();
    if (!needed) continue;
    ImageReencodeSource source;
    source.ref = Ref{usage->num, usage->gen};
    source.visibleBox = usage->visibleBox;
    source.eraseHits = usage->eraseHits;
    source.colorMap = usage->colorMap;
    source.softMaskColorMap = usage->softMaskColorMap;
    rememberImage(undo, writer, source.ref);
    const ReencodeResult result = reencodeImage(edit, writer, source, scope);
    if (result == ReencodeResult::Failed) return false;
    if (result == ReencodeResult::Reencoded && reencoded) reencoded->push_back(usage->num);
  }
  return true;
}
