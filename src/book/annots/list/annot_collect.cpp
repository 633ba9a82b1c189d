// Listing a page's annotations from its Annots array alone, for copying pages and for redaction.

#include <string_view>
#include <unordered_set>

#include "book/annots/list/annot_list.h"
#include "book/annots/list/document_lock.h"
#include "engine/core/edit/writable/writable_value.h"
#include "engine/core/object/array.h"
#include "engine/core/object/dict.h"
#include "engine/core/xref/xref.h"

namespace {

// A plain substring search; a null list holds nothing.
bool listHas(const char* list, std::string_view subtype) {
  return list && std::string_view(list).find(subtype) != std::string_view::npos;
}

// The order decides: include wins over exclude, and a subtype named in neither is taken unless it
// is Popup or Redact. With include "Popup" and exclude "Link", Popup and Widget are taken, Link
// and Redact are not. Only an include of exactly "ALL" takes everything.
bool chosenBySubtype(std::string_view subtype, const char* include, const char* exclude) {
  if (include && std::string_view(include) == "ALL") return true;
  if (listHas(include, subtype)) return true;
  if (listHas(exclude, subtype)) return false;
  return !listHas("Popup Redact ", subtype);
}

// The element's Rect, ordered, when it is an array of four entries (those that are no numbers count as 0).
std::optional<DRect> rectOf(const Object& dict) {
  const Object rect = dict.dictLookup("Rect");
  if (!rect.isArray() || rect.arrayGetLength() != 4) return std::nullopt;
  double v[4];
  for (int k = 0; k < 4; ++k) {
    const Object n = rect.arrayGet(k);
    v[k] = n.isNum() ? n.getNum() : 0;
  }
  DRect r{v[0], v[1], v[2], v[3]};
  DRectNormalize(r);
  return r;
}

bool meetsAreas(const Object& dict, const DRect* area, const std::vector<DRect>* areas) {
  const std::optional<DRect> rect = rectOf(dict);
  // An annotation without a usable Rect is left out whenever an area is asked for.
  if (!rect) return false;
  // A single area takes precedence; the list of areas is then not read.
  if (area) return DRectIntersects(*rect, *area);
  for (const DRect& a : *areas) {
    if (DRectIntersects(*rect, a)) return true;
  }
  return false;
}

}  // namespace

// Annotations come in array order, followed by the replies whose parents were taken. The widgets
// count is added to the caller's value, not reset, and leaves replies out.
std::vector<Ref> CPDFAnnotList::CollectPageAnnots(PDFDoc* doc, int page, const DRect* area,
                                                  const std::vector<DRect>* areas, const char* include,
                                                  const char* exclude, int* widgets) {
  std::vector<Ref> result;
  if (!isOpen(doc) || page < 1 || page > doc->getNumPages()) return result;
  XRef* xref = doc->getXRef();
  const Ref pageRef = doc->getCatalog()->getPageRef(page);
  const Object pageDict = xref->fetch(pageRef.num, pageRef.gen);
  if (!pageDict.isDict() || !pageDict.dictLookup("Type").isName("Page")) return result;
  const Object annots = pageDict.dictLookup("Annots");
  if (!annots.isArray() || annots.arrayGetLength() == 0) return result;

  struct Reply {
    Ref ref;
    int parent;
  };
  std::vector<Reply> replies;
  for (int k = 0; k < annots.arrayGetLength(); ++k) {
    // Fetched unresolved, because the reference itself is what the result needs.
    const Object element = annots.arrayGetNF(k);
    const Object dict = element.fetch(xref);
    if (!dict.isDict()) continue;
    const Object subtype = dict.dictLookup("Subtype");
    if (!subtype.isName() || !chosenBySubtype(subtype.getName(), include, exclude)) continue;
    if ((area || areas) && !meetsAreas(dict, area, areas)) continue;
    const Ref ref = element.isIndirect() ? refOf(element) : Ref{-(k + 1), -page};
    const Object irt = dict.dictLookupNF("IRT");
    if (!irt.isNull() && !irt.isNone()) {
      // An IRT that is no reference gives parent 0, which the passes below never match, so that
      // reply is dropped.
      replies.push_back({ref, irt.isIndirect() ? refOf(irt).num : 0});
      continue;
    }
    result.push_back(ref);
    if (widgets && subtype.isName("Widget")) ++*widgets;
  }
  // Each pass takes the replies whose parent is listed by now, so a reply to a reply follows its parent.
  std::unordered_set<int> listed;
  for (const Ref& r : result) listed.insert(r.num);
  bool moved = true;
  // With 10 listed and replies 12 to 11 and 11 to 10 in that order, the first pass adds 11 and the
  // second 12. A pass that moves nothing ends the loop, leaving out replies whose parent was not
  // taken.
  while (!result.empty() && !replies.empty() && moved) {
    moved = false;
    for (auto it = replies.begin(); it != replies.end();) {
      if (it->parent != 0 && listed.count(it->parent)) {
        result.push_back(it->ref);
        listed.insert(it->ref.num);
        it = replies.erase(it);
        moved = true;
      } else {
        ++it;
      }
    }
  }
  return result;
}
