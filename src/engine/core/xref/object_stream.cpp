/*
 * Decodes an object stream once and hands out the objects packed in it by slot. start fetches the
 * stream object, checks its dictionary and has readHeader turn the number and offset pairs into
 * slots; keepData then copies what follows from the same read position, so the two must run in
 * that order. objectAt parses a slot from those bytes on demand, under the lock that moveTo also
 * takes when it switches tables. The slots do not change after loading, which lets them be read
 * without the lock.
 */
#include "engine/core/xref/object_stream.h"

#include <algorithm>
#include <array>

#include "engine/core/base/error.h"
#include "engine/core/cache/cached_block_stream.h"
#include "engine/core/parser/lexer.h"
#include "engine/core/parser/parser.h"
#include "engine/core/stream/mem_stream.h"
#include "engine/core/xref/xref.h"

namespace {
constexpr std::size_t kCopyBytes = 10240;

// Direct values nest only as deep as the parser lets them; deeper ones are taken to hold a reference.
constexpr int kMaxEntryDepth = 32;

// An entry that a reference anywhere inside it (a filter's parameters are dictionaries, or arrays of them) could
// make read differently through another table.
bool holdsReference(const Object& entry, int depth = 0) {
  if (entry.isRef()) return true;
  if (entry.isArray() || entry.isDict()) {
    if (depth >= kMaxEntryDepth) return true;
    const bool array = entry.isArray();
    const int length = array ? entry.arrayGetLength() : entry.dictGetLength();
    for (int i = 0; i < length; ++i) {
      // The NF lookups hand back a nested reference as it stands; a resolving lookup would hide
      // the very thing looked for.
      if (holdsReference(array ? entry.arrayGetNF(i) : entry.dictGetValNF(i), depth + 1)) return true;
    }
  }
  return false;
}
}  // namespace

ObjectStream::ObjectStream(XRef& xref, int streamNum) : xref_(&xref), streamNum_(streamNum) {}

ObjectStream::~ObjectStream() = default;

std::shared_ptr<ObjectStream> ObjectStream::load(XRef& xref, int streamNum,
                                                 const std::shared_ptr<CFileBlockCache>& cache, int recursionDepth) {
  return start(xref, streamNum, recursionDepth, true, cache);
}

std::shared_ptr<ObjectStream> ObjectStream::loadHeader(XRef& xref, int streamNum) {
  return start(xref, streamNum, 0, false, nullptr);
}

std::shared_ptr<ObjectStream> ObjectStream::start(XRef& xref, int streamNum, int recursionDepth, bool withData,
                                                  const std::shared_ptr<CFileBlockCache>& cache) {
  const Object obj = xref.fetch(streamNum, 0, recursionDepth + 1);
  if (!obj.isStream()) return nullptr;
  const Dict* dict = obj.streamGetDict();
  if (!dict) return nullptr;
  const Object n = dict->lookup("N", recursionDepth + 1);
  const Object first = dict->lookup("First", recursionDepth + 1);
  // readHeader relies on N being at least 1, as it takes the first entry without asking whether
  // there is one.
  if (!n.isInt() || n.getInt() <= 0 || !first.isInt() || first.getInt() < 0) return nullptr;
  if (n.getInt() > kMaxObjects) {
    error(errSyntaxError, -1, "Too many objects in an object stream");
    return nullptr;
  }
  // The constructor is private, which rules out std::make_shared.
  std::shared_ptr<ObjectStream> stream(new ObjectStream(xref, streamNum));
  // getEntry answers null for a number out of range; the source offset then stays -1.
  if (const XRefEntry* entry = xref.getEntry(streamNum)) {
    stream->sourceOffset_ = entry->offset;
    stream->sourceGen_ = entry->gen;
  }
  Stream* data = obj.getStream();
  if (BaseStream* raw = data->getBaseStream()) {
    stream->rawStart_ = raw->getStart();
    stream->rawLength_ = raw->getLength();
  }
  stream->directEntries_ = !holdsReference(dict->lookupNF("Length")) && !holdsReference(dict->lookupNF("Filter")) &&
                           !holdsReference(dict->lookupNF("DecodeParms"));
  data->reset();
  // For a header alone keepData is skipped, so data_ stays null and objectAt answers null. The
  // stream is closed on failure too.
  const bool ok =
      stream->readHeader(*data, first.getInt(), n.getInt()) && (!withData || stream->keepData(*data, cache));
  data->close();
  return ok ? stream : nullptr;
}

bool ObjectStream::decodesSameAs(Stream& stream) const {
  BaseStream* raw = stream.getBaseStream();
  return directEntries_ && raw && raw->getStart() == rawStart_ && raw->getLength() == rawLength_;
}

bool ObjectStream::readHeader(Stream& stream, std::int64_t first, int count) {
  // The header is read into memory only as far as the data goes, whatever First claims.
  std::vector<std::uint8_t> header;
  std::array<std::uint8_t, kCopyBytes> chunk{};
  while (static_cast<std::int64_t>(header.size()) < first) {
    const auto want = static_cast<std::size_t>(
        std::min<std::int64_t>(first - static_cast<std::int64_t>(header.size()), chunk.size()));
    const int got = stream.getBlock(std::span(chunk).first(want));
    // Data that ends before First is no failure yet: the load goes on if the pairs read so far
    // suffice.
    if (got <= 0) break;
    header.insert(header.end(), chunk.begin(), chunk.begin() + got);
  }
  auto headerStream = std::make_unique<MemStream>(std::span<const std::uint8_t>(header), 0,
                                                  static_cast<std::int64_t>(header.size()), Object());
  Parser parser(nullptr, std::make_unique<Lexer>(std::move(headerStream)), false);
  std::vector<std::pair<int, std::int64_t>> entries;
  // The reservation is capped, so an N of 1000000 over a tiny header costs little memory before
  // the parse fails.
  entries.reserve(static_cast<std::size_t>(std::min(count, 4096)));
  for (int i = 0; i < count; ++i) {
    const Object num = parser.getObj(true), offset = parser.getObj(true);
    // Offsets may repeat but not fall: a repeat gives an empty slot, while a fall would give a
    // slot a negative length. One bad pair refuses the whole stream.
    if (!num.isInt() || !offset.isInt() || num.getInt() < 0 || offset.getInt() < 0 ||
        (!entries.empty() && offset.getInt() < entries.back().second)) {
      return false;
    }
    entries.emplace_back(num.getInt(), offset.getInt());
  }
  // The objects follow the header; the first one's offset may leave a gap.
  const std::int64_t base = entries.front().second;
  // Reading the header left the stream at First, so skipping base puts the first object at 0 in
  // data_. Offsets 5, 20 and 32 become the slots 0 to 15, 15 to 27 and 27 to the end.
  stream.discardChars(base);
  slots_.reserve(entries.size());
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const std::int64_t end = i + 1 < entries.size() ? entries[i + 1].second - base : -1;
    slots_.push_back({entries[i].first, entries[i].second - base, end});
  }
  return true;
}

bool ObjectStream::keepData(Stream& stream, const std::shared_ptr<CFileBlockCache>& cache) {
  std::array<std::uint8_t, kCopyBytes> chunk{};
  if (cache) {
    auto blocks = std::make_unique<CachedBlockStream>(Object(), cache);
    // The limit is tested before each chunk, so the kept data may pass it by less than kCopyBytes.
    // Reaching it ends the copy without failing the load.
    while (dataSize_ < kMaxDecodedBytes) {
      const int got = stream.getBlock(chunk);
      if (got <= 0) break;
      // A short write fails the load, since slots could otherwise point at bytes that were not
      // stored.
      if (blocks->writeBytes(std::span(chunk).first(static_cast<std::size_t>(got))) != got) return false;
      dataSize_ += got;
    }
    data_ = std::move(blocks);
    return true;
  }
  auto bytes = std::make_shared<std::vector<std::uint8_t>>();
  while (static_cast<std::int64_t>(bytes->size()) < kMaxDecodedBytes) {
    const int got = stream.getBlock(chunk);
    if (got <= 0) break;
    bytes->insert(bytes->end(), chunk.begin(), chunk.begin() + got);
  }
  dataSize_ = static_cast<std::int64_t>(bytes->size());
  data_ = std::make_unique<MemStream>(std::move(bytes), 0, dataSize_, Object());
  keepsObjects_ = true;
  objects_.resize(slots_.size());
  parsed_.assign(slots_.size(), false);
  return true;
}

// Each object ends where the next one starts, so that adjacent numbers such as 12 and 34 never read as 1234.
Object ObjectStream::parseSlot(const Slot& slot) {
  const bool limited = slot.end >= 0;
  auto part =
      data_->makeSubStream(data_->getStart() + slot.begin, limited, limited ? slot.end - slot.begin : 0, Object());
  Parser parser(xref_, std::make_unique<Lexer>(std::move(part)), false);
  // Reported here rather than in objectAt, so that an object answered from objects_ is not counted
  // as parsed again.
  XRef::noteParsed(slot.number);
  return parser.getObj();
}

Object ObjectStream::objectAt(int slot, int expectedNumber) {
  if (slot < 0 || slot >= getObjectCount() || slots_[static_cast<std::size_t>(slot)].number != expectedNumber) {
    return Object::null();
  }
  // Held through the parse, as the threads share data_ and the kept objects.
  std::lock_guard lock(mutex_);
  if (!data_) return Object::null();
  const auto at = static_cast<std::size_t>(slot);
  if (!keepsObjects_) return parseSlot(slots_[at]);
  // A separate flag marks the parsed slots, because a slot may rightly hold the null object and a
  // test of the value would parse it again at each fetch.
  if (!parsed_[at]) {
    objects_[at] = parseSlot(slots_[at]);
    parsed_[at] = true;
  }
  return objects_[at];
}

void ObjectStream::moveTo(XRef& xref) {
  std::lock_guard lock(mutex_);
  xref_ = &xref;
  if (!keepsObjects_) return;
  // Objects and flags are reset together: if a flag stayed set, objectAt would answer the emptied
  // object instead of parsing it for the new table.
  std::fill(objects_.begin(), objects_.end(), Object());
  parsed_.assign(slots_.size(), false);
}
