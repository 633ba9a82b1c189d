// Turning an object number into a value: from the file, from an object stream, or from the attached writer.
#include "engine/core/base/checked_size.h"
#include "engine/core/base/error.h"
#include "engine/core/parser/lexer.h"
#include "engine/core/parser/parser.h"
#include "engine/core/xref/file_decrypter.h"
#include "engine/core/xref/object_stream.h"
#include "engine/core/xref/xref.h"

// A number or generation that leads nowhere yields a null object, so a caller cannot tell a
// missing object from one whose value is null.
Object XRef::fetch(int num, int gen, int recursionDepth) {
  // Objects that exist only in the editable model have negative generations.
  if (gen < 0) {
    if (writer_ && num >= getNumObjects()) return writer_->getObjectValue({num, gen});
    return Object::null();
  }
  if (num < 0 || num >= getNumObjects()) return Object::null();
  const XRefEntry entry = entries_[static_cast<std::size_t>(num)];
  // Tested before the entry's type, so an object the writer holds hides the file's version even
  // when its entry is free or packed. The caller's generation goes to the writer uncompared.
  if (writer_ && (entry.flags & XRefEntry::kWriterHoldsObject)) return writer_->getObjectValue({num, gen});
  switch (entry.type) {
    case XRefEntryType::Uncompressed:
      return fetchUncompressed(entry, num, gen, recursionDepth);
    case XRefEntryType::Compressed:
      return fetchCompressed(entry, num, recursionDepth);
    case XRefEntryType::Free:
      break;
  }
  return Object::null();
}

void XRef::keepParsed(bool keep) {
  // Declared before the lock and so destroyed after it is released: the dropped objects are freed
  // without holding up other users of the kept map.
  std::unordered_map<int, std::pair<int, Object>> dropped;
  std::lock_guard lock(keptLock_);
  keeping_ = keep;
  if (!keep) dropped.swap(kept_);
}

// The map has one slot per object number. Asking for another generation misses, and the newly
// parsed value then replaces the old one.
Object XRef::fetchKept(int num, int gen) {
  bool keeping;
  {
    std::lock_guard lock(keptLock_);
    keeping = keeping_;
    if (const auto it = kept_.find(num); keeping && it != kept_.end() && it->second.first == gen) {
      return it->second.second;
    }
  }
  // Parsed outside the lock, which guards only the kept objects.
  Object value = fetch(num, gen);
  if (!keeping) return value;
  std::lock_guard lock(keptLock_);
  // The flag is read again because keepParsed(false) may have emptied the map during the parse;
  // storing regardless would leave an object behind. Two threads that miss together both parse,
  // and the later one's value stays.
  if (keeping_) kept_.insert_or_assign(num, std::pair<int, Object>(gen, value));
  return value;
}

// Moves a kept value out, so the next request for it parses again. On a miss the fetched value is
// returned without being kept.
Object XRef::takeKept(int num, int gen) {
  {
    std::lock_guard lock(keptLock_);
    if (const auto it = kept_.find(num); it != kept_.end() && it->second.first == gen) {
      Object value = std::move(it->second.second);
      kept_.erase(it);
      return value;
    }
  }
  return fetch(num, gen);
}

Object XRef::fetchUncompressed(const XRefEntry& entry, int num, int gen, int recursionDepth) {
  if (gen != entry.gen) return Object::null();
  // Entry offsets count from the header at start_: with start_ 10 and offset 200, the object is
  // read at 210.
  const auto pos = checkedAdd(start_, entry.offset);
  if (entry.offset < 0 || !pos) return Object::null();
  Parser parser(this, lexerAt(*pos), true);
  // The declarators are initialised left to right, which matches the order of the tokens in "12 0
  // obj". Both numbers must equal those asked for, so a wrong offset gives null rather than some
  // other object's value.
  const Object first = parser.getObj(true), second = parser.getObj(true), keyword = parser.getObj(true);
  if (!first.isInt() || first.getInt() != num || !second.isInt() || second.getInt() != gen || !keyword.isCmd("obj")) {
    return Object::null();
  }
  // The Encrypt dictionary's own strings are never enciphered.
  const Object encrypt = trailerDict_.dictLookupNF("Encrypt");
  FileDecrypter* decrypter = encrypt.isRef() && encrypt.getRefNum() == num ? nullptr : decrypter_.get();
  noteParsed(num);
  return parser.getObj(false, decrypter, Ref{num, gen}, recursionDepth);
}

// The generation of a packed object is not compared: object streams hold generation 0 only.
Object XRef::fetchCompressed(const XRefEntry& entry, int num, int recursionDepth) {
  const std::int64_t streamNum = entry.offset;
  // Requiring an uncompressed entry keeps an object stream from being packed inside another, which
  // bounds this lookup to one level.
  if (streamNum < 0 || streamNum >= getNumObjects() ||
      entries_[static_cast<std::size_t>(streamNum)].type != XRefEntryType::Uncompressed) {
    error(errSyntaxError, -1, "Invalid object stream");
    return Object::null();
  }
  // Held during the load, which can fetch through this table and arrive here again on the same
  // thread, so the mutex has to allow relocking by its holder.
  std::lock_guard lock(objStrLock_);
  const int number = static_cast<int>(streamNum);
  // A stream whose own Length, N or First leads back into it cannot be built from itself.
  if (objectStreamsBuilding_.contains(number)) return Object::null();
  std::shared_ptr<ObjectStream> stream = objectStreams_.find(number);
  if (!stream) {
    objectStreamsBuilding_.insert(number);
    stream = ObjectStream::load(*this, number, objectStreamBlocks_, recursionDepth);
    objectStreamsBuilding_.erase(number);
    // A failed load is not cached; its number has already left the building set, so a later fetch
    // tries again.
    if (!stream) return Object::null();
    objectStreams_.add(stream);
  }
  return stream->objectAt(entry.gen, num);
}

// Reads whatever object starts at the offset without consulting the entries. The number and
// generation for deciphering come from the header found there.
Object XRef::fetchAtOffset(std::int64_t offset) {
  const auto pos = checkedAdd(start_, offset);
  if (offset < 0 || !pos) return Object::null();
  Parser parser(this, lexerAt(*pos), true);
  const Object num = parser.getObj(true), gen = parser.getObj(true), keyword = parser.getObj(true);
  if (!num.isInt() || !gen.isInt() || !keyword.isCmd("obj")) return Object::null();
  return parser.getObj(false, decrypter_.get(), Ref{num.getInt(), gen.getInt()});
}

Object XRef::makeRef(int num, int gen) {
  if (gen < 0 && num >= getNumObjects()) {
    if (writer_) return writer_->getRef({num, gen});
    return Object::ref(num, gen);
  }
  if (num >= 0 && num < getNumObjects()) {
    const XRefEntry& entry = entries_[static_cast<std::size_t>(num)];
    // For a packed object the gen field is an index in its stream, so the generation is 0 instead.
    // A reference 7 3 whose uncompressed entry has generation 0 becomes 7 0.
    const int knownGen = entry.type == XRefEntryType::Compressed ? 0 : entry.gen;
    if (writer_ && (entry.flags & XRefEntry::kWriterHoldsObject)) return writer_->getRef({num, knownGen});
    if (gen >= 0) gen = knownGen;
  }
  return Object::ref(num, gen);
}
