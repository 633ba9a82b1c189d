#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/base/gstring.h"

class UnicodeMap;

// PDF text strings (ISO 32000-1, 7.9.2.2): UTF-16 big-endian after FE FF, otherwise PDFDocEncoding bytes. Reading
// also accepts UTF-16 little-endian after FF FE and UTF-8 after EF BB BF (ISO 32000-2). The rest of the system
// works with UTF-16 text; these routines convert and compare between the two.

// Decodes text into buffer (at most capacity units, with a terminating zero when room is left) and answers the
// number of units the whole text decodes to; a null buffer only counts. CR and CR LF become LF.
int pdfTextToUnicode(const GString& text, char16_t* buffer, int capacity);
// The decoded text, CR and CR LF as LF.
std::u16string textStringToWide(const GString& text);

// A text string for UTF-16 text: mapName "PDFDOC" gives PDFDocEncoding bytes (a unit without a code is left out),
// "UCS-2" big-endian units after FE FF; without a name, PDFDocEncoding when every unit has a code, else UCS-2.
// Empty text gives an empty string.
GString unicodeToTextString(std::u16string_view text, std::string_view mapName = {});

// Appends the bytes of each character of text (decoded, without line-end conversion) as map encodes it; a
// character that the map cannot encode adds nothing. Answers out, or the new string.
GString& unicodeMapEncode(const UnicodeMap& map, const GString& text, GString& out);
GString unicodeMapEncode(const UnicodeMap& map, const GString& text);
// The same for UTF-16 units.
GString& unicodeMapEncodeN(const UnicodeMap& map, std::u16string_view units, GString& out);
GString unicodeMapEncodeN(const UnicodeMap& map, std::u16string_view units);

// The sign of (wide - text): both compared as decoded characters, without line-end conversion; a text that ends
// first sorts first.
int textStringCompareWide(const GString& text, std::u16string_view wide);
// The character index of the first place where wide occurs in text; -1 when there is none or text holds no
// characters. An empty wide is found at 0.
int textStringFindWide(const GString& text, std::u16string_view wide);

// Walks a text string's characters in place, undecoded: UTF-16 units in marker order, or byte values. Name trees
// are sorted by these, so their lookups compare through it. The string must outlive the reader.
struct TextStringReader {
  static constexpr std::uint32_t kBigEndian = 0xfeff;
  static constexpr std::uint32_t kLittleEndian = 0xfffe;
  static constexpr std::uint32_t kBytes = 0;

  std::uint32_t kind = kBytes;
  const GString* text = nullptr;

  void init(const GString& string);
  // Character i; 0 past the end.
  char16_t charAt(int i) const;
};

// The sign of (b - a), character by character; a zero character ends a string.
int compareTextStringReaders(const TextStringReader& a, const TextStringReader& b);
// The sign of (key - text).
int compareKeyWithTextString(const TextStringReader& key, const GString& text);
