/*
 * Maps character codes to Unicode text, with the mappings read from ToUnicode CMaps or plain text
 * files or given directly. A code's single character sits in the array map_, where 0 sends the
 * lookup on to the sequences in strings_; codes above kMaxCode go to wide_. CMap text passes
 * through parseCMapText, which feeds addMapping and follows usecmap by merging another map or
 * parsing another file into the same object. mapToUnicode then reads the three stores. A small
 * cache keeps finished maps, the most recently used first.
 */
#include "engine/graphics/font/cmap/char_code_to_unicode.h"

#include <algorithm>
#include <cstring>

#include "engine/core/base/error.h"
#include "engine/graphics/font/cmap/ps_tokenizer.h"
#include "engine/graphics/font/config/global_params.h"
#include "engine/graphics/font/fontfile/font_program_base.h"

namespace {

// Highest code that map_ may be grown for, which bounds the memory a single stray code can claim.
// Larger codes go to wide_ or, in parseUnicodeToUnicode, make the line bad.
constexpr std::uint32_t kMaxCode = 0xFFFFFF;

// ToUnicode CMaps that use each other on this thread, to end one that reaches itself.
thread_local int toUnicodeNesting = 0;
// With eight parses active on the thread, a ninth is refused with an error and adds no mappings.
constexpr int kMaxToUnicodeNesting = 8;

// The length test comes first because front and back need a non-empty string. "<>" passes, but
// parseHex then rejects its empty contents.
bool isHexToken(const std::string& t) { return t.size() >= 2 && t.front() == '<' && t.back() == '>'; }

// The hexadecimal value of digits, accumulated in 32 bits; false when one is not a hexadecimal digit.
bool parseHex(std::string_view digits, std::uint32_t& value) {
  // On failure the value may hold the digits read so far: "12G" leaves 0x12. Callers must not use
  // it after a false result.
  value = 0;
  if (digits.empty()) return false;
  for (char c : digits) {
    int d;
    if (c >= '0' && c <= '9') {
      d = c - '0';
    } else if (c >= 'a' && c <= 'f') {
      d = c - 'a' + 10;
    } else if (c >= 'A' && c <= 'F') {
      d = c - 'A' + 10;
    } else {
      return false;
    }
    // Digits beyond eight push the first ones out: "123456789" gives 0x23456789, without an error.
    value = (value << 4) | static_cast<std::uint32_t>(d);
  }
  return true;
}

// Needs a token that isHexToken accepted, or the length subtraction would wrap. The view points
// into the token, so it ends with the next getToken into that string.
std::string_view inner(const std::string& token) { return std::string_view(token).substr(1, token.size() - 2); }

std::uint32_t highestCode(int bits) { return bits == 8 ? 0xFF : bits == 16 ? 0xFFFF : 0xFFFFFFFF; }

// The text of a file, or nothing when it is not a regular file that can be read.
std::optional<std::vector<std::uint8_t>> readText(const std::string& fileName) { return readWholeFile(fileName); }

// Blank lines are kept, because parseCIDToUnicode takes a line's position as its code: "a\n\nb"
// gives three lines. A final newline adds no empty line, and a carriage return stays for
// splitFields to drop. The views are valid only as long as the text.
std::vector<std::string_view> splitLines(std::span<const std::uint8_t> text) {
  std::vector<std::string_view> lines;
  const std::string_view all(reinterpret_cast<const char*>(text.data()), text.size());
  std::size_t start = 0;
  while (start < all.size()) {
    std::size_t end = all.find('\n', start);
    if (end == std::string_view::npos) end = all.size();
    lines.push_back(all.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// strchr also finds the terminating NUL of its list, so the extra test of the character keeps a
// NUL byte from counting as a blank; it becomes part of a field.
std::vector<std::string_view> splitFields(std::string_view line) {
  std::vector<std::string_view> fields;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && std::strchr(" \t\r\n", line[i]) && line[i]) ++i;
    const std::size_t start = i;
    while (i < line.size() && !(std::strchr(" \t\r\n", line[i]) && line[i])) ++i;
    // Trailing blanks end the line with nothing after them, and this test keeps them from adding
    // an empty field.
    if (i > start) fields.push_back(line.substr(start, i - start));
  }
  return fields;
}

}  // namespace

// Leaves the stores empty: mapToUnicode tests the flag first and returns the code itself, and
// setMapping refuses to change such a map.
std::shared_ptr<CharCodeToUnicode> CharCodeToUnicode::makeIdentityMapping() {
  std::shared_ptr<CharCodeToUnicode> map(new CharCodeToUnicode());
  map->identity_ = true;
  return map;
}

// A value of 0 means the code has no text, as everywhere in map_.
std::shared_ptr<CharCodeToUnicode> CharCodeToUnicode::make8BitToUnicode(std::span<const char32_t, 256> values) {
  std::shared_ptr<CharCodeToUnicode> map(new CharCodeToUnicode());
  map->map_.assign(values.begin(), values.end());
  return map;
}

// Line n of the file, counted from 0, gives the character of CID n in its first field; further
// fields are ignored. Returns null when the file can't be read.
std::shared_ptr<CharCodeToUnicode> CharCodeToUnicode::parseCIDToUnicode(const std::string& fileName,
                                                                        const GString& collection) {
  auto text = readText(fileName);
  if (!text) {
    error(errSyntaxError, -1, "Couldn't open cidToUnicode file '{0:t}'", fileName);
    return nullptr;
  }
  std::shared_ptr<CharCodeToUnicode> map(new CharCodeToUnicode());
  map->tag_ = collection;
  const auto lines = splitLines(*text);
  map->map_.reserve(lines.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const auto fields = splitFields(lines[i]);
    std::uint32_t value = 0;
    if (fields.empty() || !parseHex(fields[0], value)) {
      error(errSyntaxWarning, -1, "Bad line ({0:d}) in cidToUnicode file '{1:t}'", static_cast<int>(i + 1), fileName);
      // A bad line must still add an entry, or all later CIDs would move down by one. The reset
      // also discards digits that parseHex left behind.
      value = 0;
    }
    map->map_.push_back(value);
  }
  return map;
}

// Each line holds a source code followed by up to kMaxValues destination values, all hexadecimal.
// "0066 0046 0047" maps 0x66 to the pair 0x46, 0x47. A bad line is skipped, since here the
// position carries no meaning.
std::shared_ptr<CharCodeToUnicode> CharCodeToUnicode::parseUnicodeToUnicode(const std::string& fileName) {
  auto text = readText(fileName);
  if (!text) {
    error(errSyntaxError, -1, "Couldn't open unicodeToUnicode file '{0:t}'", fileName);
    return nullptr;
  }
  std::shared_ptr<CharCodeToUnicode> map(new CharCodeToUnicode());
  map->tag_ = GString(fileName);
  const auto lines = splitLines(*text);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const auto fields = splitFields(lines[i]);
    std::uint32_t source;
    std::vector<char32_t> values;
    // The order of the tests matters: fields[0] exists only when the list isn't empty, and source
    // has a value only after parseHex has run.
    bool bad = fields.empty() || !parseHex(fields[0], source) || source > kMaxCode;
    for (std::size_t f = 1; !bad && f < fields.size() && values.size() < kMaxValues; ++f) {
      std::uint32_t v;
      if (!parseHex(fields[f], v)) {
        error(errSyntaxWarning, -1, "Bad line ({0:d}) in unicodeToUnicode file '{1:t}'", static_cast<int>(i + 1),
              fileName);
        // The values read before the bad field are still used, so "0041 0061 zz" maps 0x41 to
        // 0x61.
        break;
      }
      values.push_back(v);
    }
    if (bad || values.empty()) {
      // Blank lines are passed over silently; only lines with some content are reported.
      if (!lines[i].empty() && !splitFields(lines[i]).empty()) {
        error(errSyntaxWarning, -1, "Bad line ({0:d}) in unicodeToUnicode file '{1:t}'", static_cast<int>(i + 1),
              fileName);
      }
      continue;
    }
    // setMapping ignores codes outside the array, so the array has to reach the source code first.
    if (source >= map->map_.size()) map->map_.resize(source + 1, 0);
    map->setMapping(source, values);
  }
  return map;
}

std::shared_ptr<CharCodeToUnicode> CharCodeToUnicode::parseCMap(std::span<const std::uint8_t> text, int bits) {
  std::shared_ptr<CharCodeToUnicode> map(new CharCodeToUnicode());
  map->parseCMapInto(text, bits);
  return map;
}

// Adds to what the map already holds instead of clearing it.
void CharCodeToUnicode::parseCMapInto(std::span<const std::uint8_t> text, int bits) {
  // A ToUnicode text held in memory ends at its first NUL byte.
  const auto nul = std::find(text.begin(), text.end(), 0);
  // Only this outer text is cut at a NUL; a file pulled in by usecmap goes straight to
  // parseCMapText in full.
  parseCMapText(text.first(static_cast<std::size_t>(nul - text.begin())), bits);
}

// Reads with a window of two tokens, tok1 being the one before tok2, because the name stands
// before its operator, as in "/Name usecmap". After each operator or block tok1 is read afresh, so
// the window starts again behind it.
void CharCodeToUnicode::parseCMapText(std::span<const std::uint8_t> text, int bits) {
  if (toUnicodeNesting >= kMaxToUnicodeNesting) {
    error(errSyntaxError, -1, "ToUnicode CMaps use each other too deeply");
    // Returning before the increment keeps the counter balanced, since only a parse that raised it
    // lowers it again.
    return;
  }
  ++toUnicodeNesting;
  const std::uint32_t highest = highestCode(bits);
  PSTokenizer tokenizer(text);
  std::string tok1, tok2, tok3;
  tokenizer.getToken(tok1);
  while (tokenizer.getToken(tok2)) {
    if (tok2 == "usecmap" && !tok1.empty() && tok1[0] == '/') {
      const std::string name = tok1.substr(1);
      std::shared_ptr<const CharCodeToUnicode> collectionMap;
      if (name.find("-UCS2") != std::string::npos && globalParams) {
        // Drops the five characters of the ending: "Adobe-Japan1-UCS2" asks for the collection
        // "Adobe-Japan1". If there is no such map, the full name is tried as a CMap file.
        collectionMap = globalParams->getCIDToUnicode(GString(name.substr(0, name.size() - 5)));
      }
      if (collectionMap) {
        mergeCMap(*collectionMap);
      } else if (auto file = globalParams ? globalParams->findToUnicodeFile(GString(name)) : std::nullopt) {
        parseCMapText(*file, bits);
      } else {
        error(errSyntaxError, -1, "Couldn't find ToUnicode CMap file for '{0:t}'", name);
      }
      tokenizer.getToken(tok1);
    } else if (tok2 == "beginbfchar") {
      while (tokenizer.getToken(tok1) && tok1 != "endbfchar") {
        // Meeting the end keyword in the middle of a pair means an entry is cut short. Leaving the
        // block here keeps the text behind it from being read as further pairs.
        if (!tokenizer.getToken(tok2) || tok2 == "endbfchar") {
          error(errSyntaxWarning, -1, "Illegal entry in bfchar block in ToUnicode CMap");
          break;
        }
        std::uint32_t code;
        if (!isHexToken(tok1) || !isHexToken(tok2) || !parseHex(inner(tok1), code)) {
          error(errSyntaxWarning, -1, "Illegal entry in bfchar block in ToUnicode CMap");
          continue;
        }
        if (code > highest) error(errSyntaxWarning, -1, "Invalid entry in bfchar block in ToUnicode CMap");
        addMapping(code, inner(tok2), 0);
      }
      tokenizer.getToken(tok1);
    } else if (tok2 == "beginbfrange") {
      while (tokenizer.getToken(tok1) && tok1 != "endbfrange") {
        if (!tokenizer.getToken(tok2) || tok2 == "endbfrange" || !tokenizer.getToken(tok3) || tok3 == "endbfrange") {
          error(errSyntaxWarning, -1, "Illegal entry in bfrange block in ToUnicode CMap");
          break;
        }
        std::uint32_t low, high;
        if (!isHexToken(tok1) || !isHexToken(tok2) || !parseHex(inner(tok1), low) || !parseHex(inner(tok2), high)) {
          error(errSyntaxWarning, -1, "Illegal entry in bfrange block in ToUnicode CMap");
          continue;
        }
        if (low > highest || high > highest) {
          error(errSyntaxWarning, -1, "Invalid entry in bfrange block in ToUnicode CMap");
          // Clamping keeps the usable part of the range: with 8-bit codes, <00> <FFFF> becomes
          // 0x00 to 0xFF.
          low = std::min(low, highest);
          high = std::min(high, highest);
        }
        if (tok3 == "[") {
          // 64 bits let the counter step past a high end of 0xFFFFFFFF; in 32 bits it would wrap
          // to 0 and never exceed high.
          std::uint64_t code = low;
          while (tokenizer.getToken(tok1) && tok1 != "]") {
            // Surplus elements are read up to the bracket but not mapped, so that parsing resumes
            // behind the array.
            if (code > high) continue;
            if (isHexToken(tok1)) {
              addMapping(static_cast<std::uint32_t>(code), inner(tok1), 0);
            } else {
              error(errSyntaxWarning, -1, "Illegal entry in bfrange block in ToUnicode CMap");
            }
            // A malformed element uses up its code too, which keeps the following elements on
            // theirs.
            ++code;
          }
        } else if (isHexToken(tok3)) {
          // A huge range ends where the array's reach ends; one lying wholly past it (four-byte codes) maps at
          // most the 256 codes its last byte can hold.
          const std::uint64_t last = low > kMaxCode ? std::min<std::uint64_t>(high, low + 255) : high;
          for (std::uint64_t code = low; code <= last && (code <= kMaxCode || low > kMaxCode); ++code) {
            // The distance from low is added to the destination: in <20> <7E> <0020>, code 0x41
            // has offset 0x21 and maps to U+0041.
            addMapping(static_cast<std::uint32_t>(code), inner(tok3), static_cast<std::uint32_t>(code - low));
          }
        } else {
          error(errSyntaxWarning, -1, "Illegal entry in bfrange block in ToUnicode CMap");
        }
      }
      tokenizer.getToken(tok1);
    } else {
      tok1 = tok2;
    }
  }
  --toUnicodeNesting;
}

// Doubling keeps rising codes from resizing the array each time. If that isn't enough, the size is
// rounded up to a multiple of 256 above the code: from 256 entries, code 0x1234 gives 0x1300. New
// entries are 0, meaning unmapped.
void CharCodeToUnicode::grow(std::uint32_t code) {
  if (code < map_.size()) return;
  std::size_t length = map_.empty() ? 256 : 2 * map_.size();
  if (length <= code) length = (static_cast<std::size_t>(code) + 256) & ~std::size_t{255};
  map_.resize(length, 0);
}

// Stores one destination for a code. Up to four digits form a single value, so "20" is U+0020;
// longer strings are read in groups of four, and an incomplete last group is dropped.
void CharCodeToUnicode::addMapping(std::uint32_t code, std::string_view hexDigits, std::uint32_t offset) {
  StringMapping mapping{code, {}};
  if (hexDigits.size() <= 4) {
    std::uint32_t value;
    if (!parseHex(hexDigits, value)) {
      error(errSyntaxWarning, -1, "Illegal entry in ToUnicode CMap");
      return;
    }
    mapping.values.push_back(value);
  } else {
    for (std::size_t i = 0; i + 4 <= hexDigits.size() && mapping.values.size() < kMaxValues; i += 4) {
      std::uint32_t value;
      if (!parseHex(hexDigits.substr(i, 4), value)) {
        error(errSyntaxWarning, -1, "Illegal entry in ToUnicode CMap");
        return;
      }
      // Destinations are UTF-16: a high surrogate followed by a low one is a single character past U+FFFF.
      if (value >= 0xDC00 && value <= 0xDFFF && !mapping.values.empty() && mapping.values.back() >= 0xD800 &&
          mapping.values.back() <= 0xDBFF) {
        // For D83D DE00 this gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, replacing the high
        // surrogate already stored.
        mapping.values.back() = 0x10000 + ((mapping.values.back() - 0xD800) << 10) + (value - 0xDC00);
        continue;
      }
      mapping.values.push_back(value);
    }
    if (mapping.values.empty()) return;
  }
  // Only the last character advances through a range: "00410030" with offset 2 becomes U+0041
  // U+0032. Surrogates are joined by now, so the sum applies to the whole character.
  mapping.values.back() += offset;
  if (code > kMaxCode) {
    // Four-byte codes (UTF-8 text, for one) lie past the array's reach and are kept aside; a later entry wins.
    wide_[code] = std::move(mapping.values);
    return;
  }
  grow(code);
  if (mapping.values.size() == 1) {
    map_[code] = mapping.values[0];
    return;
  }
  // The 0 is what makes mapToUnicode look in strings_; a character left from an earlier entry
  // would hide the sequence.
  map_[code] = 0;
  strings_.push_back(std::move(mapping));
}

// The other map wins wherever both have an entry. Its array is copied whole, zeros included, so a
// usecmap belongs before the text's own entries, which then override the merged ones.
void CharCodeToUnicode::mergeCMap(const CharCodeToUnicode& other) {
  for (const auto& [code, values] : other.wide_) wide_[code] = values;
  if (other.map_.size() > map_.size()) map_.resize(other.map_.size(), 0);
  std::copy(other.map_.begin(), other.map_.end(), map_.begin());
  if (strings_.empty()) {
    strings_ = other.strings_;
    return;
  }
  for (const StringMapping& s : other.strings_) {
    auto it = std::find_if(strings_.begin(), strings_.end(), [&](const StringMapping& m) { return m.code == s.code; });
    if (it != strings_.end()) {
      *it = s;
    } else {
      strings_.push_back(s);
    }
  }
}

// Never grows the array: codes beyond it, empty values and identity maps are ignored without a
// message. An existing sequence for the code is replaced, because the lookup stops at the first
// match.
void CharCodeToUnicode::setMapping(std::uint32_t code, std::span<const char32_t> values) {
  if (identity_ || code >= map_.size() || values.empty()) return;
  if (values.size() == 1) {
    map_[code] = values[0];
    return;
  }
  std::vector<char32_t> kept(values.begin(), values.begin() + std::min<std::size_t>(values.size(), kMaxValues));
  map_[code] = 0;
  auto it = std::find_if(strings_.begin(), strings_.end(), [&](const StringMapping& m) { return m.code == code; });
  if (it != strings_.end()) {
    it->values = std::move(kept);
  } else {
    strings_.push_back({code, std::move(kept)});
  }
}

// Writes at most out.size() characters and returns how many were written, so a longer sequence is
// cut short. 0 means no mapping, or no room at all.
int CharCodeToUnicode::mapToUnicode(std::uint32_t code, std::span<char32_t> out) const {
  if (out.empty()) return 0;
  if (identity_) {
    out[0] = code;
    return 1;
  }
  if (code >= map_.size()) {
    const auto it = wide_.find(code);
    if (it == wide_.end()) return 0;
    const std::size_t n = std::min(out.size(), it->second.size());
    std::copy_n(it->second.begin(), n, out.begin());
    return static_cast<int>(n);
  }
  if (map_[code] != 0) {
    out[0] = map_[code];
    return 1;
  }
  for (const StringMapping& s : strings_) {
    if (s.code == code) {
      const std::size_t n = std::min(out.size(), s.values.size());
      std::copy_n(s.values.begin(), n, out.begin());
      return static_cast<int>(n);
    }
  }
  return 0;
}

// Answers false only if the array holds kana or bopomofo and no Hangul; an empty map, or one with
// just Latin or Han characters, gives true. The result is kept, so mappings added after the first
// call don't change it.
bool CharCodeToUnicode::mayBeKorean() const {
  // A negative value means not yet computed. Relaxed order is enough, as the number stands alone:
  // threads that get here together compute and store the same answer.
  const int known = korean_.load(std::memory_order_relaxed);
  if (known >= 0) return known == 1;
  bool result = true;
  if (!map_.empty()) {
    bool otherScript = false, hangul = false;
    for (char32_t entry : map_) {
      if (entry <= 32) continue;
      const char32_t u = entry & 0xFFFF;
      // Hangul syllables, jamo, compatibility jamo and the halfwidth Hangul letters.
      if ((u >= 0xAC00 && u <= 0xD7AF) || (u >= 0x1100 && u <= 0x11FF) || (u >= 0x3130 && u <= 0x318F) ||
          (u >= 0xFFA0 && u <= 0xFFDC)) {
        hangul = true;
        break;
      }
      if ((u >= 0x3040 && u <= 0x30FF) || (u >= 0x31F0 && u <= 0x31FF) || (u >= 0xFF66 && u <= 0xFF9F) ||
          (u >= 0x3100 && u <= 0x312F) || (u >= 0x31A0 && u <= 0x31BF)) {
        // No break here, since a Hangul character further on still decides for Korean.
        otherScript = true;
      }
    }
    result = hangul || !otherScript;
  }
  korean_.store(result ? 1 : 0, std::memory_order_relaxed);
  return result;
}

// A hit moves to the front, so get reorders the entries even though it only looks something up.
std::shared_ptr<const CharCodeToUnicode> CharCodeToUnicodeCache::get(std::string_view tag) {
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    if (entries_[i]->match(tag)) {
      // The pointer is copied before the erase, which removes the entry it came from.
      auto hit = entries_[i];
      entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(i));
      entries_.insert(entries_.begin(), hit);
      return hit;
    }
  }
  return nullptr;
}

void CharCodeToUnicodeCache::add(std::shared_ptr<const CharCodeToUnicode> map) {
  // Drops the entry unused for longest and makes room before the insertion, so the list never
  // exceeds kSize. Holders of the dropped map keep it alive through their own shared pointers.
  if (entries_.size() >= kSize) entries_.pop_back();
  entries_.insert(entries_.begin(), std::move(map));
}
