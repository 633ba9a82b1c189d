// Text properties of annotations: the font, size, colour and alignment kept in DA, Q and, for free text, DS.

#include <memory>

#include "engine/annot/annotation/annot.h"
#include "engine/annot/da/default_appearance.h"
#include "engine/annot/da/rich_text_style.h"
#include "engine/core/document/catalog/catalog.h"
#include "engine/core/document/pdf_doc.h"
#include "engine/core/xref/xref.h"

// Resolved anew on each call, and null when there is no document, no catalog or no form
// dictionary.
Object Annot::acroForm() const {
  if (!doc_ || !doc_->getCatalog()) return Object::null();
  Object form = doc_->getCatalog()->getAcroForm().fetch(xref_);
  return form.isDict() ? form : Object::null();
}

// DA can be inherited or stand in the form as a default, hence the form in the lookup. A value
// that is not a string acts like an empty DA.
DefaultAppearance Annot::defaultAppearance(const Dict& dict) const {
  const Object da = fieldLookup(dict, acroForm(), "DA");
  return DefaultAppearance(da.isString() ? da.getString().view() : std::string_view());
}

// Writes into the given dictionary even if DA was inherited, so the change stays with this
// annotation.
void Annot::writeDefaultAppearance(Dict& dict, const DefaultAppearance& da) const {
  dict.add("DA", Object::string(da.toString()));
}

void Annot::writeRichTextStyle(Dict& dict, const RichTextStyle& style) const {
  dict.add("DS", Object::string(style.toString()));
}

// Fills colour, alignment and size missing from DS out of DA and Q, so that a setter writing the
// style back does not lose them. The getters called here parse DS themselves; calling this method
// from one of them would recurse without end.
std::unique_ptr<RichTextStyle> Annot::getRichTextStyle(const Dict& dict) const {
  const Object ds = dict.lookup("DS");
  auto style = std::make_unique<RichTextStyle>(ds.isString() ? ds.getString().view() : std::string_view());
  double r, g, b;
  if (!style->getColor(r, g, b)) {
    getTextColor(dict, r, g, b);
    style->setColor(r, g, b);
  }
  if (style->getTextAlign() < 0) style->setTextAlign(getAlignment(dict));
  // Written as a negation so that a NaN is replaced as well as zero.
  if (!(style->getFontSize() > 0)) style->setFontSize(getFontSize(dict));
  return style;
}

std::optional<GString> Annot::getFontName(const Dict& dict) const {
  if (isType("FreeText")) {
    const Object ds = dict.lookup("DS");
    if (ds.isString()) {
      // DS wins over DA for free text, here and in the other getters.
      if (std::optional<GString> font = RichTextStyle(ds.getString().view()).getFont()) return font;
    }
  }
  std::optional<GString> name = defaultAppearance(dict).getFontName();
  if (name && isType("Widget")) {
    // A field names its font by resource; the reader wants the font itself.
    const Object form = acroForm();
    const Object dr = form.isDict() ? form.dictLookup("DR") : Object::null();
    const Object fonts = dr.isDict() ? dr.dictLookup("Font") : Object::null();
    const Object font = fonts.isDict() ? fonts.dictLookup(name->view()) : Object::null();
    // Demands Type Font too. A field naming Helv whose BaseFont is Helvetica yields Helvetica;
    // when a step fails, the resource name is returned.
    if (font.isDict("Font")) {
      if (const Object base = font.dictLookup("BaseFont"); base.isName()) return GString(base.getName());
    }
  }
  return name;
}

int Annot::setFontName(Dict& dict, std::string_view name) {
  DefaultAppearance da = defaultAppearance(dict);
  da.setFontName(name);
  if (isType("FreeText")) {
    // Free text needs the name in both places: the getter prefers DS, while DA serves when DS
    // names no font.
    std::unique_ptr<RichTextStyle> style = getRichTextStyle(dict);
    style->setFont(name);
    writeRichTextStyle(dict, *style);
  }
  writeDefaultAppearance(dict, da);
  return 1;
}

double Annot::getFontSize(const Dict& dict) const {
  if (isType("FreeText")) {
    const Object ds = dict.lookup("DS");
    if (ds.isString()) {
      // A zero size in DS is passed over in favour of DA, whose own 0 means an automatic size.
      if (const double size = RichTextStyle(ds.getString().view()).getFontSize(); size > 0) return size;
    }
  }
  return defaultAppearance(dict).getFontSize();
}

int Annot::setFontSize(Dict& dict, double size) {
  DefaultAppearance da = defaultAppearance(dict);
  da.setFontSize(size);
  if (isType("FreeText")) {
    std::unique_ptr<RichTextStyle> style = getRichTextStyle(dict);
    style->setFontSize(size);
    writeRichTextStyle(dict, *style);
  }
  writeDefaultAppearance(dict, da);
  return 1;
}

// A redaction's text colour is the stroke colour of DA, other types use the fill colour. The
// components are black whenever the result is false.
bool Annot::getTextColor(const Dict& dict, double& r, double& g, double& b) const {
  r = g = b = 0;
  const DefaultAppearance da = defaultAppearance(dict);
  bool found = isRedaction() ? da.getStrokeColor(r, g, b) : da.getFillColor(r, g, b);
  if (isType("FreeText")) {
    const Object ds = dict.lookup("DS");
    if (ds.isString()) {
      // Separate variables, so a DS without a colour cannot disturb the one found in DA.
      double dr, dg, db;
      if (RichTextStyle(ds.getString().view()).getColor(dr, dg, db)) {
        r = dr;
        g = dg;
        b = db;
        found = true;
      }
    }
  }
  if (!found) r = g = b = 0;
  return found;
}

int Annot::setTextColor(Dict& dict, double r, double g, double b) {
  if (isType("FreeText")) {
    // Touches DS alone; DA's fill colour is what getColor reports for free text, and it stays
    // unchanged.
    std::unique_ptr<RichTextStyle> style = getRichTextStyle(dict);
    style->setColor(r, g, b);
    writeRichTextStyle(dict, *style);
    return 1;
  }
  DefaultAppearance da = defaultAppearance(dict);
  if (isRedaction()) {
    da.setStrokeColor(r, g, b);
  } else {
    da.setFillColor(r, g, b);
  }
  writeDefaultAppearance(dict, da);
  return 1;
}

int Annot::getAlignment(const Dict& dict) const {
  if (isType("FreeText")) {
    const Object ds = dict.lookup("DS");
    if (ds.isString()) {
      // A negative alignment means DS sets none, so 0 from DS still counts and hides Q.
      if (const int align = RichTextStyle(ds.getString().view()).getTextAlign(); align >= 0) return align;
    }
  }
  const Object q = fieldLookup(dict, acroForm(), "Q");
  return q.isInt() ? q.getInt() : 0;
}

int Annot::setAlignment(Dict& dict, int quadding) {
  // Q is written for every type, and free text repeats the value in DS because getAlignment looks
  // there first.
  dict.add("Q", Object::integer(quadding));
  if (isType("FreeText")) {
    std::unique_ptr<RichTextStyle> style = getRichTextStyle(dict);
    style->setTextAlign(quadding);
    writeRichTextStyle(dict, *style);
  }
  return 1;
}
