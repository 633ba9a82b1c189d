// The simple font dictionaries: base-14 Type 1 and unembedded TrueType fonts in PDFDocEncoding, and the font
// descriptor that the composite kinds share.
#include "engine/compose/fontwriter/font_entry.h"

#include FT_TRUETYPE_TABLES_H

#include "engine/compose/context/doc_edit.h"
#include "engine/compose/fontwriter/form_resources.h"
#include "engine/core/unicode/pdf_doc_encoding.h"
#include "engine/graphics/font/gfxfont/builtin_fonts.h"

namespace {

// A tag of our making that the form resources already give to another font gets a number, so that the other font
// keeps its name ("Helv" for Helvetica, "Helv1" for Helvetica-Bold).
GString uniqueTag(XDocEdit& context, const GString& base, std::string_view baseFont, std::string_view subtype,
                  std::string_view encoding) {
  // Each retry builds from base again, so the numbers do not pile up: Helv, Helv1, Helv2. The loop
  // stops at a tag that is free, or at one that already holds this very font; the caller therefore
  // has to look the tag up once more to learn which of the two it got.
  GString tag = base;
  for (int n = 1; acroFormHasFont(context, tag.view()) &&
                  findAcroFormFont(context, tag.view(), baseFont, subtype, encoding).isNull();
       ++n) {
    tag = GString(base.str() + std::to_string(n));
  }
  return tag;
}

// Font units to the 1/1000 em units of PDF font dictionaries, cut toward zero: 1434 units at 2048
// per em give 700, and -434 give -211. Without an em size the result is 0 instead of a division by
// zero.
int thousandths(long value, int unitsPerEm) { return unitsPerEm ? static_cast<int>(value * 1000 / unitsPerEm) : 0; }

// The Encoding value of a PDFDocEncoding font: the form's shared object when there is one, else a new one.
Object pdfDocEncodingValue(XDocEdit& context) {
  // Only an indirect entry can be shared by reference; a direct one is passed over, and the font
  // gets an Encoding object of its own.
  Object shared = findAcroFormEncoding(context, "PDFDocEncoding");
  if (shared.isIndirect()) return shared;
  return makeDifferencesEncoding(context);
}

}  // namespace

// Fills tag and fontObject for a built-in font. It does nothing for other fonts, or once
// fontObject is set, so repeated calls write one dictionary.
void XFontEntry::writeType1Font(XDocEdit& context, const std::optional<GString>& fontTag) {
  if (!builtin || !fontObject.isNone()) return;
  const std::string_view psName = builtin->name;
  const std::string_view encodingName = encoding ? encoding->view() : std::string_view();
  // A caller's tag is taken as it stands; otherwise the first four letters of the PostScript name
  // serve as the base, Cour for Courier.
  tag = fontTag ? *fontTag : uniqueTag(context, GString(psName.substr(0, 4)), psName, "Type1", encodingName);
  // The form may already hold this font under the tag, from an earlier entry or from the document
  // itself. Its object is then reused, and nothing new is written or registered.
  if (Object found = findAcroFormFont(context, tag->view(), psName, "Type1", encodingName); !found.isNull()) {
    fontObject = std::move(found);
    return;
  }
  RefResolver* xref = context.getDocXRef();
  Object dict = Object::dict(xref);
  dict.dictAdd("Type", Object::name("Font"));
  dict.dictAdd("Subtype", Object::name("Type1"));
  dict.dictAdd("Name", Object::name(tag->view()));
  dict.dictAdd("BaseFont", Object::name(psName));
  if (encoding && !encoding->empty()) dict.dictAdd("Encoding", pdfDocEncodingValue(context));
  fontObject = newObjectRef(context, std::move(dict));
  // Without a writer newObjectRef gives none: there is nothing to register, and fontObject stays
  // unset so that a later call can try again.
  if (!fontObject.isNone()) registerAcroFormFont(context, *this);
}

// Builds the descriptor as a direct dictionary, leaving it to the caller to make it an object. It
// also works without a face: em is then 0 and the box is four zeros.
Object XFontEntry::makeFontDescriptor(XDocEdit& context, bool trueType, bool cidKind) {
  RefResolver* xref = context.getDocXRef();
  const FT_Face f = face();
  const int em = f ? f->units_per_EM : 0;
  const auto* os2 = f ? static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(f, FT_SFNT_OS2)) : nullptr;
  // FreeType reports a font without an OS/2 table by this version number, so the structure's other
  // members must not be read then.
  if (os2 && os2->version == 0xFFFF) os2 = nullptr;
  Object d = Object::dict(xref);
  d.dictAdd("Type", Object::name("FontDescriptor"));
  d.dictAdd("Ascent", Object::integer(getAscent()));
  d.dictAdd("Descent", Object::integer(getDescent()));
  if (f && f->family_name && *f->family_name) d.dictAdd("FontFamily", Object::string(GString(f->family_name)));
  int averageWidth = 0;
  if (os2) {
    // Cap height and x-height are part of the OS/2 table only from version 2 on; zero means not
    // given, and the key is left out.
    if (os2->version > 1 && os2->sCapHeight != 0)
      d.dictAdd("CapHeight", Object::integer(thousandths(os2->sCapHeight, em)));
    if (os2->version > 1 && os2->sxHeight != 0) d.dictAdd("XHeight", Object::integer(thousandths(os2->sxHeight, em)));
    if (os2->usWeightClass != 0) d.dictAdd("FontWeight", Object::integer(os2->usWeightClass));
    averageWidth = thousandths(os2->xAvgCharWidth, em);
  }
  if (trueType) {
    if (averageWidth > 0) d.dictAdd("AvgWidth", Object::integer(averageWidth));
    // Always present for TrueType, because writeTrueTypeFont reads it back for codes that have no
    // character.
    d.dictAdd("MissingWidth", Object::integer(averageWidth > 0 ? averageWidth : 500));
  }
  int flags = 0;
  if (f && FT_IS_FIXED_WIDTH(f)) flags |= 1;
  if (f && (f->style_flags & FT_STYLE_FLAG_ITALIC)) flags |= 64;
  if (f && (f->style_flags & FT_STYLE_FLAG_BOLD)) flags |= 262144;
  // The high byte of sFamilyClass is the class, the low byte a subclass. Symbolic (4) and
  // Nonsymbolic (32) exclude each other, so exactly one is set here, and neither without an OS/2
  // table. A bold fixed-width face of class 2 gets 1 + 262144 + 2 + 32 = 262179.
  if (os2) {
    const int familyClass = (os2->sFamilyClass >> 8) & 0xFF;
    if ((familyClass >= 1 && familyClass <= 5) || familyClass == 7 || familyClass == 9) flags |= 2;
    if (familyClass == 10) flags |= 8;
    flags |= familyClass == 12 ? 4 : 32;
  }
  d.dictAdd("Flags", Object::integer(flags));
  if (const auto* post = f ? static_cast<const TT_Postscript*>(FT_Get_Sfnt_Table(f, FT_SFNT_POST)) : nullptr) {
    // The angle is a 16.16 fixed-point number of degrees: -786432 becomes -12.0.
    d.dictAdd("ItalicAngle", Object::real(post->italicAngle / 65536.0));
  }
  d.dictAdd("StemV", Object::integer(60));
  if (cidKind) d.dictAdd("FontStretch", Object::name("Normal"));
  Object box = Object::array(xref);
  // The order is that of a PDF rectangle: left, bottom, right, top.
  for (long v : {f ? f->bbox.xMin : 0L, f ? f->bbox.yMin : 0L, f ? f->bbox.xMax : 0L, f ? f->bbox.yMax : 0L}) {
    box.arrayAdd(Object::integer(thousandths(v, em)));
  }
  d.dictAdd("FontBBox", std::move(box));
  const std::optional<GString> psName = getPostScriptName();
  // The same fallback name as BaseFont in writeTrueTypeFont, so that the two keep agreeing; change
  // them together.
  d.dictAdd("FontName", Object::name(psName ? psName->view() : std::string_view("Unknown")));
  return d;
}

void XFontEntry::writeTrueTypeFont(XDocEdit& context, const std::optional<GString>& fontTag) {
  if (!face() || !fontObject.isNone()) return;
  const std::optional<GString> psName = getPostScriptName();
  const std::string_view base = psName ? psName->view() : std::string_view("Unknown");
  tag = fontTag ? *fontTag : uniqueTag(context, GString(base), base, "TrueType", "PDFDocEncoding");
  if (Object found = findAcroFormFont(context, tag->view(), base, "TrueType", "PDFDocEncoding"); !found.isNull()) {
    fontObject = std::move(found);
    return;
  }
  RefResolver* xref = context.getDocXRef();
  Object descriptor = makeFontDescriptor(context, true, false);
  // Read before the descriptor is moved into its own object further down.
  const int missingWidth = descriptor.dictLookup("MissingWidth").getInt();
  Object widths = Object::array(xref);
  for (int c = 0; c < 256; ++c) {
    // Tab, line feed and carriage return stand for themselves here, without asking the
    // PDFDocEncoding table.
    const char32_t u =
        c == 9 || c == 10 || c == 13 ? static_cast<char32_t>(c) : pdfDocEncodingToUnicode(static_cast<std::uint8_t>(c));
    // A result of 0 means that the code has no character, except for code 0 itself, whose width is
    // looked up like the others.
    widths.arrayAdd(Object::integer(u == 0 && c != 0 ? missingWidth : getCharWidth(u)));
  }
  Object dict = Object::dict(xref);
  dict.dictAdd("Type", Object::name("Font"));
  dict.dictAdd("Subtype", Object::name("TrueType"));
  dict.dictAdd("BaseFont", Object::name(base));
  dict.dictAdd("Encoding", pdfDocEncodingValue(context));
  dict.dictAdd("FontDescriptor", newObjectRef(context, std::move(descriptor)));
  // Widths has one element for each code from FirstChar to LastChar, so these two must match the
  // 256 rounds of the loop above.
  dict.dictAdd("FirstChar", Object::integer(0));
  dict.dictAdd("LastChar", Object::integer(255));
  dict.dictAdd("Widths", std::move(widths));
  fontObject = newObjectRef(context, std::move(dict));
  if (!fontObject.isNone()) registerAcroFormFont(context, *this);
}
