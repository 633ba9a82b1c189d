// Saving through the edit context: incremental updates with the private update record, and whole documents.

#include <string>

#include "engine/compose/context/doc_edit.h"
#include "engine/compose/context/private_update_record.h"
#include "engine/core/cache/cached_block_stream.h"
#include "engine/core/custom/custom_data_dict.h"
#include "engine/core/document/pdf_doc.h"
#include "engine/core/file/same_file.h"
#include "engine/core/writer/incremental_writer.h"
#include "engine/core/xref/xref.h"

namespace {

constexpr const char* kUpdateKey = "VeltoReader_Update";
constexpr int kUpdateStreamMiB = 1;

}  // namespace

int XDocEdit::writeDocument(const GString* fileName, XVeltoWriter* writer) {
  if (!writer) return 0;
  if (fileName) return writer->saveToFile(*fileName) == XVeltoWriter::kOk ? 1 : 0;
  std::unique_ptr<CachedBlockStream> stream = createTempStream(std::nullopt, kUpdateStreamMiB);
  if (!stream || !stream->isOk()) return 0;
  writer->setOutput(makeStreamOutputBuffer(*stream));
  const int result = writer->write();
  writer->setOutput(nullptr);
  if (result != XVeltoWriter::kOk || stream->getErrorCode() != 0) return 0;
  stream->setPos(0);
  return addEncoder(static_cast<Stream*>(stream.release()));
}

bool XDocEdit::isSameFile(const GString* fileName) const {
  if (!fileName || !doc_ || !doc_->getFileName()) return false;
  return SameFileOnDisk(doc_->getFileName()->getCString(), fileName->getCString()).value_or(false);
}

void XDocEdit::patchUpdateRecord(XVeltoIncrementalWriter& writer, XEditObjPrivateUpdateInfo& record,
                                 CachedBlockStream& update, std::int64_t following) {
  record.setUpdate(update.getLength() + following, writer.lastXRefOffset(), writer.trailerSize());
  const std::string text = record.patchText();
  if (record.patchPosition() >= 0) {
    update.writeAt(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), record.patchPosition());
  }
  update.setPos(0);
}

int XDocEdit::writeUpdateInfo(const GString* fileName, bool withRecord, const CCustomDataDict* appended) {
  auto* writer = dynamic_cast<XVeltoIncrementalWriter*>(writer_);
  if (!doc_ || !doc_->isOk() || !writer) return 0;
  const bool same = fileName && isSameFile(fileName);
  // First of all: what follows reads the stored bytes, which another program may have written over.
  if ((!fileName || same) && !doc_->fileStillHoldsStoredBytes()) return kFileChanged;

  auto* record = static_cast<XEditObjPrivateUpdateInfo*>(updateRecord_);
  if (writesUpdateRecord() && withRecord) {
    if (record) {
      record->renewDate();
    } else {
      const int before = writer->countChangedObjects();
      auto made = std::make_unique<XEditObjPrivateUpdateInfo>(*writer);
      record = made.get();
      if (!registerPrivateObject(kUpdateKey, std::move(made))) return 0;
      record->ownObjects = writer->countChangedObjects() - before;
      updateRecord_ = record;
    }
  }

  std::unique_ptr<CachedBlockStream> update = createTempStream(std::nullopt, kUpdateStreamMiB);
  if (!update || !update->isOk()) return 0;
  if (writer->countChangedObjects() > (record ? record->ownObjects : 0)) {
    writer->setOutput(makeStreamOutputBuffer(*update));
    const int result = writer->write();
    writer->setOutput(nullptr);
    if (result != XVeltoWriter::kOk || update->getErrorCode() != 0) return 0;
    // The update hides the records behind its own startxref: they follow it again, as part of the update, so that
    // the next sitting still finds its update where the record says it ends.
    const std::string tail =
        appended ? appended->AppendedAfter(writer->baseLength() + update->getLength(), writer->lastXRefOffset()) : "";
    if (record && withRecord && writesUpdateRecord()) {
      patchUpdateRecord(*writer, *record, *update, static_cast<std::int64_t>(tail.size()));
    }
    if (!tail.empty()) {
      update->setPos(update->getLength());
      const std::span bytes(reinterpret_cast<const std::uint8_t*>(tail.data()), tail.size());
      if (update->writeBytes(bytes) != static_cast<std::int64_t>(bytes.size())) return 0;
    }
  }
  update->setPos(0);
  // Another name receives the stored bytes and the update in one file; onto its own file the document keeps
  // reading the saved bytes.
  if (fileName && !same) return doc_->saveAs(*fileName, writer->baseLength(), update.get()) ? 1 : 0;
  const int result = doc_->saveUpdate(writer->baseLength(), *update, nullptr);
  if (result == PDFDoc::kErrChanged) return kFileChanged;
  return result == 0 ? 1 : 0;
}
