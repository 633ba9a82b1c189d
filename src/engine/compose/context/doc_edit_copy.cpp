// Full copies of a document, written without the program's private data.
#include <mutex>
#include <string>

#include "engine/compose/context/doc_edit.h"
#include "engine/core/document/pdf_doc.h"
#include "engine/core/object/dict.h"
#include "engine/core/stream/stream.h"
#include "engine/core/writer/velto_writer.h"
#include "engine/core/xref/xref.h"

namespace {

constexpr std::string_view kPrivateKeyPart = "VeltoReader_";

// The first key of the dictionary that holds the program's private data, or none.
std::optional<std::string> privateKeyOf(const Object& dict) {
  if (!dict.isDict()) return std::nullopt;
  for (const auto& [key, value] : *dict.getDict()) {
    if (key.find(kPrivateKeyPart) != std::string::npos) return std::string(key);
  }
  return std::nullopt;
}

Object withoutPrivateKeys(const Object& dict, RefResolver* xref, bool& removed) {
  Object copy = Object::dict(xref);
  for (const auto& [key, value] : *dict.getDict()) {
    if (std::string_view(key).find(kPrivateKeyPart) != std::string_view::npos) {
      removed = true;
      continue;
    }
    copy.dictAdd(key, value.copy());
  }
  return copy;
}

void removePrivateData(XVeltoWriter& writer) {
  XRef* xref = writer.getDoc()->getXRef();
  XEditObj* catalog = writer.getObject(xref->getRootNum(), xref->getRootGen());
  if (!catalog) return;
  const Object catalogValue = catalog->currentValue();
  if (!catalogValue.isDict()) return;
  const Object entry = catalogValue.dictLookupNF("PieceInfo");
  if (entry.isRef()) {
    XEditObj* pieceInfo = writer.getObject(entry.getRefNum(), entry.getRefGen());
    const Object value = pieceInfo ? pieceInfo->currentValue() : Object();
    if (!privateKeyOf(value)) return;
    bool removed = false;
    pieceInfo->setObject(withoutPrivateKeys(value, xref, removed));
    pieceInfo->markModified();
    return;
  }
  if (!entry.isDict()) return;
  bool removed = false;
  Object kept = withoutPrivateKeys(entry, xref, removed);
  if (!removed && !kept.getDict()->empty()) return;
  Object changed = Object::dict(xref);
  for (const auto& [key, value] : *catalogValue.getDict()) {
    changed.dictAdd(key, key == "PieceInfo" ? kept.copy() : value.copy());
  }
  catalog->setObject(std::move(changed));
  catalog->markModified();
}

}  // namespace

std::unique_ptr<XVeltoWriter> XDocEdit::openCopyWriter(const GString* sourceName, const GString* password) {
  const GString folder = getTempDir();
  std::unique_ptr<PDFDoc> copy;
  if (sourceName) {
    copy = std::make_unique<PDFDoc>(*sourceName, password, &folder);
  } else {
    if (!doc_ || !doc_->isOk() || !doc_->getBaseStream()) return nullptr;
    if (doc_->isEncrypted() && !doc_->isOwnerPasswordOk()) return nullptr;
    // The bytes as stored, from the first one: changes not yet saved are not part of a copy.
    copy = std::make_unique<PDFDoc>(doc_->getBaseStream()->makeSubStream(0, false, 0, Object()), password, &folder);
  }
  if (!copy->isOk() || (copy->isEncrypted() && !copy->isOwnerPasswordOk())) return nullptr;
  auto writer = std::make_unique<XVeltoWriter>();
  writer->setTempDir(folder);
  writer->compact = writer->useXRefStream = writer->useObjectStreams = true;
  XRef* xref = copy->getXRef();
  if (writer->attach(std::move(copy)) != XVeltoWriter::kOk) return nullptr;
  xref->setWriter(writer.get());
  removePrivateData(*writer);
  return writer;
}

int XDocEdit::writeFullCopy(const GString* sourceName, const GString* target, const GString* password) {
  std::unique_lock<PDFDoc> lock;
  if (!sourceName && doc_) lock = std::unique_lock<PDFDoc>(*doc_);
  std::unique_ptr<XVeltoWriter> writer = openCopyWriter(sourceName, password);
  if (!writer) return 0;
  writer->getDoc()->getXRef()->setWriter(writer.get());
  writer->removeUnreferenced = true;
  return writeDocument(target, writer.get());
}
