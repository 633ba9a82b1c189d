#include "engine/core/edit/edit_obj.h"

#include <array>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/base/error.h"
#include "engine/core/document/pdf_doc.h"
#include "engine/core/edit/output_cipher.h"
#include "engine/core/edit/writer_flags.h"
#include "engine/core/object/array.h"
#include "engine/core/object/dict.h"
#include "engine/core/parser/lexer.h"
#include "engine/core/parser/parser.h"
#include "engine/core/security/decrypt_stream.h"
#include "engine/core/stream/mem_stream.h"
#include "engine/core/stream/stream.h"
#include "engine/core/xref/xref.h"

namespace {

constexpr std::size_t kCopyBlock = 40960;
constexpr std::int64_t kLargeStream = 1048576;

XRefEntry* entryOf(XRef* xref, int num) {
  if (!xref || num <= 0 || num >= xref->getNumObjects()) return nullptr;
  return xref->getEntry(num);
}

XEditObj* editTarget(const Object& value) { return dynamic_cast<XEditObj*>(value.getEditObj()); }

void putBlank(XBuffer& buffer, bool space) {
  if (space) buffer.putChar(' ');
}

}  // namespace

XRef* XEditObj::sourceXRef(const XBuffer& buffer) const { return doc ? doc->getXRef() : buffer.sourceXRef(); }

bool XEditObj::hasSource() const { return doc && num > 0 && !(flags & kNoSource); }

void XEditObj::setObject(Object value) {
  std::lock_guard lock(valueMutex_);
  value_ = std::move(value);
}

bool XEditObj::hasValue() const {
  std::lock_guard lock(valueMutex_);
  return !value_.isNone();
}

Object XEditObj::currentValue() const {
  std::lock_guard lock(valueMutex_);
  return value_.isNone() ? Object::null() : value_.copy();
}

Object XEditObj::resolvedValue() const {
  {
    std::lock_guard lock(valueMutex_);
    if (!value_.isNone()) return value_.copy();
  }
  // A full save's walk may have parsed it already.
  if (hasSource()) return doc->getXRef()->takeKept(num, gen);
  return Object::null();
}

void XEditObj::setRaw(std::string_view text) {
  raw_ = std::make_unique<XBuffer>();
  raw_->init(static_cast<std::int64_t>(text.size()));
  raw_->putData(text);
}

void XEditObj::attach(bool fetch) {
  if (!doc || num == 0) {
    offset = kNoOffset;
    flags &= ~kNoSource;
    return;
  }
  XRef* xref = doc->getXRef();
  XRefEntry* entry = (num > 0 && num < xref->getNumObjects()) ? xref->getEntry(num) : nullptr;
  bool noSource = !entry || entry->type == XRefEntryType::Free;
  bool objectStream = false;
  if (!noSource) {
    offset = entry->offset;
    gen = entry->type == XRefEntryType::Compressed ? 0 : entry->gen;
    if (fetch) {
      Object source = xref->fetch(num, gen);
      if (source.isStream("ObjStm")) {
        noSource = objectStream = true;
      } else {
        setObject(std::move(source));
      }
    }
  }
  if (entry && (entry->type == XRefEntryType::Free || objectStream)) entry->writerWords = {0, 0};
  state = kUnchanged;
  flags = noSource ? (flags | kNoSource) : (flags & ~kNoSource);
}

void XEditObj::markModified() {
  if (state >= 0) state = kModified;
  if (!doc) return;
  if (XRefEntry* entry = entryOf(doc->getXRef(), num); entry && !(entry->flags & writer_entry::kDeleted)) {
    entry->flags |= writer_entry::kReplaced;
  }
}

void XEditObj::markDeleted() {
  state = kDeleted;
  if (!doc) return;
  if (XRefEntry* entry = entryOf(doc->getXRef(), num); entry && !(entry->flags & writer_entry::kDeleted)) {
    entry->flags |= writer_entry::kDeleted;
  }
}

void XEditObj::write(XBuffer* buffer) {
  if (!buffer) return;
  buffer->putInt(outNum);
  buffer->putChar(' ');
  buffer->putInt(outGen);
  buffer->putString(" obj\n");
  writeBody(*buffer);
  buffer->putString("endobj\n");
}

void XEditObj::writeBody(XBuffer& buffer) {
  Object body;
  if (hasValue()) {
    body = currentValue();
  } else if (raw_) {
    if (!buffer.cipher()) {
      buffer.putData(raw_->bytes());
      buffer.putChar('\n');
      return;
    }
    // Parsed so that its strings are enciphered like those of every other object.
    auto lexer = std::make_unique<Lexer>(std::make_unique<MemStream>(raw_->bytes(), 0, raw_->size(), Object::null()));
    Parser parser(sourceXRef(buffer), std::move(lexer), false);
    body = parser.getObj();
  } else if (hasSource()) {
    body = doc->getXRef()->takeKept(num, gen);
  } else {
    body = Object::null();
  }
  writeValue(buffer, body, false);
  if (!body.isStream()) buffer.putChar('\n');
}

void XEditObj::writeValue(XBuffer& buffer, const Object& value, bool space) {
  if (buffer.error()) return;
  if (buffer.valueHook() && buffer.valueHook()(*this, buffer, value) > 0) return;
  XRef* xref = sourceXRef(buffer);
  switch (value.getType()) {
    case ObjType::Bool:
      putBlank(buffer, space);
      buffer.putString(value.getBool() ? "true" : "false");
      break;
    case ObjType::Int:
      putBlank(buffer, space);
      buffer.putInt(value.getInt());
      break;
    case ObjType::Real:
      putBlank(buffer, space);
      buffer.putReal(value.getReal());
      break;
    case ObjType::String:
      writeString(buffer, value.getString());
      break;
    case ObjType::Name:
      buffer.putName(value.getName());
      break;
    case ObjType::Array: {
      buffer.putChar('[');
      const Array* array = value.getArray();
      for (int i = 0; i < array->getLength(); ++i) writeValue(buffer, array->at(i), i > 0);
      buffer.putChar(']');
      break;
    }
    case ObjType::Dict:
      buffer.putString("<<");
      for (const auto& [key, entry] : *value.getDict()) writeDictEntry(buffer, xref, key, entry);
      buffer.putString(">>");
      break;
    case ObjType::Stream:
      writeStream(buffer, value);
      break;
    case ObjType::Ref:
      writeRef(buffer, xref, value.getRef(), space);
      break;
    case ObjType::Cmd:
      buffer.putChar(' ');
      buffer.putString(value.getCmd());
      buffer.putChar('\n');
      break;
    case ObjType::EditObj: {
      putBlank(buffer, space);
      const XEditObj* target = editTarget(value);
      if (target && target->state < 0) {
        // A deleted object has no number in the output.
        buffer.putString("null");
      } else {
        buffer.putInt(target ? target->outNum : 0);
        buffer.putChar(' ');
        buffer.putInt(target ? target->outGen : 0);
        buffer.putString(" R");
      }
      break;
    }
    default:
      putBlank(buffer, space);
      buffer.putString("null");
      break;
  }
}

void XEditObj::writeDictEntry(XBuffer& buffer, XRef* xref, std::string_view key, const Object& value) {
  if (key.empty()) return;
  if (value.isRef() && xref) {
    const int target = value.getRefNum();
    const XRefEntry* entry = entryOf(xref, target);
    if (!entry || (entry->flags & writer_entry::kDeleted)) return;
  }
  if (value.isEditObj()) {
    if (const XEditObj* target = editTarget(value); target && target->state < 0) return;
  }
  buffer.putName(key);
  writeValue(buffer, value, true);
}

void XEditObj::writeRef(XBuffer& buffer, XRef* xref, Ref ref, bool space) {
  putBlank(buffer, space);
  int outputNum = ref.num;
  int outputGen = ref.gen;
  if (xref) {
    const XRefEntry* entry = entryOf(xref, ref.num);
    if (!entry || (entry->flags & writer_entry::kDeleted)) {
      outputNum = outputGen = 0;
    } else {
      outputNum = entry->writerWords[writer_entry::kOutNum];
      outputGen = entry->type == XRefEntryType::Compressed ? 0 : entry->writerWords[writer_entry::kOutGen];
    }
  }
  buffer.putInt(outputNum);
  buffer.putChar(' ');
  buffer.putInt(outputGen);
  buffer.putString(" R");
}

void XEditObj::writeString(XBuffer& buffer, const GString& text) {
  XBuffer enciphered;
  std::span<const std::uint8_t> bytes = text.bytes();
  if (OutputCipher* cipher = buffer.cipher()) {
    enciphered.init(static_cast<std::int64_t>(bytes.size()));
    enciphered.putData(bytes);
    if (cipher->encryptData(enciphered, outNum, outGen) > 0) bytes = enciphered.bytes();
  }
  std::string out = "(";
  out.reserve(bytes.size() + 2);
  for (const std::uint8_t c : bytes) {
    switch (c) {
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\f':
        out += "\\f";
        break;
      case '(':
      case ')':
      case '\\':
        out.push_back('\\');
        out.push_back(static_cast<char>(c));
        break;
      default:
        if (c >= 0x80) {
          out.push_back('\\');
          out.push_back(static_cast<char>('0' + (c >> 6)));
          out.push_back(static_cast<char>('0' + ((c >> 3) & 7)));
          out.push_back(static_cast<char>('0' + (c & 7)));
        } else {
          out.push_back(static_cast<char>(c));
        }
    }
  }
  out.push_back(')');
  buffer.putData(out);
}

void XEditObj::writeStream(XBuffer& buffer, const Object& value) {
  Dict* dict = value.streamGetDict();
  if (!(flags & kWriterObjectStream) && dict && dict->is("ObjStm")) {
    // A source's object streams are never copied; their objects are written on their own.
    buffer.putString("null\n");
    return;
  }
  XRef* xref = sourceXRef(buffer);
  buffer.putString("<<");
  if (dict) {
    for (const auto& [key, entry] : *dict) {
      if (buffer.error()) break;
      if (key == "Length" || key == "Encrypt") continue;
      writeDictEntry(buffer, xref, key, entry);
    }
  }
  Stream* data = value.getStream()->getUndecodedStream();
  const bool isBase = data == static_cast<Stream*>(value.getStream()->getBaseStream());
  // Streams that the output's Encrypt dictionary leaves plain (Identity crypt filter, metadata kept readable)
  // are written as they are.
  OutputCipher* cipher = buffer.cipher();
  const bool encipher = cipher && DecryptStream::appliesTo(dict, cipher->encryptsMetadata());
  const std::int64_t length = data->getLength();
  if (encipher && length > kLargeStream) {
    if (std::unique_ptr<Stream> large = cipher->encryptStream(*data, outNum, outGen)) {
      copyStreamData(buffer, *large, large->getLength());
      return;
    }
  }
  if (isBase && !encipher) {
    copyStreamData(buffer, *data, length);
    return;
  }
  XBuffer plain;
  plain.init(std::max<std::int64_t>(length, 0), length > kLargeStream ? kLargeStream : XBuffer::kDefaultStep);
  data->reset();
  const auto block = std::make_unique_for_overwrite<std::uint8_t[]>(kCopyBlock);
  for (int n; (n = data->getBlock(std::span(block.get(), kCopyBlock))) > 0;) {
    plain.putData(std::span(block.get(), static_cast<std::size_t>(n)));
  }
  data->close();
  if (encipher) cipher->encryptData(plain, outNum, outGen);
  writeStreamData(buffer, plain);
}

void XEditObj::writeStreamData(XBuffer& buffer, XBuffer& data) {
  buffer.putString("/Length ");
  buffer.putInt(data.size());
  buffer.putString(">>\nstream\r\n");
  buffer.putData(data.bytes());
  buffer.putString("\r\nendstream\n");
}

void XEditObj::copyStreamData(XBuffer& buffer, Stream& data, std::int64_t length) {
  buffer.putString("/Length ");
  buffer.putInt(length);
  buffer.putString(">>\nstream\r\n");
  data.reset();
  // Not cleared: only what the stream fills is read.
  const auto block = std::make_unique_for_overwrite<std::uint8_t[]>(kCopyBlock);
  std::int64_t copied = 0;
  while (!buffer.error()) {
    const int n = data.getBlock(std::span(block.get(), kCopyBlock));
    if (n <= 0) break;
    const std::int64_t stored = buffer.putData(std::span(block.get(), static_cast<std::size_t>(n)));
    copied += stored;
    if (stored < n) break;
  }
  data.close();
  if (copied != length && !buffer.error()) {
    error(errIO, buffer.pos(), "Wrong stream length");
    buffer.setError(XBuffer::kErrWrite);
  }
  buffer.putString("\r\nendstream\n");
}

namespace {

// Marks the entry of a reached source object; false when it was reached (or deleted) before.
bool visitEntry(XRefEntry* entry, int* counter) {
  // A free entry names no object (the table may hold more entries than the file's /Size).
  if (!entry || entry->type == XRefEntryType::Free ||
      (entry->flags & (writer_entry::kVisited | writer_entry::kDeleted)))
    return false;
  entry->flags |= writer_entry::kVisited;
  if (counter) entry->writerWords[writer_entry::kOutGen] = (*counter)++;
  return true;
}

void markLengthTarget(XRef* xref, const Object& length) {
  if (length.isRef()) {
    if (XRefEntry* entry = entryOf(xref, length.getRefNum())) entry->flags |= writer_entry::kNotPackable;
  } else if (XEditObj* target = editTarget(length)) {
    target->flags |= XEditObj::kIsLength;
    if (XRefEntry* entry = target->doc ? entryOf(xref, target->num) : nullptr) {
      entry->flags |= writer_entry::kNotPackable;
    }
  }
}

}  // namespace

void XEditObj::markReachable(XRef* xref, const Object& start, int* counter) {
  // Depth first with an explicit stack, so that long chains (outlines, structure trees) cannot exhaust the call
  // stack; children go on in reverse so that they are visited, and numbered, in their own order.
  std::vector<Object> pending{start};
  while (!pending.empty()) {
    Object value = std::move(pending.back());
    pending.pop_back();
    switch (value.getType()) {
      case ObjType::Array: {
        const Array* array = value.getArray();
        for (int i = array->getLength() - 1; i >= 0; --i) pending.push_back(array->at(i));
        break;
      }
      case ObjType::Dict: {
        const Dict* dict = value.getDict();
        for (int i = dict->getLength() - 1; i >= 0; --i) {
          if (!dict->getKey(i).empty()) pending.push_back(dict->valueAt(i));
        }
        break;
      }
      case ObjType::Stream: {
        const Dict* dict = value.streamGetDict();
        if (!dict) break;
        for (int i = dict->getLength() - 1; i >= 0; --i) {
          if (dict->getKey(i).empty()) continue;
          if (dict->getKey(i) == "Length") markLengthTarget(xref, dict->valueAt(i));
          pending.push_back(dict->valueAt(i));
        }
        break;
      }
      case ObjType::Ref: {
        XRefEntry* entry = entryOf(xref, value.getRefNum());
        if (!visitEntry(entry, counter)) break;
        // Kept for the writing when a full save walks.
        Object target = xref->fetchKept(value.getRefNum(), value.getRefGen());
        if (target.isStream()) entry->flags |= writer_entry::kStream | writer_entry::kNotPackable;
        pending.push_back(std::move(target));
        break;
      }
      case ObjType::EditObj: {
        XEditObj* object = editTarget(value);
        if (!object || object->state < 0) break;
        XRefEntry* entry = nullptr;
        if (object->state == kNew) {
          if (object->flags & kVisited) break;
          if (counter) object->outGen = (*counter)++;
        } else {
          entry = object->doc ? entryOf(object->doc->getXRef(), object->num) : nullptr;
          if (entry && !visitEntry(entry, counter)) break;
          if (counter && entry) object->outGen = entry->writerWords[writer_entry::kOutGen];
        }
        if (object->flags & kVisited) break;
        object->flags |= kVisited;
        Object target = object->resolvedValue();
        if (target.isStream()) {
          if (entry) {
            entry->flags |= writer_entry::kStream | writer_entry::kNotPackable;
          } else {
            object->flags |= kIsStream | kIsLength;
          }
        }
        pending.push_back(std::move(target));
        break;
      }
      default:
        break;
    }
  }
}
