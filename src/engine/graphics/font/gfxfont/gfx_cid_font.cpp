/*
 * Builds composite fonts, whose character codes pass through a CMap to CIDs, and serves metrics
 * and Unicode by CID. The character collection is settled first, because the choice of CMap, of
 * the Unicode map and later of a substitute font depends on it. A second entry point treats a
 * simple font dictionary as GBK text and takes its widths per byte. Decoding then reads the stored
 * CMap, the sorted metric ranges and the Unicode map, which is keyed by code or by CID depending
 * on its origin.
 */
#include "engine/graphics/font/gfxfont/gfx_cid_font.h"

#include "engine/core/base/error.h"
#include "engine/core/base/stable_sort.h"
#include "engine/core/object/dict.h"
#include "engine/core/stream/stream.h"
#include "engine/graphics/font/config/global_params.h"
#include "engine/graphics/font/fontfile/font_program_kind.h"
#include "engine/graphics/font/gfxfont/builtin_fonts.h"

namespace {

// CIDs above this are not CIDs: a wider range in W or W2 is damaged.
constexpr std::int64_t kMaxCID = 0xFFFFFF;

// Needs the ranges sorted by first. With 1-100 and 50-60, CID 70 lands on 50-60, which does not
// hold it, and the walk back finds 1-100. When two ranges start at the same CID and both hold it,
// the later one in the vector wins. Returns null for an empty vector or a CID in no range.
template <typename Range>
const Range* findRange(const std::vector<Range>& ranges, std::uint32_t cid) {
  auto it =
      std::upper_bound(ranges.begin(), ranges.end(), cid, [](std::uint32_t c, const Range& r) { return c < r.first; });
  if (it == ranges.begin()) return nullptr;
  --it;
  // Ranges may overlap: the last that starts at or before the CID and holds it.
  for (;; --it) {
    if (cid >= it->first && cid <= it->last) return &*it;
    if (it == ranges.begin()) return nullptr;
  }
}

// Counts the UseCMap steps under way, separately for each thread so that fonts loading in parallel
// do not use up each other's limit.
thread_local int encodingNesting = 0;

}  // namespace

// Accepts a predefined CMap by name or an embedded one as a stream. Null comes back for an unknown
// name, a wrong type or too deep a nesting, and build then gives up on the font.
std::shared_ptr<const CMap> parseEncodingCMap(RefResolver* xref, const Object& encoding, const GString& collection) {
  if (encoding.isName()) {
    auto cmap = globalParams ? globalParams->getCMap(collection, GString(encoding.getName())) : nullptr;
    if (!cmap) {
      error(errSyntaxError, -1, "Unknown CMap '{0:t}' for character collection '{1:t}'", encoding.getName(),
            collection);
    }
    return cmap;
  }
  if (!encoding.isStream()) {
    error(errSyntaxError, -1, "Invalid Encoding in Type 0 font");
    return nullptr;
  }
  // Without this limit, an embedded CMap whose UseCMap leads back to itself would recurse until
  // the stack ran out.
  if (encodingNesting >= CMap::kMaxNesting) {
    error(errSyntaxError, -1, "Embedded CMaps use each other too deeply");
    return nullptr;
  }
  Dict* dict = encoding.getStream()->getDict();
  GString name;
  std::shared_ptr<const CMap> used;
  if (dict) {
    const Object cmapName = dict->lookup("CMapName");
    if (cmapName.isName()) name = GString(cmapName.getName());
    const Object useCMap = dict->lookup("UseCMap");
    if (!useCMap.isNull() && !useCMap.isNone()) {
      ++encodingNesting;
      // A base CMap that cannot be loaded is no failure here: used stays null and the stream is
      // parsed on its own.
      used = parseEncodingCMap(xref, useCMap, collection);
      --encodingNesting;
    }
  }
  auto text = readStreamBytes(encoding);
  std::shared_ptr<const CMap> cmap = text ? CMap::parseText(collection, name, *text, used.get()) : nullptr;
  if (!cmap || cmap->isEmpty()) {
    // A damaged CMap that decodes nothing: the two-byte identity keeps the text readable.
    error(errSyntaxError, -1, "Invalid CMap in Type 0 font");
    // Under this fallback the bytes 0x12 0x34 decode to CID 0x1234.
    return CMap::identity(collection, "Identity-H", 0);
  }
  return cmap;
}

std::shared_ptr<GfxFont> GfxCIDFont::make(RefResolver* xref, std::string_view tag, Ref id, std::optional<GString> name,
                                          GfxFontType type, Ref embeddedRef, const Dict& fontDict) {
  std::shared_ptr<GfxCIDFont> font(new GfxCIDFont(tag, id, std::move(name), type, embeddedRef));
  // A font that failed to build is still returned, with ok_ false, so callers must look at that
  // flag and not just at the pointer.
  font->ok_ = font->build(xref, fontDict);
  return font;
}

bool GfxCIDFont::build(RefResolver* xref, const Dict& fontDict) {
  // Defaults go in before the descriptor is read, so that it can replace them.
  ascent_ = 0.95;
  descent_ = -0.35;
  const Object descendants = fontDict.lookup("DescendantFonts");
  if (!descendants.isArray() || descendants.arrayGetLength() < 1) {
    error(errSyntaxError, -1, "Missing or empty DescendantFonts entry in Type 0 font");
    return false;
  }
  // Only the first descendant is used. The descriptor, collection, widths and glyph map come from
  // it, while Encoding and ToUnicode are read from the Type 0 dictionary itself.
  const Object descendantObject = descendants.arrayGet(0);
  if (!descendantObject.isDict()) {
    error(errSyntaxError, -1, "Bad descendant font in Type 0 font");
    return false;
  }
  const Dict& descendant = *descendantObject.getDict();
  readFontDescriptor(descendant);

  // A descendant without a usable CIDSystemInfo (a bare Type 1 or TrueType font dictionary under the Type 0 font)
  // keeps its CMap and two-byte codes: its CIDs are taken as its own, in the identity collection.
  const Object info = descendant.lookup("CIDSystemInfo");
  const Object registry = info.isDict() ? info.getDict()->lookup("Registry") : Object::null();
  const Object ordering = info.isDict() ? info.getDict()->lookup("Ordering") : Object::null();
  if (!info.isDict()) {
    error(errSyntaxError, -1, "Missing CIDSystemInfo dictionary in Type 0 descendant font");
    collection_ = GString("Adobe-Identity");
  } else if (!registry.isString() || !ordering.isString()) {
    error(errSyntaxError, -1, "Invalid CIDSystemInfo dictionary in Type 0 descendant font");
    collection_ = GString("Adobe-Identity");
  } else {
    // Registry "Adobe" and ordering "Japan1" give "Adobe-Japan1", the key for the CMap, the
    // CID-to-Unicode map and the substitute font file.
    collection_ = GString(registry.getString().str() + "-" + ordering.getString().str());
  }

  // Has to follow the choice of collection_, which selects the Unicode map when the font has no
  // usable ToUnicode of its own.
  readUnicode(fontDict);

  const Object encoding = fontDict.lookup("Encoding");
  if (encoding.isNull() || encoding.isNone()) {
    error(errSyntaxError, -1, "Missing Encoding entry in Type 0 font");
    return false;
  }
  cmap_ = parseEncodingCMap(xref, encoding, collection_);
  if (!cmap_) return false;

  if (type_ == GfxFontType::CIDType2 || type_ == GfxFontType::CIDType0COT) readCIDToGID(descendant);
  readWidths(descendant);
  readVerticalMetrics(descendant);
  return true;
}

// Unlike make, this returns null on failure, which happens when the GBK CMap is not available.
std::shared_ptr<GfxFont> GfxCIDFont::makeForGBKText(std::string_view tag, Ref id, std::optional<GString> name,
                                                    const Dict& fontDict) {
  std::shared_ptr<GfxCIDFont> font(new GfxCIDFont(tag, id, std::move(name), GfxFontType::CIDType2, Ref::none()));
  if (!font->buildForGBKText(fontDict)) return nullptr;
  font->ok_ = true;
  return font;
}

bool GfxCIDFont::buildForGBKText(const Dict& fontDict) {
  collection_ = GString("Adobe-GB1");
  cmap_ = globalParams ? globalParams->getCMap(collection_, GString("GBK-EUC-H")) : nullptr;
  // Passing this check also proves globalParams is set, so the plain dereference below relies on
  // it.
  if (!cmap_) return false;
  ascent_ = 0.95;
  descent_ = -0.35;
  readFontDescriptor(fontDict);
  toUnicode_ = globalParams->getCIDToUnicode(collection_);
  const Object widths = fontDict.lookup("Widths");
  // Without a Widths array byteWidths_ stays empty, and getNextChar then keeps the width it gets
  // from getCharMetrics.
  if (!widths.isArray()) return true;
  byteWidths_.assign(256, 0.001 * missingWidth_);
  const Object firstChar = fontDict.lookup("FirstChar");
  const int first = firstChar.isInt() && firstChar.getInt() >= 0 && firstChar.getInt() < 256 ? firstChar.getInt() : 0;
  // The array is indexed from FirstChar: with FirstChar 32, its first entry belongs to byte 32.
  // Bytes it does not cover, or whose entry is no number, keep the missing width.
  for (int code = first; code < 256 && code - first < widths.arrayGetLength(); ++code) {
    const Object w = widths.arrayGet(code - first);
    if (w.isNum()) byteWidths_[static_cast<std::size_t>(code)] = 0.001 * w.getNum();
  }
  return true;
}

void GfxCIDFont::readUnicode(const Dict& fontDict) {
  std::shared_ptr<const CharCodeToUnicode> map = readToUnicodeCMap(fontDict, 16, nullptr);
  // Records the kind of key the map takes: a ToUnicode map is indexed by character code, a
  // collection map by CID. getNextChar relies on this to pass the right one.
  unicodeByCode_ = map != nullptr;
  if (!map) {
    if (collection_ == "Adobe-Identity" || collection_ == "Adobe-UCS") {
      // In these two collections the CID is itself taken as the Unicode value.
      map = CharCodeToUnicode::makeIdentityMapping();
    } else if (globalParams) {
      map = globalParams->getCIDToUnicode(collection_);
      if (!map) error(errSyntaxError, -1, "Unknown character collection '{0:t}'", collection_);
    }
  }
  if (name_ && globalParams) {
    if (auto unicodeMap = globalParams->getUnicodeToUnicode(*name_)) {
      if (!map) {
        map = unicodeMap;
      } else if (!map->isIdentity()) {
        // A map of our own: the one from the cache is shared.
        std::array<char32_t, 256> none{};
        // Starts with 256 empty entries and takes in the existing map through mergeCMap, so the
        // loop below must ask for the length after the merge.
        std::shared_ptr<CharCodeToUnicode> own = CharCodeToUnicode::make8BitToUnicode(none);
        own->mergeCMap(*map);
        for (std::uint32_t c = 0; c < own->getLength(); ++c) {
          char32_t u[CharCodeToUnicode::kMaxValues];
          // Reads from the old map and writes to the new one, so no entry is translated twice. A
          // code the configured map does not know keeps its merged value.
          if (map->mapToUnicode(c, u) < 1) continue;
          char32_t out[CharCodeToUnicode::kMaxValues];
          const int n = unicodeMap->mapToUnicode(u[0], out);
          if (n > 0) own->setMapping(c, std::span<const char32_t>(out, static_cast<std::size_t>(n)));
        }
        map = own;
      }
    }
  }
  toUnicode_ = map;
}

void GfxCIDFont::readCIDToGID(const Dict& descendant) {
  const Object map = descendant.lookup("CIDToGIDMap");
  if (map.isStream()) {
    if (auto bytes = readStreamBytes(map)) {
      cidToGID_.reserve(bytes->size() / 2);
      // Each CID takes two bytes, high byte first: 00 05 01 02 maps CID 0 to glyph 5 and CID 1 to
      // glyph 258. An odd byte at the end is ignored.
      for (std::size_t i = 0; i + 1 < bytes->size(); i += 2) cidToGID_.push_back(((*bytes)[i] << 8) | (*bytes)[i + 1]);
    }
  } else if (!map.isName("Identity") && !map.isNull() && !map.isNone()) {
    error(errSyntaxError, -1, "Invalid CIDToGIDMap entry in CID font");
  }
}

void GfxCIDFont::readWidths(const Dict& descendant) {
  const Object dw = descendant.lookup("DW");
  if (dw.isNum()) defaultWidth_ = 0.001 * dw.getNum();
  const Object w = descendant.lookup("W");
  if (!w.isArray()) return;
  const int n = w.arrayGetLength();
  for (int i = 0; i < n;) {
    const Object first = w.arrayGet(i);
    const Object second = i + 1 < n ? w.arrayGet(i + 1) : Object();
    if (first.isInt() && second.isInt() && i + 2 < n) {
      const Object width = w.arrayGet(i + 2);
      if (width.isNum() && first.getInt() >= 0 && second.getInt() <= kMaxCID) {
        widths_.push_back({static_cast<std::uint32_t>(first.getInt()), static_cast<std::uint32_t>(second.getInt()),
                           0.001 * width.getNum()});
      } else {
        error(errSyntaxError, -1, "Bad widths array in Type 0 font");
      }
      // A malformed triple is skipped whole, so reading resumes at the next group.
      i += 3;
    } else if (first.isInt() && second.isArray()) {
      std::int64_t cid = first.getInt();
      // The bound is checked for each entry because cid grows with the array and could pass
      // kMaxCID midway.
      for (int j = 0; j < second.arrayGetLength() && cid >= 0 && cid <= kMaxCID; ++j) {
        const Object width = second.arrayGet(j);
        if (!width.isNum()) {
          error(errSyntaxError, -1, "Bad widths array in Type 0 font");
          continue;
        }
        widths_.push_back({static_cast<std::uint32_t>(cid), static_cast<std::uint32_t>(cid), 0.001 * width.getNum()});
        ++cid;
      }
      i += 2;
    } else {
      error(errSyntaxError, -1, "Bad widths array in Type 0 font");
      // An unrecognised element is stepped over one at a time until a valid group starts again.
      ++i;
    }
  }
  // findRange searches by first and needs this order. The sort must be stable so that, of ranges
  // with the same start, the one written later in the file stays later and wins.
  stableSort(widths_, [](const WidthRange& a, const WidthRange& b) { return a.first < b.first; });
}

void GfxCIDFont::readVerticalMetrics(const Dict& descendant) {
  const Object dw2 = descendant.lookup("DW2");
  // The pair is the vertical origin followed by the vertical advance; an array of any other length
  // is ignored.
  if (dw2.isArray() && dw2.arrayGetLength() == 2) {
    const Object y = dw2.arrayGet(0), h = dw2.arrayGet(1);
    if (y.isNum()) defaultOriginY_ = 0.001 * y.getNum();
    if (h.isNum()) defaultHeight_ = 0.001 * h.getNum();
  }
  const Object w2 = descendant.lookup("W2");
  if (!w2.isArray()) return;
  const int n = w2.arrayGetLength();
  for (int i = 0; i < n;) {
    const Object first = w2.arrayGet(i);
    const Object second = i + 1 < n ? w2.arrayGet(i + 1) : Object();
    // W2 has the same two forms as W, but with three numbers per entry: advance, origin x, origin
    // y. [120 [-1000 500 880]] gives CID 120 a height of -1 and an origin of 0.5, 0.88.
    if (first.isInt() && second.isInt() && i + 4 < n) {
      const Object h = w2.arrayGet(i + 2), x = w2.arrayGet(i + 3), y = w2.arrayGet(i + 4);
      if (h.isNum() && x.isNum() && y.isNum() && first.getInt() >= 0 && second.getInt() <= kMaxCID) {
        verticals_.push_back({static_cast<std::uint32_t>(first.getInt()), static_cast<std::uint32_t>(second.getInt()),
                              0.001 * h.getNum(), 0.001 * x.getNum(), 0.001 * y.getNum()});
      } else {
        error(errSyntaxError, -1, "Bad widths (W2) array in Type 0 font");
      }
      i += 5;
    } else if (first.isInt() && second.isArray()) {
      std::int64_t cid = first.getInt();
      // An incomplete group of fewer than three numbers at the end of the array is dropped.
      for (int j = 0; j + 2 < second.arrayGetLength() && cid >= 0 && cid <= kMaxCID; j += 3) {
        const Object h = second.arrayGet(j), x = second.arrayGet(j + 1), y = second.arrayGet(j + 2);
        if (!h.isNum() || !x.isNum() || !y.isNum()) {
          error(errSyntaxError, -1, "Bad widths (W2) array in Type 0 font");
          continue;
        }
        verticals_.push_back({static_cast<std::uint32_t>(cid), static_cast<std::uint32_t>(cid), 0.001 * h.getNum(),
                              0.001 * x.getNum(), 0.001 * y.getNum()});
        ++cid;
      }
      i += 2;
    } else {
      error(errSyntaxError, -1, "Bad widths (W2) array in Type 0 font");
      ++i;
    }
  }
  stableSort(verticals_, [](const VerticalRange& a, const VerticalRange& b) { return a.first < b.first; });
}

// The result tells whether the font lists an entry for this CID in the current writing mode; the
// outputs are filled either way. In vertical mode a listed width alone does not count.
bool GfxCIDFont::getCharMetrics(std::uint32_t cid, double& dx, double& dy, double& ox, double& oy) const {
  const WidthRange* width = findRange(widths_, cid);
  const double w = width ? width->width : defaultWidth_;
  if (getWMode() == 0) {
    dx = w;
    dy = ox = oy = 0;
    return width != nullptr;
  }
  dx = 0;
  if (const VerticalRange* v = findRange(verticals_, cid)) {
    dy = v->height;
    ox = v->originX;
    oy = v->originY;
    return true;
  }
  dy = defaultHeight_;
  // Without an explicit entry the origin is centred over the glyph: a width of 1.0 puts it at 0.5.
  ox = w / 2;
  oy = defaultOriginY_;
  return false;
}

int GfxCIDFont::getNextChar(std::span<const std::uint8_t> bytes, std::uint32_t& code, std::span<char32_t> u,
                            int& uLength, double& dx, double& dy, double& ox, double& oy) const {
  uLength = 0;
  if (!cmap_) {
    code = 0;
    dx = dy = ox = oy = 0;
    // One byte is consumed even without a CMap, so that a caller looping over a string still moves
    // forward.
    return 1;
  }
  int used = 2;
  // When bytes or u is empty nothing is decoded, and the incoming code is taken to be a CID
  // already.
  std::uint32_t cid = code;
  if (!bytes.empty() && !u.empty()) {
    std::uint32_t charCode = 0;
    cid = static_cast<std::uint32_t>(cmap_->getCID(bytes, charCode, used));
    // The caller receives the CID, not the character code; the latter serves only as a possible
    // key for the Unicode lookup.
    code = cid;
    // CID 0 without an embedded program yields no Unicode, so uLength stays 0.
    if (toUnicode_ && !(embFontID_.num < 1 && cid == 0)) {
      uLength = toUnicode_->mapToUnicode(unicodeByCode_ ? charCode : cid, u);
    }
  }
  getCharMetrics(cid, dx, dy, ox, oy);
  // For GBK text the width is the sum over the character's bytes, replacing the CID width: two
  // bytes of 0.5 each advance by 1.0. The min keeps the loop inside the string when a character is
  // cut short at its end.
  if (!byteWidths_.empty() && !bytes.empty() && getWMode() == 0) {
    dx = 0;
    for (std::size_t i = 0; i < std::min(bytes.size(), static_cast<std::size_t>(used)); ++i)
      dx += byteWidths_[bytes[i]];
  }
  return used;
}

std::optional<GfxFontLoc> GfxCIDFont::locateSubstitute() const {
  const auto record = globalParams ? globalParams->findCCFontFile(collection_) : std::nullopt;
  // A font file configured for the collection is preferred, since its glyphs can be reached by
  // CID; otherwise Unicode has to serve as the bridge.
  if (!record) return locateUnicodeSubstitute();
  error(errSyntaxWarning, -1, "Substituting font '{0:t}' for '{1:t}'", record->path,
        name_ ? *name_ : GString("(unnamed)"));
  GfxFontLoc loc;
  loc.where = GfxFontLoc::Where::File;
  loc.path = record->path;
  loc.faceIndex = record->faceIndex;
  const FontProgramKind kind = identifyFontFile(record->path.str());
  // The type follows from what the file contains: an OpenType file with CFF outlines is handled as
  // CIDType0COT, everything else as CIDType2.
  loc.type = kind == FontProgramKind::OpenTypeCffCid || kind == FontProgramKind::OpenTypeCff8Bit
                 ? GfxFontType::CIDType0COT
                 : GfxFontType::CIDType2;
  return loc;
}

std::optional<GfxFontLoc> GfxCIDFont::locateUnicodeSubstitute() const {
  // A collection no installed font serves (Identity above all) leaves the CIDs meaningless to any other font: only
  // the ToUnicode map can lead from the codes to a substitute's glyphs, and the descriptor's flags choose it.
  if (!toUnicode_) return std::nullopt;
  const int index = base14SubstituteIndex(isFixedWidth(), isSerif(), isBold(), isItalic());
  const GString substitute(base14SubstituteName(index));
  // The glyphs are reached through a TrueType program's Unicode map: the TrueType twin of a standard font first.
  auto loc = locateByName(GString("__TTF__" + substitute.str()));
  if (!loc) loc = locateByName(substitute);
  if (!loc) return std::nullopt;
  error(errSyntaxWarning, -1, "Substituting font '{0:s}' for '{1:t}'", substitute,
        name_ ? *name_ : GString("(unnamed)"));
  // Set only on this route; a font file found by collection leaves the index as GfxFontLoc
  // initialised it.
  loc->substituteIndex = index;
  return loc;
}
