/*
 * Finds and registers fonts and encodings in the default resources (DR) of the document's
 * AcroForm, so that form fields can name them. The find functions read the form through the
 * cross-reference table and change nothing. registerAcroFormFont goes through acroFormObject,
 * which makes the form an object of its own when needed, then edits copies of the dictionaries and
 * stores them back. It also updates the parsed catalog's form, so both views agree.
 */
#include "engine/compose/fontwriter/form_resources.h"

#include "engine/compose/context/doc_edit.h"
#include "engine/compose/fontwriter/font_entry.h"
#include "engine/core/document/catalog/catalog.h"
#include "engine/core/document/pdf_doc.h"
#include "engine/core/writer/velto_writer.h"
#include "engine/core/xref/xref.h"
#include "engine/graphics/font/builtin/afm_tables.h"

// Copies the top level entry by entry. Anything but a dictionary gives an empty one, which lets
// callers extend a DR, Font or Encoding that does not exist yet.
Object copyDict(const Object& dict, RefResolver* xref) {
  Object copy = Object::dict(xref);
  if (dict.isDict()) {
    for (const auto& [key, value] : *dict.getDict()) copy.dictAdd(key, value.copy());
  }
  return copy;
}

// Hands the value to the writer as a new object and returns a value pointing to it; none when the
// context has no writer.
Object newObjectRef(XDocEdit& context, Object value) {
  XVeltoWriter* writer = context.getWriter();
  if (!writer) return Object::none();
  return Object::editObj(writer->newObject(std::move(value)));
}

// Returns the edit object that holds the form dictionary, or null without a writer, document or
// catalog dictionary. This can modify the document: a missing or direct form is moved into a new
// object and the catalog is pointed at it. A later call then finds that object through the
// reference.
XEditObj* acroFormObject(XDocEdit& context) {
  XVeltoWriter* writer = context.getWriter();
  PDFDoc* doc = context.getDoc();
  if (!writer || !doc) return nullptr;
  XRef* xref = doc->getXRef();
  XEditObj* catalog = writer->getObject(xref->getRootNum(), xref->getRootGen());
  if (!catalog) return nullptr;
  const Object catalogDict = catalog->currentValue();
  if (!catalogDict.isDict()) return nullptr;
  const Object form = catalogDict.dictLookupNF("AcroForm");
  if (form.isIndirect()) {
    if (XEditObj* object = writer->resolve(form); object && object->currentValue().isDict()) return object;
  }
  // A reference that does not lead to a dictionary also arrives here and is replaced by an empty
  // form.
  Object formDict = form.isDict() ? copyDict(form, xref) : Object::dict(xref);
  // A form dictionary must have a Fields array, even an empty one.
  if (!formDict.dictLookupNF("Fields").isArray()) formDict.dictAdd("Fields", Object::array(xref));
  XEditObj* object = writer->newObject(std::move(formDict));
  Object newCatalog = copyDict(catalogDict, xref);
  newCatalog.dictAdd("AcroForm", Object::editObj(object));
  catalog->setObject(std::move(newCatalog));
  catalog->markModified();
  return object;
}

namespace {

// The form's DR, fetched: a dictionary, or null.
Object acroFormResources(XDocEdit& context) {
  PDFDoc* doc = context.getDoc();
  if (!doc) return Object::null();
  XRef* xref = doc->getXRef();
  const Object catalog = Object::ref(xref->getRootNum(), xref->getRootGen()).fetch(xref);
  const Object form = catalog.dictLookup("AcroForm");
  const Object resources = form.dictLookup("DR");
  return resources.isDict() ? resources : Object::null();
}

// Compares identity, not content: two equal direct dictionaries are not the same, nor is a
// reference the same as an edit object.
bool sameIndirect(const Object& a, const Object& b) {
  if (a.isRef() && b.isRef()) return a.getRef() == b.getRef();
  return a.isEditObj() && b.isEditObj() && a.getEditObj() == b.getEditObj();
}

}  // namespace

// Returns the form's font under tag if it can stand in for the one wanted, else null. Type,
// BaseFont, Subtype and encoding must all agree, since a font with another encoding would show the
// same bytes as other characters.
Object findAcroFormFont(XDocEdit& context, std::string_view tag, std::string_view baseFont, std::string_view subtype,
                        std::string_view encodingName) {
  const Object resources = acroFormResources(context);
  const Object fonts = resources.dictLookup("Font");
  if (!fonts.isDict()) return Object::null();
  const Object font = fonts.dictLookup(tag);
  if (!font.isDict("Font") || !font.dictLookup("BaseFont").isName(baseFont) ||
      !font.dictLookup("Subtype").isName(subtype)) {
    return Object::null();
  }
  const Object encoding = font.dictLookupNF("Encoding");
  bool matches;
  if (encodingName.empty()) {
    matches = encoding.isNone() || encoding.isNull();
  } else {
    // The encoding may be given by name or as an indirect object. If the font has Encoding 7 0 R,
    // it matches only when DR lists 7 0 R under encodingName; a dictionary written directly in the
    // font does not match.
    matches =
        encoding.isName(encodingName) ||
        (encoding.isIndirect() && sameIndirect(encoding, resources.dictLookup("Encoding").dictLookupNF(encodingName)));
  }
  // The unfetched value is returned, so the caller can point to the existing font object instead
  // of copying it.
  return matches ? fonts.dictLookupNF(tag) : Object::null();
}

Object findAcroFormEncoding(XDocEdit& context, std::string_view encodingName) {
  const Object encodings = acroFormResources(context).dictLookup("Encoding");
  if (!encodings.isDict()) return Object::null();
  const Object value = encodings.dictLookupNF(encodingName);
  return value.isNone() ? Object::null() : value;
}

// Tests only whether the tag is taken, whatever its value, which suits a search for a free
// resource name.
bool acroFormHasFont(XDocEdit& context, std::string_view tag) {
  const Object fonts = acroFormResources(context).dictLookup("Font");
  return fonts.isDict() && fonts.getDict()->contains(tag);
}

// Adds the entry's font to the form's DR under its tag. The entry's font object must have been
// made before. The answer is 1 on every path, so it does not tell whether anything was registered.
int registerAcroFormFont(XDocEdit& context, const XFontEntry& entry) {
  XEditObj* formObject = acroFormObject(context);
  if (!formObject || !entry.tag) return 1;
  RefResolver* xref = context.getDocXRef();
  Object form = copyDict(formObject->currentValue(), xref);
  Object resources = copyDict(form.dictLookup("DR"), xref);
  const Object fontDict = entry.fontObject.fetch(xref);
  const Object encoding = fontDict.dictLookupNF("Encoding");
  // The encoding is listed in DR by the same edit object the font uses, so findAcroFormFont can
  // later recognise it by identity.
  if (entry.encoding && entry.encoding->view() == "PDFDocEncoding" && encoding.isEditObj()) {
    Object encodings = copyDict(resources.dictLookup("Encoding"), xref);
    encodings.dictAdd("PDFDocEncoding", encoding.copy());
    resources.dictAdd("Encoding", std::move(encodings));
  }
  Object fonts = copyDict(resources.dictLookup("Font"), xref);
  fonts.dictAdd(entry.tag->view(), entry.fontObject.copy());
  resources.dictAdd("Font", std::move(fonts));
  // A copy goes into the form because resources is moved into the parsed form further down.
  form.dictAdd("DR", resources.copy());
  // An existing default appearance is kept. In the new one, size 0 means automatic sizing and 0 g
  // means black.
  if (!form.dictLookup("DA").isString()) form.dictAdd("DA", Object::string(GString("/Helv 0 Tf 0 g ")));
  const Object da = form.dictLookup("DA");
  formObject->setObject(form.copy());
  formObject->markModified();
  // The parsed catalog keeps a copy of the form for the field code.
  if (PDFDoc* doc = context.getDoc(); doc && doc->getCatalog()) {
    Object parsed = copyDict(doc->getCatalog()->getAcroForm(), xref);
    parsed.dictAdd("DR", std::move(resources));
    if (da.isString()) parsed.dictAdd("DA", da.copy());
    doc->getCatalog()->setAcroForm(std::move(parsed));
  }
  return 1;
}

// Writes the glyph names in which PDFDocEncoding differs from StandardEncoding. No BaseEncoding is
// given, so the remaining codes keep the font's own encoding, which is the standard one for the
// non-symbolic base-14 fonts.
Object makeDifferencesEncoding(XDocEdit& context) {
  RefResolver* xref = context.getDocXRef();
  Object differences = Object::array(xref);
  // Starting at -2 makes even code 0 begin a run; with -1 it would look like a continuation and
  // lose its number.
  int previous = -2;
  for (int code = 0; code < 256; ++code) {
    const char* name = pdfDocEncodingGlyphName(static_cast<std::uint8_t>(code));
    const char* standard = kStandardEncoding[static_cast<std::size_t>(code)];
    if (!name || (standard && std::string_view(name) == standard)) continue;
    // A number is written only where a run starts, and the names after it take consecutive codes.
    // If 24, 25 and 39 differ, the array is 24, two names, 39, one name.
    if (code != previous + 1) differences.arrayAdd(Object::integer(code));
    differences.arrayAdd(Object::name(name));
    previous = code;
  }
  Object dict = Object::dict(xref);
  dict.dictAdd("Type", Object::name("Encoding"));
  dict.dictAdd("Differences", std::move(differences));
  return newObjectRef(context, std::move(dict));
}
