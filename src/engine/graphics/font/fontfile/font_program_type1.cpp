/*
 * Reads the font name, encoding and font matrix from the clear-text head of a Type 1 program. make
 * first joins the segments of a PFB into plain bytes, so the rest sees one layout. Each getter
 * calls parse, which scans the head line by line on first use only. At an encoding array it hands
 * its read position to readEncodingLines and carries on where that stops.
 */
#include "engine/graphics/font/fontfile/font_program_type1.h"

#include <cstdlib>
#include <string_view>

#include "engine/graphics/font/builtin/afm_tables.h"

namespace {

// These limits bound the work on a file that lacks the entries looked for or has very long lines.
constexpr int kMaxHeadLines = 100;
constexpr int kMaxEncodingLines = 300;
constexpr std::size_t kMaxLine = 255;

// The line starting at pos (without its end), moving pos past the line end (LF, CR or CR LF).
std::string_view nextLine(std::span<const std::uint8_t> bytes, std::size_t& pos) {
  const std::size_t start = pos;
  while (pos < bytes.size() && bytes[pos] != '\n' && bytes[pos] != '\r') ++pos;
  const std::string_view line(reinterpret_cast<const char*>(bytes.data()) + start, pos - start);
  if (pos < bytes.size() && bytes[pos] == '\r') ++pos;
  if (pos < bytes.size() && bytes[pos] == '\n') ++pos;
  return line;
}

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\0'; }

// Cuts the next token off the front of text, so repeated calls walk a line; an empty result means
// that nothing is left.
std::string_view nextToken(std::string_view& text) {
  std::size_t i = 0;
  while (i < text.size() && isSpace(text[i])) ++i;
  std::size_t j = i;
  while (j < text.size() && !isSpace(text[j])) ++j;
  const std::string_view token = text.substr(i, j - i);
  text.remove_prefix(j);
  return token;
}

// A code written in decimal or as 8#nnn, or -1.
int parseCode(std::string_view token) {
  int base = 10;
  if (token.starts_with("8#")) {
    base = 8;
    token.remove_prefix(2);
  }
  // At most six digits keep the value within an int. "8#101" gives 65.
  if (token.empty() || token.size() > 6) return -1;
  int value = 0;
  for (char c : token) {
    if (c < '0' || c >= '0' + base) return -1;
    value = value * base + (c - '0');
  }
  return value;
}

}  // namespace

std::unique_ptr<FontProgramType1> FontProgramType1::make(std::span<const std::uint8_t> bytes) {
  std::unique_ptr<FontProgramType1> font(new FontProgramType1(bytes));
  if (!bytes.empty() && bytes[0] == 0x80) font->convertPfb();
  return font;
}

void FontProgramType1::convertPfb() {
  // Segments of type 1 (text) and 2 (binary), each 0x80, type, 32-bit little-endian length, are joined.
  std::vector<std::uint8_t> joined;
  const auto data = bytes();
  std::size_t pos = 0;
  // Stops at the first header of another kind, such as the end marker, and keeps what was joined
  // so far.
  while (pos + 6 <= data.size() && data[pos] == 0x80 && (data[pos + 1] == 1 || data[pos + 1] == 2)) {
    // The top byte is widened before its shift, as in an int it could reach the sign bit.
    const std::uint64_t n = data[pos + 2] | (data[pos + 3] << 8) | (data[pos + 4] << 16) |
                            (static_cast<std::uint64_t>(data[pos + 5]) << 24);
    // The loop condition keeps pos + 6 within the data, so this difference cannot wrap. A segment
    // cut short is left out whole.
    if (n > data.size() - pos - 6) break;
    joined.insert(joined.end(), data.begin() + static_cast<std::ptrdiff_t>(pos + 6),
                  data.begin() + static_cast<std::ptrdiff_t>(pos + 6 + n));
    pos += 6 + n;
  }
  adopt(std::move(joined));
}

const std::string& FontProgramType1::getName() {
  parse();
  return name_;
}

std::span<const std::string> FontProgramType1::getEncoding() {
  parse();
  if (encoding_.empty()) {
    encoding_.resize(256);
    for (std::size_t code = 0; code < 256; ++code) {
      if (kStandardEncoding[code]) encoding_[code] = kStandardEncoding[code];
    }
  }
  return encoding_;
}

bool FontProgramType1::usesStandardEncoding() {
  parse();
  return encoding_.empty() || standardEncoding_;
}

const std::array<double, 6>& FontProgramType1::getFontMatrix() {
  parse();
  return fontMatrix_;
}

void FontProgramType1::parse() {
  if (parsed_) return;
  // Set before the scan, so a program without these entries is not scanned again.
  parsed_ = true;
  const auto data = bytes();
  std::size_t pos = 0;
  bool haveName = false, haveEncoding = false, haveMatrix = false;
  // The name and the encoding end the scan; the matrix does not hold it open.
  for (int lines = 0; lines < kMaxHeadLines && pos < data.size() && !(haveName && haveEncoding); ++lines) {
    const std::string_view line = nextLine(data, pos);
    if (line.starts_with("/FontName")) {
      const std::string_view rest = line.substr(0, kMaxLine);
      // Searching from 1 passes the slash of the key itself: "/FontName /Foo def" gives Foo.
      const std::size_t slash = rest.find('/', 1);
      if (slash != std::string_view::npos) {
        std::string_view tail = rest.substr(slash + 1);
        name_ = std::string(nextToken(tail));
        haveName = !name_.empty();
      }
    } else if (line.starts_with("/Encoding StandardEncoding def")) {
      standardEncoding_ = haveEncoding = true;
    } else if (line.starts_with("/Encoding 256 array")) {
      // Codes that the array does not list keep an empty name.
      encoding_.assign(256, std::string());
      readEncodingLines(pos);
      haveEncoding = true;
    } else if (line.starts_with("/FontMatrix") && !haveMatrix) {
      haveMatrix = true;
      const std::size_t open = line.find('['), close = line.find(']');
      if (open != std::string_view::npos && close != std::string_view::npos && open < close) {
        // strtod needs a terminated string, which a view into the font bytes is not.
        std::string numbers(line.substr(open + 1, close - open - 1));
        const char* p = numbers.c_str();
        for (int i = 0; i < 6; ++i) {
          char* end;
          const double v = std::strtod(p, &end);
          // With fewer than six numbers, the remaining elements keep their earlier values.
          if (end == p) break;
          fontMatrix_[static_cast<std::size_t>(i)] = v;
          p = end;
        }
      }
    }
  }
}

void FontProgramType1::readEncodingLines(std::size_t& pos) {
  const auto data = bytes();
  for (int lines = 0; lines < kMaxEncodingLines && pos < data.size(); ++lines) {
    std::string_view line = nextLine(data, pos).substr(0, kMaxLine);
    // The copy lets the end test consume tokens while line stays whole for the entries. A line
    // whose second token is "def", such as "readonly def", closes the array.
    std::string_view probe = line;
    nextToken(probe);
    if (nextToken(probe) == "def") return;
    // Entries "dup code /name put", several per line.
    while (true) {
      const std::string_view dup = nextToken(line);
      if (dup.empty()) break;
      // Other tokens are skipped one by one, so an entry may follow them on the same line.
      if (dup != "dup") continue;
      const int code = parseCode(nextToken(line));
      const std::string_view name = nextToken(line);
      // An entry without its "put" gives up the rest of the line, but the next line is still read.
      if (nextToken(line) != "put") break;
      // "dup 65 /A put" stores "A" at 65. A bad code or a name without its slash skips that entry
      // alone.
      if (code >= 0 && code < 256 && name.size() > 1 && name[0] == '/') {
        encoding_[static_cast<std::size_t>(code)] = std::string(name.substr(1));
      }
    }
  }
}
