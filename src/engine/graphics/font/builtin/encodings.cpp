/*
 * Builds tables of 256 glyph names, indexed by character code, for four simple-font encodings and
 * returns references to them. A lambda fills each table while initialising a function-local
 * static, so the work is done once, on the first call, and the language makes concurrent first
 * calls wait for it. The Mac and Windows tables share their ASCII part, the Mac Roman table is
 * derived from the Mac OS Roman one, and the expert table has its own lists. Tables hold pointers
 * to names, not copies, and a code without a glyph holds nullptr, which users of a table must test
 * for.
 */
#include "engine/graphics/font/builtin/encodings.h"

#include <cstring>

#include "engine/graphics/font/fontfile/mac_glyph_names.h"

namespace {

// Fills the printable ASCII codes 0x20 to 0x7E and leaves the others as they were, 0x7F among
// them. The Mac glyph order runs parallel to ASCII here, so a fixed shift replaces a second list
// of names.
void setAscii(EncodingTable& e) {
  // The order begins with three special glyphs, so the space, code 32, is entry 3 and 'A', code
  // 65, is entry 36. The last code, 126, reads entry 97.
  for (int c = 0x20; c < 0x7F; ++c) e[static_cast<std::size_t>(c)] = kMacGlyphNames[static_cast<std::size_t>(c - 29)];
}

// WinAnsiEncoding's codes 128 to 255; below them it is ASCII.
constexpr const char* kWinAnsiHigh[128] = {
    "Euro",
    nullptr,
    "quotesinglbase",
    "florin",
    "quotedblbase",
    "ellipsis",
    "dagger",
    "daggerdbl",
    "circumflex",
    "perthousand",
    "Scaron",
    "guilsinglleft",
    "OE",
    nullptr,
    "Zcaron",
    nullptr,
    nullptr,
    "quoteleft",
    "quoteright",
    "quotedblleft",
    "quotedblright",
    "bullet",
    "endash",
    "emdash",
    "tilde",
    "trademark",
    "scaron",
    "guilsinglright",
    "oe",
    nullptr,
    "zcaron",
    "Ydieresis",
    "space",
    "exclamdown",
    "cent",
    "sterling",
    "currency",
    "yen",
    "brokenbar",
    "section",
    "dieresis",
    "copyright",
    "ordfeminine",
    "guillemotleft",
    "logicalnot",
    "hyphen",
    "registered",
    "macron",
    "degree",
    "plusminus",
    "twosuperior",
    "threesuperior",
    "acute",
    "mu",
    "paragraph",
    "periodcentered",
    "cedilla",
    "onesuperior",
    "ordmasculine",
    "guillemotright",
    "onequarter",
    "onehalf",
    "threequarters",
    "questiondown",
    "Agrave",
    "Aacute",
    "Acircumflex",
    "Atilde",
    "Adieresis",
    "Aring",
    "AE",
    "Ccedilla",
    "Egrave",
    "Eacute",
    "Ecircumflex",
    "Edieresis",
    "Igrave",
    "Iacute",
    "Icircumflex",
    "Idieresis",
    "Eth",
    "Ntilde",
    "Ograve",
    "Oacute",
    "Ocircumflex",
    "Otilde",
    "Odieresis",
    "multiply",
    "Oslash",
    "Ugrave",
    "Uacute",
    "Ucircumflex",
    "Udieresis",
    "Yacute",
    "Thorn",
    "germandbls",
    "agrave",
    "aacute",
    "acircumflex",
    "atilde",
    "adieresis",
    "aring",
    "ae",
    "ccedilla",
    "egrave",
    "eacute",
    "ecircumflex",
    "edieresis",
    "igrave",
    "iacute",
    "icircumflex",
    "idieresis",
    "eth",
    "ntilde",
    "ograve",
    "oacute",
    "ocircumflex",
    "otilde",
    "odieresis",
    "divide",
    "oslash",
    "ugrave",
    "uacute",
    "ucircumflex",
    "udieresis",
    "yacute",
    "thorn",
    "ydieresis",
};

// One pair of a sparse encoding. The code is used directly as an index into a 256-entry table
// without a range check, so it must stay between 0 and 255.
struct CodeName {
  int code;
  const char* name;
};
// MacExpertEncoding's codes, but for its small capitals a to z.
constexpr CodeName kMacExpertEntries[] = {
    {0x20, "space"},
    {0x21, "exclamsmall"},
    {0x22, "Hungarumlautsmall"},
    {0x23, "centoldstyle"},
    {0x24, "dollaroldstyle"},
    {0x25, "dollarsuperior"},
    {0x26, "ampersandsmall"},
    {0x27, "Acutesmall"},
    {0x28, "parenleftsuperior"},
    {0x29, "parenrightsuperior"},
    {0x2A, "twodotenleader"},
    {0x2B, "onedotenleader"},
    {0x2C, "comma"},
    {0x2D, "hyphen"},
    {0x2E, "period"},
    {0x2F, "fraction"},
    {0x30, "zerooldstyle"},
    {0x31, "oneoldstyle"},
    {0x32, "twooldstyle"},
    {0x33, "threeoldstyle"},
    {0x34, "fouroldstyle"},
    {0x35, "fiveoldstyle"},
    {0x36, "sixoldstyle"},
    {0x37, "sevenoldstyle"},
    {0x38, "eightoldstyle"},
    {0x39, "nineoldstyle"},
    {0x3A, "colon"},
    {0x3B, "semicolon"},
    {0x3D, "threequartersemdash"},
    {0x3F, "questionsmall"},
    {0x44, "Ethsmall"},
    {0x47, "onequarter"},
    {0x48, "onehalf"},
    {0x49, "threequarters"},
    {0x4A, "oneeighth"},
    {0x4B, "threeeighths"},
    {0x4C, "fiveeighths"},
    {0x4D, "seveneighths"},
    {0x4E, "onethird"},
    {0x4F, "twothirds"},
    {0x56, "ff"},
    {0x57, "fi"},
    {0x58, "fl"},
    {0x59, "ffi"},
    {0x5A, "ffl"},
    {0x5B, "parenleftinferior"},
    {0x5D, "parenrightinferior"},
    {0x5E, "Circumflexsmall"},
    {0x5F, "hypheninferior"},
    {0x60, "Gravesmall"},
    {0x7B, "colonmonetary"},
    {0x7C, "onefitted"},
    {0x7D, "rupiah"},
    {0x7E, "Tildesmall"},
    {0x81, "asuperior"},
    {0x82, "centsuperior"},
    {0x87, "Aacutesmall"},
    {0x88, "Agravesmall"},
    {0x89, "Acircumflexsmall"},
    {0x8A, "Adieresissmall"},
    {0x8B, "Atildesmall"},
    {0x8C, "Aringsmall"},
    {0x8D, "Ccedillasmall"},
    {0x8E, "Eacutesmall"},
    {0x8F, "Egravesmall"},
    {0x90, "Ecircumflexsmall"},
    {0x91, "Edieresissmall"},
    {0x92, "Iacutesmall"},
    {0x93, "Igravesmall"},
    {0x94, "Icircumflexsmall"},
    {0x95, "Idieresissmall"},
    {0x96, "Ntildesmall"},
    {0x97, "Oacutesmall"},
    {0x98, "Ogravesmall"},
    {0x99, "Ocircumflexsmall"},
    {0x9A, "Odieresissmall"},
    {0x9B, "Otildesmall"},
    {0x9C, "Uacutesmall"},
    {0x9D, "Ugravesmall"},
    {0x9E, "Ucircumflexsmall"},
    {0x9F, "Udieresissmall"},
    {0xA1, "eightsuperior"},
    {0xA2, "fourinferior"},
    {0xA3, "threeinferior"},
    {0xA4, "sixinferior"},
    {0xA5, "eightinferior"},
    {0xA6, "seveninferior"},
    {0xA7, "Scaronsmall"},
    {0xA9, "centinferior"},
    {0xAA, "twoinferior"},
    {0xAC, "Dieresissmall"},
    {0xAE, "Caronsmall"},
    {0xAF, "osuperior"},
    {0xB0, "fiveinferior"},
    {0xB2, "commainferior"},
    {0xB3, "periodinferior"},
    {0xB4, "Yacutesmall"},
    {0xB6, "dollarinferior"},
    {0xB9, "Thornsmall"},
    {0xBB, "nineinferior"},
    {0xBC, "zeroinferior"},
    {0xBD, "Zcaronsmall"},
    {0xBE, "AEsmall"},
    {0xBF, "Oslashsmall"},
    {0xC0, "questiondownsmall"},
    {0xC1, "oneinferior"},
    {0xC2, "Lslashsmall"},
    {0xC9, "Cedillasmall"},
    {0xCF, "OEsmall"},
    {0xD0, "figuredash"},
    {0xD1, "hyphensuperior"},
    {0xD6, "exclamdownsmall"},
    {0xD8, "Ydieresissmall"},
    {0xDA, "onesuperior"},
    {0xDB, "twosuperior"},
    {0xDC, "threesuperior"},
    {0xDD, "foursuperior"},
    {0xDE, "fivesuperior"},
    {0xDF, "sixsuperior"},
    {0xE0, "sevensuperior"},
    {0xE1, "ninesuperior"},
    {0xE2, "zerosuperior"},
    {0xE4, "esuperior"},
    {0xE5, "rsuperior"},
    {0xE6, "tsuperior"},
    {0xE9, "isuperior"},
    {0xEA, "ssuperior"},
    {0xEB, "dsuperior"},
    {0xF1, "lsuperior"},
    {0xF2, "Ogoneksmall"},
    {0xF3, "Brevesmall"},
    {0xF4, "Macronsmall"},
    {0xF5, "bsuperior"},
    {0xF6, "nsuperior"},
    {0xF7, "msuperior"},
    {0xF8, "commasuperior"},
    {0xF9, "periodsuperior"},
    {0xFA, "Dotaccentsmall"},
    {0xFB, "Ringsmall"},
};

// Indexed by code minus 0x61, so the order must stay alphabetical and all 26 names must be
// present.
constexpr const char* kSmallCapitals[26] = {"Asmall", "Bsmall", "Csmall", "Dsmall", "Esmall", "Fsmall", "Gsmall",
                                            "Hsmall", "Ismall", "Jsmall", "Ksmall", "Lsmall", "Msmall", "Nsmall",
                                            "Osmall", "Psmall", "Qsmall", "Rsmall", "Ssmall", "Tsmall", "Usmall",
                                            "Vsmall", "Wsmall", "Xsmall", "Ysmall", "Zsmall"};

}  // namespace

// Joins the ASCII part to the upper half of the Mac glyph order. The result is also the starting
// point of macRomanEncoding, so a change here shows up there too.
const EncodingTable& macOsRomanEncoding() {
  static const EncodingTable table = [] {
    // The empty braces set all 256 entries to nullptr. That matters because codes 0 to 0x1F and
    // 0x7F are not written afterwards.
    EncodingTable e{};
    setAscii(e);
    // The shift is 30 here, not 29, because the glyph order has no entry for code 0x7F. Code 0x80
    // therefore reads entry 98, right after the last ASCII one, and code 0xFF reads entry 225.
    for (int c = 0x80; c < 0x100; ++c)
      e[static_cast<std::size_t>(c)] = kMacGlyphNames[static_cast<std::size_t>(c - 30)];
    return e;
  }();
  return table;
}

// Starts from the larger Mac OS Roman set and takes names away, so only the differences have to be
// listed.
const EncodingTable& macRomanEncoding() {
  static const EncodingTable table = [] {
    // This has to be a copy: binding a reference would remove the names from the table that
    // macOsRomanEncoding shares with its other callers.
    EncodingTable e = macOsRomanEncoding();
    // MacRomanEncoding leaves out Mac OS Roman's mathematical and Greek signs and the Apple logo.
    for (const char* absent :
         {"notequal", "infinity", "lessequal", "greaterequal", "partialdiff", "summation", "product", "pi", "integral",
          "Omega", "radical", "approxequal", "Delta", "lozenge", "apple"}) {
      // The loop variable refers to the table's own pointer, so assigning nullptr empties the
      // entry. Names are compared by content because equal strings may have different addresses,
      // and the null test must come first, since strcmp may not be given a null pointer.
      for (const char*& name : e) {
        if (name && std::strcmp(name, absent) == 0) name = nullptr;
      }
    }
    // The glyph order has a separate nonbreaking space at this code (0xCA - 30 = entry 172), while
    // MacRomanEncoding uses the ordinary space glyph.
    e[0xCA] = "space";
    return e;
  }();
  return table;
}

// Unlike the Mac tables, it takes its upper half from a list of its own, and only the ASCII half
// from the glyph order.
const EncodingTable& winAnsiEncoding() {
  static const EncodingTable table = [] {
    EncodingTable e{};
    setAscii(e);
    // Entry 0 of the list is code 128, so "Euro" lands on 0x80 and the second "space", entry 32,
    // on 0xA0. A nullptr in the list keeps its place so that the names after it stay on their
    // codes.
    for (int c = 0; c < 128; ++c) e[128 + static_cast<std::size_t>(c)] = kWinAnsiHigh[c];
    return e;
  }();
  return table;
}

// Shares nothing with the other tables: even its codes below 0x7F name other glyphs, such as
// "zerooldstyle" at 0x30. Codes in neither list, such as 0x3C, stay nullptr.
const EncodingTable& macExpertEncoding() {
  static const EncodingTable table = [] {
    EncodingTable e{};
    for (const CodeName& entry : kMacExpertEntries) e[static_cast<std::size_t>(entry.code)] = entry.name;
    // The pair list has no entries from 0x61 to 0x7A, so the two loops never write the same code.
    // Code 0x7A reads entry 25, "Zsmall".
    for (int c = 0x61; c <= 0x7A; ++c) {
      e[static_cast<std::size_t>(c)] = kSmallCapitals[c - 0x61];
    }
    return e;
  }();
  return table;
}
