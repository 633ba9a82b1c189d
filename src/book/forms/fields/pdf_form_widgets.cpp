// What the field table changes on the widgets themselves: their visibility and push-button icons.

#include <memory>
#include <variant>

#include "book/annots/list/annot_edit_scope.h"
#include "book/annots/list/annot_list.h"
#include "book/annots/list/document_lock.h"
#include "book/forms/fields/pdf_form_fields.h"
#include "engine/annot/annotation/annot.h"
#include "engine/compose/context/doc_edit.h"
#include "engine/core/document/pdf_doc.h"
#include "engine/core/edit/edit_obj.h"
#include "engine/core/edit/writable/writable_value.h"
#include "engine/core/encode/encoder.h"
#include "engine/core/object/dict.h"
#include "engine/core/stream/stream.h"
#include "engine/core/writer/velto_writer.h"
#include "engine/core/xref/xref.h"

namespace {

// Either flag makes a widget count as hidden in SetHidden. Hiding sets only kFlagHidden, while
// showing clears both, so a widget that has kFlagNoView alone is left as it is when its field is
// hidden.
constexpr int kVisibilityFlags = Annot::kFlagHidden | Annot::kFlagNoView;
// MK TP: the caption position "icon only" (ISO 32000-1, 12.5.6.19).
constexpr int kIconOnly = 1;

// The stream that the prepared object under id becomes: a finished encoder chain or a prepared stream; null.
std::unique_ptr<Stream> takePrepared(XDocEdit& context, int id) {
  // The variant holds raw pointers, which are adopted here: the chain passes to finishChain, the
  // stream straight to the caller. A null pointer in either alternative falls through to the null
  // result.
  XDocEdit::Prepared prepared = context.takeEncoder(id);
  if (CEncoder** chain = std::get_if<CEncoder*>(&prepared); chain && *chain) {
    return CEncoder::finishChain(std::unique_ptr<CEncoder>(*chain), &context);
  }
  if (Stream** stream = std::get_if<Stream*>(&prepared); stream && *stream) return std::unique_ptr<Stream>(*stream);
  return nullptr;
}

}  // namespace

// Works in two passes: the flags of each widget first, then, when showing, an appearance for
// widgets that have none. The result sums what SetFlags returned, so appearances made in the
// second pass are not counted in it.
int CPDFFormFields::SetHidden(int f, bool hide) {
  const XFormField* found = field(f);
  if (!found || !annots_ || !isOpen(doc_)) return 0;
  int changed = 0;
  // Each widget's flags are one edit of its page, which joins the action of a caller's edit of that page.
  for (int w = 0; w < found->getWidgetCount(); ++w) {
    const FieldWidget& widget = *found->getWidget(w);
    AnnotEditScope scope(annots_, widget.page);
    // The entry is looked up by object number inside the scope of its page; a widget that the
    // page's list does not hold is skipped.
    const int i = scope.indexOf(widget.ref.num);
    if (i < 0) continue;
    const int flags = annots_->GetFlags(i);
    const bool hidden = (flags & kVisibilityFlags) != 0;
    if (hidden != hide) {
      const int wanted = hide ? flags | Annot::kFlagHidden : flags & ~kVisibilityFlags;
      changed += annots_->SetFlags(i, wanted);
    }
  }
  if (hide) return changed;
  DocumentLock lock(doc_);
  const Object form = acroForm();
  for (int w = 0; w < found->getWidgetCount(); ++w) {
    Annot* entry = found->resolveWidget(w);
    // An appearance held as a reference or a stream is kept, so showing a field does not replace
    // one it already has.
    if (!entry || entry->getAppearance().isIndirect() || entry->getAppearance().isStream()) continue;
    const Object fieldDict = found->fetchDict();
    const Object widgetDict = doc_->getXRef()->fetch(entry->getRef().num, entry->getRef().gen);
    if (!fieldDict.isDict() || !widgetDict.isDict()) continue;
    entry->generateFieldAppearance(editContext_, *fieldDict.getDict(), *widgetDict.getDict(),
                                   form.isDict() ? form.getDict() : nullptr, -1);
    annots_->RecordChange(entry, false);
  }
  return changed;
}

// Turns an object number into the value to write in a dictionary. Null covers numbers below 1,
// deleted objects and numbers without an entry, and both icon setters read it as "no icon".
Object CPDFFormFields::imageRef(int imageNum) const {
  if (imageNum < 1 || !doc_) return Object::null();
  XRef* xref = doc_->getXRef();
  if (writer_) {
    // The writer's live object when it has taken the entry over, or holds an object of its own.
    if (XEditObj* live = writer_->findObject(imageNum); live && live->state != XEditObj::kUnchanged) {
      return live->state == XEditObj::kDeleted ? Object::null() : Object::editObj(live);
    }
  }
  XRefEntry* entry = xref->getEntry(imageNum);
  if (!entry) return Object::null();
  // An object kept inside an object stream has generation 0 by definition, so the gen of its entry
  // must not go into the reference.
  return Object::ref(imageNum, entry->type == XRefEntryType::Compressed ? 0 : entry->gen);
}

int CPDFFormFields::SetButtonIcon(int f, int w, int imageNum) {
  const XFormField* found = field(f);
  if (!found || !found->isPushButton() || !annots_ || !editContext_ || !isOpen(doc_)) return 0;
  DocumentLock lock(doc_);
  Annot* entry = found->resolveWidget(w);
  if (!entry) return 0;
  // Caption position 0 shows the caption alone, so an icon would stay invisible. A button at 0
  // becomes 1; one at 2, for instance, keeps its layout.
  if (entry->getCaptionPosition() == 0) {
    XEditObj* editable = annots_->GetEditableDict(entry, false);
    if (!editable) return 0;
    changeDict(*editable, [&](Dict& d) {
      const Object old = d.lookup("MK");
      // TP goes into a copy that is then set as a whole, so the other MK entries survive.
      Object mk = old.isDict() ? copyDict(old) : Object::dict(doc_->getXRef());
      mk.dictAdd("TP", Object::integer(kIconOnly));
      d.set("MK", std::move(mk));
    });
  }
  const Object icon = imageRef(imageNum);
  return annots_->SetWidgetIcon(entry, icon.isNull() ? nullptr : &icon);
}

int CPDFFormFields::SetButtonIconFromEncoder(int f, int w, int encoderId) {
  if (!editContext_ || !writer_ || !isOpen(doc_)) return 0;
  DocumentLock lock(doc_);
  // The prepared image is taken before the field is looked at, so from here on it is used up even
  // when the call returns 0.
  std::unique_ptr<Stream> image = takePrepared(*editContext_, encoderId);
  const XFormField* found = field(f);
  // The finished image goes with the unique pointer when there is no push button to take it.
  if (!image || !found || !found->isPushButton()) return 0;
  XEditObj* object = writer_->newObject(Object::stream(std::move(image)));
  // The object must exist in the writer by now, because imageRef finds it there by its number.
  // SetButtonIcon takes a second DocumentLock while this one is held, so the lock has to allow
  // nesting.
  const int result = SetButtonIcon(f, w, object->num);
  // When the button did not take the icon, the new object is deleted again; otherwise it would
  // stay behind unused.
  if (result < 1) writer_->deleteObject(object->num, object->gen);
  return result;
}

// Takes any "Btn" field, not just push buttons, and writes the image under the given MK key. It
// returns 1 once the widget's dictionary could be edited, also when the icon was removed.
int CPDFFormFields::SetButtonIconRef(int f, int w, int imageNum, std::string_view key) {
  const XFormField* found = fieldOfType(f, "Btn");
  if (!found || !annots_ || !editContext_ || !isOpen(doc_)) return 0;
  DocumentLock lock(doc_);
  Annot* entry = found->resolveWidget(w);
  XEditObj* editable = entry ? annots_->GetEditableDict(entry, false) : nullptr;
  if (!editable) return 0;
  const Object icon = imageRef(imageNum);
  changeDict(*editable, [&](Dict& d) {
    Annot::setImageKey(d, nullptr);
    const Object old = d.lookup("MK");
    Object mk = old.isDict() ? copyDict(old) : Object::dict(doc_->getXRef());
    // A null icon removes only this key; the rest of MK is written back.
    if (icon.isNull()) {
      mk.getDict()->remove(key);
    } else {
      mk.dictAdd(key, icon);
    }
    d.set("MK", std::move(mk));
  });
  annots_->RegenerateAppearance(entry, *editable, 0);
  return 1;
}
