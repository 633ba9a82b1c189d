// The full writer's optional passes: the reachability walk that drops objects nothing reaches, the packing of
// small objects into compressed object streams, and the compression of unfiltered streams.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/cache/cached_block_stream.h"
#include "engine/core/document/catalog/catalog.h"
#include "engine/core/document/pdf_doc.h"
#include "engine/core/edit/writer_flags.h"
#include "engine/core/encode/block_cache_writer.h"
#include "engine/core/encode/encoder.h"
#include "engine/core/file/directory_settings.h"
#include "engine/core/file/temp_file.h"
#include "engine/core/object/array.h"
#include "engine/core/object/dict.h"
#include "engine/core/stream/stream.h"
#include "engine/core/writer/packing_scratch.h"
#include "engine/core/writer/velto_writer.h"
#include "engine/core/xref/xref.h"

namespace {

constexpr std::size_t kBatchSize = 100;
constexpr std::int64_t kSmallestCompressed = 16;
constexpr std::size_t kCopyBlock = 40960;

XRefEntry* entryOf(XRef* xref, int num) {
  if (!xref || num <= 0 || num >= xref->getNumObjects()) return nullptr;
  return xref->getEntry(num);
}

// Keeps what the Encrypt dictionary refers to out of object streams: a reader needs it before it can decipher them.
void keepOutOfObjectStreams(XRef* xref, const Object& value, int depth) {
  if (depth > 4) return;
  if (value.isRef()) {
    if (XRefEntry* entry = entryOf(xref, value.getRefNum())) entry->flags |= writer_entry::kNotPackable;
    keepOutOfObjectStreams(xref, xref->fetch(value.getRefNum(), value.getRefGen()), depth + 1);
  } else if (value.isDict()) {
    for (int i = 0; i < value.getDict()->getLength(); ++i) {
      keepOutOfObjectStreams(xref, value.getDict()->valueAt(i), depth + 1);
    }
  } else if (value.isArray()) {
    for (int i = 0; i < value.getArray()->getLength(); ++i) {
      keepOutOfObjectStreams(xref, value.getArray()->getNF(i), depth + 1);
    }
  }
}

// Hands a batch's tokens to the data stream a block at a time: one by one, each would take the stream's locks.
class GatheringSink : public XBufferSink {
 public:
  GatheringSink(CBlockCacheWriter& chain, std::vector<std::uint8_t>& gathered) : chain_(chain), gathered_(gathered) {
    gathered_.clear();
  }
  std::int64_t write(std::span<const std::uint8_t> data) override {
    if (gathered_.size() + data.size() > gathered_.capacity() && !drain()) return 0;
    if (data.size() >= gathered_.capacity()) return chain_.put(data);
    gathered_.insert(gathered_.end(), data.begin(), data.end());
    return static_cast<std::int64_t>(data.size());
  }
  void reset() override {
    gathered_.clear();
    chain_.target().setSize(0);
    chain_.target().setPos(0);
  }
  // Passes on what is gathered; false when the stream took less.
  bool drain() {
    const auto n = static_cast<std::int64_t>(gathered_.size());
    const bool taken = n == 0 || chain_.put(gathered_) == n;
    gathered_.clear();
    return taken;
  }

 private:
  CBlockCacheWriter& chain_;
  std::vector<std::uint8_t>& gathered_;
};

}  // namespace

void XVeltoWriter::resetVisitMarks() {
  XRef* xref = doc_->getXRef();
  constexpr int kWalkMarks =
      writer_entry::kVisited | writer_entry::kNotPackable | writer_entry::kPacked | writer_entry::kStream;
  for (int i = 1; i < xref->getNumObjects(); ++i) {
    XRefEntry* entry = xref->getEntry(i);
    entry->flags &= ~kWalkMarks;
    entry->writerWords = {0, 0};
  }
  for (auto& object : objects_) object->flags &= ~(XEditObj::kVisited | XEditObj::kPacked);
}

int XVeltoWriter::markReachableObjects() {
  resetVisitMarks();
  XRef* xref = doc_->getXRef();
  Catalog* catalog = doc_->getCatalog();
  const Object& trailer = xref->getTrailerDict();
  keepOutOfObjectStreams(xref, trailer.dictLookupNF("Encrypt"), 0);
  const bool packed = useXRefStream && useObjectStreams;
  const int pages = catalog ? catalog->getNumPages() : 0;
  if (packed) {
    int counter = 1;
    for (int page = 1; page <= pages; ++page) {
      if (XRefEntry* entry = entryOf(xref, catalog->getPageRef(page).num)) {
        entry->flags |= writer_entry::kVisited | writer_entry::kNotPackable;
      }
    }
    const int rootNum = xref->getRootNum();
    XEditObj::markReachable(xref, Object::ref(rootNum, xref->getRootGen()), &counter);
    if (XRefEntry* root = entryOf(xref, rootNum)) root->flags |= writer_entry::kVisited | writer_entry::kNotPackable;
    const Object rootDict = xref->fetchKept(rootNum, xref->getRootGen());
    if (rootDict.isDict()) {
      const Object metadata = rootDict.dictLookupNF("Metadata");
      XRefEntry* entry = nullptr;
      if (metadata.isRef()) {
        entry = entryOf(xref, metadata.getRefNum());
      } else if (auto* object = dynamic_cast<XEditObj*>(metadata.isEditObj() ? metadata.getEditObj() : nullptr)) {
        object->flags |= XEditObj::kIsLength;  // keeps a new metadata stream on its own too
        entry = object->doc ? entryOf(xref, object->num) : nullptr;
      }
      if (entry) entry->flags |= writer_entry::kVisited | writer_entry::kNotPackable;
    }
    XEditObj::markReachable(xref, trailer, &counter);
    for (const auto& [key, object] : trailerEntries_) {
      if (object) XEditObj::markReachable(xref, Object::editObj(object), &counter);
    }
    for (int page = 1; page <= pages; ++page) {
      const Ref ref = catalog->getPageRef(page);
      XEditObj::markReachable(xref, xref->fetchKept(ref.num, ref.gen), &counter);
      if (XRefEntry* entry = entryOf(xref, ref.num)) entry->writerWords[writer_entry::kOutGen] = counter++;
    }
    for (auto& object : objects_) {
      XRefEntry* entry = object->state == XEditObj::kNew ? nullptr : entryOf(xref, object->num);
      if ((object->state == XEditObj::kUnchanged || object->state == XEditObj::kModified) && entry &&
          entry->offset != 0) {
        object->offset = entry->writerWords[writer_entry::kOutGen];
        if (!(entry->flags & writer_entry::kVisited)) object->offset = XEditObj::kNoOffset;
      } else {
        object->offset = XEditObj::kNoOffset;
      }
    }
    sortObjects();
  } else {
    XEditObj::markReachable(xref, trailer, nullptr);
    for (const auto& [key, object] : trailerEntries_) {
      if (object) XEditObj::markReachable(xref, Object::editObj(object), nullptr);
    }
  }
  if (removeUnreferenced) {
    for (auto& object : objects_) {
      if (object->state != XEditObj::kUnchanged && object->state != XEditObj::kModified) continue;
      XRefEntry* entry = entryOf(xref, object->num);
      if (!object->doc || !entry || entry->offset == 0 || (entry->flags & writer_entry::kVisited)) continue;
      object->setObject(Object());
      object->markDeleted();
    }
  }
  return kOk;
}

int XVeltoWriter::writeBodyPacked() {
  XRef* xref = doc_->getXRef();
  Catalog* catalog = doc_->getCatalog();
  const int pages = catalog ? catalog->getNumPages() : 0;
  int nextPage = 1;
  int nextPageNum = pages >= 1 ? catalog->getPageRef(1).num : -1;
  std::vector<XEditObj*> batch;
  int result = kOk;
  bool cancelled = false;
  auto flush = [&] {
    if (batch.empty()) return;
    if (XEditObj* stream = buildObjectStream(batch)) {
      const std::int64_t start = out_->pos();
      stream->write(out_.get());
      stream->offset = start;
      stream->setObject(Object());
    } else {
      out_->setError(kErrWrite);
    }
    result = out_->error();
    batch.clear();
  };
  const std::size_t total = objects_.size();
  for (std::size_t i = 0; i < total && result == kOk; ++i) {
    XEditObj* object = objects_[i].get();
    if (object->state == XEditObj::kDeleted || object->outNum == 0) continue;
    if (object->flags & XEditObj::kWriterObjectStream) continue;
    XRefEntry* entry = object->state == XEditObj::kNew ? nullptr : entryOf(xref, object->num);
    // Only what the walk reached and found to be a plain value may go into an object stream.
    if (entry && object->doc && (entry->flags & writer_entry::kVisited) &&
        !(entry->flags & writer_entry::kNotPackable)) {
      batch.push_back(object);
      if (batch.size() == kBatchSize) flush();
      continue;
    }
    if (object->state != XEditObj::kNew && object->num == nextPageNum) {
      ++nextPage;
      nextPageNum = nextPage <= pages ? catalog->getPageRef(nextPage).num : -1;
      flush();
      if (result != kOk) break;
    }
    const std::int64_t start = out_->pos();
    Object compressed;
    if (compressPlainStreams && object->state == XEditObj::kUnchanged && entry &&
        (entry->flags & writer_entry::kStream) && !sourceEncrypted()) {
      compressed = compressPlainStream(*object);
    }
    if (!compressed.isNone()) {
      object->setObject(std::move(compressed));
      object->write(out_.get());
      object->setObject(Object());
    } else {
      object->write(out_.get());
    }
    object->offset = start;
    result = out_->error();
    if (result == kOk && out_->reportProgress(static_cast<int>(i), static_cast<int>(total)) == 0) {
      cancelled = true;
      result = kCancelled;
    }
  }
  if (!cancelled && result == kOk) flush();
  packing_.reset();
  return cancelled ? kCancelled : out_->error();
}

const std::optional<GString>& XVeltoWriter::scratchFolder() {
  if (scratchFolder_) return *scratchFolder_;
  GString folder = getTempDir();
  if (folder.empty()) folder = ::getTempDir();
  if (folder.empty()) {
    std::error_code failed;
    const auto system = std::filesystem::temp_directory_path(failed);
    if (failed) return scratchFolder_.emplace(std::nullopt);
    folder = GString(system.string());
  }
  return scratchFolder_.emplace(std::move(folder));
}

std::optional<GString> XVeltoWriter::tempStreamPath(int num, int gen) {
  std::optional<GString> path = scratchFolder();
  if (path) {
    *path = makeTempFileName(path->view(), "_tmpobjstrm_", reinterpret_cast<std::uintptr_t>(this));
    path->appendf("_{0:d}_{1:d}", num, gen);
  }
  return path;
}

std::unique_ptr<CachedBlockStream> XVeltoWriter::newTempStream(int num, int gen, int cipherMode) {
  return std::make_unique<CachedBlockStream>(Object::dict(doc_ ? doc_->getXRef() : nullptr), 0,
                                             tempStreamPath(num, gen), cipherMode, kTempBlocksInMemory, kTempBlockSize);
}

std::unique_ptr<CEncoder> XVeltoWriter::openStreamWriter(std::unique_ptr<CachedBlockStream> stream, bool compress,
                                                         DeflateState* deflate) {
  if (!stream || !stream->isOk()) return nullptr;
  return CBlockCacheWriter::create(std::move(stream), compress, deflate);
}

XVeltoWriter::PackingScratch* XVeltoWriter::packingScratch() {
  if (!packing_) {
    std::unique_ptr<CachedBlockStream> data = newTempStream(count_, 0, 0);
    if (!data || !data->isOk()) return nullptr;
    auto packed =
        std::make_shared<CFileBlockCache>(tempStreamPath(count_, 1), 0, kTempBlocksInMemory, 0, kTempBlockSize);
    if (packed->getErrorCode() != 0) return nullptr;
    packing_ = std::make_unique<PackingScratch>(std::move(data), std::move(packed));
  }
  return packing_.get();
}

std::unique_ptr<Stream> XVeltoWriter::finishStreamWriter(std::unique_ptr<CEncoder> chain) {
  return finishStreamChain(std::move(chain), doc_ ? doc_->getXRef() : nullptr);
}

XEditObj* XVeltoWriter::buildObjectStream(const std::vector<XEditObj*>& batch) {
  XRef* xref = doc_->getXRef();
  PackingScratch* scratch = packingScratch();
  if (!scratch) return nullptr;
  CachedBlockStream& plain = *scratch->data;
  plain.setSize(0);
  plain.setPos(0);
  XBuffer data;
  auto sink = std::make_unique<GatheringSink>(scratch->dataWriter, scratch->gathered);
  GatheringSink& gathering = *sink;
  data.initSink(std::move(sink));
  data.setSourceXRef(xref);
  XBuffer header;
  header.init(1000, 4096);
  const int streamNum = count_ + 1;
  for (std::size_t k = 0; k < batch.size() && !data.error(); ++k) {
    XEditObj* object = batch[k];
    header.printf("{0:d} {1:lld} ", object->outNum, data.size());
    object->writeValue(data, object->resolvedValue(), false);
    // Without a separator, adjacent numbers, names or keywords would merge for other readers.
    data.putChar('\n');
    object->flags |= XEditObj::kPacked;
    object->offset = streamNum;
    packedIndex_[object] = static_cast<int>(k);
    if (XRefEntry* entry = entryOf(xref, object->num)) entry->flags |= writer_entry::kPacked;
  }
  const bool written = data.error() == 0 && gathering.drain() && plain.getErrorCode() == 0;
  data.close();
  if (!written || header.error()) return nullptr;

  auto packedStream = std::make_unique<CachedBlockStream>(Object::dict(xref), scratch->packedBlocks);
  Dict* dict = packedStream->getDict();
  std::unique_ptr<CEncoder> packedChain = openStreamWriter(std::move(packedStream), true, &scratch->deflate);
  if (!packedChain || !dict) return nullptr;
  bool copied = packedChain->put(header.bytes()) == header.size();
  plain.setPos(0);
  for (std::int64_t n; copied && (n = plain.readBytes(scratch->block)) > 0;) {
    copied = packedChain->put(std::span(scratch->block.data(), static_cast<std::size_t>(n))) == n;
  }
  copied = copied && plain.getErrorCode() == 0;
  dict->set("Type", Object::name("ObjStm"));
  dict->set("N", Object::integer(static_cast<int>(batch.size())));
  dict->set("First", Object::integer(static_cast<int>(header.size())));
  std::unique_ptr<Stream> packed = finishStreamWriter(std::move(packedChain));
  if (!copied || !packed) return nullptr;

  auto stream = std::make_unique<XEditObj>();
  stream->doc = doc_.get();
  stream->num = nextNum_++;
  stream->gen = -1;
  stream->state = XEditObj::kNew;
  stream->flags = XEditObj::kNoSource | XEditObj::kWriterObjectStream;
  stream->outNum = ++count_;
  stream->outGen = 0;
  stream->setObject(Object::stream(std::move(packed)));
  return addObject(std::move(stream));
}

Object XVeltoWriter::compressPlainStream(XEditObj& object) {
  const Object value = object.resolvedValue();
  if (!value.isStream()) return Object();
  Dict* dict = value.streamGetDict();
  if (!dict) return Object();
  if (const Object filter = dict->lookup("Filter"); !filter.isNone() && !filter.isNull()) return Object();
  const Object length = dict->lookup("Length");
  if (!length.isInt() || length.getInt() <= kSmallestCompressed) return Object();
  if (const Object type = dict->lookup("Type"); type.isName("Metadata")) return Object();
  std::optional<GString> path = scratchFolder();
  if (path) {
    *path = makeTempFileName(path->view(), "_tmpplainstrm_", reinterpret_cast<std::uintptr_t>(this));
    path->appendf("_{0:d}", plainStreamCounter_++);
  }
  Object copy = Object::dict(doc_->getXRef());
  for (int i = 0; i < dict->getLength(); ++i) {
    const std::string_view key = dict->getKey(i);
    if (key.empty() || key == "Length" || key == "DecodeParms") continue;
    copy.dictAdd(key, dict->valueAt(i));
  }
  std::unique_ptr<CEncoder> chain = openStreamWriter(
      std::make_unique<CachedBlockStream>(std::move(copy), 0, std::move(path), 0, kTempBlocksInMemory, kTempBlockSize),
      true);
  if (!chain) return Object();
  Stream* source = value.getStream()->getUndecodedStream();
  source->reset();
  std::vector<std::uint8_t> block(kCopyBlock);
  bool copied = true;
  for (int n; copied && (n = source->getBlock(block)) > 0;) {
    copied = chain->put(std::span(block.data(), static_cast<std::size_t>(n))) == n;
  }
  source->close();
  std::unique_ptr<Stream> compressed = finishStreamWriter(std::move(chain));
  if (!copied || !compressed) return Object();
  return Object::stream(std::move(compressed));
}
