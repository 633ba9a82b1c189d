#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/core/object/object.h"

class BaseStream;
class CFileBlockCache;
class XRef;

// The objects packed into one object stream (ISO 32000-1, 7.5.7). Its header of object numbers and offsets is read
// once, when it is loaded; each object is parsed from its own slot only when it is fetched, then kept while the
// decoded bytes stay in memory, or parsed at each fetch when the bytes live in the document's block cache. Threads
// share it through std::shared_ptr; its own lock guards the parse of a packed object.
class ObjectStream {
 public:
  // More objects than this in one stream are refused.
  static constexpr int kMaxObjects = 1000000;
  // Decoded bytes beyond this are not kept: no document packs that much into one stream.
  static constexpr std::int64_t kMaxDecodedBytes = std::int64_t{256} << 20;

  // Null, after an error report, when the stream is missing or its header is damaged. With a block cache the
  // decoded bytes go there; otherwise they stay in memory.
  static std::shared_ptr<ObjectStream> load(XRef& xref, int streamNum, const std::shared_ptr<CFileBlockCache>& cache,
                                            int recursionDepth);
  // The header alone, which lists the object numbers: what rebuilding a table needs. Its objects read as null.
  static std::shared_ptr<ObjectStream> loadHeader(XRef& xref, int streamNum);

  // The packed object at index slot, or null when the slot holds another object number: writers reuse slots
  // without telling the table.
  Object objectAt(int slot, int expectedNumber);

  ~ObjectStream();
  ObjectStream(const ObjectStream&) = delete;
  ObjectStream& operator=(const ObjectStream&) = delete;

  int getStreamNum() const { return streamNum_; }
  int getObjectCount() const { return static_cast<int>(slots_.size()); }
  // The object number that the header lists for slot (0 to getObjectCount() - 1).
  int numberAt(int slot) const { return slots_[static_cast<std::size_t>(slot)].number; }
  // The decoded bytes kept, which the cache counts against its byte total.
  std::int64_t getDataSize() const { return dataSize_; }
  // Where the stream object lay in the file (its table entry's offset and generation) when it was loaded.
  std::int64_t getSourceOffset() const { return sourceOffset_; }
  int getSourceGen() const { return sourceGen_; }
  // Whether another table of the same file would decode the same bytes from the stream object it reads: the same
  // raw data extent, and Length, Filter and DecodeParms direct, so that no other table could resolve them otherwise.
  bool decodesSameAs(Stream& stream) const;

  // Moves the stream to another table of the same file (one rebuilt after this one failed): the decoded bytes and
  // the header stay, the objects parsed for the old table, whose dictionaries resolve through it, go.
  void moveTo(XRef& xref);

 private:
  struct Slot {
    int number;
    std::int64_t begin, end;  // in data_; end -1 for the last object, which runs to the end of the data
  };

  ObjectStream(XRef& xref, int streamNum);
  static std::shared_ptr<ObjectStream> start(XRef& xref, int streamNum, int recursionDepth, bool withData,
                                             const std::shared_ptr<CFileBlockCache>& cache);
  bool readHeader(Stream& stream, std::int64_t first, int count);
  bool keepData(Stream& stream, const std::shared_ptr<CFileBlockCache>& cache);
  Object parseSlot(const Slot& slot);

  XRef* xref_;
  int streamNum_;
  std::int64_t sourceOffset_ = -1;
  int sourceGen_ = 0;
  std::int64_t rawStart_ = -1, rawLength_ = -1;  // the encoded data's extent in the file
  bool directEntries_ = false;                   // Length, Filter and DecodeParms hold no reference
  std::vector<Slot> slots_;
  std::unique_ptr<BaseStream> data_;  // null for a header alone
  std::int64_t dataSize_ = 0;
  bool keepsObjects_ = false;    // the data is in memory: parsed objects are kept
  std::vector<Object> objects_;  // by slot, once parsed, when keepsObjects_
  std::vector<bool> parsed_;     // by slot, when keepsObjects_
  std::mutex mutex_;
};
