/*
 * Ties a document to the writer that changes it and gives new stream data a place to be built.
 * Compressed and plain chains share one spill cache, while each temporary stream gets a block
 * cache and file name of its own. Both take the cipher mode of the last attachWriter call, so a
 * writer is attached before streams for it are made. Prepared objects wait in an id table that
 * owns them until they are taken or the context is destroyed.
 */
#include "engine/compose/context/doc_edit.h"

#include <algorithm>

#include "engine/compose/fontwriter/font_writer.h"
#include "engine/core/base/format.h"
#include "engine/core/cache/cached_block_stream.h"
#include "engine/core/cache/file_block_cache.h"
#include "engine/core/document/pdf_doc.h"
#include "engine/core/encode/block_cache_writer.h"
#include "engine/core/encode/encoder.h"
#include "engine/core/encode/flate_encoder.h"
#include "engine/core/file/directory_settings.h"
#include "engine/core/file/temp_file.h"
#include "engine/core/xref/xref.h"

XDocEdit::XDocEdit(const GString* tempDir) {
  if (tempDir) tempDir_ = *tempDir;
  attachWriter(nullptr, nullptr, 0);
}

XDocEdit::~XDocEdit() {
  reset();
  // Chains and streams prepared for a caller that never took them are still ours.
  for (auto& entry : ids_) {
    if (CEncoder** chain = std::get_if<CEncoder*>(&entry.second)) delete *chain;
    if (Stream** stream = std::get_if<Stream*>(&entry.second)) delete *stream;
  }
}

int XDocEdit::attachWriter(XVeltoWriter* writer, PDFDoc* doc, int cipherMode) {
  writer_ = writer;
  doc_ = writer ? doc : nullptr;
  spillBudgetMiB_ = 1;
  cipherMode_ = cipherMode;
  // Drops only this context's share: a stream still built on the old cache keeps it alive, and
  // getSpillCache makes the next one with the new cipher mode.
  spillCache_.reset();
  updateRecord_ = nullptr;
  // Made last, since it gets this context and should find writer_ and doc_ already set.
  fontWriter_ = writer ? std::make_unique<XFontWriter>(*this) : nullptr;
  return 1;
}

void XDocEdit::reset() {
  fontWriter_.reset();
  writer_ = nullptr;
  doc_ = nullptr;
  updateRecord_ = nullptr;
}

GString XDocEdit::getTempDir() const {
  if (tempDir_) return *tempDir_;
  return ::getTempDir();
}

RefResolver* XDocEdit::getDocXRef() const { return doc_ ? doc_->getXRef() : nullptr; }

Object XDocEdit::newStreamDict() const {
  if (!writer_ || !doc_) return Object::null();
  return Object::dict(doc_->getXRef());
}

std::shared_ptr<CFileBlockCache> XDocEdit::getSpillCache() {
  if (!spillCache_) {
    const GString path = makeTempFileName(getTempDir(), "_tmpstm_", reinterpret_cast<std::uintptr_t>(this));
    // The third argument counts blocks, not bytes: 1 MiB * 1024 gives 1024 blocks of 1024 bytes.
    spillCache_ = std::make_shared<CFileBlockCache>(path, 0, spillBudgetMiB_ * 1024, cipherMode_, kSpillBlockSize);
  }
  return spillCache_;
}

std::unique_ptr<CachedBlockStream> XDocEdit::createTempStream(std::optional<Object> dict, int memMiB) {
  GString path = makeTempFileName(getTempDir(), "_tmpstrm_", reinterpret_cast<std::uintptr_t>(this));
  // The address in the name separates contexts and the counter separates the streams of one
  // context; no call sets the counter back, so names do not repeat.
  path.appendf("_{0:d}", tempStreamCounter_++);
  // With memMiB 1 this gives 1048576 / 10240 = 102 blocks; 0 is raised to one block. The product
  // is formed in 64 bits so that a large memMiB cannot overflow it.
  const int inMemory = static_cast<int>(std::max<std::int64_t>(1, std::int64_t{memMiB} * 1048576 / kTempBlockSize));
  return std::make_unique<CachedBlockStream>(dict ? std::move(*dict) : newStreamDict(), 0, std::move(path), cipherMode_,
                                             inMemory, kTempBlockSize);
}

std::unique_ptr<CEncoder> XDocEdit::createCacheWriter(std::optional<Object> dict, bool compress) {
  auto stream = std::make_unique<CachedBlockStream>(dict ? std::move(*dict) : newStreamDict(), getSpillCache());
  if (stream->getErrorCode() != 0) return nullptr;
  if (!compress) return CBlockCacheWriter::create(std::move(stream), false);
  if (!deflatePool_) deflatePool_ = std::make_shared<DeflatePool>();
  return CBlockCacheWriter::create(std::move(stream), deflatePool_);
}

int XDocEdit::addEncoder(Prepared object) {
  const int id = nextId_++;
  ids_.add(id, object);
  return id;
}

XDocEdit::Prepared XDocEdit::takeEncoder(int id) {
  // Removal hands ownership to the caller, so a second call with the same id gets monostate and
  // the destructor no longer deletes the object.
  std::optional<Prepared> taken = ids_.remove(id);
  return taken ? *taken : Prepared{};
}

namespace {

class StreamSink : public XBufferSink {
 public:
  explicit StreamSink(CachedBlockStream& stream) : stream_(stream) {}
  std::int64_t write(std::span<const std::uint8_t> data) override { return stream_.writeBytes(data); }
  void reset() override {
    stream_.setSize(0);
    stream_.setPos(0);
  }

 private:
  CachedBlockStream& stream_;
};

}  // namespace

// The sink keeps a plain reference, so the stream must outlive the buffer.
std::unique_ptr<XBuffer> makeStreamOutputBuffer(CachedBlockStream& stream) {
  auto buffer = std::make_unique<XBuffer>();
  buffer->initSink(std::make_unique<StreamSink>(stream));
  return buffer;
}
