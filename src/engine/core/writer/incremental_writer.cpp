#include "engine/core/writer/incremental_writer.h"

#include <algorithm>
#include <vector>

#include "engine/core/base/error.h"
#include "engine/core/document/pdf_doc.h"
#include "engine/core/edit/writer_flags.h"
#include "engine/core/stream/stream.h"
#include "engine/core/writer/xref_stream_rows.h"
#include "engine/core/xref/xref.h"

namespace {

constexpr std::size_t kCopyBlock = 4096;

bool isNewObject(const XEditObj& object) {
  return object.state == XEditObj::kNew || (object.state >= 0 && object.gen < 0);
}

// Runs of consecutive numbers among the rows: (first, count).
std::vector<std::pair<int, int>> runsOf(const auto& rows) {
  std::vector<std::pair<int, int>> runs;
  for (const auto& row : rows) {
    if (!runs.empty() && runs.back().first + runs.back().second == row.num) {
      ++runs.back().second;
    } else {
      runs.emplace_back(row.num, 1);
    }
  }
  return runs;
}

}  // namespace

struct XVeltoIncrementalWriter::Row {
  int num;
  int type;  // 0 free, 1 at an offset, 2 inside an object stream
  std::int64_t field2;
  int field3;
};

int XVeltoIncrementalWriter::attach(std::unique_ptr<PDFDoc> doc) {
  if (const int result = attachDocument(std::move(doc)); result != kOk) return result;
  return loadObjects();
}

int XVeltoIncrementalWriter::loadObjects() {
  XRef* xref = doc_->getXRef();
  version_ = doc_->getPDFVersion();
  origCount_ = 0;
  const int highest = std::min(xref->getNumObjects() - 1, xref->getLast() + 1);
  for (int i = highest; i >= 1; --i) {
    const XRefEntry* entry = xref->getEntry(i);
    if (entry && entry->type != XRefEntryType::Free) {
      origCount_ = i;
      break;
    }
  }
  // Untouched objects keep their numbers: set once here, so that a save costs what the update holds.
  for (int i = 1; i < xref->getNumObjects(); ++i) {
    XRefEntry* entry = xref->getEntry(i);
    entry->writerWords = {i, entry->type == XRefEntryType::Uncompressed ? entry->gen : 0};
  }
  loadIdentifiers();
  nextNum_ = xref->getNumObjects() + 1000;
  moveOutDirectContents();
  return kOk;
}

XEditObj* XVeltoIncrementalWriter::getObject(int num, int gen) {
  if (XEditObj* found = findObject(num)) {
    if (found->state < 0) return nullptr;
    if (gen >= 0 && !isNewObject(*found) && found->gen != gen) return nullptr;
    return found;
  }
  XRef* xref = doc_ ? doc_->getXRef() : nullptr;
  if (!xref || num <= 0 || num >= xref->getNumObjects()) return nullptr;
  XRefEntry* entry = xref->getEntry(num);
  if (entry->type == XRefEntryType::Free || (entry->flags & writer_entry::kDeleted)) return nullptr;
  const int entryGen = entry->type == XRefEntryType::Compressed ? 0 : entry->gen;
  if (gen >= 0 && gen != entryGen) return nullptr;
  auto object = std::make_unique<XEditObj>();
  object->doc = doc_.get();
  object->num = num;
  object->attach(true);
  object->state = XEditObj::kModified;
  XEditObj* raw = addObject(std::move(object));
  raw->markModified();
  return raw;
}

int XVeltoIncrementalWriter::deleteObject(const Object& value) {
  if (value.isRef()) return deleteObject(value.getRefNum(), value.getRefGen());
  return XVeltoWriter::deleteObject(value);
}

int XVeltoIncrementalWriter::deleteObject(int num, int gen) {
  if (XEditObj* found = findObject(num)) {
    if (found->state < 0) return 0;
    found->setObject(Object());
    found->markDeleted();
    return 1;
  }
  XRef* xref = doc_ ? doc_->getXRef() : nullptr;
  if (gen < 0 || !xref || num <= 0 || num >= xref->getNumObjects()) return 0;
  XRefEntry* entry = xref->getEntry(num);
  if (entry->type == XRefEntryType::Free || (entry->flags & writer_entry::kDeleted)) return 0;
  auto object = std::make_unique<XEditObj>();
  object->doc = doc_.get();
  object->num = num;
  object->gen = entry->type == XRefEntryType::Compressed ? 0 : entry->gen;
  object->offset = entry->offset;
  object->state = XEditObj::kDeleted;
  entry->flags |= writer_entry::kDeleted;
  addObject(std::move(object));
  return 1;
}

int XVeltoIncrementalWriter::setEncryption(int, int, const GString*, const GString*, int, bool) {
  error(errNotAllowed, -1, "An update cannot change the document's encryption");
  refused_ = true;
  return kErrPermission;
}

bool XVeltoIncrementalWriter::counts(const XEditObj& object) const {
  if (object.state >= 0) return true;
  return object.gen >= 0 && object.num >= 1 && object.num <= origCount_;
}

int XVeltoIncrementalWriter::countChangedObjects() const {
  return static_cast<int>(
      std::count_if(objects_.begin(), objects_.end(), [this](const auto& o) { return counts(*o); }));
}

bool XVeltoIncrementalWriter::writesCompleteTable() const { return doc_->getXRef()->wasReconstructed(); }

bool XVeltoIncrementalWriter::usesStream() const {
  XRef* xref = doc_->getXRef();
  if (xref->isTrailerFromStream()) return true;
  if (!writesCompleteTable()) return false;
  // A rebuilt table that found packed objects can describe them only in a stream.
  for (int i = 1; i < xref->getNumObjects(); ++i) {
    if (xref->getEntry(i)->type == XRefEntryType::Compressed) return true;
  }
  return false;
}

std::int64_t XVeltoIncrementalWriter::headerStart() const {
  BaseStream* base = doc_->getXRef()->getBaseStream();
  return base ? base->getStart() : 0;
}

std::int64_t XVeltoIncrementalWriter::fileOffset(std::int64_t position) const {
  // Offsets count from the header, which leading bytes of the base file push back; a copied base starts at it.
  return baseLength_ > 0 ? baseLength_ - headerStart() + position : position;
}

int XVeltoIncrementalWriter::write() {
  if (!out_) return kErrWrite;
  if (!doc_) return kErrNoDocument;
  if (refused_) return kErrPermission;
  out_->setSourceXRef(doc_->getXRef());
  XEditObj* placeholder = nullptr;
  if (countChangedObjects() == 0) placeholder = newObject(Object::null());
  const XEditObj* encryptObject = sourceEncryptObject();
  installCipher(encryptObject ? encryptObject->num : -1);
  int result = copyBaseFile();
  std::int64_t end = 0;
  if (result == kOk) result = writeBody(end);
  if (result == kOk) result = writeXRef();
  if (result == kOk) result = writeTrailer(end);
  out_->setCipher(nullptr);
  if (placeholder) removeObject(placeholder);
  if (result == kOk && !out_->flush()) result = kErrWrite;
  if (result == kOk && out_->error()) result = out_->error();
  return result;
}

int XVeltoIncrementalWriter::copyBaseFile() {
  if (baseLength_ > 0) {
    out_->putChar('\n');
    return out_->error();
  }
  BaseStream* base = doc_->getXRef()->getBaseStream();
  if (!base) return kErrCreate;
  base->reset();
  std::vector<std::uint8_t> block(kCopyBlock);
  for (int n; !out_->error() && (n = base->getBlock(block)) > 0;) {
    out_->putData(std::span(block.data(), static_cast<std::size_t>(n)));
  }
  base->close();
  out_->putChar('\n');
  return out_->error();
}

int XVeltoIncrementalWriter::writeBody(std::int64_t& end) {
  count_ = origCount_;
  for (auto& object : objects_) {
    if (isNewObject(*object)) {
      object->outNum = ++count_;
      object->outGen = 0;
    } else {
      object->outNum = object->num;
      object->outGen = std::max(object->gen, 0);
    }
  }
  numberRetiredObjects();
  int result = kOk;
  const int total = static_cast<int>(objects_.size());
  for (int i = 0; i < total && result == kOk; ++i) {
    XEditObj& object = *objects_[static_cast<std::size_t>(i)];
    if (object.state == XEditObj::kDeleted) continue;
    const std::int64_t start = out_->pos();
    object.write(out_.get());
    object.offset = start;
    result = out_->error();
    if (result == kOk && out_->reportProgress(i, total) == 0) result = kCancelled;
  }
  end = out_->pos();
  return result;
}

int XVeltoIncrementalWriter::writeXRef() { return kOk; }

std::vector<const XEditObj*> XVeltoIncrementalWriter::changedByNumber() const {
  std::vector<const XEditObj*> changed;
  for (const auto& object : objects_) {
    if (counts(*object)) changed.push_back(object.get());
  }
  std::sort(changed.begin(), changed.end(), [](const XEditObj* a, const XEditObj* b) {
    return static_cast<unsigned>(a->outNum) < static_cast<unsigned>(b->outNum);
  });
  return changed;
}

std::vector<XVeltoIncrementalWriter::Row> XVeltoIncrementalWriter::sectionRows(bool complete) const {
  const std::vector<const XEditObj*> changed = changedByNumber();
  std::vector<Row> rows;
  int previousFree = 0;
  auto addChanged = [&](const XEditObj& object) {
    if (object.state == XEditObj::kDeleted) {
      rows.push_back({object.outNum, 0, previousFree, (object.outGen + 1) & 0xFFFF});
      previousFree = object.outNum;
    } else {
      rows.push_back({object.outNum, 1, fileOffset(object.offset), object.outGen});
    }
  };
  if (!complete) {
    for (const XEditObj* object : changed) addChanged(*object);
    return rows;
  }
  // No earlier section describes the file: this one lists every object.
  XRef* xref = doc_->getXRef();
  std::size_t next = 0;
  const int size = xref->getNumObjects();
  for (int num = 1; num <= count_; ++num) {
    while (next < changed.size() && changed[next]->outNum < num) ++next;
    if (next < changed.size() && changed[next]->outNum == num) {
      addChanged(*changed[next]);
      continue;
    }
    const XRefEntry* entry = num < size ? xref->getEntry(num) : nullptr;
    if (!entry || entry->type == XRefEntryType::Free || !entry->isSet()) {
      rows.push_back({num, 0, 0, entry ? std::min(entry->gen + 1, 65535) : 0});
    } else if (entry->type == XRefEntryType::Compressed) {
      rows.push_back({num, 2, entry->offset, entry->gen});
    } else {
      rows.push_back({num, 1, entry->offset, entry->gen});
    }
  }
  return rows;
}

void XVeltoIncrementalWriter::writeXRefTable(const std::vector<Row>& rows) {
  out_->putString("xref\n");
  const auto runs = runsOf(rows);
  std::size_t at = 0;
  bool first = true;
  for (const auto& [start, length] : runs) {
    if (first && start == 1) {
      out_->printf("0 {0:d} \n", length + 1);
      out_->putString("0000000000 65535 f\r\n");
    } else {
      if (first) out_->putString("0 1 \n0000000000 65535 f\r\n");
      out_->printf("{0:d} {1:d} \n", start, length);
    }
    first = false;
    for (int k = 0; k < length; ++k, ++at) {
      const Row& row = rows[at];
      out_->putString(xrefLine(row.field2, row.field3, row.type == 0 ? 'f' : 'n'));
    }
  }
  if (runs.empty()) out_->putString("0 1 \n0000000000 65535 f\r\n");
  out_->putString("trailer\n");
}

void XVeltoIncrementalWriter::writeTrailerEntries(bool complete) {
  XRef* xref = doc_->getXRef();
  // The size counts the entries of all sections together, so an update never names fewer than the file had.
  trailerSize_ = count_ + 1;
  if (const Object size = xref->getTrailerDict().dictLookup("Size"); !complete && size.isInt()) {
    trailerSize_ = std::max(trailerSize_, size.getInt());
  }
  out_->printf("<</Size {0:d}", trailerSize_);
  if (!complete) out_->printf("/Prev {0:lld}", xref->getLastXRefPos());
  writeSourceTrailerEntries(true);
  writeRegisteredTrailerEntries();
  writeIdentifiers();
}

void XVeltoIncrementalWriter::writeXRefStream(const std::vector<Row>& rows) {
  XRefStreamRows packed;
  for (const Row& row : rows) packed.add(row.type, row.field2, row.field3);
  XBuffer compressed;
  if (!compressRows(packed.bytes(), compressed)) out_->setError(kErrWrite);
  out_->putString(packed.widths());
  out_->putString("/Index[");
  bool firstRun = true;
  for (const auto& [start, length] : runsOf(rows)) {
    if (!firstRun) out_->putChar(' ');
    firstRun = false;
    out_->printf("{0:d} {1:d}", start, length);
  }
  out_->printf("]/Filter/FlateDecode/Length {0:lld}/Type/XRef>>\nstream\r\n", compressed.size());
  out_->putData(compressed.bytes());
  out_->putString("\r\nendstream\nendobj\n");
}

int XVeltoIncrementalWriter::writeTrailer(std::int64_t end) {
  out_->setCipher(nullptr);
  const bool stream = usesStream();
  const bool complete = writesCompleteTable();
  std::vector<Row> rows = sectionRows(complete);
  const std::int64_t sectionOffset = fileOffset(end);
  xrefPos_ = sectionOffset;
  if (stream) {
    ++count_;
    rows.push_back({count_, 1, sectionOffset, 0});
    out_->printf("{0:d} 0 obj\n", count_);
  } else {
    writeXRefTable(rows);
  }
  writeTrailerEntries(complete);
  if (stream) {
    writeXRefStream(rows);
  } else {
    out_->putString(">>\n");
  }
  out_->printf("startxref\n{0:lld}\n%%EOF\n", sectionOffset);
  return out_->error();
}
