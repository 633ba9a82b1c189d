/*
 * Answers, for one font, what the text layout asks: whether the font can draw a character, which
 * code to write for it, and how wide and tall it is in thousandths of the size. Built-in fonts
 * answer from their own metrics, the others from a FreeType face opened on first need. The writer
 * asks for the font object, then encodes text, which fills the shared map of codes, and then
 * finishes the font, at once or when a batch ends.
 */
#include "engine/compose/fontwriter/font_entry.h"

#include "engine/graphics/font/builtin/encodings.h"

#include FT_ADVANCES_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>

#include "engine/compose/fontwriter/font_writer.h"
#include "engine/compose/fontwriter/form_resources.h"
#include "engine/core/geometry/number_limits.h"
#include "engine/core/unicode/pdf_doc_encoding.h"
#include "engine/graphics/font/cmap/cmap.h"
#include "engine/graphics/font/gfxfont/builtin_fonts.h"

namespace {

// A size beyond any page's, which keeps the average width inside an int.
const char* pdfDocGlyphName(std::uint8_t code);
}  // namespace

// The flag is set before the attempt, so a failed open is remembered and not repeated. Callers
// must handle a null face.
FT_Face XFontEntry::face() const {
  if (!faceOpened_) {
    faceOpened_ = true;
    if (facePath) face_ = owner_.getFace(*facePath, faceIndex, checkEmbedding);
  }
  return face_;
}

// The result depends on the kind of font: a single PDFDocEncoding byte for a simple font, the
// glyph index for an Identity font, and the character itself for a CMap font, whose map keeps the
// CID instead.
std::uint32_t XFontEntry::encodeChar(std::uint32_t u) {
  if (!isComposite()) return unicodeToPDFDocEncoding(u) & 0xFF;
  if (const auto it = codes.find(u); it != codes.end()) return isIdentity() ? it->second : u;
  if (isCMapFont()) {
    if (hasCodeCache) {
      // The CMap reads the high byte first: U+4E2D goes in as 4E 2D.
      const std::uint8_t bytes[2] = {static_cast<std::uint8_t>(u >> 8), static_cast<std::uint8_t>(u)};
      std::uint32_t code = 0;
      int used = 0;
      const int cid = cmap->getCID(bytes, code, used);
      // CID 0 means no glyph, so it is remembered for character 0 alone and other unmapped
      // characters stay out of the map.
      if (u == 0 || cid != 0) codes.emplace(u, static_cast<std::uint32_t>(cid));
    }
    return u & 0xFFFF;
  }
  const FT_Face f = face();
  const std::uint32_t glyph = f ? FT_Get_Char_Index(f, u) : 0;
  if (hasCodeCache && (u == 0 || glyph != 0)) codes.emplace(u, glyph);
  return glyph & 0xFFFF;
}

// Leaves the map of codes untouched, so trying several fonts for a character adds nothing to those
// that are not chosen. A CMap font must have both a glyph in its face and a nonzero CID.
bool XFontEntry::canEncode(std::uint32_t u) const {
  if (isComposite()) {
    if (u == 0) return true;
    const FT_Face f = face();
    if (!f || FT_Get_Char_Index(f, u) == 0) return false;
    if (!isCMapFont()) return true;
    const std::uint8_t bytes[2] = {static_cast<std::uint8_t>(u >> 8), static_cast<std::uint8_t>(u)};
    std::uint32_t code = 0;
    int used = 0;
    return cmap->getCID(bytes, code, used) != 0;
  }
  if ((unicodeToPDFDocEncoding(u) & 0xFF) == 0) return false;
  if (builtin) return true;
  const FT_Face f = face();
  return f && FT_Get_Char_Index(f, u) != 0;
}

// Unscaled font units become thousandths of an em: 1229 units of 2048 give 600. Without a usable
// face or advance, the glyph counts as one full em.
int XFontEntry::glyphAdvance(std::uint32_t glyph) const {
  const FT_Face f = face();
  if (!f || f->units_per_EM == 0) return 1000;
  FT_Fixed advance = 0;
  if (FT_Get_Advance(f, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_IGNORE_TRANSFORM, &advance) != 0) {
    return 1000;
  }
  return static_cast<int>(advance * 1000 / f->units_per_EM);
}

int XFontEntry::getCharWidth(std::uint32_t u) const {
  if (builtin) {
    const std::uint8_t code = unicodeToPDFDocEncoding(u) & 0xFF;
    const char* glyph = code ? pdfDocGlyphName(code) : nullptr;
    const std::optional<double> width = glyph ? builtin->width(glyph) : std::nullopt;
    return width ? static_cast<int>(*width) : 0;
  }
  const FT_Face f = face();
  if (!f || f->units_per_EM == 0) return 0;
  const std::uint32_t glyph = FT_Get_Char_Index(f, u);
  // Character 0 is measured as glyph 0; another character without a glyph takes the font's average
  // width below.
  if (u == 0 || glyph != 0) {
    FT_Fixed advance = 0;
    if (FT_Get_Advance(f, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_IGNORE_TRANSFORM, &advance) != 0) {
      return 1000;
    }
    return static_cast<int>(advance * 1000 / f->units_per_EM);
  }
  const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(f, FT_SFNT_OS2));
  // FreeType marks an absent OS/2 table with version 0xFFFF; its average width must not be read
  // then.
  if (!os2 || os2->version == 0xFFFF) return 0;
  return static_cast<int>(os2->xAvgCharWidth * 1000 / f->units_per_EM);
}

// The face's metrics win over the built-in ones. With neither the result is 0, and when descent is
// 0 too, registerFonts puts 1000 and 0 in their place.
int XFontEntry::getAscent() const {
  if (const FT_Face f = face(); f && f->units_per_EM) return static_cast<int>(f->ascender * 1000 / f->units_per_EM);
  return builtin ? builtin->ascent : 0;
}

int XFontEntry::getDescent() const {
  if (const FT_Face f = face(); f && f->units_per_EM) return static_cast<int>(f->descender * 1000 / f->units_per_EM);
  return builtin ? builtin->descent : 0;
}

std::optional<GString> XFontEntry::getPostScriptName() const {
  if (builtin) return GString(builtin->name);
  const FT_Face f = face();
  if (f) {
    if (const char* psName = FT_Get_Postscript_Name(f)) return GString(psName);
  }
  if (name) return name;
  if (f && f->family_name) return GString(f->family_name);
  return std::nullopt;
}

// The percentage for the Tz operator that brings the average character to the target width. An
// average of 500 at size 12 is 6 points, so a target of 3 gives 50.
int XFontEntry::getHorizontalScale(double fontSize, double targetCharWidth) const {
  const FT_Face f = face();
  if (builtin || !f || targetCharWidth == 0 || f->units_per_EM == 0) return 100;
  const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(f, FT_SFNT_OS2));
  if (!os2 || os2->version == 0xFFFF) return 100;
  // Truncated to whole points: an average of 500 at size 1 becomes 0, and the text stays unscaled.
  const int average =
      static_cast<int>(static_cast<int>(os2->xAvgCharWidth * 1000 / f->units_per_EM) * HeldSize(fontSize) / 1000);
  if (average <= 0 || !std::isfinite(targetCharWidth)) return 100;
  // Tz stays between 1 and 1000 percent, whatever width was asked for.
  return static_cast<int>(std::clamp(targetCharWidth * 100 / average, 1.0, 1000.0));
}

// The tag matters only while no object exists yet. A font that matches no case yields none, which
// registerFonts tests before adding it to the resources.
Object XFontEntry::getFontObject(XDocEdit& context, const std::optional<GString>& fontTag) {
  if (fontObject.isNone()) {
    if (builtin) {
      writeType1Font(context, fontTag);
    } else if (!collection && encoding && encoding->view() == "PDFDocEncoding") {
      writeTrueTypeFont(context, fontTag);
    } else if (collection && !isIdentity()) {
      writeType0Font(context, fontTag);
    } else if (isIdentity() && fontFile) {
      writeIdentityFont(context, fontTag);
    }
  }
  return fontObject;
}

// Fonts of other kinds have nothing left to write and return 0. The dirty mark is cleared whatever
// the result.
int XFontEntry::finish(XDocEdit& context) {
  int result = 0;
  if (isCMapFont()) {
    result = updateWidths(context);
  } else if (isIdentity() && fontFile) {
    result = finishEmbedding(context);
  }
  dirty = false;
  return result;
}

namespace {

// Built once, on the first call. A null entry means the code has no glyph name, and getCharWidth
// then gives 0.
const char* pdfDocGlyphName(std::uint8_t code) {
  // PDFDocEncoding differs from StandardEncoding in these codes (ISO 32000-1, Annex D).
  static const std::array<const char*, 256> kNames = [] {
    std::array<const char*, 256> names{};
    for (int c = 0; c < 256; ++c) names[static_cast<std::size_t>(c)] = kStandardEncoding[static_cast<std::size_t>(c)];
    const char* const low[] = {"breve", "caron", "circumflex", "dotaccent", "hungarumlaut", "ogonek", "ring", "tilde"};
    for (int i = 0; i < 8; ++i) names[static_cast<std::size_t>(24 + i)] = low[i];
    names[39] = "quotesingle";
    names[96] = "grave";
    const char* const high[] = {"bullet",         "dagger",       "daggerdbl",
                                "ellipsis",       "emdash",       "endash",
                                "florin",         "fraction",     "guilsinglleft",
                                "guilsinglright", "minus",        "perthousand",
                                "quotedblbase",   "quotedblleft", "quotedblright",
                                "quoteleft",      "quoteright",   "quotesinglbase",
                                "trademark",      "fi",           "fl",
                                "Lslash",         "OE",           "Scaron",
                                "Ydieresis",      "Zcaron",       "dotlessi",
                                "lslash",         "oe",           "scaron",
                                "zcaron"};
    // Ties the list to the loop's bound: its names fill codes 128 to 158, and 159 is left without
    // one.
    static_assert(std::size(high) == 31);
    for (int i = 0; i < 31; ++i) names[static_cast<std::size_t>(128 + i)] = high[i];
    names[159] = nullptr;
    // The upper half is WinAnsiEncoding's, with the euro in place of the no-break space and no soft hyphen.
    const EncodingTable& winAnsi = winAnsiEncoding();
    for (int c = 160; c < 256; ++c) names[static_cast<std::size_t>(c)] = winAnsi[static_cast<std::size_t>(c)];
    names[160] = "Euro";
    names[173] = ".notdef";
    names[127] = nullptr;
    return names;
  }();
  return kNames[code];
}

}  // namespace

const char* pdfDocEncodingGlyphName(std::uint8_t code) { return pdfDocGlyphName(code); }
