#pragma once

#include <cstdint>
#include <memory>
#include <mutex>

#include "engine/core/edit/xbuffer.h"
#include "engine/core/object/object.h"

class PDFDoc;
class XRef;

// One indirect object as the writers see it: bound to an entry of a document's table (or new), with an optional
// replacement value, and able to write itself in the compact syntax that every written byte follows. References to
// it inside edited values are "editobj" values that name the object itself, so the writer may renumber freely.
//
// The writer's object table owns it. The GUI thread changes the value under the document lock while render workers
// read it through currentValue(), so the value is guarded by a lock of its own.
class XEditObj : public EditableValue {
 public:
  enum State : int { kDeleted = -1, kUnchanged = 0, kModified = 1, kNew = 2 };

  // Bits of flags.
  static constexpr int kIsLength = 0x10;
  static constexpr int kPacked = 0x20;
  static constexpr int kWriterObjectStream = 0x40;
  static constexpr int kIsStream = 0x80;
  static constexpr int kVisited = 0x10000;
  static constexpr int kNoSource = 0x80000;

  // The offset of an object that has no source document.
  static constexpr std::int64_t kNoOffset = 0x7FFFFFFF;

  XEditObj() = default;
  virtual ~XEditObj() = default;
  XEditObj(const XEditObj&) = delete;
  XEditObj& operator=(const XEditObj&) = delete;

  // Binds the object to its source entry; with fetch set, the source object becomes the value.
  virtual void attach(bool fetch);
  // One complete indirect object; nothing when buffer is null.
  virtual void write(XBuffer* buffer);

  // One value; space asks for a blank before tokens that need one.
  void writeValue(XBuffer& buffer, const Object& value, bool space);

  // Takes over the value (none leaves the object without one).
  void setObject(Object value);
  bool hasValue() const;
  Object currentValue() const override;
  Ref getRef() const override { return {num, gen}; }
  // The value, else the source object.
  Object resolvedValue() const;

  void setRaw(std::string_view text);
  const XBuffer* raw() const { return raw_.get(); }

  void markModified();
  void markDeleted();

  // Marks everything reachable from value (ISO 32000-1, 7.5.4 keeps only what the trailer reaches): entries of
  // xref (may be null) and objects of the writer. With a counter, each object reached gets the next visit number.
  static void markReachable(XRef* xref, const Object& value, int* counter);

  int outNum = 0;
  int outGen = 0;
  int state = kNew;
  int num = 0;
  int gen = 0;
  std::int64_t offset = 0;
  int flags = 0;
  PDFDoc* doc = nullptr;

 protected:
  XRef* sourceXRef(const XBuffer& buffer) const;
  bool hasSource() const;
  void writeBody(XBuffer& buffer);
  // One "/key value" pair; nothing for an empty key or a value naming a deleted object.
  void writeDictEntry(XBuffer& buffer, XRef* xref, std::string_view key, const Object& value);

 private:
  void writeRef(XBuffer& buffer, XRef* xref, Ref ref, bool space);
  void writeString(XBuffer& buffer, const GString& text);
  void writeStream(XBuffer& buffer, const Object& stream);
  void writeStreamData(XBuffer& buffer, XBuffer& data);
  void copyStreamData(XBuffer& buffer, Stream& data, std::int64_t length);

  mutable std::mutex valueMutex_;
  Object value_;
  std::unique_ptr<XBuffer> raw_;
};
