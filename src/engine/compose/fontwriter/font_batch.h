#pragma once

#include "engine/compose/context/doc_edit.h"
#include "engine/compose/fontwriter/font_writer.h"

// Holds the edit context's font writer in a batch while many appearances are drawn into pages (flattening): text
// uses Identity-H fonts only, and their objects are finished once when the batch ends, whatever the outcome, so the
// fonts that drawn pages use are always written and the writer is always left as it was.
class XFontBatch {
 public:
  explicit XFontBatch(XDocEdit* context) : writer_(context ? context->getFontWriter() : nullptr) {
    if (!writer_) return;
    writer_->deferFinish = true;
    writer_->mode = XFontWriter::kModeIdentityOnly;
  }
  ~XFontBatch() {
    if (!writer_) return;
    writer_->mode = XFontWriter::kModeAny;
    writer_->flushFonts();
    writer_->deferFinish = false;
  }
  XFontBatch(const XFontBatch&) = delete;
  XFontBatch& operator=(const XFontBatch&) = delete;

 private:
  XFontWriter* writer_;
};
