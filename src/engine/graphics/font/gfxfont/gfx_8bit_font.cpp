/*
 * Turns the dictionary of a one-byte font into tables indexed by character code, then answers from
 * them. The encoding comes first, a base table overlaid by the Differences array, because the
 * Unicode map and the fallback widths are both looked up by the glyph names it holds. Decoding a
 * character afterwards is a plain table lookup. Mapping codes to the glyphs of a TrueType program
 * combines the same names with the program's cmap subtables, and how the encoding was obtained
 * decides which of the two leads.
 */
#include "engine/graphics/font/gfxfont/gfx_8bit_font.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "engine/core/base/error.h"
#include "engine/core/object/array.h"
#include "engine/core/object/dict.h"
#include "engine/graphics/font/builtin/encodings.h"
#include "engine/graphics/font/config/global_params.h"
#include "engine/graphics/font/fontfile/font_program_truetype.h"
#include "engine/graphics/font/fontfile/font_program_type1.h"
#include "engine/graphics/font/fontfile/font_program_type1c.h"
#include "engine/graphics/font/gfxfont/builtin_fonts.h"
#include "engine/graphics/font/gfxfont/glyph_name_rules.h"

namespace {

// The cast matters: isxdigit is undefined for a negative char, which a byte above 0x7F becomes
// where char is signed.
bool isHex(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isHexLetter(char c) { return (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }

// A glyph name like "g3A" or "3A" whose digits could only be hexadecimal.
bool looksHexadecimal(std::string_view n) {
  if (n.size() == 3 && std::isalpha(static_cast<unsigned char>(n[0])) && isHex(n[1]) && isHex(n[2])) {
    // At least one digit has to be a letter: "g3A" counts, while "g12" could just as well be
    // decimal and returns false.
    return isHexLetter(n[1]) || isHexLetter(n[2]);
  }
  if (n.size() == 2 && isHex(n[0]) && isHex(n[1])) return isHexLetter(n[0]) || isHexLetter(n[1]);
  return false;
}

long numberAt(std::string_view n, std::size_t start, int base) {
  // strtol needs a terminated string, which a string_view does not promise, hence the copy.
  // Parsing stops at the first character that is no digit of the base, so "12a" in base 10 gives
  // 12.
  const std::string text(n.substr(start));
  return std::strtol(text.c_str(), nullptr, base);
}

// The value a glyph name of numbers stands for, by the first rule that applies; -1 for none.
long numericNameValue(std::string_view n, bool hexNames) {
  const std::size_t len = n.size();
  // The same name reads differently under the two modes: "g41" is 0x41 = 65 when hexNames is set,
  // but falls through to the one-letter-prefix rule and gives 41 when it is not.
  if (hexNames) {
    if (len == 3 && std::isalpha(static_cast<unsigned char>(n[0])) && isHex(n[1]) && isHex(n[2])) {
      return numberAt(n, 1, 16);
    }
    if (len == 2 && isHex(n[0]) && isHex(n[1])) return numberAt(n, 0, 16);
  } else if (len >= 2 && len <= 4 && isDigit(n[0]) && isDigit(n[1])) {
    return numberAt(n, 0, 10);
  }
  if (len >= 3 && len <= 5 && isDigit(n[1]) && isDigit(n[2])) return numberAt(n, 1, 10);
  if (len >= 4 && len <= 6 && isDigit(n[2]) && isDigit(n[3])) return numberAt(n, 2, 10);
  // "uni20AC" gives 0x20AC = 8364. All hexadecimal digits after the prefix are read, so a longer
  // name such as "uni00410042" yields a value above 0xFFFF, which buildUnicode discards.
  if (len >= 7 && n.starts_with("uni") && isHex(n[3]) && isHex(n[4]) && isHex(n[5]) && isHex(n[6])) {
    return numberAt(n, 3, 16);
  }
  return -1;
}

void setEncoding(std::array<std::string, 256>& target, const EncodingTable& table) {
  // A null table entry has to become an empty string here, since assigning a null pointer to
  // std::string is undefined. Empty is how the rest of the class recognises a code without a glyph
  // name.
  for (std::size_t c = 0; c < 256; ++c) target[c] = table[c] ? table[c] : "";
}

}  // namespace

std::shared_ptr<GfxFont> Gfx8BitFont::make(RefResolver* xref, std::string_view tag, Ref id, std::optional<GString> name,
                                           GfxFontType type, Ref embeddedRef, const Dict& fontDict) {
  std::shared_ptr<Gfx8BitFont> font(new Gfx8BitFont(tag, id, std::move(name), type, embeddedRef));
  font->build(xref, fontDict);
  return font;
}

void Gfx8BitFont::build(RefResolver* xref, const Dict& fontDict) {
  if (name_) builtin_ = findBuiltinFontByAlias(*name_);
  auto takeBuiltinMetrics = [this] {
    ascent_ = 0.001 * builtin_->ascent;
    descent_ = 0.001 * builtin_->descent;
    for (std::size_t i = 0; i < 4; ++i) fontBBox_[i] = 0.001 * builtin_->bbox[i];
  };
  if (builtin_) {
    takeBuiltinMetrics();
  } else {
    ascent_ = 0.95;
    descent_ = -0.35;
  }
  readFontDescriptor(fontDict);
  // Repeated after the descriptor is read, so that without an embedded program the builtin font's
  // own numbers win over any the descriptor supplied.
  if (builtin_ && embFontID_.num < 0) takeBuiltinMetrics();

  // The usual thousandth-of-an-em matrix, replaced element by element: a short array or an entry
  // that is not a number leaves the default in that place. This has to precede readWidths, which
  // scales Type 3 widths by the first element.
  fontMatrix_ = {0.001, 0, 0, 0.001, 0, 0};
  const Object matrix = fontDict.lookup("FontMatrix");
  if (matrix.isArray()) {
    for (int i = 0; i < 6 && i < matrix.arrayGetLength(); ++i) {
      const Object v = matrix.arrayGet(i);
      if (v.isNum()) fontMatrix_[static_cast<std::size_t>(i)] = v.getNum();
    }
  }
  if (type_ == GfxFontType::Type3) {
    const Object box = fontDict.lookup("FontBBox");
    if (box.isArray()) {
      for (int i = 0; i < 4 && i < box.arrayGetLength(); ++i) {
        const Object v = box.arrayGet(i);
        if (v.isNum()) fontBBox_[static_cast<std::size_t>(i)] = v.getNum();
      }
    }
    charProcs_ = fontDict.lookup("CharProcs");
    // Only reported: the font still loads and ends with ok_ set, so users of getCharProcs must
    // check that they got a dictionary.
    if (!charProcs_.isDict()) error(errSyntaxError, -1, "Missing or invalid CharProcs dictionary in Type 3 font");
    const Object resources = fontDict.lookup("Resources");
    if (resources.isDict()) resources_ = resources;
  }

  readBaseEncoding(xref, fontDict);
  readDifferences(fontDict);
  buildUnicode(fontDict);
  readWidths(fontDict);
  ok_ = true;
}

// Sources are tried in order of authority, and the first that works returns: a named base
// encoding, the embedded program's own, the builtin font's, then a general default. hasEncoding_
// stays false for the embedded program's encoding and for the general default, which later makes
// getCodeToGIDMap go by raw codes instead of names, unless a Differences array sets the flag.
void Gfx8BitFont::readBaseEncoding(RefResolver* xref, const Dict& fontDict) {
  const Object encoding = fontDict.lookup("Encoding");
  // Encoding may be the name itself or a dictionary holding it. A dictionary without BaseEncoding
  // matches none of the names below and so falls through to the program's encoding.
  Object baseName = encoding;
  if (encoding.isDict()) baseName = encoding.getDict()->lookup("BaseEncoding");
  if (baseName.isName("MacRomanEncoding")) {
    setEncoding(encoding_, macRomanEncoding());
    hasEncoding_ = usesMacRoman_ = true;
    return;
  }
  if (baseName.isName("MacExpertEncoding")) {
    setEncoding(encoding_, macExpertEncoding());
    hasEncoding_ = true;
    return;
  }
  if (baseName.isName("WinAnsiEncoding")) {
    setEncoding(encoding_, winAnsiEncoding());
    hasEncoding_ = true;
    return;
  }
  // The embedded program's own encoding.
  if ((type_ == GfxFontType::Type1 || type_ == GfxFontType::Type1C) && embFontID_.num >= 0) {
    if (auto program = readEmbFontFile(xref)) {
      if (type_ == GfxFontType::Type1) {
        auto t1 = FontProgramType1::make(*program);
        if (!t1->getName().empty()) embFontName_ = GString(t1->getName());
        const auto names = t1->getEncoding();
        for (std::size_t c = 0; c < 256 && c < names.size(); ++c) encoding_[c] = names[c];
        // The bytes are handed on only after the names have been copied out; treat *program as
        // spent from here.
        keepProgramRead(std::move(*program));
        return;
      }
      if (auto cff = FontProgramType1C::make(*program)) {
        if (!cff->getName().empty()) embFontName_ = GString(cff->getName());
        const auto& names = cff->getEncoding();
        for (std::size_t c = 0; c < 256 && c < names.size(); ++c) {
          // A code the CFF program leaves unnamed takes its StandardEncoding name, if there is
          // one. The Type 1 branch above makes no such substitution.
          encoding_[c] = !names[c].empty() ? names[c] : kStandardEncoding[c] ? kStandardEncoding[c] : "";
        }
        keepProgramRead(std::move(*program));
        return;
      }
    }
  }
  // Reached for an embedded font too when its program could not be read, but then the builtin
  // encoding is passed over in favour of the general default.
  if (builtin_ && embFontID_.num < 0) {
    setEncoding(encoding_, *builtin_->defaultEncoding);
    hasEncoding_ = true;
    return;
  }
  setEncoding(encoding_, type_ == GfxFontType::TrueType ? winAnsiEncoding() : kStandardEncoding);
}

void Gfx8BitFont::readDifferences(const Dict& fontDict) {
  const Object encoding = fontDict.lookup("Encoding");
  if (!encoding.isDict()) return;
  const Object differences = encoding.getDict()->lookup("Differences");
  if (!differences.isArray()) return;
  hasEncoding_ = true;
  // An integer sets the current code and each name takes that code and moves it on: [65 /A /B 97
  // /a] names codes 65, 66 and 97. Names at codes outside 0 to 255 are dropped, yet still counted,
  // so the numbering of the names after them holds.
  long code = 0;
  for (int i = 0; i < differences.arrayGetLength(); ++i) {
    const Object item = differences.arrayGet(i);
    if (item.isInt()) {
      code = item.getInt();
    } else if (item.isName()) {
      if (code >= 0 && code < 256) encoding_[static_cast<std::size_t>(code)] = item.getName();
      ++code;
    } else {
      error(errSyntaxError, -1, "Wrong type in font encoding resource differences ({0:s})", item.getTypeName());
    }
  }
}

bool Gfx8BitFont::isDingbatFont() const {
  if (builtin_ && builtin_->name == "ZapfDingbats") return true;
  // A substring match, so a subset prefix or a style suffix around "Dingbats" does no harm.
  return name_ && name_->view().find("Dingbats") != std::string_view::npos;
}

// Works in layers, each filling or overriding the one before: known glyph names, names composed by
// rule, optional guesses for what is left, the ToUnicode stream, and last a replacement map
// configured for this font name. In the values array 0 means that no character is known.
void Gfx8BitFont::buildUnicode(const Dict& fontDict) {
  std::array<char32_t, 256> values{};
  std::vector<std::pair<std::uint32_t, std::vector<char32_t>>> ligatures;
  bool missing = false, hexNames = false;
  const bool dingbats = isDingbatFont();
  for (std::size_t c = 0; c < 256; ++c) {
    const std::string& name = encoding_[c];
    if (name.empty()) continue;
    values[c] = glyphNameToUnicode(name, dingbats);
    // .notdef has no character by design, so it must not set missing and trigger the guessing
    // passes.
    if (values[c] == 0 && name != ".notdef") {
      std::vector<char32_t> composed = glyphNameRulesToUnicode(name, dingbats);
      if (!composed.empty()) {
        values[c] = composed[0];
        // The values array has room for one character per code, so longer sequences wait here
        // until the map object exists.
        if (composed.size() > 1) ligatures.emplace_back(static_cast<std::uint32_t>(c), std::move(composed));
        continue;
      }
      missing = true;
      // A single unmistakably hexadecimal name switches the whole font: beside "g3A", the name
      // "g41" is read as 0x41 as well.
      if (looksHexadecimal(name)) hexNames = true;
    }
  }
  // The two guesses exclude each other. With numeric names enabled, a name that yields no number
  // stays unknown and does not fall back to its code.
  if (missing && globalParams && globalParams->getMapNumericCharNames()) {
    for (std::size_t c = 0; c < 256; ++c) {
      const std::string& name = encoding_[c];
      if (values[c] || name.empty() || name == ".notdef") continue;
      const long v = numericNameValue(name, hexNames);
      if (v >= 0 && v <= 0xFFFF) values[c] = static_cast<char32_t>(v);
    }
  } else if (missing && globalParams && globalParams->getMapUnknownCharNames()) {
    for (std::size_t c = 0; c < 256; ++c) {
      // Applies to every code still without a value, including unnamed ones and .notdef.
      if (!values[c]) values[c] = static_cast<char32_t>(c);
    }
  }
  std::shared_ptr<CharCodeToUnicode> map = CharCodeToUnicode::make8BitToUnicode(values);
  for (const auto& [code, letters] : ligatures) {
    // setMapping gets at most kMaxValues characters; the rest of a longer sequence is cut off.
    const std::size_t n = std::min(letters.size(), static_cast<std::size_t>(CharCodeToUnicode::kMaxValues));
    map->setMapping(code, std::span<const char32_t>(letters.data(), n));
  }
  // The ToUnicode entries win over the encoding's names; an Identity name means nothing to a one-byte font.
  if (fontDict.lookup("ToUnicode").isStream()) map = readToUnicodeCMap(fontDict, 8, map);
  if (name_ && globalParams) {
    if (auto unicodeMap = globalParams->getUnicodeToUnicode(*name_)) {
      std::array<char32_t, 256> none{};
      auto mapped = CharCodeToUnicode::make8BitToUnicode(none);
      for (std::uint32_t c = 0; c < 256; ++c) {
        char32_t u[CharCodeToUnicode::kMaxValues];
        if (map->mapToUnicode(c, u) < 1) continue;
        char32_t out[CharCodeToUnicode::kMaxValues];
        // Only the first character of a sequence is translated, and a fresh map is filled so that
        // map is not changed while it is being read.
        const int n = unicodeMap->mapToUnicode(u[0], out);
        if (n > 0) mapped->setMapping(c, std::span<const char32_t>(out, static_cast<std::size_t>(n)));
      }
      map = mapped;
    }
  }
  toUnicode_ = map;
}

void Gfx8BitFont::readWidths(const Dict& fontDict) {
  int first = 0, last = 255;
  const Object firstChar = fontDict.lookup("FirstChar");
  // A value outside 0 to 255 is ignored and the default kept, so first and last are valid indices
  // into widths_.
  if (firstChar.isInt() && firstChar.getInt() >= 0 && firstChar.getInt() < 256) first = firstChar.getInt();
  const Object lastChar = fontDict.lookup("LastChar");
  if (lastChar.isInt() && lastChar.getInt() >= 0 && lastChar.getInt() < 256) last = lastChar.getInt();
  // Type 3 widths are in the font's own glyph space and need its matrix; the other types use
  // thousandths of the text unit.
  const double scale = type_ == GfxFontType::Type3 ? fontMatrix_[0] : 0.001;
  const Object widths = fontDict.lookup("Widths");
  if (widths.isArray()) {
    // MissingWidth stands for the codes the Widths array leaves out, and only for those.
    widths_.fill(0.001 * missingWidth_);
    // Fixed width is assumed, then withdrawn at the first width that differs from that of the
    // first code. The widths thus overrule whatever the flag said before.
    flags_ |= kFontFixedWidth;
    // With FirstChar 32 and three widths, last becomes 34. An empty array gives first - 1, so the
    // loop does not run.
    last = std::min(last, first + widths.arrayGetLength() - 1);
    for (int code = first; code <= last; ++code) {
      const Object w = widths.arrayGet(code - first);
      if (!w.isNum()) continue;
      widths_[static_cast<std::size_t>(code)] = w.getNum() * scale;
      if (std::abs(widths_[static_cast<std::size_t>(code)] - widths_[static_cast<std::size_t>(first)]) > 0.00001) {
        flags_ &= ~kFontFixedWidth;
      }
    }
  } else {
    const BuiltinFont* metrics = builtin_;
    if (!metrics) {
      // A font that is neither builtin nor supplied with widths borrows the metrics of the
      // standard font closest in style.
      metrics =
          findBuiltinFont(base14SubstituteName(base14SubstituteIndex(isFixedWidth(), isSerif(), isBold(), isItalic())));
    }
    // A code the metrics have no glyph for shows the .notdef glyph, and advances by its width.
    widths_.fill(0);
    if (metrics) {
      if (auto notdef = metrics->width(".notdef")) widths_.fill(0.001 * *notdef);
      for (std::size_t code = 0; code < 256; ++code) {
        if (encoding_[code].empty()) continue;
        if (auto w = metrics->width(encoding_[code])) widths_[code] = 0.001 * *w;
      }
      // Code 32 advances like a space whatever name the encoding gives it, or even if it gives
      // none.
      if (auto space = metrics->width("space")) widths_[32] = 0.001 * *space;
    }
  }
  maxCharWidth_ = 0;
  if (type_ == GfxFontType::Type3 && encoding_[0].find("HFT") != std::string::npos) {
    maxCharWidth_ = 1.0;
  } else {
    for (std::size_t code = 0; code < 255; ++code) maxCharWidth_ = std::max(maxCharWidth_, widths_[code]);
  }
}

int Gfx8BitFont::getNextChar(std::span<const std::uint8_t> bytes, std::uint32_t& code, std::span<char32_t> u,
                             int& uLength, double& dx, double& dy, double& ox, double& oy) const {
  // With no bytes the incoming code is kept, which lets a caller ask for the metrics of a code it
  // already has.
  if (!bytes.empty()) code = bytes[0];
  uLength = 0;
  if (!u.empty()) {
    uLength = toUnicode_ ? toUnicode_->mapToUnicode(code, u) : 0;
    // A code without a known character reports itself, so a caller that offers room gets at least
    // one value.
    if (uLength == 0) {
      u[0] = code;
      uLength = 1;
    }
  }
  // The mask keeps the index inside the 256 entries when code was supplied by the caller.
  dx = widths_[code & 0xFF];
  dy = ox = oy = 0;
  return 1;
}

std::optional<GfxFontLoc> Gfx8BitFont::locateSubstitute() const {
  const int index = base14SubstituteIndex(isFixedWidth(), isSerif(), isBold(), isItalic());
  const GString substitute(base14SubstituteName(index));
  auto loc = locateByName(substitute);
  if (!loc) return std::nullopt;
  error(errSyntaxWarning, -1, "Substituting font '{0:s}' for '{1:t}'", substitute,
        name_ ? *name_ : GString("(unnamed)"));
  loc->substituteIndex = index;
  return loc;
}

// Works in two passes: a cmap route chosen from the encoding, the symbolic flag and the subtables
// present, then a lookup by glyph name for named codes that got 0 or -1. An unnamed code can keep
// either value, so callers must accept both as no glyph.
std::vector<int> Gfx8BitFont::getCodeToGIDMap(FontProgramTrueType& program) const {
  std::vector<int> map(256, 0);
  int unicodeCmap = -1, macRomanCmap = -1, symbolCmap = -1;
  for (int i = 0; i < program.getNumCmaps(); ++i) {
    // A subtable of a format that cannot be read must not hide a readable one.
    if (!program.isCmapFormatSupported(i)) continue;
    const int platform = program.getCmapPlatform(i), encoding = program.getCmapEncoding(i);
    // Platform 3 with encoding 1 is Windows Unicode, platform 0 is Unicode, 1 with 0 is Mac Roman
    // and 3 with 0 is Windows Symbol. If several subtables qualify, the last one is used.
    if ((platform == 3 && encoding == 1) || platform == 0) unicodeCmap = i;
    if (platform == 1 && encoding == 0) macRomanCmap = i;
    if (platform == 3 && encoding == 0) symbolCmap = i;
  }
  auto direct = [&](int cmap) {
    for (std::uint32_t c = 0; c < 256; ++c) {
      int gid = program.mapCodeToGID(cmap, c);
      // Symbol fonts commonly place their glyphs in the private range from 0xF000, so code 0x41 is
      // tried as 0x41 and then as 0xF041.
      if (gid == 0) gid = program.mapCodeToGID(cmap, 0xF000 + c);
      map[c] = gid;
    }
  };
  auto byMacRomanName = [&](int cmap) {
    for (std::size_t c = 0; c < 256; ++c) {
      const std::uint32_t mac = encoding_[c].empty() || !globalParams ? 0 : globalParams->macRomanCode(encoding_[c]);
      map[c] = mac ? program.mapCodeToGID(cmap, mac) : -1;
    }
  };
  const bool embedded = embFontID_.num >= 0;
  // Names lead only when the encoding was stated or taken from a builtin font; otherwise the codes
  // go straight to a subtable, symbol before Mac Roman.
  if (hasEncoding_) {
    if (usesMacRoman_ && macRomanCmap >= 0) {
      byMacRomanName(macRomanCmap);
    } else if ((!isSymbolic() || !embedded) && unicodeCmap >= 0) {
      for (std::uint32_t c = 0; c < 256; ++c) {
        char32_t u = 0;
        if (!encoding_[c].empty()) u = glyphNameToUnicode(encoding_[c], isDingbatFont());
        // The glyph name has precedence; the Unicode map helps only when the name is empty or
        // unknown.
        if (!u && toUnicode_) {
          char32_t values[CharCodeToUnicode::kMaxValues];
          if (toUnicode_->mapToUnicode(c, values) > 0) u = values[0];
        }
        map[c] = u ? program.mapCodeToGID(unicodeCmap, u) : -1;
      }
    } else if (isSymbolic() && symbolCmap >= 0) {
      direct(symbolCmap);
    } else if (isSymbolic() && unicodeCmap >= 0) {
      direct(unicodeCmap);
    } else if (isSymbolic() && macRomanCmap >= 0) {
      direct(macRomanCmap);
    } else if (!isSymbolic() && macRomanCmap >= 0) {
      byMacRomanName(macRomanCmap);
    } else if (program.getNumCmaps() > 0) {
      direct(0);
    }
  } else if (symbolCmap >= 0) {
    direct(symbolCmap);
  } else if (macRomanCmap >= 0) {
    direct(macRomanCmap);
  } else if (program.getNumCmaps() > 0) {
    direct(0);
  }

  // Codes still without a glyph are looked up by name in the program's glyph-name table.
  bool tried = false;
  for (std::size_t c = 0; c < 256; ++c) {
    if (encoding_[c].empty() || map[c] > 0) continue;
    // The name table is read only once, and only if some code needs it.
    if (!tried) {
      tried = true;
      std::array<const char*, 256> names{};
      // These pointers refer to the strings in encoding_, which must stay unchanged while the
      // table is being read.
      for (std::size_t i = 0; i < 256; ++i) names[i] = encoding_[i].empty() ? nullptr : encoding_[i].c_str();
      program.readPostTable(names);
      if (!program.hasGlyphNameTable()) program.readPostTable();
      // If neither attempt produced a table, an empty one is installed before mapNameToGID is
      // called below.
      if (!program.hasGlyphNameTable()) program.setEmptyGlyphNameTable();
    }
    map[c] = program.mapNameToGID(encoding_[c]);
  }
  return map;
}
