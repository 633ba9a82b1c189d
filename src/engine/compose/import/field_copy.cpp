// The form fields of copied pages: the fields whose widgets came along, placed in the destination's form.
#include <set>
#include <string>

#include "engine/compose/context/doc_edit.h"
#include "engine/compose/import/import_support.h"
#include "engine/core/base/error.h"
#include "engine/core/document/catalog/catalog.h"
#include "engine/core/document/pdf_doc.h"
#include "engine/core/edit/edit_obj.h"
#include "engine/core/edit/writable/writable_value.h"
#include "engine/core/object/array.h"
#include "engine/core/object/dict.h"
#include "engine/core/text/text_string.h"
#include "engine/core/writer/velto_writer.h"
#include "engine/core/xref/xref.h"

namespace {

// The links of the field tree are not copied as they are: copyFieldList rebuilds Parent and Kids,
// and copyAcroForm puts Fields together.
const XDocEdit::KeySet kFieldSkip{"Fields", "Parent", "Kids"};
// Field trees nested deeper than this are damage.
constexpr int kMaxFieldDepth = 256;

// Empty when there is no title, so callers test T themselves to tell a missing name from an empty
// one.
std::u16string fieldName(const Object& field) {
  const Object title = field.dictLookup("T");
  return title.isString() ? textStringToWide(title.getString()) : std::u16string();
}

// The name with the suffix written in the name's own encoding, so that a UTF-16 name stays UTF-16.
GString withSuffix(const GString& name, const std::string& suffix) {
  GString out(name);
  const std::string_view bytes = name.view();
  // The byte order mark decides: after FE FF 00 41 the suffix _1 is added as 00 5F 00 31, after FF
  // FE as 5F 00 31 00. Names without a mark get the plain bytes.
  const bool bigEndian = bytes.size() >= 2 && bytes[0] == '\xFE' && bytes[1] == '\xFF';
  const bool littleEndian = bytes.size() >= 2 && bytes[0] == '\xFF' && bytes[1] == '\xFE';
  for (const char c : suffix) {
    if (bigEndian) out.append('\0');
    out.append(c);
    if (littleEndian) out.append('\0');
  }
  return out;
}

std::set<std::u16string> topLevelNames(const Object& fields) {
  std::set<std::u16string> names;
  if (!fields.isArray()) return names;
  for (int i = 0; i < fields.arrayGetLength(); ++i) {
    // Fields without a title have no name to clash with and are left out.
    if (const Object field = fields.arrayGet(i); field.isDict() && field.dictLookup("T").isString()) {
      names.insert(fieldName(field));
    }
  }
  return names;
}

}  // namespace

// Adds to destDict what it lacks; an entry that it already has wins, and only dictionaries are
// merged further down. Gives the number of entries added or changed at this level, 0 meaning that
// nothing changed. destDict is altered in place, so callers pass a copy.
int XDocEdit::mergeDicts(XRef* source, const Object& sourceDict, Object& destDict, const KeySet* skip) {
  if (!sourceDict.isDict() || !destDict.isDict()) return 0;
  XRef* dest = doc_->getXRef();
  int added = 0;
  for (const auto& [key, value] : *sourceDict.getDict()) {
    if (skip && skip->contains(key)) continue;
    const Object held = destDict.dictLookupNF(key);
    if (held.isNull() || held.isNone()) {
      destDict.getDict()->set(key, importObject(source, value, nullptr, nullptr));
      ++added;
      continue;
    }
    const Object from = value.fetch(source);
    const Object into = held.fetch(dest);
    if (!from.isDict() || !into.isDict()) continue;
    // Merged on a copy, which is dropped when nothing was added. If both forms have fonts under DR
    // and only the source has F1, F1 alone is added, and each level above counts one change.
    Object merged = copyDict(into);
    if (mergeDicts(source, from, merged, skip) == 0) continue;
    // A dictionary held by reference is changed in its own object, so that other references to it
    // see the result; a direct one is set back into destDict.
    if (XEditObj* object = modifiableObject(*writer_, held)) {
      replaceObjectValue(*object, std::move(merged));
    } else {
      destDict.getDict()->set(key, std::move(merged));
    }
    ++added;
  }
  return added;
}

int XDocEdit::countForwardedFields(XRef* source, const Object& sourceForm) {
  const Object fields = sourceForm.dictLookup("Fields");
  if (!fields.isArray()) return 0;
  int count = 0;
  for (const Object& item : *fields.getArray()) {
    // Looks only at the top level. A mark with a positive number shows that something of the field
    // came over or is wanted; copyAcroForm has nothing to do when there is none.
    if (item.isIndirect() && forwarding_.get(source, indirectNum(item)).num > 0) ++count;
  }
  return count;
}

int XDocEdit::fieldNamesDisjoint(XRef* source, const Object& sourceForm, const Object& destForm) {
  const std::set<std::u16string> names = topLevelNames(destForm.dictLookup("Fields"));
  const Object fields = sourceForm.dictLookup("Fields");
  if (!fields.isArray()) return 1;
  for (int i = 0; i < fields.arrayGetLength(); ++i) {
    const Object item = fields.arrayGetNF(i);
    // Fields that do not come along cannot clash, so their names are not compared.
    if (!item.isIndirect() || forwarding_.get(source, indirectNum(item)).num <= 0) continue;
    const Object field = item.fetch(source);
    if (field.dictLookup("T").isString() && names.contains(fieldName(field))) return 0;
  }
  return 1;
}

namespace {

// The destination field in dest with the source field's name, or null.
XEditObj* sameNamedField(XVeltoWriter& writer, XRef* xref, const Object& dest, const Object& field) {
  if (!field.dictLookup("T").isString()) return nullptr;
  const std::u16string name = fieldName(field);
  for (int i = 0; i < dest.arrayGetLength(); ++i) {
    const Object item = dest.arrayGetNF(i);
    // The first match counts. The name must be a string in the source field, as checked above, or
    // all untitled fields would match one another.
    if (item.isIndirect() && fieldName(item.fetch(xref)) == name) return modifiableObject(writer, item);
  }
  return nullptr;
}

void setParent(XEditObj& object, XEditObj* parent) {
  // Top-level fields have no parent, and their value stays as it is.
  if (!parent) return;
  Object value = copyDict(object.currentValue());
  value.dictAdd("Parent", Object::editObj(parent));
  replaceObjectValue(object, std::move(value));
}

}  // namespace

int XDocEdit::copyFieldList(XRef* source, const Object& sourceFields, Object& dest, XEditObj* parent,
                            const KeySet* skip) {
  // Counts nested calls per thread. The decrement at the end must be reached on every way out
  // after the increment, so a bad entry is passed over with continue and does not return.
  static thread_local int depth = 0;
  if (!sourceFields.isArray() || !dest.isArray() || depth > kMaxFieldDepth) return 0;
  ++depth;
  XRef* xref = doc_->getXRef();
  int placed = 0;
  for (int i = 0; i < sourceFields.arrayGetLength(); ++i) {
    const Object item = sourceFields.arrayGetNF(i);
    if (!item.isIndirect()) continue;
    const int num = indirectNum(item);
    const ForwardingMarks::Mark mark = forwarding_.get(source, num);
    // A dropped mark stands for a field above a copied widget, which still has to be fetched,
    // while a copied one already has its object here and only needs its place in the tree.
    // Unmarked fields are not brought over.
    if (mark.dropped()) {
      // Cleared before the import below, so that the import does not find a dropped mark on the
      // field it is asked to bring.
      forwarding_.set(source, num, {});
      const Object field = item.fetch(source);
      if (!field.isDict()) continue;
      XEditObj* target = sameNamedField(*writer_, xref, dest, field);
      // A field of the same name already in this list takes in the missing entries and is not
      // placed again, so it does not count in the result; its Kids are still followed.
      if (target) {
        Object merged = copyDict(target->currentValue());
        if (mergeDicts(source, field, merged, skip) > 0) replaceObjectValue(*target, std::move(merged));
      } else {
        target = modifiableObject(*writer_, importObject(source, item, skip, nullptr));
        if (!target) continue;
        setParent(*target, parent);
        dest.arrayAdd(Object::editObj(target));
        ++placed;
      }
      const Object kids = field.dictLookup("Kids");
      if (kids.isArray() && kids.arrayGetLength() > 0) {
        Object value = copyDict(target->currentValue());
        Object destKids = value.dictLookup("Kids");
        destKids = destKids.isArray() ? copyArray(destKids) : Object::array(xref);
        // The recursion adds to a copy of the Kids, which is stored only if something was placed.
        if (copyFieldList(source, kids, destKids, target, skip) > 0) {
          // Read again, since the value taken before the recursion may be out of date by now.
          value = copyDict(target->currentValue());
          value.dictAdd("Kids", std::move(destKids));
          replaceObjectValue(*target, std::move(value));
        }
      }
    } else if (mark.copied()) {
      XEditObj* target = writer_->findObject(mark.num);
      if (!target || target->state < 0) continue;
      setParent(*target, parent);
      dest.arrayAdd(Object::editObj(target));
      ++placed;
    }
  }
  --depth;
  return placed;
}

// Brings the fields of widgets copied earlier into the destination's form. Gives 1 also when there
// is nothing to bring, 0 when a document, the writer or the form is missing.
int XDocEdit::copyAcroForm(PDFDoc* source) {
  if (!doc_ || !writer_ || !source || !source->isOk()) return 0;
  XRef* from = source->getXRef();
  XRef* xref = doc_->getXRef();
  const Object sourceForm = Object::ref(from->getRootNum(), from->getRootGen()).fetch(from).dictLookup("AcroForm");
  if (!sourceForm.isDict() || countForwardedFields(from, sourceForm) == 0) return 1;
  XEditObj* formObject = getAcroForm();
  if (!formObject) return 0;
  Object form = copyDict(formObject->currentValue());
  // Entries of the form itself, such as its resources, are filled in first; those of the
  // destination stay.
  mergeDicts(from, sourceForm, form, &kFieldSkip);
  const Object sourceFields = sourceForm.dictLookup("Fields");
  Object fields = form.dictLookup("Fields");
  fields = fields.isArray() ? copyArray(fields) : Object::array(xref);
  // Without a clash the fields go straight into the destination's list.
  if (fieldNamesDisjoint(from, sourceForm, form)) {
    if (copyFieldList(from, sourceFields, fields, nullptr, &kFieldSkip) > 0) form.dictAdd("Fields", fields);
  } else {
    // With a clash they are gathered in a list of their own, so that sameNamedField cannot merge
    // them into unrelated destination fields of that name; renaming follows below.
    Object copied = Object::array(xref);
    copyFieldList(from, sourceFields, copied, nullptr, &kFieldSkip);
    // Renaming the top level is enough, because a field's full name begins with the names of its
    // ancestors.
    std::set<std::u16string> names = topLevelNames(fields);
    for (const Object& item : *copied.getArray()) {
      auto* field = dynamic_cast<XEditObj*>(item.getEditObj());
      if (!field) {
        error(errSyntaxWarning, -1, "Wrong fields array");
        continue;
      }
      const Object title = field->currentValue().dictLookup("T");
      if (!title.isString()) {
        error(errSyntaxWarning, -1, "Field has no title");
      } else if (names.insert(textStringToWide(title.getString())).second) {
        // A name of its own: kept, and taken from now on.
      } else {
        // The number is tried on the original title each time: with Name and Name_1 taken, the
        // field becomes Name_2. The insertion both tests and reserves the name, so later fields
        // avoid it too.
        for (int n = 1;; ++n) {
          GString renamed = withSuffix(title.getString(), "_" + std::to_string(n));
          if (names.insert(textStringToWide(renamed)).second) {
            Object value = copyDict(field->currentValue());
            value.dictAdd("T", Object::string(std::move(renamed)));
            replaceObjectValue(*field, std::move(value));
            break;
          }
        }
      }
      // Fields without a title are placed as well, only without a rename.
      fields.arrayAdd(item);
    }
    form.dictAdd("Fields", fields);
  }
  // The form object and the catalog each get the finished dictionary, so that the two do not
  // differ.
  replaceObjectValue(*formObject, form.copy());
  doc_->getCatalog()->setAcroForm(std::move(form));
  return 1;
}
