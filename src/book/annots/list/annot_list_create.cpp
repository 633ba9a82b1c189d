// Making new annotations: the common dictionary, its place in the page's Annots array and engine list, and the
// kinds the book creates (notes, markup, stamps, attachments, popups and replies).

#include <mutex>
#include <utility>

#include "book/annots/list/annot_list.h"
#include "book/annots/list/document_lock.h"
#include "book/annots/list/pdf_text_string.h"
#include "engine/annot/annotation/annot.h"
#include "engine/annot/appearance/annot_icons.h"
#include "engine/annot/list/annots.h"
#include "engine/compose/context/doc_edit.h"
#include "engine/core/document/page/page.h"
#include "engine/core/edit/edit_obj.h"
#include "engine/core/edit/names/name_tree.h"
#include "engine/core/edit/writable/writable_value.h"
#include "engine/core/encode/encoder.h"
#include "engine/core/object/array.h"
#include "engine/core/object/dict.h"
#include "engine/core/stream/stream.h"
#include "engine/core/text/pdf_date.h"
#include "engine/core/writer/velto_writer.h"
#include "engine/core/xref/xref.h"

namespace {

// Text notes, replies, attachments and popups keep their size and direction at every zoom and turn of the page.
constexpr int kIconFlags = Annot::kFlagPrint | Annot::kFlagNoZoom | Annot::kFlagNoRotate;

// Writes the values as reals in the order given, so a Rect reads x1 y1 x2 y2 and a colour reads r
// g b.
Object numberArray(XRef* xref, std::initializer_list<double> values) {
  Object array = Object::array(xref);
  for (double v : values) array.arrayAdd(Object::real(v));
  return array;
}

// Converts through toTextString first. The author and the dates skip this step, because they
// arrive as GString already.
Object textString(const QString& text) { return Object::string(toTextString(text)); }

// The object number of an Annots element that is indirect, else 0.
int elementNumber(const Object& element) { return element.isIndirect() ? refOf(element).num : 0; }

// The stream that the chain registered under id finishes into, as a new writer object; null without one.
XEditObj* finishedStream(XDocEdit& context, XVeltoWriter& writer, int id) {
  // takeEncoder hands back one of several kinds of prepared object, and get_if gives null when id
  // named another kind. The raw chain pointer goes straight into a unique_ptr, so finishChain
  // becomes its owner and the chain must not be used afterwards.
  XDocEdit::Prepared prepared = context.takeEncoder(id);
  CEncoder** chain = std::get_if<CEncoder*>(&prepared);
  if (!chain || !*chain) return nullptr;
  std::unique_ptr<Stream> stream = CEncoder::finishChain(std::unique_ptr<CEncoder>(*chain), &context);
  return stream ? writer.newObject(Object::stream(std::move(stream))) : nullptr;
}

}  // namespace

// Fills in only what follows from spec and attaches nothing. The P entry is added by
// InsertAnnotObject, and keys of a single kind (Name, AP, FS, IRT) are added by the caller before
// the dictionary is handed to AddAnnotDict.
Object CPDFAnnotList::BuildAnnotDict(XRef* xref, const NewAnnot& spec) {
  const std::string_view subtype = spec.subtype;
  const bool widget = subtype == "Widget", screen = subtype == "Screen";
  Object dict = Object::dict(xref);
  dict.dictAdd("Type", Object::name("Annot"));
  dict.dictAdd("Subtype", Object::name(subtype));
  // kFlagDrawnByBook is masked out here, so that bit of spec.flags does not reach the stored F
  // value.
  dict.dictAdd("F", Object::integer(spec.flags & ~Annot::kFlagDrawnByBook));
  double x2 = spec.x2, y2 = spec.y2;
  // Four zeros stay an empty rectangle. A point such as 100 200 100 200 becomes 100 200 101 201,
  // while 100 200 100 250 keeps its zero width, because only one of its sides is empty.
  const bool allZero = spec.x1 == 0 && spec.y1 == 0 && spec.x2 == 0 && spec.y2 == 0;
  // A point-sized annotation gets one point of extent, so that readers keep and show it.
  if (!allZero && spec.x1 == spec.x2 && spec.y1 == spec.y2) {
    x2 = spec.x1 + 1;
    y2 = spec.y1 + 1;
  }
  dict.dictAdd("Rect", numberArray(xref, {spec.x1, spec.y1, x2, y2}));
  // One negative component means no colour at all. The stamps pass -1 three times for this and so
  // get no C entry.
  const bool hasColor = spec.r >= 0 && spec.g >= 0 && spec.b >= 0;
  if (subtype == "FreeText") {
    // Free text carries its colour inside the default appearance string: 255, 128, 0 arrives as 1,
    // 0.502, 0 and gives "1.00 0.50 0.00 rg /Helv 12 Tf".
    const GString da = GString::format("{0:.2f} {1:.2f} {2:.2f} rg", spec.r, spec.g, spec.b);
    dict.dictAdd("DA", Object::string(GString(da.str() + " /Helv 12 Tf")));
  } else if (hasColor) {
    Object color = numberArray(xref, {spec.r, spec.g, spec.b});
    // Widgets and screens keep the colour as BC in their MK dictionary. Other kinds have it at the
    // top level, under OC for a redaction and C for the rest.
    if (widget || screen) {
      Object mk = Object::dict(xref);
      mk.dictAdd("BC", std::move(color));
      dict.dictAdd("MK", std::move(mk));
    } else {
      dict.dictAdd(subtype == "Redact" ? "OC" : "C", std::move(color));
    }
  }
  // A widget stops here, without dates, opacity or texts. In a form field T is the field's name,
  // so an author written there would rename it.
  if (widget) return dict;
  // Full opacity is the default a reader assumes when CA is absent, so 1.0 is left out.
  if (spec.opacity != 1.0) dict.dictAdd("CA", Object::real(spec.opacity));
  // The time is read once, so a new annotation has equal creation and modification dates.
  const GString now = currentPDFDate();
  dict.dictAdd("CreationDate", Object::string(now));
  dict.dictAdd("M", Object::string(now));
  // A screen annotation has its subject under T as its title, which is why the author test below
  // excludes screens: T would be written twice otherwise.
  if (spec.subject) dict.dictAdd(screen ? "T" : "Subj", textString(*spec.subject));
  if (spec.contents && subtype != "Link") dict.dictAdd("Contents", textString(*spec.contents));
  if (spec.author && !spec.author->empty() && subtype != "Link" && !screen) {
    dict.dictAdd("T", Object::string(*spec.author));
  }
  return dict;
}

// Puts the object into both the page's Annots array and the engine's list. A position of 0 means
// the front, a negative one the end, and a positive one is the object number of the annotation to
// follow. Null means failure, on which AddAnnotDict deletes the object.
Annot* CPDFAnnotList::InsertAnnotObject(XEditObj* object, int page, int position) {
  if (!object || !isOpen(doc_) || !writer_ || page < 1 || page > doc_->getNumPages()) return nullptr;
  Catalog* catalog = doc_->getCatalog();
  const Ref pageRef = catalog->getPageRef(page);
  // P must name the page that holds the annotation, so it is set here, where the page is known,
  // and replaces a P that came with a copied dictionary.
  changeDict(*object, [&](Dict& d) { d.set("P", doc_->getXRef()->makeRef(pageRef.num, pageRef.gen)); });
  Page* p = catalog->getPage(page);
  Annots* list = p ? p->getAnnots(true) : nullptr;
  // An import appends many entries: they go into the array together once it is done, as every new value of the
  // array is a copy of it.
  const bool holdBack = importDepth_ > 0 && position < 0;
  XEditObj* annots = holdBack ? editablePageAnnots(page) : GetEditablePageAnnots(page);
  if (!list || !annots || !annots->currentValue().isArray()) return nullptr;

  // Only the array waits during an import. The engine list below takes the entry at once, so the
  // two differ until the pending objects are written.
  if (holdBack) {
    pendingAnnots_[page].push_back(object);
  } else {
    // The edit is made on a copy that then replaces the value. With position 42 and elements 10,
    // 42, 57 the match is at k = 1, so the object goes in at 2, between 42 and 57. A number that
    // is not found leaves the end as the place.
    Object array = copyArray(annots->currentValue());
    int at = array.arrayGetLength();
    if (position == 0) at = 0;
    for (int k = 0; position > 0 && k < array.arrayGetLength(); ++k) {
      if (elementNumber(array.arrayGetNF(k)) == position) {
        at = k + 1;
        break;
      }
    }
    array.getArray()->insert(at, Object::editObj(object));
    annots->setObject(array);
    if (annots->state != XEditObj::kNew) annots->markModified();
  }

  // The place is searched again by object number instead of reusing the array index, so the two
  // sequences need not line up element by element.
  int entryAt = list->getNumAnnots();
  if (position == 0) entryAt = 0;
  for (int k = 0; position > 0 && k < list->getNumAnnots(); ++k) {
    if (list->getAnnot(k)->getRef().num == position) {
      entryAt = k + 1;
      break;
    }
  }
  const Object dict = object->currentValue();
  if (!dict.isDict()) return nullptr;
  // Writer objects go by number alone, as the engine list names them when it reads the array.
  auto made = std::make_unique<Annot>(Ref{object->num, -1}, doc_, *dict.getDict(), page, false);
  Annot* entry = list->insertAnnot(entryAt, std::move(made));
  // Hidden and no-view entries get no appearance at this point. For the others it is built from
  // the dictionary as it stands, so whatever the drawing depends on has to be in it before
  // insertion.
  if (!(entry->getFlags() & (Annot::kFlagHidden | Annot::kFlagNoView))) RegenerateAppearance(entry, *object, 1);
  return entry;
}

// Makes a writer object from a copy of dict, so later changes to the caller's dictionary do not
// reach the annotation. An object that cannot be placed on the page is deleted again before null
// is returned.
XEditObj* CPDFAnnotList::AddAnnotDict(const Object& dict, int page, int position) {
  if (!isOpen(doc_) || !writer_ || page_ < 1 || !dict.isDict()) return nullptr;
  XEditObj* object = writer_->newObject(copyDict(dict));
  if (!object) return nullptr;
  if (!InsertAnnotObject(object, page, position)) {
    writer_->deleteObject(Object::editObj(object));
    return nullptr;
  }
  return object;
}

// Appends the annotation to the current page and returns its object number, or 0 on failure. The
// list lock is taken before the document lock, and code that needs both must keep that order.
int CPDFAnnotList::addNewAnnot(const NewAnnot& spec, const std::function<void(Dict&)>& complete) {
  std::lock_guard listLock(lock_);
  if (!isOpen(doc_) || !writer_ || page_ < 1) return 0;
  DocumentLock docLock(doc_);
  Object dict = BuildAnnotDict(doc_->getXRef(), spec);
  // Runs before the dictionary is copied into an object, so the keys it sets are there when the
  // appearance is built.
  if (complete) complete(*dict.getDict());
  XEditObj* object = AddAnnotDict(dict, page_, -1);
  return object ? object->num : 0;
}

// The point x, y is the top left corner of the icon. With an icon box of 0 0 20 20, a note at 100,
// 700 gets the rectangle 100 680 120 700. Colours come in as 0 to 255 and are divided down to 0 to
// 1.
int CPDFAnnotList::AddTextNote(int r, int g, int b, const QString* contents, const QString* subject, double x, double y,
                               double opacity) {
  double box[4];
  getAnnotIconBBox("Comment", box);
  NewAnnot spec{"Text",     kIconFlags, contents,  subject,   GetAuthor(), x,      y - box[3],
                x + box[2], y,          r / 255.0, g / 255.0, b / 255.0,   opacity};
  return addNewAnnot(spec, [](Dict& d) { d.set("Name", Object::name("Comment")); });
}

int CPDFAnnotList::AddMarkupAnnot(std::string_view subtype, int r, int g, int b, const QString* contents,
                                  const QString* subject, double x1, double y1, double x2, double y2, double opacity) {
  NewAnnot spec{subtype,     subtype == "Text" ? kIconFlags : Annot::kFlagPrint,
                contents,    subject,
                GetAuthor(), x1,
                y1,          x2,
                y2,          r / 255.0,
                g / 255.0,   b / 255.0,
                opacity};
  const bool turns = subtype == "FreeText" || subtype == "Redact" || subtype == "Blind";
  // FreeText, Redact and Blind record the page's rotation under Rotate: 90 on a page turned by 90,
  // and no entry on an upright one.
  const int rotation = turns ? doc_->getCatalog()->getPageRotate(page_) : 0;
  return addNewAnnot(spec, [&](Dict& d) {
    if (rotation != 0) d.set("Rotate", Object::integer(rotation));
  });
}

// Finishes the encoder chain into an image object, then makes a stamp that refers to it. The chain
// is taken even if the stamp fails later, so the same id cannot be counted on for a second try.
int CPDFAnnotList::AddImageStamp(int encoderId, const QString* contents, const QString* subject, double x1, double y1,
                                 double x2, double y2, double opacity) {
  std::lock_guard listLock(lock_);
  if (!isOpen(doc_) || !editContext_ || !writer_ || page_ < 1) return 0;
  DocumentLock docLock(doc_);
  XEditObj* imageObject = finishedStream(*editContext_, *writer_, encoderId);
  if (!imageObject) return 0;
  const Object imageValue = Object::editObj(imageObject);
  NewAnnot spec{"Stamp", Annot::kFlagPrint, contents, subject, GetAuthor(), x1, y1, x2, y2, -1, -1, -1, opacity};
  Object dict = BuildAnnotDict(doc_->getXRef(), spec);
  dict.dictAdd("Name", Object::name("Velto_Image_Stamp"));
  // The image reference has to be in place before AddAnnotDict, which builds the appearance during
  // insertion.
  Annot::setImageKey(*dict.getDict(), &imageValue);
  XEditObj* object = AddAnnotDict(dict, page_, -1);
  if (!object) {
    // Without the stamp nothing made here refers to the image, so it is removed from the writer
    // too.
    writer_->deleteObject(imageValue);
    return 0;
  }
  return object->num;
}

// The stamp shows an existing form as its normal appearance. The form was not made here, so a
// failed insertion leaves it alone, unlike the image in AddImageStamp.
int CPDFAnnotList::AddFormStamp(const QString* contents, const QString* subject, double x1, double y1, double x2,
                                double y2, double opacity, int formObjNum) {
  std::lock_guard listLock(lock_);
  if (!isOpen(doc_) || !editContext_ || !writer_ || page_ < 1) return 0;
  DocumentLock docLock(doc_);
  NewAnnot spec{"Stamp", Annot::kFlagPrint, contents, subject, GetAuthor(), x1, y1, x2, y2, -1, -1, -1, opacity};
  // A form made in this session is an object of the writer that the document's own table does not know: the
  // appearance names the writer's object then, so that it draws and is saved; a form of the file is referenced.
  XEditObj* made = writer_->findObject(formObjNum);
  Object dict = BuildAnnotDict(doc_->getXRef(), spec);
  dict.dictAdd("Name", Object::name("Velto_Form_Stamp"));
  Object ap = Object::dict(doc_->getXRef());
  ap.dictAdd("N", made ? Object::editObj(made) : doc_->getXRef()->makeRef(formObjNum, 0));
  dict.dictAdd("AP", std::move(ap));
  XEditObj* object = AddAnnotDict(dict, page_, -1);
  return object ? object->num : 0;
}

int CPDFAnnotList::AddFileAttachment(int encoderId, const GString& fileName, const QString& fileText,
                                     const QString& description, int r, int g, int b, const QString* contents,
                                     const QString* subject, double x, double y, double opacity) {
  std::lock_guard listLock(lock_);
  if (!isOpen(doc_) || !editContext_ || !writer_ || page_ < 1) return 0;
  DocumentLock docLock(doc_);
  XEditObj* fileObject = finishedStream(*editContext_, *writer_, encoderId);
  if (!fileObject) return 0;
  // The UTF-16 units are copied with an explicit length, so surrogate pairs stay whole and an
  // embedded zero does not cut the name short.
  const std::u16string name(reinterpret_cast<const char16_t*>(fileText.utf16()), fileText.size());
  const std::u16string desc(reinterpret_cast<const char16_t*>(description.utf16()), description.size());
  // The annotation reaches the data in two steps: FS refers to the file specification, which
  // refers to the stream. If the specification cannot be made, the stream is deleted.
  XEditObj* spec = NameTree::makeFilespec(*writer_, &fileName, &name, &desc, Object::editObj(fileObject));
  if (!spec) {
    writer_->deleteObject(Object::editObj(fileObject));
    return 0;
  }
  double box[4];
  getAnnotIconBBox("Paperclip", box);
  NewAnnot annot{"FileAttachment", kIconFlags, contents,  subject,   GetAuthor(), x,      y - box[3],
                 x + box[2],       y,          r / 255.0, g / 255.0, b / 255.0,   opacity};
  Object dict = BuildAnnotDict(doc_->getXRef(), annot);
  dict.dictAdd("Name", Object::name("Paperclip"));
  dict.dictAdd("FS", Object::editObj(spec));
  XEditObj* object = AddAnnotDict(dict, page_, -1);
  return object ? object->num : 0;
}

// Links popup and parent both ways, Parent here and Popup there. DeleteAnnotObject follows the
// parent's Popup entry to remove the two together.
int CPDFAnnotList::SetPopup(int i, bool open, double x1, double y1, double x2, double y2) {
  std::lock_guard listLock(lock_);
  Annot* e = entry(i);
  if (!e || !writer_) return 0;
  DocumentLock docLock(doc_);
  XEditObj* parent = GetEditableDict(e, true);
  if (!parent || !parent->currentValue().isDict()) return 0;
  NewAnnot spec{"Popup", kIconFlags, nullptr, nullptr, nullptr, x1, y1, x2, y2};
  Object dict = BuildAnnotDict(doc_->getXRef(), spec);
  dict.dictAdd("Open", Object::boolean(open));
  dict.dictAdd("Parent", Object::editObj(parent));
  XEditObj* popup = AddAnnotDict(dict, page_, -1);
  if (!popup) return 0;
  // Done last, so a popup that could not be added leaves no Popup entry behind.
  changeDict(*parent, [&](Dict& d) { d.set("Popup", Object::editObj(popup)); });
  return popup->num;
}

// Places the reply's icon with its top right corner on that of the annotation answered. An entry
// whose number is 0 is refused, since IRT needs an object to refer to.
int CPDFAnnotList::AddReply(int i, int r, int g, int b, const QString* contents, const QString* subject,
                            double opacity) {
  std::lock_guard listLock(lock_);
  Annot* e = entry(i);
  if (!e || e->getRef().num == 0 || !writer_) return 0;
  DocumentLock docLock(doc_);
  double box[4];
  getAnnotIconBBox("Comment", box);
  const double x2 = e->getXMax(), y2 = e->getYMax();
  const Ref parent = e->getRef();
  NewAnnot spec{"Text", kIconFlags, contents,  subject,   GetAuthor(), x2 - box[2], y2 - box[3],
                x2,     y2,         r / 255.0, g / 255.0, b / 255.0,   opacity};
  Object dict = BuildAnnotDict(doc_->getXRef(), spec);
  dict.dictAdd("Name", Object::name("Comment"));
  // No RT is written, so deletion sees a plain reply and not a group member, and removes it along
  // with its parent.
  dict.dictAdd("IRT", doc_->getXRef()->makeRef(parent.num, parent.gen));
  XEditObj* object = AddAnnotDict(dict, page_, -1);
  return object ? object->num : 0;
}
