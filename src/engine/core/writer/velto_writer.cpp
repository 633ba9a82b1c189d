#include "engine/core/writer/velto_writer.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <mutex>

#include "engine/core/base/error.h"
#include "engine/core/crypto/hex.h"
#include "engine/core/crypto/random_source.h"
#include "engine/core/document/catalog/catalog.h"
#include "engine/core/document/page/page.h"
#include "engine/core/document/pdf_doc.h"
#include "engine/core/document/save/file_replacement.h"
#include "engine/core/edit/writer_flags.h"
#include "engine/core/encode/encoder.h"
#include "engine/core/encode/flate_encoder.h"
#include "engine/core/file/path.h"
#include "engine/core/object/dict.h"
#include "engine/core/security/security_handler.h"
#include "engine/core/security/write/xencrypt.h"
#include "engine/core/stream/stream.h"
#include "engine/core/writer/packing_scratch.h"
#include "engine/core/writer/xref_stream_rows.h"
#include "engine/core/xref/xref.h"

namespace {

constexpr std::array<std::string_view, 10> kTrailerKeysNotCopied = {"ID",          "Size", "Prev", "XRefStm", "Filter",
                                                                    "DecodeParms", "Type", "W",    "Index",   "Length"};

// The output's cipher: every object's strings and streams, except those of the Encrypt dictionary's own object.
class WriterCipher : public OutputCipher {
 public:
  WriterCipher(XEncrypt& context, int skipNum) : context_(context), skipNum_(skipNum) {}
  std::int64_t encryptData(XBuffer& plain, int num, int gen) override {
    if (num == skipNum_) return plain.size();
    return context_.encryptData(plain, num, gen);
  }
  std::unique_ptr<Stream> encryptStream(Stream& source, int num, int gen) override {
    if (num == skipNum_) return nullptr;
    return context_.encryptStream(source, num, gen);
  }
  bool encryptsMetadata() const override { return context_.encryptsMetadata(); }

 private:
  XEncrypt& context_;
  int skipNum_;
};

// Sends the output into a file beside the target, gathered into large writes: the writers hand over every token.
class ReplacementSink : public XBufferSink {
 public:
  static constexpr std::size_t kGather = 1 << 20;

  explicit ReplacementSink(FileReplacement& file) : file_(file) { gathered_.reserve(kGather); }
  std::int64_t write(std::span<const std::uint8_t> data) override {
    if (failed_) return 0;
    gathered_.insert(gathered_.end(), data.begin(), data.end());
    if (gathered_.size() >= kGather && !drain()) return 0;
    return static_cast<std::int64_t>(data.size());
  }
  void reset() override {}
  // Writes what is gathered; false once a write failed.
  bool drain() {
    if (!failed_ && !gathered_.empty() && !file_.write(gathered_)) failed_ = true;
    gathered_.clear();
    return !failed_;
  }

 private:
  FileReplacement& file_;
  std::vector<std::uint8_t> gathered_;
  bool failed_ = false;
};

bool isNewObject(const XEditObj& object) {
  return object.state == XEditObj::kNew || (object.state >= 0 && object.gen < 0);
}

// A loaded object whose number is free in the source.
bool lacksSource(const XEditObj& object) { return !isNewObject(object) && (object.flags & XEditObj::kNoSource); }

std::string toHex(const GString* text) { return text ? hexEncode(text->bytes()) : std::string(); }

}  // namespace

std::string xrefLine(std::int64_t offset, int gen, char type) {
  char line[32];
  std::snprintf(line, sizeof line, "%010lld %05d %c\r\n", static_cast<long long>(offset), gen & 0xFFFF, type);
  return line;
}

void XEditObjStandardEncDict::putKey(XBuffer& buffer, std::string_view name, std::span<const std::uint8_t> bytes) {
  buffer.putName(name);
  buffer.putChar('<');
  buffer.putString(hexEncode(bytes));
  buffer.putChar('>');
}

void XEditObjStandardEncDict::write(XBuffer* buffer) {
  if (!buffer) return;
  buffer->printf("{0:d} {1:d} obj\n<<", outNum, outGen);
  const int revision = context_.revision();
  if (revision >= 5) {
    buffer->putString("/CF<</StdCF<</AuthEvent/DocOpen/CFM/AESV3/Length 32>>>>/StmF/StdCF/StrF/StdCF");
    putKey(*buffer, "OE", context_.ownerEncryption());
    putKey(*buffer, "UE", context_.userEncryption());
    putKey(*buffer, "Perms", context_.perms());
  } else if (revision == 4) {
    buffer->putString("/CF<</StdCF<</AuthEvent/DocOpen/CFM/AESV2/Length 16>>>>/StmF/StdCF/StrF/StdCF");
  }
  buffer->printf("/Filter/Standard/R {0:d}/V {1:d}/P {2:d}/Length {3:d}", revision, context_.version(),
                 context_.permissions(), context_.keyLength() * 8);
  putKey(*buffer, "O", context_.ownerKey());
  putKey(*buffer, "U", context_.userKey());
  buffer->putString(">>\nendobj\n");
}

XVeltoWriter::XVeltoWriter() { objects_.reserve(8); }

XVeltoWriter::~XVeltoWriter() { releaseAll(); }

void XVeltoWriter::releaseAll() {
  if (doc_ && doc_->getXRef() && doc_->getXRef()->getWriter() == this) doc_->getXRef()->setWriter(nullptr);
  {
    std::unique_lock lock(indexLock_);
    index_.clear();
  }
  if (out_) out_->setCipher(nullptr);
  outputCipher_.reset();
  objects_.clear();
  retired_.clear();
  trailerEntries_.clear();
  encryptDict_ = nullptr;
  encrypt_.reset();
  encryptionChosen_ = refused_ = false;
  id1_.clear();
  id2_.clear();
  hadId_ = false;
  doc_.reset();
  count_ = 0;
}

int XVeltoWriter::attachDocument(std::unique_ptr<PDFDoc> doc) {
  releaseAll();
  out_.reset();
  doc_ = std::move(doc);
  if (!doc_) return kErrNoDocument;
  if (!doc_->isOk() || !doc_->getXRef()) return kErrDocument;
  XRef* xref = doc_->getXRef();
  if (xref->isEncrypted()) {
    std::array<std::uint8_t, 32> key{};
    CryptAlgorithm algorithm = cryptRC4;
    const int length = xref->getFileKey(key, algorithm);
    if (length < 1 || length > 32) return kErrKey;
    // The source's own key, so that what is written matches the Encrypt dictionary carried over.
    encrypt_ = std::make_unique<XEncrypt>();
    encrypt_->setAlgorithm(algorithm);
    if (!encrypt_->setFileKeyHex(hexEncode(std::span(key.data(), static_cast<std::size_t>(length))))) return kErrKey;
    const Object encryptDict = xref->getTrailerDict().dictLookup("Encrypt");
    if (encryptDict.isDict()) {
      if (Object meta = encryptDict.dictLookup("EncryptMetadata"); meta.isBool()) {
        encrypt_->setEncryptMetadata(meta.getBool());
      }
    }
    encrypt_->setTempDir(getTempDir().view());
  }
  return kOk;
}

int XVeltoWriter::attach(std::unique_ptr<PDFDoc> doc) {
  if (const int result = attachDocument(std::move(doc)); result != kOk) return result;
  return loadObjects();
}

std::unique_ptr<PDFDoc> XVeltoWriter::detachDocument() {
  if (doc_ && doc_->getXRef() && doc_->getXRef()->getWriter() == this) doc_->getXRef()->setWriter(nullptr);
  for (auto& object : objects_) object->doc = nullptr;
  return std::move(doc_);
}

void XVeltoWriter::setOutput(std::unique_ptr<XBuffer> out) { out_ = std::move(out); }

GString XVeltoWriter::getTempDir() const {
  if (!tempDir_.empty()) return tempDir_;
  if (doc_ && doc_->getXRef()) return doc_->getXRef()->getCacheDir();
  return GString();
}

int XVeltoWriter::saveToFile(const GString& path) {
  FileReplacement file(path);
  if (!file.isOpen()) return kErrCreate;
  auto buffer = std::make_unique<XBuffer>();
  auto sink = std::make_unique<ReplacementSink>(file);
  ReplacementSink& gathered = *sink;
  buffer->initSink(std::move(sink));
  if (out_) {
    // Keep the caller's progress callback.
    buffer->setProgress([old = out_.get()](int index, int total) { return old->reportProgress(index, total); });
  }
  std::unique_ptr<XBuffer> previous = std::move(out_);
  out_ = std::move(buffer);
  const int result = write();
  const int error = out_->error();
  const bool drained = result == kOk && error == 0 && gathered.drain();
  out_ = std::move(previous);
  if (result != kOk) return result;
  if (error != 0) return error;
  return drained && file.commit() ? kOk : kErrWrite;
}

void XVeltoWriter::loadIdentifiers() {
  const GString* first = doc_->getID1();
  const GString* second = doc_->getID2();
  hadId_ = first && !first->empty();
  id1_ = toHex(first);
  id2_ = toHex(second);
  if (!sourceEncrypted()) {
    // A new file gets a new second identifier; an encrypted one keeps both as the key was made from the first.
    if (auto fresh = makeRandomId()) id2_ = *fresh;
  }
  if (sourceEncrypted() && !hadId_) {
    // The key was made from an empty identifier: the output keeps it empty.
    id1_.clear();
    if (id2_.empty()) {
      if (auto fresh = makeRandomId()) id2_ = *fresh;
    }
  }
}

int XVeltoWriter::loadObjects() {
  XRef* xref = doc_->getXRef();
  version_ = doc_->getPDFVersion();
  if (version_ <= 0) version_ = 1.4;
  count_ = 0;
  const int size = xref->getNumObjects();
  // Object streams of the source are never copied: their objects are written on their own.
  std::vector<bool> isObjectStream(static_cast<std::size_t>(std::max(size, 0)), false);
  for (int i = 1; i < size; ++i) {
    const XRefEntry* entry = xref->getEntry(i);
    if (entry->type == XRefEntryType::Compressed && entry->offset > 0 && entry->offset < size) {
      isObjectStream[static_cast<std::size_t>(entry->offset)] = true;
    }
  }
  const Object encryptRef = xref->getTrailerDict().dictLookupNF("Encrypt");
  for (int i = 1; i < size; ++i) {
    XRefEntry* entry = xref->getEntry(i);
    entry->writerWords = {0, 0};
    if (entry->type == XRefEntryType::Free || !entry->isSet() || isObjectStream[static_cast<std::size_t>(i)]) continue;
    if (entry->type == XRefEntryType::Uncompressed && xref->isTrailerFromStream() &&
        entry->offset == xref->getLastXRefPos()) {
      continue;  // the source's own cross-reference stream
    }
    auto object = std::make_unique<XEditObj>();
    object->doc = doc_.get();
    object->num = i;
    object->attach(false);
    if (encryptRef.isRef() && encryptRef.getRefNum() == i) entry->flags |= writer_entry::kNotPackable;
    addObject(std::move(object));
    ++count_;
  }
  loadIdentifiers();
  nextNum_ = size + 1000;
  moveOutDirectContents();
  return kOk;
}

void XVeltoWriter::moveOutDirectContents() {
  Catalog* catalog = doc_->getCatalog();
  if (!catalog) return;
  // Only loaded pages can have been read with a direct stream: the others are not fetched for the save.
  for (const Ref ref : catalog->getDirectContentsPages()) {
    XEditObj* object = ref.num > 0 ? getObject(ref.num, ref.gen) : nullptr;
    if (!object) continue;
    const Object value = object->currentValue();
    if (!value.isDict()) continue;
    const Object contents = value.getDict()->lookupNF("Contents");
    if (!contents.isStream()) continue;
    // The page's value is shared with the document's table: the writer's object gets a dictionary of its own.
    Object moved = Object::dict(doc_->getXRef());
    for (const auto& [key, entry] : *value.getDict()) moved.getDict()->set(key, entry);
    moved.getDict()->set("Contents", Object::editObj(newObject(contents)));
    object->setObject(std::move(moved));
    object->markModified();
  }
}

XEditObj* XVeltoWriter::addObject(std::unique_ptr<XEditObj> object) {
  XEditObj* raw = object.get();
  std::unique_lock lock(indexLock_);
  objects_.push_back(std::move(object));
  index_[raw->num] = raw;
  return raw;
}

void XVeltoWriter::removeObject(XEditObj* object) {
  std::unique_lock lock(indexLock_);
  if (auto it = index_.find(object->num); it != index_.end() && it->second == object) index_.erase(it);
  std::erase_if(objects_, [object](const std::unique_ptr<XEditObj>& held) { return held.get() == object; });
}

XEditObj* XVeltoWriter::findObject(int num) const {
  std::shared_lock lock(indexLock_);
  const auto it = index_.find(num);
  return it == index_.end() ? nullptr : it->second;
}

XEditObj* XVeltoWriter::getObject(int num, int gen) {
  XEditObj* object = findObject(num);
  if (!object) return nullptr;
  if (object->state == XEditObj::kDeleted) return nullptr;
  if (gen >= 0 && object->state != XEditObj::kNew && object->gen != gen) return nullptr;
  if (object->state == XEditObj::kUnchanged) {
    if (!object->hasValue()) object->setObject(object->resolvedValue());
    object->markModified();
  }
  return object;
}

XEditObj* XVeltoWriter::resolve(const Object& value) {
  if (value.isRef()) return getObject(value.getRefNum(), value.getRefGen());
  auto* object = dynamic_cast<XEditObj*>(value.getEditObj());
  if (!object || object->state < 0) return nullptr;
  if (object->state == XEditObj::kUnchanged) return getObject(object->num, object->gen);
  return object;
}

XEditObj* XVeltoWriter::newObject(Object value) {
  auto object = std::make_unique<XEditObj>();
  object->doc = doc_.get();
  object->num = nextNum_++;
  object->gen = -1;
  object->state = XEditObj::kNew;
  object->flags = XEditObj::kNoSource;
  object->offset = XEditObj::kNoOffset;
  object->setObject(std::move(value));
  return addObject(std::move(object));
}

int XVeltoWriter::deleteObject(const Object& value) {
  if (value.isRef()) return deleteObject(value.getRefNum(), value.getRefGen());
  if (!value.isEditObj()) return 0;
  auto* object = dynamic_cast<XEditObj*>(value.getEditObj());
  if (!object || object->state < 0) return 0;
  // Edited values may still name it: it stays in the table, deleted, until the writer goes.
  object->setObject(Object());
  object->markDeleted();
  return 1;
}

int XVeltoWriter::deleteObject(int num, int gen) {
  XEditObj* object = findObject(num);
  if (!object || object->state < 0) return 0;
  if (gen >= 0 && object->state != XEditObj::kNew && object->gen != gen) return 0;
  object->setObject(Object());
  object->markDeleted();
  return 1;
}

void XVeltoWriter::setTrailerEntry(std::string_view key, XEditObj* object) {
  for (auto& [name, target] : trailerEntries_) {
    if (name == key) {
      target = object;
      return;
    }
  }
  trailerEntries_.emplace_back(std::string(key), object);
}

XEditObj* XVeltoWriter::getInfoObj() const {
  for (const auto& [name, target] : trailerEntries_) {
    if (name == "Info") return target;
  }
  return nullptr;
}

XEditObj* XVeltoWriter::adoptObject(std::unique_ptr<XEditObj> object, std::optional<Ref> source) {
  object->doc = doc_.get();
  if (!source) {
    object->num = nextNum_++;
    object->gen = -1;
    object->state = XEditObj::kNew;
    object->flags = XEditObj::kNoSource;
    object->offset = XEditObj::kNoOffset;
    return addObject(std::move(object));
  }
  if (XEditObj* held = findObject(source->num)) {
    // Edited values may still name the object it replaces: that one leaves the table but lives on with the writer.
    std::unique_lock lock(indexLock_);
    index_.erase(held->num);
    const auto it = std::find_if(objects_.begin(), objects_.end(), [held](const auto& o) { return o.get() == held; });
    retired_.push_back(std::move(*it));
    objects_.erase(it);
  }
  object->num = source->num;
  object->gen = source->gen;
  object->attach(false);
  object->markModified();
  return addObject(std::move(object));
}

bool XVeltoWriter::sourceEncrypted() const { return doc_ && doc_->getXRef() && doc_->getXRef()->isEncrypted(); }

XEditObj* XVeltoWriter::sourceEncryptObject() const {
  if (!doc_) return nullptr;
  const Object ref = doc_->getXRef()->getTrailerDict().dictLookupNF("Encrypt");
  if (!ref.isRef()) return nullptr;
  XEditObj* object = findObject(ref.getRefNum());
  return object && object->state >= 0 && object->state != XEditObj::kNew ? object : nullptr;
}

int XVeltoWriter::setEncryption(int keyBits, int permissions, const GString* ownerPassword, const GString* userPassword,
                                int revisionSelector, bool freshId) {
  if (sourceEncrypted() && !doc_->getXRef()->isOwnerPasswordOk()) {
    error(errNotAllowed, -1, "Changing the encryption needs the owner password");
    refused_ = true;
    return kErrPermission;
  }
  encryptionChosen_ = true;
  if (encryptDict_) {
    encryptDict_->markDeleted();
    encryptDict_ = nullptr;
  }
  if (!ownerPassword && !userPassword) {
    encrypt_.reset();
    std::erase_if(trailerEntries_, [](const auto& entry) { return entry.first == "Encrypt"; });
    return kOk;
  }
  const std::string owner = ownerPassword ? std::string(ownerPassword->view()) : std::string();
  const std::string user = userPassword ? std::string(userPassword->view()) : std::string();
  auto context = std::make_unique<XEncrypt>();
  context->setTempDir(getTempDir().view());
  const GString* first = doc_ ? doc_->getID1() : nullptr;
  const bool useFirst = !freshId && first && !first->empty();
  if (useFirst) {
    context->setFileId(first->bytes());
  } else {
    context->makeFileId();
  }
  const CryptAlgorithm algorithm = revisionSelector >= 5 ? cryptAES256 : revisionSelector == 4 ? cryptAES128 : cryptRC4;
  if (!context->setup(owner, user, keyBits, permissions, algorithm, false)) {
    refused_ = true;
    return kErrKey;
  }
  // The key was made from the context's identifier: that is the output's first identifier.
  id1_ = context->fileIdHex();
  if (freshId) {
    id2_ = id1_;
  } else if (const GString* second = doc_ ? doc_->getID2() : nullptr; second && !second->empty() && useFirst) {
    id2_ = toHex(second);
  } else if (auto fresh = makeRandomId()) {
    id2_ = *fresh;
  }
  hadId_ = true;
  encrypt_ = std::move(context);
  auto dict = std::make_unique<XEditObjStandardEncDict>(*encrypt_);
  dict->num = nextNum_++;
  dict->gen = -1;
  dict->state = XEditObj::kNew;
  dict->flags = XEditObj::kNoSource;
  dict->offset = XEditObj::kNoOffset;
  dict->doc = doc_.get();
  encryptDict_ = static_cast<XEditObjStandardEncDict*>(addObject(std::move(dict)));
  setTrailerEntry("Encrypt", encryptDict_);
  return kOk;
}

Object XVeltoWriter::getObjectValue(Ref ref) {
  std::shared_lock lock(indexLock_);
  const auto it = index_.find(ref.num);
  if (it == index_.end() || it->second->state < 0) return Object::null();
  return it->second->resolvedValue();
}

Object XVeltoWriter::getRef(Ref ref) {
  std::shared_lock lock(indexLock_);
  const auto it = index_.find(ref.num);
  if (it == index_.end() || it->second->state < 0) return Object::null();
  return Object::editObj(it->second);
}

void XVeltoWriter::installCipher(int encryptObjectNum) {
  if (!out_) return;
  if (encrypt_) {
    outputCipher_ = std::make_unique<WriterCipher>(*encrypt_, encryptObjectNum);
    out_->setCipher(outputCipher_.get());
  } else {
    out_->setCipher(nullptr);
    outputCipher_.reset();
  }
}

void XVeltoWriter::dropWriterObjectStreams() {
  for (auto& object : objects_) object->flags &= ~(XEditObj::kPacked | XEditObj::kVisited);
  {
    // In one pass: a large document packs a thousand streams, and each removal alone would walk the whole table.
    std::unique_lock lock(indexLock_);
    std::erase_if(objects_, [this](const std::unique_ptr<XEditObj>& object) {
      if (!(object->flags & XEditObj::kWriterObjectStream)) return false;
      if (auto it = index_.find(object->num); it != index_.end() && it->second == object.get()) index_.erase(it);
      return true;
    });
  }
  packedIndex_.clear();
  if (!doc_) return;
  XRef* xref = doc_->getXRef();
  for (int i = 1; i < xref->getNumObjects(); ++i) xref->getEntry(i)->flags &= ~writer_entry::kPacked;
}

int XVeltoWriter::write() {
  if (!out_) return kErrWrite;
  if (!doc_) return kErrNoDocument;
  if (refused_) return kErrPermission;
  scratchFolder_.reset();
  dropWriterObjectStreams();
  out_->setSourceXRef(doc_->getXRef());
  // The source's Encrypt dictionary goes when the output's encryption was chosen anew; otherwise the source's
  // dictionary, key and first identifier are carried over.
  if (encryptionChosen_) {
    if (XEditObj* old = sourceEncryptObject()) old->markDeleted();
  }
  int result = writeHeader();
  std::int64_t end = 0;
  if (result == kOk) {
    // The numbers are known only after numbering: the cipher is installed once they are.
    result = writeBody(end);
  }
  if (result == kOk) result = writeXRef();
  if (result == kOk) result = writeTrailer(end);
  out_->setCipher(nullptr);
  if (result == kOk && !out_->flush()) result = kErrWrite;
  if (result == kOk && out_->error()) result = out_->error();
  return result;
}

int XVeltoWriter::writeHeader() {
  if (useXRefStream && version_ < 1.5) version_ = 1.5;
  out_->putString("%");
  out_->printf("PDF-{0:.1f}\n", version_);
  out_->putString("%\xE2\xE3\xCF\xD3\r\n");
  return out_->error();
}

void XVeltoWriter::numberObjects() {
  XRef* xref = doc_->getXRef();
  for (int i = 1; i < xref->getNumObjects(); ++i) xref->getEntry(i)->writerWords = {0, 0};
  count_ = 0;
  for (auto& object : objects_) {
    if (compact && (object->state == XEditObj::kDeleted || lacksSource(*object))) {
      object->outNum = object->outGen = 0;
      continue;
    }
    ++count_;
    object->outNum = count_;
    object->outGen = 0;
    if (object->doc && object->num > 0 && object->num < xref->getNumObjects()) {
      xref->getEntry(object->num)->writerWords = {count_, 0};
    }
  }
  numberRetiredObjects();
}

void XVeltoWriter::numberRetiredObjects() {
  for (auto& retired : retired_) {
    const XEditObj* holder = findObject(retired->num);
    retired->outNum = holder ? holder->outNum : 0;
    retired->outGen = holder ? holder->outGen : 0;
  }
}

void XVeltoWriter::sortObjects() {
  std::stable_sort(objects_.begin(), objects_.end(), [](const auto& a, const auto& b) {
    const bool newA = isNewObject(*a), newB = isNewObject(*b);
    if (newA || newB) {
      if (newA != newB) return newB;
      return a->num < b->num;
    }
    return static_cast<std::uint64_t>(a->offset) < static_cast<std::uint64_t>(b->offset);
  });
}

int XVeltoWriter::writeBody(std::int64_t& end) {
  const bool packed = useXRefStream && useObjectStreams;
  // What the walk parses is kept for the writing below, which takes each object over instead of parsing it again.
  const XRefKeptParses kept(*doc_->getXRef());
  if (removeUnreferenced || packed) markReachableObjects();
  numberObjects();
  installCipher(encryptDict_ ? encryptDict_->outNum : (sourceEncryptObject() ? sourceEncryptObject()->outNum : -1));
  int result = kOk;
  if (packed) {
    result = writeBodyPacked();
  } else {
    sortObjects();
    const int total = static_cast<int>(objects_.size());
    for (int i = 0; i < total && result == kOk; ++i) {
      XEditObj& object = *objects_[static_cast<std::size_t>(i)];
      if (object.state == XEditObj::kDeleted || object.outNum == 0) continue;
      const std::int64_t start = out_->pos();
      Object compressed;
      if (compressPlainStreams && object.state == XEditObj::kUnchanged && !sourceEncrypted()) {
        compressed = compressPlainStream(object);
      }
      if (!compressed.isNone()) {
        object.setObject(std::move(compressed));
        object.write(out_.get());
        object.setObject(Object());
      } else {
        object.write(out_.get());
      }
      object.offset = start;
      result = out_->error();
      if (result == kOk && out_->reportProgress(i, total) == 0) result = kCancelled;
    }
  }
  end = out_->pos();
  return result;
}

int XVeltoWriter::writeXRef() {
  if (useXRefStream) return kOk;
  xrefPos_ = out_->size();
  std::stable_sort(objects_.begin(), objects_.end(), [](const auto& a, const auto& b) {
    return static_cast<unsigned>(a->outNum) < static_cast<unsigned>(b->outNum);
  });
  out_->printf("xref\n0 {0:d} \n", count_ + 1);
  out_->putString("0000000000 65535 f\r\n");
  for (auto& object : objects_) {
    if (object->outNum == 0) continue;
    if (object->state == XEditObj::kDeleted) {
      out_->putString(xrefLine(0, std::max(object->gen, 0) + 1, 'f'));
    } else if (lacksSource(*object)) {
      out_->putString(xrefLine(0, 0, 'f'));
    } else {
      out_->putString(xrefLine(object->offset, 0, 'n'));
    }
  }
  return out_->error();
}

void XVeltoWriter::writeSourceTrailerEntries(bool incremental) {
  const Object& trailer = doc_->getXRef()->getTrailerDict();
  const Dict* dict = trailer.getDict();
  if (!dict) return;
  XEditObj writerObject;
  writerObject.doc = doc_.get();
  writerObject.outNum = -1;
  for (int i = 0; i < dict->getLength(); ++i) {
    const std::string_view key = dict->getKey(i);
    if (key.empty()) continue;
    if (std::find(kTrailerKeysNotCopied.begin(), kTrailerKeysNotCopied.end(), key) != kTrailerKeysNotCopied.end()) {
      continue;
    }
    if (std::any_of(trailerEntries_.begin(), trailerEntries_.end(), [key](const auto& e) { return e.first == key; })) {
      continue;
    }
    const Object& value = dict->valueAt(i);
    if (key == "Encrypt" && !incremental && !encrypt_) continue;  // written in plain
    if (value.isRef()) {
      XEditObj* held = findObject(value.getRefNum());
      if (incremental) {
        if (held && (held->state < 0 || lacksSource(*held))) continue;
      } else if (!held || held->state < 0 || held->outNum == 0) {
        continue;
      }
    }
    out_->putName(key);
    writerObject.writeValue(*out_, value, true);
  }
}

void XVeltoWriter::writeRegisteredTrailerEntries() {
  for (const auto& [key, object] : trailerEntries_) {
    if (!object || object->state < 0) continue;
    out_->printf("/{0:s} {1:d} {2:d} R", key, object->outNum, object->outGen);
  }
}

void XVeltoWriter::writeIdentifiers() {
  if (!doc_->getXRef()->getTrailerDict().isDict() && id1_.empty() && id2_.empty()) return;
  std::string first = id1_, second = id2_;
  const bool keepEmptyFirst = sourceEncrypted() && !encryptionChosen_ && !hadId_;
  if (!keepEmptyFirst && (first.empty() || second.empty())) {
    const std::string fresh = makeRandomId().value_or("00000000000000000000000000000000");
    if (first.empty()) first = fresh;
    if (second.empty()) second = fresh;
  }
  if (second.empty()) second = makeRandomId().value_or("00000000000000000000000000000000");
  // Written as they are, whatever their length: no formatting block limits them.
  out_->putString("/ID[<");
  out_->putString(first);
  out_->putString("><");
  out_->putString(second);
  out_->putString(">]");
}

bool XVeltoWriter::compressRows(const std::vector<std::uint8_t>& rows, XBuffer& compressed) {
  compressed.init(1024, 4096);
  auto chain = std::make_unique<CFlateEncoder>(std::make_unique<CXBufferWriter>(compressed), -1);
  if (chain->begin() != 1) return false;
  if (!rows.empty() && chain->put(rows) != static_cast<std::int64_t>(rows.size())) return false;
  return chain->finish() != 0 && compressed.error() == 0;
}

int XVeltoWriter::writeTrailer(std::int64_t end) {
  // Trailer strings, a direct Encrypt dictionary's among them, are never enciphered.
  out_->setCipher(nullptr);
  XEditObj* streamObject = nullptr;
  if (useXRefStream) {
    xrefPos_ = end;
    auto object = std::make_unique<XEditObj>();
    object->state = XEditObj::kNew;
    object->num = nextNum_++;
    object->outNum = count_ + 1;
    object->offset = end;
    streamObject = addObject(std::move(object));
    ++count_;
    out_->printf("{0:d} 0 obj\n", count_);
  } else {
    out_->putString("trailer\n");
  }
  out_->printf("<</Size {0:d}", count_ + 1);
  writeSourceTrailerEntries(false);
  writeRegisteredTrailerEntries();
  writeIdentifiers();
  if (streamObject) {
    std::stable_sort(objects_.begin(), objects_.end(), [](const auto& a, const auto& b) {
      return static_cast<unsigned>(a->outNum) < static_cast<unsigned>(b->outNum);
    });
    XRefStreamRows rows;
    int previousFree = 0;
    int rowCount = 0;
    for (auto& object : objects_) {
      if (object->outNum == 0) continue;
      ++rowCount;
      if (object->state == XEditObj::kDeleted) {
        rows.add(0, previousFree, (object->outGen + 1) & 0xFFFF);
        previousFree = object->outNum;
      } else if (object->flags & XEditObj::kPacked) {
        rows.add(2, object->offset, packedIndex_[object.get()]);
      } else if (lacksSource(*object)) {
        rows.add(0, 0, 0);
      } else {
        rows.add(1, object->offset, object->outGen);
      }
    }
    XBuffer compressed;
    if (!compressRows(rows.bytes(), compressed)) out_->setError(kErrWrite);
    out_->putString(rows.widths());
    out_->printf("/Index[1 {0:d}]/Filter/FlateDecode/Length {1:lld}/Type/XRef>>\nstream\r\n", rowCount,
                 compressed.size());
    out_->putData(compressed.bytes());
    out_->putString("\r\nendstream\nendobj\n");
    removeObject(streamObject);
  } else {
    out_->putString(">>\n");
  }
  out_->printf("startxref\n{0:lld}\n%%EOF\n", end);
  return out_->error();
}
