/*
 * Builds the record an incremental save leaves in the catalog and decides whether the previous
 * save's record can be linked to it. The constructor takes what is known beforehand from the
 * cross-reference table and the writer. write() then puts the record into the update and remembers
 * where the update's own numbers stand. Once the update has been written, setUpdate() supplies
 * those numbers, and patchText() gives the text to lay over them at patchPosition().
 */
#include "engine/compose/context/private_update_record.h"

#include <cstdio>
#include <optional>

#include "engine/core/document/pdf_doc.h"
#include "engine/core/object/array.h"
#include "engine/core/stream/stream.h"
#include "engine/core/text/pdf_date.h"
#include "engine/core/writer/incremental_writer.h"
#include "engine/core/xref/xref.h"

namespace {

constexpr const char* kUpdateKey = "VeltoReader_Update";
// The record's older form had only the first six numbers.
constexpr int kShortForm = 6;
constexpr int kFullForm = 9;

std::optional<std::int64_t> intEntry(const Object& dict, const char* key) {
  const Object value = dict.dictLookup(key);
  if (!value.isInt()) return std::nullopt;
  return value.getInt();
}

std::int64_t intAt(const Object& array, int index) {
  const Object value = array.getArray()->get(index);
  return value.isInt() ? value.getInt() : 0;
}

// Six elements or at least nine are accepted. Seven or eight are refused, so a record longer than
// the short form holds both chain numbers.
bool hasRecordLength(const Object& value) {
  if (!value.isArray()) return false;
  const int length = value.getArray()->getLength();
  return length == kShortForm || length >= kFullForm;
}

// Padding gives values up to 9999999999 the same width, 42 becoming 0000000042, so a patched
// number covers exactly the bytes it replaces.
std::string tenDigits(std::int64_t value) {
  char text[32];
  std::snprintf(text, sizeof text, "%010lld", static_cast<long long>(value));
  return text;
}

}  // namespace

XEditObjPrivateUpdateInfo::XEditObjPrivateUpdateInfo(XVeltoIncrementalWriter& writer) {
  state = kNew;
  // A chain of one is the default. continueChain() changes it only after its last check, so a
  // rejected record leaves no half-filled link.
  numbers_[kChainLength] = 1;
  continueChain(writer);
  XRef* xref = writer.getDoc()->getXRef();
  const Object& trailer = xref->getTrailerDict();
  numbers_[kPrevXRef] = xref->getLastXRefPos();
  numbers_[kPrevSize] = intEntry(trailer, "Size").value_or(writer.origCount());
  numbers_[kBaseLength] = writer.baseLength();
  date_ = currentPDFDate();
}

void XEditObjPrivateUpdateInfo::continueChain(XVeltoIncrementalWriter& writer) {
  XRef* xref = writer.getDoc()->getXRef();
  const Object catalog = xref->fetch(xref->getRootNum(), xref->getRootGen());
  if (!catalog.isDict() || !catalog.dictLookupNF("PieceInfo").isRef()) return;
  const Object data = catalog.dictLookup("PieceInfo").dictLookup(kUpdateKey);
  if (!data.isDict()) return;
  const Object privateRef = data.dictLookupNF("Private");
  if (!privateRef.isRef() || !hasRecordLength(data.dictLookup("Private"))) return;
  // Only an uncompressed entry has a file offset of its own that the chain can point to.
  const XRefEntry* entry = xref->getEntry(privateRef.getRefNum());
  if (!entry || entry->type != XRefEntryType::Uncompressed) return;
  const std::int64_t candidate = entry->offset;

  const Object& trailer = xref->getTrailerDict();
  const auto prev = intEntry(trailer, "Prev");
  const auto size = intEntry(trailer, "Size");
  const Object previous = xref->fetchAtOffset(candidate);
  if (!hasRecordLength(previous)) return;
  const bool full = previous.getArray()->getLength() >= kFullForm;
  // Offsets in the file count from its header; lengths from its first byte.
  const std::int64_t candidateInFile = candidate + xref->getStart();
  const std::int64_t base = intAt(previous, kBaseLength);
  if (intAt(previous, kUpdateXRef) != xref->getLastXRefPos()) return;
  // The old update must end exactly where the file now ends: a base of 1000 and an update of 200
  // need a baseLength() of 1200. Bytes appended since then break the sum.
  if (base + intAt(previous, kUpdateLength) != writer.baseLength()) return;
  if (base >= candidateInFile) return;
  if (full && intAt(previous, kPrevRecord) >= base) return;
  if (prev && intAt(previous, kPrevXRef) != *prev) return;
  if (size && intAt(previous, kUpdateSize) != *size) return;
  // The short form stores no chain length and counts as one update, so the new record gets 2.
  std::int64_t count = 1;
  if (full) {
    const Object stored = previous.getArray()->get(kChainLength);
    if (stored.isInt()) count = std::max(1, stored.getInt());
  }
  numbers_[kChainLength] = count + 1;
  numbers_[kPrevRecord] = candidate;
}

void XEditObjPrivateUpdateInfo::renewDate() { date_ = currentPDFDate(); }

void XEditObjPrivateUpdateInfo::setUpdate(std::int64_t length, std::int64_t xrefOffset, std::int64_t size) {
  numbers_[kUpdateLength] = length;
  numbers_[kUpdateXRef] = xrefOffset;
  numbers_[kUpdateSize] = size;
}

std::string XEditObjPrivateUpdateInfo::patchText() const {
  return tenDigits(numbers_[kUpdateLength]) + " " + tenDigits(numbers_[kUpdateXRef]) + " " +
         tenDigits(numbers_[kUpdateSize]) + " " + tenDigits(numbers_[kPrevRecord]) + " " +
         tenDigits(numbers_[kChainLength]) + " ";
}

void XEditObjPrivateUpdateInfo::write(XBuffer* buffer) {
  if (!buffer) return;
  buffer->printf("{0:d} {1:d} obj\n", outNum, outGen);
  buffer->putString("[" + tenDigits(numbers_[kPrevXRef]) + " " + tenDigits(numbers_[kPrevSize]) + " " +
                    tenDigits(numbers_[kBaseLength]) + " ");
  // The three numbers before this position are already final. The five after it take 55 bytes, ten
  // digits and a space each.
  patchPosition_ = buffer->pos();
  buffer->putString(patchText());
  writeValue(*buffer, Object::string(date_), false);
  buffer->putString("]\nendobj\n");
}
