// Rebuilding a damaged table by scanning the whole file for object headers and trailers.
#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

#include "engine/core/base/error.h"
#include "engine/core/parser/lexer.h"
#include "engine/core/parser/parser.h"
#include "engine/core/stream/stream.h"
#include "engine/core/xref/object_stream.h"
#include "engine/core/xref/xref.h"

namespace {

// The scan reads at most this many bytes of a line at a time.
constexpr int kLineBytes = 256;
// Object numbers and generations longer than this are damage, not numbers.
constexpr int kMaxDigits = 10;

// Reads a decimal number at text[i], moving i past it; none when there is no digit or too many.
std::optional<std::int64_t> readNumber(std::string_view text, std::size_t& i) {
  const std::size_t begin = i;
  std::int64_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    if (i - begin == kMaxDigits) return std::nullopt;
    value = value * 10 + (text[i] - '0');
  }
  if (i == begin) return std::nullopt;
  return value;
}

bool skipSpaces(std::string_view text, std::size_t& i) {
  const std::size_t begin = i;
  while (i < text.size() && Lexer::isSpace(static_cast<unsigned char>(text[i]))) ++i;
  return i > begin;
}

}  // namespace

bool XRef::constructXRef(XRef* previous) {
  reconstructed_ = true;
  entries_.clear();
  streamEnds_.clear();
  objectStarts_.clear();
  objectStreamsToIndex_.clear();
  last_ = -1;
  rootNum_ = rootGen_ = -1;
  std::int64_t trailerPos = -1;
  // Objects whose dictionaries may make them cross-reference or object streams, checked once the scan is done.
  std::vector<int> streamCandidates;
  int lastHeader = -1;

  str_->reset();
  std::array<char, kLineBytes> line{};
  for (;;) {
    const std::int64_t pos = str_->getPos();
    if (!str_->getLine(line)) break;
    std::string_view text(line.data(), std::strlen(line.data()));
    std::size_t i = 0;
    skipSpaces(text, i);
    text.remove_prefix(i);
    const std::int64_t textPos = pos + static_cast<std::int64_t>(i);

    if (text.starts_with("trailer")) {
      Parser parser(nullptr, lexerAt(textPos + 7), false);
      const Object dict = parser.getObj();
      if (const Object root = dict.dictLookupNF("Root"); dict.isDict() && root.isRef()) {
        rootNum_ = root.getRefNum();
        rootGen_ = root.getRefGen();
        trailerDict_ = dict;
        trailerFromStream_ = false;
        trailerPos = pos;
      }
    } else if (text.starts_with("endstream")) {
      streamEnds_.push_back(pos);
    } else if (!text.empty() && text[0] >= '0' && text[0] <= '9') {
      if (const auto num = scanLine(text, pos)) lastHeader = *num;
    }
    if (lastHeader >= 0 &&
        (text.find("/XRef") != std::string_view::npos || text.find("/ObjStm") != std::string_view::npos)) {
      if (streamCandidates.empty() || streamCandidates.back() != lastHeader) streamCandidates.push_back(lastHeader);
    }
  }
  std::sort(objectStarts_.begin(), objectStarts_.end());
  readScannedStreams(streamCandidates, trailerPos);
  if (rootNum_ < 0) {
    error(errSyntaxError, -1, "Couldn't find trailer dictionary");
    return false;
  }
  // The packed objects of an encrypted file can be read only once its key is known.
  if (!trailerDict_.dictLookupNF("Encrypt").isNull()) return true;
  indexObjectStreams(previous);
  return true;
}

// Cross-reference streams found by the scan may hold the file's only trailer: the last one in the file, trailer
// keyword or stream, wins. Object streams are kept for indexObjectStreams.
void XRef::readScannedStreams(const std::vector<int>& candidates, std::int64_t trailerPos) {
  for (const int num : candidates) {
    const XRefEntry entry = entries_[static_cast<std::size_t>(num)];
    if (entry.type != XRefEntryType::Uncompressed) continue;
    const Object obj = fetch(num, entry.gen);
    const Dict* dict = obj.isStream() ? obj.streamGetDict() : nullptr;
    if (!dict) continue;
    const Object type = dict->lookupNF("Type");
    if (type.isName("ObjStm")) {
      objectStreamsToIndex_.push_back(num);
    } else if (const Object root = dict->lookupNF("Root"); type.isName("XRef") && root.isRef()) {
      if (entry.offset + start_ < trailerPos) continue;
      rootNum_ = root.getRefNum();
      rootGen_ = root.getRefGen();
      trailerDict_ = obj.getStream()->getBaseStream()->getDictObject();
      trailerFromStream_ = true;
      trailerPos = entry.offset + start_;
    }
  }
}

std::shared_ptr<ObjectStream> XRef::takeOverObjectStream(XRef* previous, int streamNum) {
  // Bytes deciphered with another key, or none, are not taken.
  if (!previous || previous->encrypted_ || encrypted_) return nullptr;
  std::shared_ptr<ObjectStream> stream = previous->objectStreams_.find(streamNum);
  const XRefEntry& entry = entries_[static_cast<std::size_t>(streamNum)];
  if (!stream || entry.type != XRefEntryType::Uncompressed || entry.offset != stream->getSourceOffset() ||
      entry.gen != stream->getSourceGen()) {
    return nullptr;
  }
  // The failed table read Length and the filters through its own entries and knew no scanned stream end: its bytes
  // serve only when this table would read the same ones.
  Object obj = fetch(streamNum, entry.gen);
  if (!obj.isStream() || !stream->decodesSameAs(*obj.getStream())) return nullptr;
  stream->moveTo(*this);
  objectStreams_.add(stream);
  return stream;
}

// Gives the objects packed in the scanned object streams their entries, from each stream's header alone. A
// definition later in the file wins: an object header after the stream, or another stream after it, keeps its entry.
void XRef::indexObjectStreams(XRef* previous) {
  const auto definedAt = [this](const XRefEntry& entry) -> std::int64_t {
    if (!entry.isSet() || entry.type == XRefEntryType::Free) return -1;
    if (entry.type == XRefEntryType::Uncompressed) return entry.offset;
    return entries_[static_cast<std::size_t>(entry.offset)].offset;
  };
  for (const int streamNum : objectStreamsToIndex_) {
    std::shared_ptr<ObjectStream> stream = takeOverObjectStream(previous, streamNum);
    if (!stream) stream = ObjectStream::loadHeader(*this, streamNum);
    if (!stream) continue;
    const std::int64_t streamAt = entries_[static_cast<std::size_t>(streamNum)].offset;
    for (int slot = 0; slot < stream->getObjectCount(); ++slot) {
      const int num = stream->numberAt(slot);
      if (num <= 0 || num == streamNum || !growEntries(std::int64_t{num} + 1)) continue;
      if (definedAt(entries_[static_cast<std::size_t>(num)]) > streamAt) continue;
      setEntry(num, streamNum, slot, XRefEntryType::Compressed);
    }
  }
  objectStreamsToIndex_.clear();
}

// An object header "N G obj" at the start of a line found at linePos; answers N when it is one.
std::optional<int> XRef::scanLine(std::string_view text, std::int64_t linePos) {
  std::size_t i = 0;
  const auto num = readNumber(text, i);
  if (!num || *num <= 0 || !skipSpaces(text, i)) return std::nullopt;
  const auto gen = readNumber(text, i);
  if (!gen || !skipSpaces(text, i) || !text.substr(i).starts_with("obj")) return std::nullopt;
  if (!growEntries(*num + 1)) {
    error(errSyntaxError, -1, "Bad object number");
    return std::nullopt;
  }
  objectStarts_.push_back(linePos);
  XRefEntry& entry = entries_[static_cast<std::size_t>(*num)];
  if (entry.type == XRefEntryType::Free || *gen >= entry.gen) {
    setEntry(*num, linePos - start_, static_cast<int>(*gen), XRefEntryType::Uncompressed);
  }
  return static_cast<int>(*num);
}
