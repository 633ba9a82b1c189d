/*
 * Finds the names that content streams mention and cuts resource dictionaries down to the entries
 * so named. The page's resources are cut first; the forms still listed there start a work list,
 * and each form reached is cut by its own content and adds the forms that its resources still
 * list. One running count of dropped entries goes through the whole walk.
 */
#include "book/editing/areas/resource_names.h"

#include <array>
#include <string_view>
#include <vector>

#include "engine/compose/import/import_support.h"
#include "engine/core/document/page/page.h"
#include "engine/core/edit/edit_obj.h"
#include "engine/core/edit/writable/writable_value.h"
#include "engine/core/object/dict.h"
#include "engine/core/parser/lexer.h"
#include "engine/core/stream/stream.h"
#include "engine/core/writer/velto_writer.h"

namespace {

// An entry of another kind, such as ColorSpace, stays whether or not the content names it.
constexpr std::array<std::string_view, 6> kPrunedKinds = {"Font",    "XObject",   "Pattern",
                                                          "Shading", "ExtGState", "Properties"};

// Adds to the set, so the streams of a content array can share one. Operators are not interpreted:
// in "/F1 12 Tf" the token F1 is taken just for being a name, so a name with another purpose can
// at worst keep an entry too many.
void collectNames(Stream* stream, std::set<std::string, std::less<>>& names) {
  if (!stream) return;
  Lexer lexer(stream->copy());
  for (Object token = lexer.getObj(); !token.isEOF(); token = lexer.getObj()) {
    if (token.isName()) names.insert(token.getName());
  }
}

// The resources cut down to the names; none when nothing was dropped. dropped counts the entries.
std::optional<Object> prunedResources(const Object& resources, RefResolver* xref,
                                      const std::set<std::string, std::less<>>& names, int& dropped) {
  if (!resources.isDict()) return std::nullopt;
  Object out = copyDict(resources);
  bool changed = false;
  for (std::string_view kind : kPrunedKinds) {
    const Object entries = resources.dictLookup(kind);
    if (!entries.isDict()) continue;
    Object kept = Object::dict(xref);
    int removed = 0;
    for (int i = 0; i < entries.dictGetLength(); ++i) {
      const std::string_view key = entries.getDict()->getKey(i);
      if (names.contains(key)) {
        // The value is taken unfetched, so an indirect entry stays a reference to its object.
        kept.dictAdd(key, entries.getDict()->getValNF(i));
      } else {
        ++removed;
      }
    }
    // A kind that loses nothing keeps its value as it was. With F1, F2 and F3 under Font and only
    // F2 named, dropped grows by 2 and a new dictionary holding F2 is set; a kind that loses
    // everything stays as an empty dictionary.
    if (removed == 0) continue;
    dropped += removed;
    changed = true;
    out.getDict()->set(kind, std::move(kept));
  }
  if (!changed) return std::nullopt;
  return out;
}

// The forms that the resources name, to be pruned in their turn.
void formsOf(const Object& resources, std::vector<Object>& forms) {
  // Images are queued here as well; the walk sorts them out by Subtype.
  const Object xobjects = resources.dictLookup("XObject");
  if (!xobjects.isDict()) return;
  for (int i = 0; i < xobjects.dictGetLength(); ++i) {
    const Object ref = xobjects.getDict()->getValNF(i);
    if (ref.isRef() || ref.isEditObj()) forms.push_back(ref);
  }
}

}  // namespace

std::set<std::string, std::less<>> namesInContent(const Object& contents, RefResolver* xref) {
  std::set<std::string, std::less<>> names;
  const Object value = contents.fetch(xref);
  if (value.isStream()) {
    collectNames(value.getStream(), names);
  } else if (value.isArray()) {
    for (int i = 0; i < value.arrayGetLength(); ++i) {
      const Object part = value.arrayGet(i);
      if (part.isStream()) collectNames(part.getStream(), names);
    }
  }
  return names;
}

// The content is read from the writer's current page object, so new content must be in place there
// before the call. A page without content names nothing and loses every entry of the pruned kinds.
int pruneUnnamedResources(XVeltoWriter& writer, RefResolver* xref, Page& page, Ref pageRef) {
  XEditObj* pageObject = writer.getObject(pageRef.num, pageRef.gen);
  if (!pageObject || !pageObject->currentValue().isDict()) return 0;
  Object pageDict = copyDict(pageObject->currentValue());
  Object resources = pageDict.dictLookup("Resources");
  // Resources that the page lacks itself come from its attributes; once cut, they are set in the
  // page's own dictionary.
  if (!resources.isDict()) resources = page.getAttrs().getResources().fetch(xref);
  int dropped = 0;
  std::vector<Object> forms;
  const std::set<std::string, std::less<>> names = namesInContent(pageDict.dictLookupNF("Contents"), xref);
  if (std::optional<Object> pruned = prunedResources(resources, xref, names, dropped)) {
    resources = std::move(*pruned);
    pageDict.getDict()->set("Resources", resources.copy());
    // The engine page holds its resources apart from the dictionary, so both are set.
    SetPageResources(page, resources);
    replaceObjectValue(*pageObject, std::move(pageDict));
  }
  // Taken after the cut, so a form that the page no longer lists is not queued from here.
  formsOf(resources, forms);
  // Each form once, however often it is named; a form drawing itself ends the walk.
  std::set<int> seen;
  while (!forms.empty()) {
    const Object ref = forms.back();
    forms.pop_back();
    XEditObj* object = writer.resolve(ref);
    if (!object || !seen.insert(object->num).second) continue;
    Object stream = object->currentValue();
    if (!stream.isStream() || !stream.streamGetDict()) continue;
    Dict* dict = stream.streamGetDict();
    if (!dict->lookup("Subtype").isName("Form")) continue;
    const Object formResources = dict->lookup("Resources");
    std::set<std::string, std::less<>> formNames;
    collectNames(stream.getStream(), formNames);
    if (std::optional<Object> pruned = prunedResources(formResources, xref, formNames, dropped)) {
      // The nested forms are read before the move below gives the dictionary away.
      formsOf(*pruned, forms);
      dict->set("Resources", std::move(*pruned));
      replaceObjectValue(*object, std::move(stream));
    } else {
      // A form that loses nothing itself can still list forms that have entries to drop.
      formsOf(formResources, forms);
    }
  }
  return dropped;
}
