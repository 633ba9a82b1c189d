/*
 * Turns a font dictionary into a font object and later finds the program that draws its glyphs.
 * makeFont first settles the type through getFontType, where the Subtype, the descendant, the
 * descriptor's embedded file and that program's own bytes speak in turn and a later answer can
 * overrule an earlier one. The type then picks the composite or the simple class, with a detour
 * for GBK text. After building, locateFont looks for the program in the document, then by name,
 * then as a substitute. The only state that changes after that is the kept program, which its
 * first reader takes away under the mutex.
 */
#include "engine/graphics/font/gfxfont/gfx_font.h"

#include <atomic>
#include <utility>

#include "engine/core/base/error.h"
#include "engine/core/object/dict.h"
#include "engine/core/stream/stream.h"
#include "engine/graphics/font/config/global_params.h"
#include "engine/graphics/font/fontfile/font_program_kind.h"
#include "engine/graphics/font/fontfile/font_reader.h"
#include "engine/graphics/font/gfxfont/builtin_fonts.h"
#include "engine/graphics/font/gfxfont/gfx_8bit_font.h"
#include "engine/graphics/font/gfxfont/gfx_cid_font.h"
#include "engine/graphics/font/gfxfont/gfx_font_dict.h"

namespace {

// Embedded programs larger than this are damaged.
constexpr std::size_t kMaxEmbeddedFontBytes = std::size_t{1} << 30;

// A FontFile entry counts only when it has an identity to load it by; a direct value is passed
// over as if absent, and the next key is tried.
bool isIndirect(const Object& o) { return o.isRef() || o.isEditObj(); }

// An object that the editor made or changed is held as its editable object, under the number it will be saved with:
// a font made in this session finds its embedded program by that number as a saved one does.
Ref refOf(const Object& o) {
  if (o.isRef()) return o.getRef();
  if (o.isEditObj() && o.getEditObj()) return o.getEditObj()->getRef();
  return Ref::none();
}

// The two CID-keyed kinds give a CID type even when composite is false, so a simple dictionary can
// end up as a GfxCIDFont. A kind without a case returns expected: getFontType passes the type it
// already has, locateByName passes Unknown to notice the failure.
GfxFontType kindOfProgram(FontProgramKind program, bool composite, GfxFontType expected) {
  using K = FontProgramKind;
  switch (program) {
    case K::Type1Pfa:
    case K::Type1Pfb:
      // Under a Type 0 font a bare Type 1 program still takes two-byte codes through the CMap.
      return composite ? GfxFontType::CIDType0 : GfxFontType::Type1;
    case K::Cff8Bit:
      return composite ? GfxFontType::CIDType0C : GfxFontType::Type1C;
    case K::CffCid:
      return GfxFontType::CIDType0C;
    case K::TrueType:
    case K::TrueTypeCollection:
      return composite ? GfxFontType::CIDType2 : GfxFontType::TrueType;
    case K::OpenTypeCff8Bit:
      return composite ? GfxFontType::CIDType0COT : GfxFontType::Type1COT;
    case K::OpenTypeCffCid:
      return GfxFontType::CIDType0COT;
    default:
      return expected;
  }
}

// True when the name holds Chinese in GBK: every byte above ASCII starts a two-byte GBK character, and at least
// one of them is a GB 2312 ideograph.
bool isGBKChineseName(std::string_view name) {
  // Example: the bytes CB CE CC E5 form two pairs, each with a lead in B0..F7 and a trail from A1
  // up, so the name passes. A Latin-1 name with E9 followed by a space fails, since 20 is no trail
  // byte.
  bool ideograph = false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const auto lead = static_cast<std::uint8_t>(name[i]);
    if (lead < 0x80) continue;
    // A lead that is the last byte has no trail, so the name cannot be GBK.
    if (lead == 0x80 || lead == 0xFF || i + 1 == name.size()) return false;
    // The increment consumes the trail here; a trail may itself lie below 0x80 or look like a
    // lead, and must not be read as the start of a character.
    const auto trail = static_cast<std::uint8_t>(name[++i]);
    if (trail < 0x40 || trail == 0x7F || trail == 0xFF) return false;
    // Pairs outside this block are legal but prove nothing: E9 74, an accented Latin letter before
    // a "t", also forms a pair, and its trail below A1 keeps it from counting.
    if (lead >= 0xB0 && lead <= 0xF7 && trail >= 0xA1) ideograph = true;
  }
  return ideograph;
}

// Some Chinese writers name an installed font in GBK, mark it symbolic, leave it unembedded, declare WinAnsi and then
// write GBK-coded text with it, two bytes to a character. Read by its declared encoding, such text is nonsense, and a
// font that means its WinAnsi claim is marked not symbolic or carries a ToUnicode map.
bool writesGBKText(GfxFontType type, Ref embedded, const std::optional<GString>& name, const Dict& fontDict) {
  // All the conditions must hold together; the tests on values already at hand come before the
  // dictionary lookups.
  if (type != GfxFontType::TrueType || embedded != Ref::none() || !name || !isGBKChineseName(name->view())) {
    return false;
  }
  // Encoding must be the bare name; an encoding dictionary does not match, even one based on
  // WinAnsi.
  if (!fontDict.lookup("Encoding").isName("WinAnsiEncoding")) return false;
  if (const Object toUnicode = fontDict.lookup("ToUnicode"); !toUnicode.isNull() && !toUnicode.isNone()) return false;
  const Object descriptor = fontDict.lookup("FontDescriptor");
  if (!descriptor.isDict()) return false;
  const Object flags = descriptor.dictLookup("Flags");
  return flags.isInt() && (flags.getInt() & kFontSymbolic);
}

// The type that a font dictionary's Subtype names; composite tells a Type0 font, whose type its descendant gives.
GfxFontType typeOfSubtype(const Object& subtype, bool& composite) {
  // composite is only ever set here, never cleared, so the caller has to start it at false.
  if (subtype.isName("Type1") || subtype.isName("MMType1")) return GfxFontType::Type1;
  if (subtype.isName("Type1C")) return GfxFontType::Type1C;
  if (subtype.isName("Type3")) return GfxFontType::Type3;
  if (subtype.isName("TrueType")) return GfxFontType::TrueType;
  if (subtype.isName("Type0")) {
    composite = true;
    return GfxFontType::Unknown;
  }
  error(errSyntaxWarning, -1, "Unknown font type: '{0:s}'", subtype.isName() ? subtype.getName() : "???");
  return GfxFontType::Unknown;
}

// The dictionary that describes the glyphs: a composite font's first descendant, whose Subtype then sets the type,
// or the font's own. holder keeps the descendant alive.
const Dict& descendantOrSelf(const Dict& fontDict, bool composite, Object& holder, GfxFontType& type) {
  // The result refers into fontDict or into the dictionary held by holder, so both must outlive
  // its use. Without a usable descendant the font's own dictionary serves.
  const Object descendants = fontDict.lookup("DescendantFonts");
  if (!descendants.isArray()) return fontDict;
  if (descendants.arrayGetLength() == 0) {
    error(errSyntaxWarning, -1, "Empty DescendantFonts array in font");
    return fontDict;
  }
  holder = descendants.arrayGet(0);
  if (!holder.isDict()) return fontDict;
  const Dict* dict = holder.getDict();
  // A simple font keeps its type here, but its descriptor is then read from the descendant.
  if (!composite) {
    error(errSyntaxWarning, -1, "Non-CID font with DescendantFonts array");
    return *dict;
  }
  // A Subtype that matches none of these names leaves type as it came, Unknown for a Type0 font,
  // which getFontType turns into CIDType0.
  const Object sub = dict->lookup("Subtype");
  if (sub.isName("CIDFontType0")) type = GfxFontType::CIDType0;
  if (sub.isName("CIDFontType2")) type = GfxFontType::CIDType2;
  // A descendant that is a simple font's dictionary is still a composite font's.
  if (sub.isName("TrueType")) type = GfxFontType::CIDType2;
  if (sub.isName("Type1") || sub.isName("MMType1") || sub.isName("Type1C")) type = GfxFontType::CIDType0;
  return *dict;
}

// The type that a FontFile3 stream's Subtype gives, starting from the one the dictionaries announced.
GfxFontType typeOfFontFile3(const Object& sub, bool composite, GfxFontType type, bool& mismatch) {
  using T = GfxFontType;
  // Type1 becoming Type1C is a refinement and no mismatch, because FontFile3 is where compact
  // programs belong. A CIDType0 font with this Subtype does set mismatch and becomes CIDType0C.
  if (sub.isName("Type1C")) {
    if (type == T::Type1) type = T::Type1C;
    if (type != T::Type1C) {
      mismatch = true;
      type = composite ? T::CIDType0C : T::Type1C;
    }
  } else if (sub.isName("CIDFontType0C")) {
    if (type == T::CIDType0) {
      type = T::CIDType0C;
    } else {
      mismatch = true;
      type = composite ? T::CIDType0C : T::Type1C;
    }
  } else if (sub.isName("TrueType")) {
    if (type != T::TrueType) {
      mismatch = true;
      type = composite ? T::CIDType2 : T::TrueType;
    }
  } else if (sub.isName("Type1")) {
    if (type != T::Type1) {
      mismatch = true;
      type = composite ? T::CIDType0 : T::Type1;
    }
  } else if (sub.isName("OpenType")) {
    // The wrapper only refines the four plain types; any other is kept and flagged.
    if (type == T::TrueType) {
      type = T::TrueTypeOT;
    } else if (type == T::Type1) {
      type = T::Type1COT;
    } else if (type == T::CIDType0) {
      type = T::CIDType0COT;
    } else if (type == T::CIDType2) {
      type = T::CIDType2OT;
    } else {
      mismatch = true;
    }
  } else {
    // The announced type stands, and the program's bytes decide afterwards.
    error(errSyntaxError, -1, "Unknown font type '{0:s}'", sub.isName() ? sub.getName() : "???");
  }
  return type;
}

// The type as the font descriptor's embedded file (FontFile, FontFile2 or FontFile3) tells it; embeddedRef receives
// that file.
GfxFontType typeOfEmbeddedFile(RefResolver* xref, const Dict& dict, bool composite, GfxFontType type, Ref& embeddedRef,
                               bool& mismatch) {
  // The first indirect entry wins, in the order FontFile, FontFile2, FontFile3. embeddedRef is
  // left alone when there is none, so the caller sets it beforehand.
  const Object descriptor = dict.lookup("FontDescriptor");
  if (!descriptor.isDict()) return type;
  const Dict& fd = *descriptor.getDict();
  // The entries are looked up unresolved because the reference itself is what the font keeps; a
  // resolved stream would have lost it.
  const Object file1 = fd.lookupNF("FontFile"), file2 = fd.lookupNF("FontFile2"), file3 = fd.lookupNF("FontFile3");
  if (isIndirect(file1)) {
    embeddedRef = refOf(file1);
    mismatch = type != GfxFontType::Type1;
  } else if (isIndirect(file2)) {
    embeddedRef = refOf(file2);
    // Any composite font with a FontFile2 becomes CIDType2 without a report. A simple font keeps
    // its declared type and is only flagged, since typeOfEmbeddedProgram can still correct it.
    if (composite) {
      type = GfxFontType::CIDType2;
    } else {
      mismatch = type != GfxFontType::TrueType;
    }
  } else if (isIndirect(file3)) {
    embeddedRef = refOf(file3);
    const Object stream = file3.fetch(xref);
    if (stream.isStream()) {
      const Object sub = stream.getStream()->getDict() ? stream.getStream()->getDict()->lookup("Subtype") : Object();
      type = typeOfFontFile3(sub, composite, type, mismatch);
    }
  }
  return type;
}

// The type as the embedded program's own bytes tell it, which wins over what the dictionaries said.
GfxFontType typeOfEmbeddedProgram(RefResolver* xref, Ref embeddedRef, bool composite, GfxFontType type,
                                  bool& mismatch) {
  // Identification pulls bytes forward from the start of the stream, one at a time, so the stream
  // is reset before and closed after. When nothing is recognised, the dictionaries' type stays.
  const Object program = Object::ref(embeddedRef).fetch(xref);
  Stream* stream = program.isStream() ? program.getStream() : nullptr;
  if (!stream) return type;
  stream->reset();
  ForwardFontReader reader([stream] { return stream->getChar(); });
  const FontProgramKind kind = identifyFontProgram(reader);
  stream->close();
  if (kind == FontProgramKind::Unknown || kind == FontProgramKind::Error) {
    error(errSyntaxError, -1, "Embedded font file may be invalid");
    return type;
  }
  const GfxFontType identified = kindOfProgram(kind, composite, type);
  // An OpenType wrapper that the dictionaries announced stays one.
  const bool sameFamily = (identified == GfxFontType::CIDType2 && type == GfxFontType::CIDType2OT) ||
                          (identified == GfxFontType::TrueType && type == GfxFontType::TrueTypeOT);
  if (identified != type && !sameFamily) {
    mismatch = true;
    type = identified;
  }
  return type;
}

}  // namespace

// An empty stream yields an empty vector, while a value that is not a stream yields nothing, so
// callers can tell the two apart.
std::optional<std::vector<std::uint8_t>> readStreamBytes(const Object& streamObject) {
  Stream* stream = streamObject.isStream() ? streamObject.getStream() : nullptr;
  if (!stream) return std::nullopt;
  std::vector<std::uint8_t> bytes;
  stream->reset();
  std::uint8_t block[4096];
  while (true) {
    const int n = stream->getBlock(block);
    if (n <= 0) break;
    // A block that would pass the limit is dropped and reading stops; the caller gets the bytes
    // gathered so far.
    if (bytes.size() + static_cast<std::size_t>(n) > kMaxEmbeddedFontBytes) break;
    bytes.insert(bytes.end(), block, block + n);
  }
  stream->close();
  return bytes;
}

GfxFont::GfxFont(std::string_view tag, Ref id, std::optional<GString> name, GfxFontType type, Ref embeddedRef)
    : tag_(tag), id_(id), name_(std::move(name)), type_(type), embFontID_(embeddedRef) {
  // Objects made in this session are numbered with generation -1 until they are saved.
  static std::atomic<std::uint64_t> readings{0};
  // The increment comes first, so the first such reading is 1 and 0 stays reserved for the other
  // fonts. The counter is atomic because fonts may be built on several threads.
  if (id.num > 0 && id.gen < 0) revision_ = ++readings;
}

// The settled type, not the Subtype, chooses the class. A BaseFont that is neither a name nor a
// string leaves the font unnamed, and locateFont then skips every search by name.
std::shared_ptr<GfxFont> GfxFont::makeFont(RefResolver* xref, std::string_view tag, Ref id, const Dict& fontDict) {
  std::optional<GString> name;
  const Object base = fontDict.lookup("BaseFont");
  if (base.isName()) {
    name = GString(base.getName());
  } else if (base.isString()) {
    name = base.getString();
  }
  Ref embedded = Ref::none();
  const GfxFontType type = getFontType(xref, fontDict, embedded);
  if (isCIDFontType(type)) return GfxCIDFont::make(xref, tag, id, std::move(name), type, embedded, fontDict);
  if (writesGBKText(type, embedded, name, fontDict)) {
    // The name is passed without a move: when the CMap is missing this gives null, and the simple
    // font below still needs it.
    if (auto font = GfxCIDFont::makeForGBKText(tag, id, name, fontDict)) return font;
  }
  return Gfx8BitFont::make(xref, tag, id, std::move(name), type, embedded, fontDict);
}

// The font is built through makeFont from a dictionary made up here. A null resolver is enough for
// getFontType, since without a descriptor there is no embedded file to fetch. Initialisation of
// the static runs once, even when several threads ask together.
std::shared_ptr<GfxFont> GfxFont::standardSubstitute() {
  static const std::shared_ptr<GfxFont> font = [] {
    Object dict = Object::dict();
    dict.getDict()->set("Type", Object::name("Font"));
    dict.getDict()->set("Subtype", Object::name("Type1"));
    dict.getDict()->set("BaseFont", Object::name("Helvetica"));
    dict.getDict()->set("Encoding", Object::name("WinAnsiEncoding"));
    return makeFont(nullptr, "", GfxFontDict::directFontID(Ref::none(), 0), *dict.getDict());
  }();
  return font;
}

// Example: a Type0 font whose descendant says CIDFontType2 and has a FontFile2 stands at CIDType2;
// if the program's bytes prove to be CID-keyed CFF in OpenType, the result is CIDType0COT and the
// mismatch is reported.
GfxFontType GfxFont::getFontType(RefResolver* xref, const Dict& fontDict, Ref& embeddedRef) {
  embeddedRef = Ref::none();
  bool composite = false;
  GfxFontType type = typeOfSubtype(fontDict.lookup("Subtype"), composite);
  Object descendant;
  const Dict& dict = descendantOrSelf(fontDict, composite, descendant, type);
  // From here on a composite font has a CID type, which the comparisons in typeOfFontFile3 rely
  // on.
  if (composite && type == GfxFontType::Unknown) type = GfxFontType::CIDType0;
  bool mismatch = false;
  type = typeOfEmbeddedFile(xref, dict, composite, type, embeddedRef, mismatch);
  if (embeddedRef.num >= 0) type = typeOfEmbeddedProgram(xref, embeddedRef, composite, type, mismatch);
  if (mismatch) error(errSyntaxWarning, -1, "Mismatch between font type and embedded font file");
  return type;
}

// Entries that are missing or of the wrong kind leave the members at their defaults, so a font
// without a descriptor counts as serif.
void GfxFont::readFontDescriptor(const Dict& fontDict) {
  const Object descriptor = fontDict.lookup("FontDescriptor");
  if (!descriptor.isDict()) return;
  const Dict& fd = *descriptor.getDict();
  const Object flags = fd.lookup("Flags");
  if (flags.isInt()) flags_ = flags.getInt();
  const Object fontName = fd.lookup("FontName");
  if (fontName.isName()) embFontName_ = GString(fontName.getName());
  const Object missing = fd.lookup("MissingWidth");
  if (missing.isNum()) missingWidth_ = missing.getNum();

  // Ascent and descent in 1/1000; an integer with bit 15 set was written as a signed 16-bit value.
  auto metric = [&fd](const char* key, double& value, bool& zero) {
    const Object o = fd.lookup(key);
    if (!o.isNum()) return;
    double v = o.getNum();
    // Example: 65336 is 0xFF38, which read as 16 bits is -200, giving -0.2. A value already
    // written as -200 passes through the cast unchanged.
    if (o.isInt() && (o.getInt() & 0x8000) && o.getInt() < 0x10000) v = static_cast<std::int16_t>(o.getInt());
    v *= 0.001;
    // An explicit zero is remembered apart from a missing entry, because only the former is
    // replaced from FontBBox below. Values of 3 or more in size are ignored as implausible.
    if (v == 0) {
      zero = true;
    } else if (v > -3 && v < 3) {
      value = v;
    }
  };
  bool ascentZero = false, descentZero = false;
  metric("Ascent", ascent_, ascentZero);
  metric("Descent", descent_, descentZero);
  // Signs are settled whatever the dictionary wrote: ascent ends up at or above zero, descent at
  // or below. This precedes the box, whose values keep their own signs.
  if (ascent_ < 0) ascent_ = -ascent_;
  if (descent_ > 0) descent_ = -descent_;
  const Object box = fd.lookup("FontBBox");
  if (box.isArray()) {
    for (int i = 0; i < 4 && i < box.arrayGetLength(); ++i) {
      const Object v = box.arrayGet(i);
      // A short array or an entry that is not a number leaves the remaining elements as they were.
      if (v.isNum()) fontBBox_[static_cast<std::size_t>(i)] = 0.001 * v.getNum();
    }
    hasBBox_ = true;
    // Example: with Ascent and Descent both 0 and the box [-100 -250 1000 900], ascent becomes 0.9
    // and descent -0.25.
    if (ascentZero) ascent_ = fontBBox_[3];
    if (descentZero) descent_ = fontBBox_[1];
  }
}

// A map passed in is extended in place and returned. Null means that no ToUnicode was usable, even
// when a map was passed, so a caller that wants to keep its map must hold on to it.
std::shared_ptr<CharCodeToUnicode> GfxFont::readToUnicodeCMap(const Dict& fontDict, int bits,
                                                              std::shared_ptr<CharCodeToUnicode> map) {
  const Object entry = fontDict.lookup("ToUnicode");
  if (entry.isStream()) {
    auto text = readStreamBytes(entry);
    if (!text) return nullptr;
    if (!map) return CharCodeToUnicode::parseCMap(*text, bits);
    map->parseCMapInto(*text, bits);
    return map;
  }
  // An identity name answers with a new mapping; a map passed in is neither used nor changed.
  if (entry.isName("Identity-H") || entry.isName("Identity-V")) return CharCodeToUnicode::makeIdentityMapping();
  return nullptr;
}

std::optional<std::vector<std::uint8_t>> GfxFont::readEmbFontFile(RefResolver* xref) const {
  {
    std::lock_guard lock(programMutex_);
    // The exchange empties the slot. A plain move would leave the optional engaged around an
    // emptied vector, and the next call would return that as the program. Later calls find nothing
    // here and decode the stream again, outside the lock.
    if (programRead_) return std::exchange(programRead_, std::nullopt);
  }
  const Object program = Object::ref(embFontID_).fetch(xref);
  if (!program.isStream()) {
    error(errSyntaxError, -1, "Embedded font file is not a stream");
    return std::nullopt;
  }
  return readStreamBytes(program);
}

// It can be const because the slot and its mutex are mutable; a program still waiting there is
// replaced.
void GfxFont::keepProgramRead(std::vector<std::uint8_t> program) const {
  std::lock_guard lock(programMutex_);
  programRead_ = std::move(program);
}

std::optional<GfxFontLoc> GfxFont::locateByName(const GString& name) const {
  const auto record = globalParams ? globalParams->findFontFile(name) : std::nullopt;
  if (!record) return std::nullopt;
  // The type comes from the file's own contents, not from its name or the record.
  const FontProgramKind kind = identifyFontFile(record->path.str());
  const GfxFontType type = kindOfProgram(kind, isCIDFont(), GfxFontType::Unknown);
  // The file must suit the font's class: a CID-keyed program found for a simple font is refused,
  // and so is an unrecognised file.
  if (type == GfxFontType::Unknown || isCIDFontType(type) != isCIDFont()) return std::nullopt;
  GfxFontLoc loc;
  loc.where = GfxFontLoc::Where::File;
  loc.type = type;
  loc.path = record->path;
  loc.faceIndex = record->faceIndex;
  return loc;
}

// The search goes from the surest source to the weakest, and the first hit ends it. Type 3 glyphs
// are drawn by procedures in the document, so there is no program to find.
std::optional<GfxFontLoc> GfxFont::locateFont(RefResolver* xref, bool ignoreEmbedded) const {
  if (type_ == GfxFontType::Type3) return std::nullopt;
  if (embFontID_.num >= 0 && !ignoreEmbedded) {
    // The object is fetched only to confirm that it is a stream. If it is not, the search goes on
    // outside the document instead of failing.
    const Object program = Object::ref(embFontID_).fetch(xref);
    if (program.isStream()) {
      GfxFontLoc loc;
      loc.type = type_;
      loc.embeddedRef = embFontID_;
      return loc;
    }
    error(errSyntaxError, -1, "Embedded font object is wrong type");
  }
  if (!globalParams) return std::nullopt;
  if (name_) {
    if (auto loc = locateByName(*name_)) return loc;
    // The font's own name goes first, so a file configured for it is preferred to one for its
    // builtin equivalent.
    if (const BuiltinFont* builtin = builtinFont()) {
      if (auto loc = locateByName(GString(builtin->name))) return loc;
    }
    auto system = globalParams->findSystemFontByPSName(*name_);
    if (!system) system = globalParams->findSystemFontFile(*name_);
    if (system) {
      GfxFontLoc loc;
      loc.where = GfxFontLoc::Where::File;
      loc.path = system->path;
      loc.faceIndex = system->faceIndex;
      using S = SystemFontType;
      // Each font class takes only the formats it can use: bare Type 1 for simple fonts, OpenType
      // CFF for composite ones, TrueType for both. A system font of another format is passed over
      // and the substitute is used.
      if (!isCIDFont() && (system->type == S::Type1Pfa || system->type == S::Type1Pfb)) {
        loc.type = GfxFontType::Type1;
        return loc;
      }
      if (system->type == S::TrueType || system->type == S::TrueTypeCollection) {
        loc.type = isCIDFont() ? GfxFontType::CIDType2 : GfxFontType::TrueType;
        return loc;
      }
      if (isCIDFont() && system->type == S::OpenTypeCff) {
        loc.type = GfxFontType::CIDType0COT;
        return loc;
      }
    }
  }
  return locateSubstitute();
}
