// The deep copy of values from a source document into the edit context's document.
#include <vector>

#include "engine/compose/context/doc_edit.h"
#include "engine/compose/import/import_support.h"
#include "engine/core/document/pdf_doc.h"
#include "engine/core/edit/edit_obj.h"
#include "engine/core/object/array.h"
#include "engine/core/object/dict.h"
#include "engine/core/stream/stream.h"
#include "engine/core/writer/velto_writer.h"
#include "engine/core/xref/xref.h"

namespace {

// One import. Objects met through references are queued rather than copied by recursion, so a long chain of
// objects (or a cyclic one) costs a work list, never the stack; each is marked as forwarded before its value is
// copied, so every object is copied once.
class ObjectImporter {
 public:
  // The writer is dereferenced here, so the edit context must have a document and a writer;
  // importObject checks both first.
  ObjectImporter(XDocEdit& edit, XRef* source, const XDocEdit::KeySet* skip, const XDocEdit::KeySet* shallow)
      : edit_(edit),
        writer_(*edit.getWriter()),
        dest_(edit.getDoc()->getXRef()),
        source_(source),
        skip_(skip),
        shallow_(shallow) {}

  // The top value is copied first, then the queue is drained, last entry first. Copying an entry
  // may queue more, so the loop ends only when no reference leads to an uncopied object.
  Object run(const Object& value) {
    Object result = copy(value);
    while (!pending_.empty()) {
      // The entry is taken out by value because copy may push to the queue, which can move its
      // storage.
      const Pending next = pending_.back();
      pending_.pop_back();
      replaceObjectValue(*next.target, copy(next.value));
    }
    return result;
  }

  bool failed() const { return failed_; }

 private:
  struct Pending {
    XEditObj* target;
    Object value;
  };

  // Recursion follows direct nesting only; references and writer objects end in copyReference,
  // which queues.
  Object copy(const Object& value) {
    switch (value.getType()) {
      case ObjType::Array:
        return copyArray(value);
      case ObjType::Dict:
        return copyDict(*value.getDict());
      case ObjType::Stream:
        return copyStream(value);
      case ObjType::Ref:
        return copyReference(value.getRefNum(), value);
      case ObjType::EditObj:
        return copyWriterObject(value);
      default:
        return value.copy();
    }
  }

  Object copyArray(const Object& value) {
    Object array = Object::array(dest_);
    for (const Object& item : *value.getArray()) array.arrayAdd(copy(item));
    return array;
  }

  Object copyDict(const Dict& dict, bool forStream = false) {
    Object out = Object::dict(dest_);
    for (const auto& [key, entry] : dict) {
      // Nested dictionaries and queued objects pass through here too, so skipped keys are left out
      // at every depth. Skipping is tested first and wins over a shallow key.
      if (skip_ && skip_->contains(key)) continue;
      // copyUndecodedStream sets Length from the bytes it wrote. Only the stream's own dictionary
      // loses the key; a nested one keeps it.
      if (forStream && key == "Length") continue;
      if (shallow_ && shallow_->contains(key)) {
        // References under a shallow key are kept as they are instead of being followed and
        // imported.
        out.dictAdd(key, XDocEdit::shallowCopy(entry, skip_));
      } else {
        out.dictAdd(key, copy(entry));
      }
    }
    return out;
  }

  Object copyStream(const Object& value) {
    Dict* dict = value.streamGetDict();
    Object newDict = dict ? copyDict(*dict, true) : Object::dict(dest_);
    std::unique_ptr<Stream> data = copyUndecodedStream(edit_, *value.getStream(), std::move(newDict));
    if (!data) {
      // A failed stream becomes null and the import goes on; the caller learns of it through
      // failed().
      failed_ = true;
      return Object::null();
    }
    return Object::stream(std::move(data));
  }

  // original: the reference or writer value that named the source object, fetched only when it is to be copied.
  Object copyReference(int num, const Object& original) {
    const ForwardingMarks::Mark mark = edit_.forwarding().get(source_, num);
    if (mark.dropped()) return Object::null();
    if (mark.copied()) {
      // When the source is the destination itself, an object mapped onto its own number needs no
      // new reference.
      if (source_ == dest_ && mark.num == num) return original.copy();
      // A generation of 0 or more marks a destination page, named by a plain reference. With -1
      // the number belongs to a writer object, which is looked up and gives null if it is gone or
      // its state is negative.
      if (mark.gen >= 0) return dest_->makeRef(mark.num, mark.gen);
      XEditObj* target = writer_.findObject(mark.num);
      return target && target->state >= 0 ? Object::editObj(target) : Object::null();
    }
    Object value = sourceValue(original);
    // An object without a value creates nothing and gets no mark, so a later reference to it is
    // looked up again.
    if (value.isNull() || value.isNone()) return Object::null();
    // The new object holds null until run reaches its queue entry. If 5 refers to 6 and 6 back to
    // 5, copying 6 finds the mark of 5 and returns the object already made for it.
    XEditObj* target = writer_.newObject(Object::null());
    edit_.forwarding().set(source_, num, {target->num, -1});
    pending_.push_back({target, std::move(value)});
    return Object::editObj(target);
  }

  Object sourceValue(const Object& original) {
    if (original.isRef()) return source_ ? source_->fetch(original.getRefNum(), original.getRefGen()) : Object::null();
    auto* object = dynamic_cast<XEditObj*>(original.getEditObj());
    return object ? object->resolvedValue() : Object::null();
  }

  Object copyWriterObject(const Object& value) {
    auto* object = dynamic_cast<XEditObj*>(value.getEditObj());
    if (!object || object->state == XEditObj::kDeleted) return Object::null();
    // The object's number is looked up in the same marks as a reference's, so both forms of naming
    // one object share a single copy.
    return copyReference(object->num, value);
  }

  XDocEdit& edit_;
  XVeltoWriter& writer_;
  XRef* dest_;
  XRef* source_;
  const XDocEdit::KeySet* skip_;
  const XDocEdit::KeySet* shallow_;
  std::vector<Pending> pending_;
  bool failed_ = false;
};

// Works with shallowCopy in mutual recursion: direct containers are rebuilt, and skipped keys are
// left out at each level.
Object shallowCopyDict(const Dict& source, const XDocEdit::KeySet* skip) {
  Object dict = Object::dict(source.getXRef());
  for (const auto& [key, entry] : source) {
    if (!skip || !skip->contains(key)) dict.dictAdd(key, XDocEdit::shallowCopy(entry, skip));
  }
  return dict;
}

}  // namespace

Object XDocEdit::importObject(XRef* source, const Object& value, const KeySet* skip, const KeySet* shallow,
                              bool* failed) {
  if (!doc_ || !writer_) return Object::null();
  ObjectImporter importer(*this, source, skip, shallow);
  Object result = importer.run(value);
  // The flag is only ever raised, so a caller can start it at false, pass it to several imports
  // and test it once at the end.
  if (failed && importer.failed()) *failed = true;
  return result;
}

// Direct arrays and dictionaries are rebuilt, while a reference stays a reference: [5 0 R [1 2]]
// gives a new outer and inner array that still name object 5. A direct stream becomes null.
Object XDocEdit::shallowCopy(const Object& value, const KeySet* skip) {
  if (value.isArray()) {
    Object array = Object::array(value.getArray()->getXRef());
    for (const Object& item : *value.getArray()) array.arrayAdd(shallowCopy(item, skip));
    return array;
  }
  if (value.isDict()) return shallowCopyDict(*value.getDict(), skip);
  if (value.isStream()) return Object::null();
  return value.copy();
}

Object XDocEdit::duplicateStream(const Object& stream) {
  if (!stream.isStream() || !doc_ || !writer_) return Object::null();
  Dict* dict = stream.streamGetDict();
  // The copy's dictionary keeps its references, so only the bytes are duplicated and the objects
  // named by the dictionary are shared with the original.
  Object newDict = dict ? shallowCopyDict(*dict, nullptr) : Object::dict(doc_->getXRef());
  std::unique_ptr<Stream> data = copyUndecodedStream(*this, *stream.getStream(), std::move(newDict));
  if (!data) return Object::null();
  return Object::editObj(writer_->newObject(Object::stream(std::move(data))));
}
