#include "book/forms/fields/form_fields.h"

#include <cstdint>
#include <optional>
#include <unordered_set>
#include <utility>

#include "engine/annot/action/link_action.h"
#include "engine/annot/annotation/annot.h"
#include "engine/annot/list/annots.h"
#include "engine/core/document/catalog/catalog.h"
#include "engine/core/document/page/page.h"
#include "engine/core/document/pdf_doc.h"
#include "engine/core/edit/writable/writable_value.h"
#include "engine/core/object/dict.h"
#include "engine/core/text/text_string.h"
#include "engine/core/unicode/unicode_map.h"
#include "engine/core/xref/xref.h"

namespace {

// The number that a stored value names: a reference's or an editable object's; -1 for anything else.
Ref storedRef(const Object& value) { return value.isIndirect() ? refOf(value) : Ref::none(); }

}  // namespace

// One run of reading the form: the path down to the node being read, and which page lists each widget, found by
// one pass over the pages when the first widget without a usable P asks for it.
class XFormFields::Loader {
 public:
  Loader(XFormFields& fields, PDFDoc* doc) : fields_(fields), doc_(doc), xref_(doc->getXRef()) {}

  void load() {
    Catalog* catalog = doc_->getCatalog();
    if (!catalog) return;
    const Object form = catalog->getAcroForm().fetch(xref_);
    const Object list = form.isDict() ? form.dictLookup("Fields") : Object::null();
    if (!list.isArray()) return;
    std::unordered_set<int> listed;
    for (int i = 0; i < list.arrayGetLength(); ++i) {
      const Ref ref = storedRef(list.arrayGetNF(i));
      if (ref.num <= 0 || !listed.insert(ref.num).second) continue;
      const Object node = list.arrayGet(i);
      if (!node.isDict()) continue;
      loadNode({}, node, ref, nullptr, Ref::none(), Inherited{}, 0);
    }
  }

 private:
  struct Inherited {
    std::optional<GString> type;
    int flags = 0;
    Object options;
  };

  void loadNode(GString name, const Object& node, Ref ref, const Object* parent, Ref parentRef, Inherited inherited,
                int depth) {
    const Dict& dict = *node.getDict();
    // A node belongs where its Parent says: at the top only nodes without one, below only the kids of that parent.
    const Ref declared = storedRef(dict.lookupNF("Parent"));
    if (parent ? declared.num != parentRef.num : declared.num > 0) return;
    bool named = false;
    if (const Object t = dict.lookup("T"); t.isString()) {
      const std::u16string part = textStringToWide(t.getString());
      if (!part.empty()) {
        if (name.empty()) {
          name.append("\xFE\xFF");
        } else {
          name.append(std::string_view("\0.", 2));
        }
        unicodeMapEncodeN(*UnicodeMap::ucs2(), part, name);
        named = true;
      }
    }
    const Object kids = dict.lookup("Kids");
    if (kids.isArray() && kids.arrayGetLength() > 0) {
      if (const Object ft = dict.lookup("FT"); ft.isName()) inherited.type = GString(ft.getName());
      if (const Object ff = dict.lookup("Ff"); ff.isInt()) inherited.flags = ff.getInt();
      if (Object opt = dict.lookup("Opt"); !opt.isNull()) inherited.options = std::move(opt);
      if (depth >= kMaxFormDepth) return;
      // A kid listed twice is read once; one that is this node or above it would lead back up.
      path_.insert(ref.num);
      std::unordered_set<int> seen;
      for (int i = 0; i < kids.arrayGetLength(); ++i) {
        const Ref kidRef = storedRef(kids.arrayGetNF(i));
        if (kidRef.num <= 0 || path_.contains(kidRef.num) || !seen.insert(kidRef.num).second) continue;
        const Object kid = kids.arrayGet(i);
        if (kid.isDict()) loadNode(name, kid, kidRef, &node, ref, inherited, depth + 1);
      }
      path_.erase(ref.num);
      return;
    }
    // A widget without a name of its own is a widget of the field that lists it.
    const bool own = named || !parent;
    const Object& fieldDict = own ? node : *parent;
    const Ref fieldRef = own ? ref : parentRef;
    XFormField* field = nullptr;
    if (const int existing = fields_.findByRef(fieldRef.num, -100); existing >= 0) {
      field = fields_.getField(existing);
    } else {
      field = addField(std::move(name), dict, fieldDict, fieldRef, inherited);
    }
    addWidget(*field, dict, ref);
  }

  XFormField* addField(GString name, const Dict& dict, const Object& fieldDict, Ref fieldRef,
                       const Inherited& inherited) {
    GString type = inherited.type.value_or(GString("UNKNOWN"));
    if (const Object ft = dict.lookup("FT"); ft.isName()) type = GString(ft.getName());
    int flags = inherited.flags;
    if (const Object ff = dict.lookup("Ff"); ff.isInt()) flags = ff.getInt();
    auto field = std::make_unique<XFormField>(doc_, fieldRef, std::move(type), flags, std::move(name));
    const Object opt = dict.lookup("Opt");
    field->parseOptions(opt.isArray() && opt.arrayGetLength() > 0 ? opt : inherited.options);
    field->setActions(parseActions(fieldDict));
    return fields_.append(std::move(field));
  }

  static GHash<std::unique_ptr<LinkAction>> parseActions(const Object& fieldDict) {
    GHash<std::unique_ptr<LinkAction>> actions;
    const Object aa = fieldDict.dictLookup("AA");
    if (!aa.isDict()) return actions;
    for (int i = 0; i < aa.dictGetLength(); ++i) {
      const Object action = aa.dictGetVal(i);
      if (!action.isDict()) continue;
      if (std::unique_ptr<LinkAction> parsed = LinkAction::parseAction(action, aa.dictGetValNF(i))) {
        actions.add(aa.dictGetKey(i), std::move(parsed));
      }
    }
    return actions;
  }

  void addWidget(XFormField& field, const Dict& dict, Ref ref) {
    if (field.hasWidget({ref.num, -1})) return;
    int page = 0;
    if (const Object p = dict.lookupNF("P"); p.isRef()) page = pageNamed({p.getRefNum(), p.getRefGen()});
    if (page <= 0) page = pageListing(ref.num);
    if (page <= 0 || !pageHolds(page, ref.num) || !isAnnotation(dict)) return;
    field.addWidget({page, ref});
  }

  // The number of the page object that a widget's P names, asked of the catalog once per page object: the widgets of
  // a page all name the same one, and the catalog looks it up page by page.
  int pageNamed(Ref ref) {
    const auto [it, made] =
        pageNumbers_.try_emplace((static_cast<std::int64_t>(ref.num) << 32) | static_cast<std::uint32_t>(ref.gen), 0);
    if (made) it->second = doc_->getCatalog()->findPage(ref.num, ref.gen);
    return it->second;
  }

  // The first page whose annotation list holds the object; 0.
  int pageListing(int num) {
    if (!pagesScanned_) {
      pagesScanned_ = true;
      for (int page = 1; page <= doc_->getNumPages(); ++page) {
        for (int entry : entries(page)) firstPage_.try_emplace(entry, page);
      }
    }
    const auto it = firstPage_.find(num);
    return it == firstPage_.end() ? 0 : it->second;
  }

  bool pageHolds(int page, int num) { return entries(page).contains(num); }

  // Whether the page's list of annotations would take the dictionary: it has a type and a rectangle.
  static bool isAnnotation(const Dict& dict) {
    const Object rect = dict.lookup("Rect");
    return dict.lookup("Subtype").isName() && rect.isArray() && rect.arrayGetLength() == 4;
  }

  // The object numbers of the page's annotation entries, read once per page. Only the numbers are wanted, so a page
  // whose list of annotations is not made yet has its array read rather than every annotation built: a large form
  // would otherwise build the annotations of every page, and their looks, before its first page shows.
  const std::unordered_set<int>& entries(int page) {
    auto [it, made] = pageEntries_.try_emplace(page);
    if (!made) return it->second;
    Page* p = doc_->getCatalog()->getPage(page);
    if (!p) return it->second;
    if (const Annots* list = p->getAnnots(false)) {
      for (int i = 0; i < list->getNumAnnots(); ++i) it->second.insert(list->getAnnot(i)->getRef().num);
      return it->second;
    }
    const Object array = p->getAnnotsObj().fetch(xref_);
    for (int i = 0; array.isArray() && i < array.arrayGetLength(); ++i) {
      if (const Ref entry = storedRef(array.arrayGetNF(i)); entry.num > 0) it->second.insert(entry.num);
    }
    return it->second;
  }

  XFormFields& fields_;
  PDFDoc* doc_;
  XRef* xref_;
  // The nodes from the top down to the one being read.
  std::unordered_set<int> path_;
  bool pagesScanned_ = false;
  std::unordered_map<int, int> firstPage_;
  std::unordered_map<std::int64_t, int> pageNumbers_;
  std::unordered_map<int, std::unordered_set<int>> pageEntries_;
};

XFormFields::XFormFields(PDFDoc* doc) : doc_(doc) {
  if (doc_ && doc_->isOk() && doc_->getCatalog()) Loader(*this, doc_).load();
  // The fields got their widgets after they were listed.
  reindex();
}

XFormFields::~XFormFields() = default;

XFormField* XFormFields::append(std::unique_ptr<XFormField> field) {
  const int index = getCount();
  byRef_.try_emplace(field->getRef().num, index);
  byName_.try_emplace(field->getFullName().str(), index);
  fields_.push_back(std::move(field));
  return fields_.back().get();
}

XFormField* XFormFields::getField(int i) const {
  if (i < 0 || i >= getCount()) return nullptr;
  return fields_[static_cast<std::size_t>(i)].get();
}

int XFormFields::findByRef(int num, int gen) const {
  const auto it = byRef_.find(num);
  if (it == byRef_.end()) return -1;
  if (gen < -1) return it->second;
  // Two fields of one number differ only in generation; the first in the list with the wanted one wins.
  for (int i = it->second; i < getCount(); ++i) {
    if (fields_[static_cast<std::size_t>(i)]->getRef() == Ref{num, gen}) return i;
  }
  return -1;
}

int XFormFields::findByName(const GString& name) const {
  const auto it = byName_.find(name.str());
  return it == byName_.end() ? -1 : it->second;
}

int XFormFields::findByWidgetRef(int num, int gen) const {
  const auto it = byWidget_.find(num);
  if (it == byWidget_.end()) return -1;
  if (const XFormField* field = getField(it->second); field && field->findWidget({num, gen}) >= 0) return it->second;
  // Gone from its field, or a widget of this number with another generation elsewhere.
  for (int i = 0; i < getCount(); ++i) {
    if (fields_[static_cast<std::size_t>(i)]->findWidget({num, gen}) >= 0) return i;
  }
  return -1;
}

void XFormFields::removeFields(const std::unordered_set<const XFormField*>& gone) {
  if (gone.empty()) return;
  std::erase_if(fields_, [&](const std::unique_ptr<XFormField>& field) { return gone.contains(field.get()); });
  reindex();
}

void XFormFields::reindex() {
  byRef_.clear();
  byName_.clear();
  byWidget_.clear();
  for (int i = 0; i < getCount(); ++i) {
    const XFormField& field = *fields_[static_cast<std::size_t>(i)];
    byRef_.try_emplace(field.getRef().num, i);
    byName_.try_emplace(field.getFullName().str(), i);
    for (int w = 0; w < field.getWidgetCount(); ++w) byWidget_.try_emplace(field.getWidget(w)->ref.num, i);
  }
}
