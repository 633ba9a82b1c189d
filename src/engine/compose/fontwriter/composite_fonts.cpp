// The composite font kinds: Type 0 over a CJK UCS-2 CMap (not embedded) and Type 0 with Identity-H over an embedded
// TrueType subset (ISO 32000-1, 9.7 and 9.9).
#include <algorithm>
#include <array>

#include "engine/compose/context/doc_edit.h"
#include "engine/compose/fontwriter/font_entry.h"
#include "engine/compose/fontwriter/form_resources.h"
#include "engine/compose/subset/truetype_subset.h"
#include "engine/core/document/pdf_doc.h"
#include "engine/core/encode/encoder.h"
#include "engine/core/stream/stream.h"
#include "engine/core/writer/velto_writer.h"
#include "engine/core/xref/xref.h"
#include "engine/graphics/font/cmap/cmap.h"
#include "engine/graphics/resources/gfx_doc_context.h"

namespace {

// Widths that buildWidthArray() leaves out of W, so that the DW of 1000 written with these fonts
// applies to them.
bool isDefaultWidth(std::uint32_t width) { return width == 0 || width == 1000 || width == 65535; }

// The writer's new object that value refers to, or null.
XEditObj* newObjectOf(const Object& value) {
  // Objects that already belong to the document give null here, which keeps finishEmbedding() from
  // rewriting a font it did not create.
  if (!value.isEditObj()) return nullptr;
  auto* object = static_cast<XEditObj*>(value.getEditObj());
  return object->state == XEditObj::kNew ? object : nullptr;
}

// Replaces a key of an object's dictionary with a new copy of the dictionary.
void setEntry(XEditObj& object, std::string_view key, Object value, RefResolver* xref) {
  // The copy is changed and then set as the object's new value, so the dictionary held until then
  // is not edited in place.
  Object dict = copyDict(object.currentValue(), xref);
  dict.dictAdd(key, std::move(value));
  object.setObject(std::move(dict));
}

// A new Flate-compressed stream with bytes; null when the chain fails.
std::unique_ptr<Stream> writeStream(XDocEdit& context, Object dict, std::span<const std::uint8_t> bytes) {
  std::unique_ptr<CEncoder> chain = context.createCacheWriter(std::move(dict), true);
  if (!chain) return nullptr;
  // A short write counts as failure, and the chain is discarded rather than finished with part of
  // the data. Empty input skips put() and still gives a stream.
  if (!bytes.empty() && chain->put(bytes) != static_cast<std::int64_t>(bytes.size())) {
    CEncoder::discardChain(std::move(chain));
    return nullptr;
  }
  return CEncoder::finishChain(std::move(chain), &context);
}

// The widths a W array gives explicitly, by CID.
std::map<std::uint32_t, std::uint32_t> readWidthArray(const Object& w) {
  // W mixes two forms, a first CID with a list of widths and a CID range with one width. For
  // example, [10 [500 600] 20 22 700] gives 10:500, 11:600 and 700 for 20 to 22. Reading stops at
  // the first element that fits neither form, and the widths found up to there are kept.
  std::map<std::uint32_t, std::uint32_t> widths;
  const int n = w.arrayGetLength();
  for (int i = 0; i + 1 < n;) {
    const Object first = w.arrayGet(i);
    const Object second = w.arrayGet(i + 1);
    if (!first.isInt()) break;
    if (second.isArray()) {
      for (int k = 0; k < second.arrayGetLength() && k < 65536; ++k) {
        widths[static_cast<std::uint32_t>(first.getInt() + k) & 0xFFFF] =
            static_cast<std::uint32_t>(second.arrayGet(k).getNum());
      }
      i += 2;
    } else if (i + 2 < n && second.isInt()) {
      // The cap keeps a damaged range from running over more than 65536 CIDs.
      const int last = std::min(second.getInt(), first.getInt() + 65535);
      for (int c = first.getInt(); c <= last; ++c) {
        widths[static_cast<std::uint32_t>(c) & 0xFFFF] = static_cast<std::uint32_t>(w.arrayGet(i + 2).getNum());
      }
      i += 3;
    } else {
      break;
    }
  }
  return widths;
}

// Splits at the first dash, so "Adobe-Japan1" gives Adobe and Japan1. A missing collection or one
// without a dash falls back to Adobe and Korea1.
std::pair<GString, GString> splitCollection(const std::optional<GString>& collection) {
  if (!collection) return {GString("Adobe"), GString("Korea1")};
  const std::string_view name = collection->view();
  const std::size_t dash = name.find('-');
  if (dash == std::string_view::npos) return {GString("Adobe"), GString("Korea1")};
  return {GString(name.substr(0, dash)), GString(name.substr(dash + 1))};
}

}  // namespace

// Each item packs the CID into the high 16 bits and the width into the low 16, so a plain sort
// orders the items by CID. Consecutive CIDs share one list: widths 1:500, 2:600, 3:1000 and 7:400
// become [1 [500 600] 7 [400]]. A default width ends a run, and so does a repeated CID, which then
// starts an entry of its own.
Object buildWidthArray(std::vector<std::uint32_t> items, RefResolver* xref) {
  std::sort(items.begin(), items.end());
  Object w = Object::array(xref);
  for (std::size_t i = 0; i < items.size();) {
    const std::uint32_t cid = items[i] >> 16;
    if (isDefaultWidth(items[i] & 0xFFFF)) {
      ++i;
      continue;
    }
    Object run = Object::array(xref);
    std::size_t k = i;
    // Item i has passed the default-width test above, so the run takes at least one item and the
    // outer loop moves on.
    while (k < items.size() && (items[k] >> 16) == cid + (k - i) && !isDefaultWidth(items[k] & 0xFFFF)) {
      run.arrayAdd(Object::integer(static_cast<int>(items[k] & 0xFFFF)));
      ++k;
    }
    w.arrayAdd(Object::integer(static_cast<int>(cid)));
    w.arrayAdd(std::move(run));
    i = k;
  }
  return w;
}

// Derives the six letters from the glyph set alone, so the same set gives the same tag. The bytes
// are folded as little-endian 32-bit words with wrapping arithmetic, and a short last word is
// filled with zeros. The result is written in base 26, lowest digit first: the single byte 0x80
// gives 128, which is 24 + 4 * 26, hence YEAAAA. Characters after the sixth are left alone, which
// preserves the plus sign of the caller's text.
void makeSubsetTag(std::span<const std::uint8_t> cidSet, std::string& tag) {
  std::uint32_t v = 0;
  for (std::size_t i = 0; i < cidSet.size(); i += 4) {
    std::uint32_t word = 0;
    for (std::size_t b = 0; b < 4 && i + b < cidSet.size(); ++b) word |= std::uint32_t{cidSet[i + b]} << (8 * b);
    v = word - v * 1153374643u;
  }
  if (tag.size() < 6) tag.resize(6, 'X');
  std::uint32_t power = 1;
  for (int i = 0; i < 6; ++i) {
    tag[static_cast<std::size_t>(i)] = static_cast<char>('A' + (v / power) % 26);
    power *= 26;
  }
}

// Builds a font that names its CMap and embeds no font program. An existing fontObject makes the
// call a no-op, and a matching font in the form resources is used instead of writing a second one.
// In that case codes is not filled here.
void XFontEntry::writeType0Font(XDocEdit& context, const std::optional<GString>& fontTag) {
  if (!fontObject.isNone()) return;
  RefResolver* xref = context.getDocXRef();
  const std::optional<GString> psName = getPostScriptName();
  const std::string base = psName ? psName->str() : std::string("Unknown");
  const std::string cmapName = encoding ? encoding->str() : std::string();
  tag = fontTag ? *fontTag : GString(base + "-" + cmapName);
  // The tag and this flag are set before the lookup, so a font found in the form resources carries
  // them too.
  hasCodeCache = true;
  if (Object found = findAcroFormFont(context, tag->view(), base, "Type0", cmapName); !found.isNull()) {
    fontObject = std::move(found);
    return;
  }
  Object descriptor = makeFontDescriptor(context, false, true);
  auto [registry, ordering] = splitCollection(collection);
  Object info = Object::dict(xref);
  info.dictAdd("Registry", Object::string(registry));
  info.dictAdd("Ordering", Object::string(ordering));
  info.dictAdd("Supplement", Object::integer(cmap ? cmap->getSupplement() : 0));
  std::vector<std::uint32_t> items;
  const FT_Face f = face();
  // Seeds codes and the width list with the low code points. Zero is kept even without a glyph or
  // CID. Other code points need both, so without a CMap only zero remains.
  for (std::uint32_t u = 0; u < 255; ++u) {
    const std::uint32_t glyph = f ? FT_Get_Char_Index(f, u) : 0;
    if (u != 0 && glyph == 0) continue;
    std::uint32_t cid = 0;
    if (cmap) {
      // The CMap reads two-byte codes, high byte first: U+0041 is passed as 00 41. The loop stays
      // below 256, so the high byte is 0.
      const std::uint8_t bytes[2] = {0, static_cast<std::uint8_t>(u)};
      std::uint32_t code = 0;
      int used = 0;
      cid = static_cast<std::uint32_t>(cmap->getCID(bytes, code, used));
    }
    if (u != 0 && cid == 0) continue;
    codes.emplace(u, cid);
    items.push_back((cid << 16) | (static_cast<std::uint32_t>(glyphAdvance(glyph)) & 0xFFFF));
  }
  Object cidFont = Object::dict(xref);
  cidFont.dictAdd("Type", Object::name("Font"));
  cidFont.dictAdd("Subtype", Object::name("CIDFontType0"));
  cidFont.dictAdd("BaseFont", Object::name(base));
  cidFont.dictAdd("FontDescriptor", newObjectRef(context, std::move(descriptor)));
  cidFont.dictAdd("CIDSystemInfo", std::move(info));
  cidFont.dictAdd("DW", Object::integer(1000));
  // W is an object of its own, which lets updateWidths() replace it later without touching the CID
  // font's dictionary.
  cidFont.dictAdd("W", newObjectRef(context, buildWidthArray(std::move(items), xref)));
  Object descendants = Object::array(xref);
  descendants.arrayAdd(newObjectRef(context, std::move(cidFont)));
  Object type0 = Object::dict(xref);
  type0.dictAdd("Type", Object::name("Font"));
  type0.dictAdd("Subtype", Object::name("Type0"));
  type0.dictAdd("BaseFont", Object::name(base));
  type0.dictAdd("Encoding", Object::name(cmapName));
  type0.dictAdd("DescendantFonts", std::move(descendants));
  fontObject = newObjectRef(context, std::move(type0));
  if (!fontObject.isNone()) registerAcroFormFont(context, *this);
}

// Extends W after code points beyond the first 256 have come into use. Returns 1 only when a new
// array has been stored, and 0 when nothing had to change or the font's structure does not allow
// it.
int XFontEntry::updateWidths(XDocEdit& context) {
  if (fontObject.isNone() || codes.empty() || codes.rbegin()->first < 256) return 0;
  XVeltoWriter* writer = context.getWriter();
  RefResolver* xref = context.getDocXRef();
  if (!writer) return 0;
  const Object type0 = fontObject.fetch(xref);
  const Object descendants = type0.dictLookup("DescendantFonts");
  if (descendants.arrayGetLength() != 1) return 0;
  const Object descendantValue = descendants.arrayGetNF(0);
  const Object descendant = descendantValue.fetch(xref);
  const Object wValue = descendant.dictLookupNF("W");
  // The widths already written stay: a font found in the form resources also serves the existing text.
  std::map<std::uint32_t, std::uint32_t> widths = readWidthArray(wValue.fetch(xref));
  const FT_Face f = face();
  bool needed = false;
  for (const auto& [u, cid] : codes) {
    const int advance = glyphAdvance(f ? FT_Get_Char_Index(f, u) : 0);
    // A CID missing from W with an advance of 1000 needs no entry, since the default width already
    // covers it.
    if (!widths.contains(cid) && advance != 1000) needed = true;
    // CIDs in codes take the advance measured from the face, while the others keep the width read
    // from the existing array.
    widths[cid] = static_cast<std::uint32_t>(advance) & 0xFFFF;
  }
  if (!needed) return 0;
  dropCachedFont(context);
  std::vector<std::uint32_t> items;
  for (const auto& [cid, width] : widths) items.push_back((cid << 16) | width);
  Object w = buildWidthArray(std::move(items), xref);
  // An indirect W is replaced in its own object. A direct one is moved into a new object that the
  // CID font then refers to, which needs the CID font itself to be indirect. With neither, there
  // is no object to change.
  if (XEditObj* object = wValue.isIndirect() ? writer->resolve(wValue) : nullptr) {
    object->setObject(std::move(w));
    object->markModified();
  } else if (XEditObj* holder = descendantValue.isIndirect() ? writer->resolve(descendantValue) : nullptr) {
    setEntry(*holder, "W", newObjectRef(context, std::move(w)), xref);
    holder->markModified();
  } else {
    return 0;
  }
  return 1;
}

// Creates the font's objects before its glyph set is known. The widths, the subset name and the
// embedded streams come from finishEmbedding(), so the font is incomplete until that has run.
void XFontEntry::writeIdentityFont(XDocEdit& context, const std::optional<GString>& fontTag) {
  if (!fontObject.isNone() || !face()) return;
  RefResolver* xref = context.getDocXRef();
  const std::optional<GString> psName = getPostScriptName();
  const std::string base = psName ? psName->str() : std::string("Unknown");
  tag = fontTag ? *fontTag : GString(base + "-Identity-H");
  hasCodeCache = true;
  Object descriptor = makeFontDescriptor(context, false, true);
  // References to null objects hold the places of the streams. finishEmbedding() finds them
  // through these keys and sets their contents, so the keys must exist from the start.
  descriptor.dictAdd("CIDSet", newObjectRef(context, Object::null()));
  descriptor.dictAdd("FontFile2", newObjectRef(context, Object::null()));
  Object info = Object::dict(xref);
  info.dictAdd("Registry", Object::string(GString("Adobe")));
  info.dictAdd("Ordering", Object::string(GString("Identity")));
  info.dictAdd("Supplement", Object::integer(0));
  Object cidFont = Object::dict(xref);
  cidFont.dictAdd("Type", Object::name("Font"));
  cidFont.dictAdd("Subtype", Object::name("CIDFontType2"));
  // With this map and Identity-H, a character code, its CID and its glyph index are the same
  // number. finishEmbedding() relies on this when it uses the glyph values in codes as CIDs.
  cidFont.dictAdd("CIDToGIDMap", Object::name("Identity"));
  cidFont.dictAdd("BaseFont", Object::name(base));
  cidFont.dictAdd("FontDescriptor", newObjectRef(context, std::move(descriptor)));
  cidFont.dictAdd("CIDSystemInfo", std::move(info));
  cidFont.dictAdd("DW", Object::integer(1000));
  Object descendants = Object::array(xref);
  descendants.arrayAdd(newObjectRef(context, std::move(cidFont)));
  Object type0 = Object::dict(xref);
  type0.dictAdd("Type", Object::name("Font"));
  type0.dictAdd("Subtype", Object::name("Type0"));
  type0.dictAdd("BaseFont", Object::name(base));
  type0.dictAdd("Encoding", Object::name("Identity-H"));
  type0.dictAdd("DescendantFonts", std::move(descendants));
  type0.dictAdd("ToUnicode", newObjectRef(context, Object::null()));
  fontObject = newObjectRef(context, std::move(type0));
}

// Fills the objects made by writeIdentityFont() from the glyphs collected in codes, and can run
// again after more glyphs have been added. Returns 0 when the font is not a new object of the
// writer or when a stream could not be made.
int XFontEntry::finishEmbedding(XDocEdit& context) {
  if (fontObject.isNone()) getFontObject(context, tag);
  RefResolver* xref = context.getDocXRef();
  XEditObj* type0 = newObjectOf(fontObject);
  if (!type0) return 0;
  XEditObj* cidFont = newObjectOf(type0->currentValue().dictLookup("DescendantFonts").arrayGetNF(0));
  XEditObj* descriptor = cidFont ? newObjectOf(cidFont->currentValue().dictLookupNF("FontDescriptor")) : nullptr;
  if (!descriptor) return 0;
  // A subset that gained no glyph since it was written stays as it is.
  if (embeddedGlyphs_ > 0 && embeddedGlyphs_ == codes.size()) return 1;
  bool failed = false;
  // The six X characters are a placeholder that makeCIDSet() overwrites. It therefore has to run
  // before the name is put into the dictionaries and the font file.
  std::string subsetName = "XXXXXX+";
  if (XEditObj* cidSet = newObjectOf(descriptor->currentValue().dictLookupNF("CIDSet"))) {
    std::unique_ptr<Stream> stream = makeCIDSet(context, subsetName);
    if (stream) {
      cidSet->setObject(Object::stream(std::move(stream)));
    } else {
      failed = true;
    }
  }
  const std::optional<GString> psName = getPostScriptName();
  subsetName += psName ? psName->str() : std::string("Unknown");
  // The descriptor, the CID font and the Type 0 font get the same tagged name, which
  // makeFontFile() also writes into the font's name table.
  setEntry(*descriptor, "FontName", Object::name(subsetName), xref);
  setEntry(*cidFont, "BaseFont", Object::name(subsetName), xref);
  setEntry(*type0, "BaseFont", Object::name(subsetName), xref);
  if (XEditObj* fontFileObject = newObjectOf(descriptor->currentValue().dictLookupNF("FontFile2"))) {
    std::unique_ptr<Stream> stream = makeFontFile(context, subsetName);
    if (stream) {
      fontFileObject->setObject(Object::stream(std::move(stream)));
    } else {
      failed = true;
    }
  }
  std::vector<std::uint32_t> items;
  for (const auto& [u, glyph] : codes) {
    items.push_back((glyph << 16) | (static_cast<std::uint32_t>(glyphAdvance(glyph)) & 0xFFFF));
  }
  // W is rebuilt in full from codes each time, so widths from an earlier run are replaced, not
  // merged.
  setEntry(*cidFont, "W", buildWidthArray(std::move(items), xref), xref);
  if (XEditObj* toUnicode = newObjectOf(type0->currentValue().dictLookupNF("ToUnicode"))) {
    std::unique_ptr<Stream> stream = makeToUnicode(context);
    if (stream) {
      toUnicode->setObject(Object::stream(std::move(stream)));
    } else {
      failed = true;
    }
  }
  dropCachedFont(context);
  // The count is remembered only after complete success. After a failure the early return above
  // does not take this glyph set as finished, and the next call builds the streams again.
  if (!failed) embeddedGlyphs_ = codes.size();
  return failed ? 0 : 1;
}

// Sets one bit per glyph, highest bit first: glyph 10 sets 0x20 in byte 1. The 8192 bytes cover
// all 65536 indexes, but only those up to the highest used glyph are written, and at least one.
// The same bytes determine the subset tag.
std::unique_ptr<Stream> XFontEntry::makeCIDSet(XDocEdit& context, std::string& subsetTag) const {
  std::array<std::uint8_t, 8192> bits{};
  std::uint32_t highest = 0;
  for (const auto& [u, glyph] : codes) {
    const std::uint32_t g = glyph & 0xFFFF;
    bits[g / 8] |= static_cast<std::uint8_t>(0x80 >> (g % 8));
    highest = std::max(highest, g);
  }
  const std::span<const std::uint8_t> used(bits.data(), highest / 8 + 1);
  makeSubsetTag(used, subsetTag);
  return writeStream(context, context.newStreamDict(), used);
}

std::unique_ptr<Stream> XFontEntry::makeFontFile(XDocEdit& context, std::string_view subsetName) const {
  if (!fontFile) return nullptr;
  const TrueTypeTables tables(*fontFile, faceIndex);
  // A face whose tables cannot be read makes no embedded font at all.
  if (tables.empty()) return nullptr;
  TrueTypeFontSubSet subset(tables);
  // The order of these steps matters. Glyph locations must be loaded before the parts of composite
  // glyphs can be found, and the parts must be in the set before the glyph and location tables are
  // rebuilt.
  for (const auto& [u, glyph] : codes) subset.addGlyph(glyph, u);
  subset.loadLoca();
  subset.addComponents();
  subset.rebuildGlyfLoca();
  subset.buildNameTable(subsetName);
  Object dict = context.newStreamDict();
  if (!dict.isDict()) return nullptr;
  // The uncompressed length has to be known here, because the dictionary is handed to the encoder
  // before the first byte of the font is written.
  dict.dictAdd("Length1", Object::integer(static_cast<int>(subset.fontLength())));
  std::unique_ptr<CEncoder> chain = context.createCacheWriter(std::move(dict), true);
  if (!chain) return nullptr;
  const bool written = subset.buildFont([&chain](std::span<const std::uint8_t> bytes) {
    return chain->put(bytes) == static_cast<std::int64_t>(bytes.size());
  });
  // A failed or short put() ends up here, so a truncated font program is not embedded.
  if (!written) {
    CEncoder::discardChain(std::move(chain));
    return nullptr;
  }
  return CEncoder::finishChain(std::move(chain), &context);
}

// Maps the codes back to Unicode, so that text shown with glyph indexes can still be searched and
// copied.
std::unique_ptr<Stream> XFontEntry::makeToUnicode(XDocEdit& context) const {
  const std::string text = toUnicodeCMapText(codes);
  return writeStream(context, context.newStreamDict(),
                     std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

// Removes the cached font under this object's reference, since it may have been built from the
// earlier widths or font program. A font value that is not indirect has no reference to look up.
void XFontEntry::dropCachedFont(XDocEdit& context) const {
  PDFDoc* doc = context.getDoc();
  if (!doc || !fontObject.isIndirect()) return;
  const Ref id = fontObject.isRef() ? fontObject.getRef() : fontObject.getEditObj()->getRef();
  GfxDocCaches::of(doc->getXRef())->fonts.remove(id);
}
