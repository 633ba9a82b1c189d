/*
 * Converts PDF text strings to UTF-16 and back, and compares and searches them. The leading bytes
 * choose the encoding, decodeCharacters turns the string into UTF-16 units, and the conversions,
 * comparison and search work on these; only textStringToWide and its caller pdfTextToUnicode also
 * unify line ends. TextStringReader is a separate path that picks units out of the string in
 * place, without decoding it all first.
 */
#include "engine/core/text/text_string.h"

#include <cstddef>

#include "engine/core/unicode/pdf_doc_encoding.h"
#include "engine/core/unicode/unicode_map.h"

namespace {

constexpr char16_t kReplacement = 0xfffd;

enum class Encoding { Utf16BigEndian, Utf16LittleEndian, Utf8, PdfDoc };

Encoding encodingOf(std::string_view s) {
  // char may be signed, and then a byte such as 0xFE would be negative and match none of the
  // marks.
  auto byte = [&s](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  if (s.size() >= 2 && byte(0) == 0xfe && byte(1) == 0xff) return Encoding::Utf16BigEndian;
  if (s.size() >= 2 && byte(0) == 0xff && byte(1) == 0xfe) return Encoding::Utf16LittleEndian;
  if (s.size() >= 3 && byte(0) == 0xef && byte(1) == 0xbb && byte(2) == 0xbf) return Encoding::Utf8;
  // Strings without a mark, the empty one included, are taken as PDFDocEncoding.
  return Encoding::PdfDoc;
}

// Appends the code point as UTF-16.
void appendCodePoint(std::u16string& out, char32_t cp) {
  if (cp < 0x10000) {
    out.push_back(static_cast<char16_t>(cp));
  } else {
    // U+1F600 leaves 0xF600, whose upper bits 0x3D give 0xD83D and whose lower ten bits 0x200 give
    // 0xDE00.
    cp -= 0x10000;
    out.push_back(static_cast<char16_t>(0xd800 + (cp >> 10)));
    out.push_back(static_cast<char16_t>(0xdc00 + (cp & 0x3ff)));
  }
}

// UTF-8 by the standard rules: overlong forms, surrogates and values past U+10FFFF become U+FFFD, one per bad byte.
void decodeUtf8(std::string_view s, std::u16string& out) {
  std::size_t i = 0;
  while (i < s.size()) {
    const unsigned char lead = static_cast<unsigned char>(s[i]);
    // Length 0 marks bytes that cannot begin a character: continuation bytes, 0xC0 and 0xC1
    // (always overlong), and 0xF5 upwards (past U+10FFFF).
    int length = lead < 0x80                   ? 1
                 : lead >= 0xc2 && lead < 0xe0 ? 2
                 : lead >= 0xe0 && lead < 0xf0 ? 3
                 : lead >= 0xf0 && lead < 0xf5 ? 4
                                               : 0;
    if (length == 0 || i + length > s.size()) {
      out.push_back(kReplacement);
      ++i;
      continue;
    }
    // The shift leaves the lead byte's payload bits: 0x1F, 0x0F or 0x07 for lengths 2, 3 and 4.
    char32_t cp = length == 1 ? lead : lead & (0x7f >> length);
    bool valid = true;
    for (int k = 1; k < length; ++k) {
      const unsigned char next = static_cast<unsigned char>(s[i + k]);
      if ((next & 0xc0) != 0x80) valid = false;
      cp = (cp << 6) | (next & 0x3f);
    }
    // Indexed by length: a value below the entry would have fitted in fewer bytes and is overlong.
    static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (!valid || cp < kSmallest[length] || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) {
      out.push_back(kReplacement);
      // Moves on by one byte, not by length, so that good characters after a bad lead are kept: E2
      // 41 42 gives U+FFFD, "A" and "B".
      ++i;
      continue;
    }
    appendCodePoint(out, cp);
    i += length;
  }
}

// PDFDocEncoding byte by byte; the undefined codes decode to the soft hyphen (0xAD, as Latin-1 has it) and to U+FFFD
// (0x7F, 0x9F), so that they do not end the text.
char16_t pdfDocCharacter(unsigned char byte) {
  const auto unit = static_cast<char16_t>(pdfDocEncodingToUnicode(byte));
  // A zero from the table means undefined, except for byte 0, which really is U+0000.
  if (unit != 0 || byte == 0) return unit;
  return byte == 0xad ? char16_t{0xad} : kReplacement;
}

std::u16string decodeCharacters(std::string_view s) {
  std::u16string out;
  switch (encodingOf(s)) {
    case Encoding::Utf16BigEndian:
    case Encoding::Utf16LittleEndian: {
      const bool big = encodingOf(s) == Encoding::Utf16BigEndian;
      // The byte order mark was matched, so the size is at least 2 and the subtraction cannot
      // wrap.
      out.reserve((s.size() - 2) / 2);
      // Begins after the mark; an odd last byte is ignored. Surrogates are passed on unit by unit,
      // with no check that they pair up.
      for (std::size_t i = 2; i + 1 < s.size(); i += 2) {
        const auto first = static_cast<unsigned char>(s[i]), second = static_cast<unsigned char>(s[i + 1]);
        out.push_back(static_cast<char16_t>(big ? (first << 8) | second : (second << 8) | first));
      }
      break;
    }
    case Encoding::Utf8:
      decodeUtf8(s.substr(3), out);
      break;
    case Encoding::PdfDoc:
      out.reserve(s.size());
      for (char c : s) out.push_back(pdfDocCharacter(static_cast<unsigned char>(c)));
      break;
  }
  return out;
}

// CR and CR LF become LF.
std::u16string withLineFeeds(const std::u16string& in) {
  std::u16string out;
  out.reserve(in.size());
  for (std::size_t i = 0; i < in.size(); ++i) {
    if (in[i] == u'\r') {
      out.push_back(u'\n');
      // Skips the LF of a CR LF pair, so that it gives one line end and not two.
      if (i + 1 < in.size() && in[i + 1] == u'\n') ++i;
    } else {
      out.push_back(in[i]);
    }
  }
  return out;
}

}  // namespace

std::u16string textStringToWide(const GString& text) { return withLineFeeds(decodeCharacters(text)); }

// Returns the full length in units even when fewer were copied, so a call with a null buffer
// measures the text. The closing zero is written only when there is room: 5 units with capacity 3
// copy 3, write no zero and return 5.
int pdfTextToUnicode(const GString& text, char16_t* buffer, int capacity) {
  const std::u16string decoded = textStringToWide(text);
  const int count = static_cast<int>(decoded.size());
  if (buffer && capacity > 0) {
    const int copied = std::min(count, capacity);
    std::copy(decoded.begin(), decoded.begin() + copied, buffer);
    if (copied < capacity) buffer[copied] = 0;
  }
  return count;
}

namespace {

// A unit's PDFDocEncoding code, 0 when it has none.
std::uint8_t pdfDocCode(char16_t unit) { return static_cast<std::uint8_t>(unicodeToPDFDocEncoding(unit) & 0xff); }

}  // namespace

// An empty mapName picks PDFDocEncoding when it has a code for every unit, and otherwise UCS-2;
// "PDFDOC" forces the first and other names give the second. A U+0000 in the text also leads to
// UCS-2, since its code 0 looks like none. Empty text gives an empty string without a mark.
GString unicodeToTextString(std::u16string_view text, std::string_view mapName) {
  if (text.empty()) return GString();
  bool pdfDoc = mapName == "PDFDOC";
  if (mapName.empty()) {
    pdfDoc = true;
    for (char16_t unit : text) {
      if (pdfDocCode(unit) == 0) {
        pdfDoc = false;
        break;
      }
    }
  }
  GString out;
  // The mark is what lets encodingOf recognise the string when it is read back.
  if (!pdfDoc) out.append("\xfe\xff", 2);
  unicodeMapEncodeN(pdfDoc ? *UnicodeMap::pdfDoc() : *UnicodeMap::ucs2(), text, out);
  return out;
}

GString& unicodeMapEncodeN(const UnicodeMap& map, std::u16string_view units, GString& out) {
  std::uint8_t bytes[UnicodeMap::kMaxBytes];
  // Units are mapped singly, so the halves of a surrogate pair reach the map separately. The bytes
  // are added after what out already holds.
  for (char16_t unit : units) {
    const int n = map.mapUnicode(unit, bytes);
    out.append(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(n));
  }
  return out;
}

GString unicodeMapEncodeN(const UnicodeMap& map, std::u16string_view units) {
  GString out;
  return unicodeMapEncodeN(map, units, out);
}

GString& unicodeMapEncode(const UnicodeMap& map, const GString& text, GString& out) {
  // Uses the decoded characters as they are, so CR is not turned into LF here.
  return unicodeMapEncodeN(map, decodeCharacters(text), out);
}

GString unicodeMapEncode(const UnicodeMap& map, const GString& text) {
  GString out;
  return unicodeMapEncode(map, text, out);
}

int textStringCompareWide(const GString& text, std::u16string_view wide) {
  const std::u16string chars = decodeCharacters(text);
  const int c = std::u16string_view(chars).compare(wide);
  // The sign is the reverse of compare's: 1 when text sorts before wide, so "a" against "b" gives
  // 1. compareTextStringReaders uses the same sign.
  return c < 0 ? 1 : c > 0 ? -1 : 0;
}

int textStringFindWide(const GString& text, std::u16string_view wide) {
  const std::u16string chars = decodeCharacters(text);
  // Empty text finds nothing, not even an empty wide, which in other text is found at 0. The
  // result counts UTF-16 units, not bytes of the string.
  if (chars.empty()) return -1;
  const std::size_t at = std::u16string_view(chars).find(wide);
  return at == std::u16string_view::npos ? -1 : static_cast<int>(at);
}

void TextStringReader::init(const GString& string) {
  // Only the address is kept, so the string must outlive the reader and stay unchanged while it is
  // read.
  text = &string;
  const Encoding encoding = encodingOf(string);
  kind = encoding == Encoding::Utf16BigEndian      ? kBigEndian
         : encoding == Encoding::Utf16LittleEndian ? kLittleEndian
                                                   : kBytes;
}

char16_t TextStringReader::charAt(int i) const {
  if (!text || i < 0) return 0;
  const std::int64_t length = text->getLength();
  auto byte = [this](std::int64_t at) { return static_cast<unsigned char>((*text)[static_cast<std::size_t>(at)]); };
  // Bytes are given as they are, without the PDFDocEncoding table: 0x80 stays 0x80 and does not
  // become U+2022.
  if (kind == kBytes) return i < length ? byte(i) : 0;
  const std::int64_t at = 2 + 2 * std::int64_t{i};
  // Character 3 is in bytes 8 and 9, so the length must be at least 10; half a unit at the end
  // counts as the end.
  if (at + 1 >= length) return 0;
  return static_cast<char16_t>(kind == kBigEndian ? (byte(at) << 8) | byte(at + 1) : (byte(at + 1) << 8) | byte(at));
}

int compareTextStringReaders(const TextStringReader& a, const TextStringReader& b) {
  for (int i = 0;; ++i) {
    const char16_t ca = a.charAt(i), cb = b.charAt(i);
    if (ca != cb) return cb > ca ? 1 : -1;
    // charAt gives 0 past the end, which stops the loop and sorts a prefix first: "ab" against
    // "abc" compares 0 with "c" and returns 1. A zero character inside both strings at the same
    // place also ends the comparison as equal.
    if (ca == 0) return 0;
  }
}

int compareKeyWithTextString(const TextStringReader& key, const GString& text) {
  TextStringReader reader;
  reader.init(text);
  // The text goes first and the key second, so the result is 1 when the key sorts after the text
  // and -1 when it sorts before.
  return compareTextStringReaders(reader, key);
}
