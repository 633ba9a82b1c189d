// Full copies of a document, written without the program's private data.
#include <algorithm>
#include <array>
#include <filesystem>
#include <mutex>
#include <span>
#include <string>
#include <variant>

#include "engine/compose/context/doc_edit.h"
#include "engine/core/custom/custom_data_dict.h"
#include "engine/core/document/pdf_doc.h"
#include "engine/core/document/save/file_replacement.h"
#include "engine/core/file/temp_file.h"
#include "engine/core/object/dict.h"
#include "engine/core/security/security_handler.h"
#include "engine/core/stream/stream.h"
#include "engine/core/writer/incremental_writer.h"
#include "engine/core/writer/velto_writer.h"
#include "engine/core/xref/xref.h"

namespace {

// Matched anywhere in a key, not just at its start.
constexpr std::string_view kPrivateKeyPart = "VeltoReader_";
constexpr std::size_t kCopyBlockBytes = 40960;

// The first key of the dictionary that holds the program's private data, or none.
std::optional<std::string> privateKeyOf(const Object& dict) {
  if (!dict.isDict()) return std::nullopt;
  for (const auto& [key, value] : *dict.getDict()) {
    if (key.find(kPrivateKeyPart) != std::string::npos) return std::string(key);
  }
  return std::nullopt;
}

// Expects a dictionary, as getDict() is used without a test. Sets removed when a key was left out
// and otherwise leaves it alone, so the caller starts it as false.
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

// Works on the writer's objects, so the writer must be attached already. /PieceInfo is handled in
// two ways: an indirect one is replaced in its own object and the catalog stays untouched, a
// direct one forces a new catalog value.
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
    // Also covers an object that could not be had: its value is then no dictionary and yields no
    // key. Without a private key the object is not marked modified.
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
  // The other catalog entries are carried over as they are; only the value under PieceInfo is
  // exchanged for the filtered one.
  for (const auto& [key, value] : *catalogValue.getDict()) {
    changed.dictAdd(key, key == "PieceInfo" ? kept.copy() : value.copy());
  }
  catalog->setObject(std::move(changed));
  catalog->markModified();
}

// The handler of a file that this program wrote from an authorised document, with its Encrypt dictionary and its
// identifiers: the same file key opens it, so nobody is asked for a password again.
class SameKeyHandler : public SecurityHandler {
 public:
  // Copies the key and the settings instead of pointing at the source, so this handler does not
  // depend on how long the source lives. The length is clamped to 0 to 32 before the copy, which
  // keeps copy_n inside key_; a reported length of 40 would copy 32 bytes.
  explicit SameKeyHandler(const SecurityHandler& source)
      : SecurityHandler(nullptr),
        permissions_(source.getPermissionFlags()),
        ownerOk_(source.getOwnerPasswordOk()),
        keyLength_(std::clamp(source.getFileKeyLength(), 0, static_cast<int>(kMaxKeyBytes))),
        version_(source.getEncVersion()),
        algorithm_(source.getEncAlgorithm()),
        metadata_(source.getEncryptMetadata()) {
    std::copy_n(source.getFileKey(), keyLength_, key_.begin());
  }

  std::unique_ptr<SecurityAuthData> makeAuthData(const GString*, const GString*) override { return nullptr; }
  std::unique_ptr<SecurityAuthData> getAuthData() override { return nullptr; }
  // Nothing is checked here, because the key is already present from the construction. Use this
  // handler only for a file enciphered under that same key.
  bool authorize(const SecurityAuthData*) override { return true; }
  int getPermissionFlags() const override { return permissions_; }
  bool getOwnerPasswordOk() const override { return ownerOk_; }
  const std::uint8_t* getFileKey() const override { return key_.data(); }
  int getFileKeyLength() const override { return keyLength_; }
  int getEncVersion() const override { return version_; }
  CryptAlgorithm getEncAlgorithm() const override { return algorithm_; }
  bool getEncryptMetadata() const override { return metadata_; }

 private:
  static constexpr std::size_t kMaxKeyBytes = 32;
  int permissions_;
  bool ownerOk_;
  int keyLength_;
  int version_;
  CryptAlgorithm algorithm_;
  bool metadata_;
  std::array<std::uint8_t, kMaxKeyBytes> key_{};
};

// A compacting full writer over copy, without this program's private data; null when it cannot attach.
std::unique_ptr<XVeltoWriter> compactingWriter(std::unique_ptr<PDFDoc> copy, const GString& folder) {
  // The options and the folder are set before attach. Every later step needs an attached writer,
  // since removePrivateData reaches the document through it.
  auto writer = std::make_unique<XVeltoWriter>();
  writer->setTempDir(folder);
  writer->compact = writer->useXRefStream = writer->useObjectStreams = true;
  // Fetched before the move: the document changes owner but not its address, so the pointer stays
  // valid as long as the writer keeps the document.
  XRef* xref = copy->getXRef();
  if (writer->attach(std::move(copy)) != XVeltoWriter::kOk) return nullptr;
  xref->setWriter(writer.get());
  removePrivateData(*writer);
  return writer;
}

}  // namespace

std::unique_ptr<XVeltoWriter> XDocEdit::openCopyWriter(const GString* sourceName, const GString* password) {
  const GString folder = getTempDir();
  std::unique_ptr<PDFDoc> copy;
  if (sourceName) {
    copy = std::make_unique<PDFDoc>(*sourceName, password, &folder);
  } else {
    // The open document is tested for owner rights before a second one is built over its bytes;
    // the test below repeats the rule for the copy and applies it to a named source as well.
    if (!doc_ || !doc_->isOk() || !doc_->getBaseStream()) return nullptr;
    if (doc_->isEncrypted() && !doc_->isOwnerPasswordOk()) return nullptr;
    // The bytes as stored, from the first one: changes not yet saved are not part of a copy.
    copy = std::make_unique<PDFDoc>(doc_->getBaseStream()->makeSubStream(0, false, 0, Object()), password, &folder);
  }
  if (!copy->isOk() || (copy->isEncrypted() && !copy->isOwnerPasswordOk())) return nullptr;
  return compactingWriter(std::move(copy), folder);
}

int XDocEdit::writeFullCopy(const GString* sourceName, const GString* target, const GString* password) {
  // Declared before the writer so that it is released after the writer and its copy are gone, as
  // that copy reads from the open document's base stream. A named source does not touch the open
  // document and takes no lock.
  std::unique_lock<PDFDoc> lock;
  if (!sourceName && doc_) lock = std::unique_lock<PDFDoc>(*doc_);
  std::unique_ptr<XVeltoWriter> writer = openCopyWriter(sourceName, password);
  if (!writer) return 0;
  writer->getDoc()->getXRef()->setWriter(writer.get());
  // Set before writeDocument, which does the writing; objects that only the removed private data
  // referred to can then be dropped too.
  writer->removeUnreferenced = true;
  return writeDocument(target, writer.get());
}

int XDocEdit::writeWholeFile(const GString& target, const CCustomDataDict* appended) {
  // The changes are staged through writeUpdateInfo, so an incremental writer has to be attached; a
  // null writer_ fails the cast as well.
  if (!doc_ || !doc_->isOk() || !dynamic_cast<XVeltoIncrementalWriter*>(writer_)) return 0;
  const GString folder = getTempDir();
  const GString staged = makeTempFileName(folder.str(), "_rewritten_", reinterpret_cast<std::uintptr_t>(this));
  // The stored bytes and the changes, as one file that a full writer reads from the start.
  int result = writeUpdateInfo(&staged, false) == 1 ? 1 : 0;
  // Any staging result other than 1, kFileChanged included, has become 0 by now, and target is not
  // touched.
  if (result == 1) result = writeCompactedFrom(staged, target, appended);
  std::error_code ignored;
  // Runs after success and failure alike. A failed removal is ignored and does not change the
  // result.
  std::filesystem::remove(std::filesystem::path(staged.str()), ignored);
  return result;
}

int XDocEdit::writeCompactedFrom(const GString& staged, const GString& target, const CCustomDataDict* appended) {
  const GString folder = getTempDir();
  // Stays null for a plain document, which is then opened without a handler.
  const SecurityHandler* security = doc_->isEncrypted() ? doc_->getSecurityHandler() : nullptr;
  std::unique_ptr<PDFDoc> copy =
      security ? std::make_unique<PDFDoc>(staged, std::make_unique<SameKeyHandler>(*security), &folder)
               : std::make_unique<PDFDoc>(staged, nullptr, &folder);
  // A staged file whose encryption state differs from the document's was not read as intended, so
  // nothing is written from it.
  if (!copy->isOk() || copy->isEncrypted() != doc_->isEncrypted()) return 0;
  std::unique_ptr<XVeltoWriter> writer = compactingWriter(std::move(copy), folder);
  if (!writer) return 0;
  writer->removeUnreferenced = true;
  // Built whole first: the records that follow it name where its cross-reference section begins.
  const int id = writeDocument(nullptr, writer.get());
  // A valid id is positive, as ids start at 1000; 0 means that writing failed. Taking the stream
  // out of the table makes this method its owner, and the unique_ptr below frees it on each later
  // return.
  const Prepared taken = id > 0 ? takeEncoder(id) : Prepared();
  Stream* const* made = std::get_if<Stream*>(&taken);
  if (!made || !*made) return 0;
  const std::unique_ptr<Stream> whole(*made);
  // The bytes go to a replacement first. Each return before commit() leaves target as it was.
  FileReplacement out(target);
  if (!out.isOpen()) return 0;
  whole->reset();
  std::int64_t length = 0;
  std::array<std::uint8_t, kCopyBlockBytes> block{};
  // length ends as the size of the document part, which is also the offset where the appended
  // records begin. 100000 bytes read in full blocks come as 40960, 40960 and 18080.
  for (int got; (got = whole->getBlock(block)) > 0; length += got) {
    if (!out.write(std::span(block).first(static_cast<std::size_t>(got)))) return 0;
  }
  const std::string tail = appended ? appended->AppendedAfter(length, writer->lastXRefOffset()) : "";
  // A failed read can end the loop just as the end of the data does, so the error code is asked
  // before commit; otherwise a shortened file could replace target.
  if (whole->getErrorCode() != 0) return 0;
  if (!out.write(std::span(reinterpret_cast<const std::uint8_t*>(tail.data()), tail.size()))) return 0;
  return out.commit() ? 1 : 0;
}
