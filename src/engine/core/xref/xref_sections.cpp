// Reading the chain of cross-reference sections at the end of the file: classic tables and cross-reference streams.
#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

#include "engine/core/base/checked_size.h"
#include "engine/core/base/error.h"
#include "engine/core/parser/lexer.h"
#include "engine/core/parser/parser.h"
#include "engine/core/stream/stream.h"
#include "engine/core/xref/sorted_head.h"
#include "engine/core/xref/xref.h"

namespace {

// The tail of the file searched for "startxref", and the head of a download searched for a sorted layout.
constexpr int kTailBytes = 1024;
constexpr int kHeadBytes = 1024;
// A classic table entry: 10 digits of offset, a space, 5 digits of generation, a space, "n" or "f", two line bytes.
constexpr int kEntryBytes = 20;
constexpr int kEntriesPerRead = 1024;

bool isDigits(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::int64_t decimal(std::string_view digits) {
  std::int64_t value = 0;
  for (const char c : digits) value = value * 10 + (c - '0');
  return value;
}

}  // namespace

std::int64_t XRef::getStartXref() {
  // A download that describes its sorted layout gives its first section at once, without fetching its end.
  if (str_->getKind() == StreamKind::Http) {
    std::array<std::uint8_t, kHeadBytes> head{};
    str_->setPos(start_);
    const int n = std::max(str_->getBlock(head), 0);
    const std::span<const std::uint8_t> bytes = std::span(head).first(static_cast<std::size_t>(n));
    const std::int64_t pos = sortedHeadXRef(bytes);
    if (pos > 0 && sortedHeadLength(bytes) == str_->getLength()) {
      sortedLayout_ = true;
      lastXRefPos_ = pos;
      return pos;
    }
  }
  std::array<std::uint8_t, kTailBytes> tail{};
  str_->setPos(kTailBytes, -1);
  const int n = std::max(str_->getBlock(tail), 0);
  const std::string_view text(reinterpret_cast<const char*>(tail.data()), static_cast<std::size_t>(n));
  const std::size_t at = text.rfind("startxref");
  if (at == std::string_view::npos) return 0;
  std::size_t i = at + 9;
  while (i < text.size() && Lexer::isSpace(static_cast<unsigned char>(text[i]))) ++i;
  std::uint32_t pos = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    const std::uint32_t digit = static_cast<std::uint32_t>(text[i] - '0');
    if (pos > (UINT32_MAX - digit) / 10) break;  // digits that would overflow end the number
    pos = pos * 10 + digit;
  }
  lastXRefPos_ = pos;
  return pos;
}

std::optional<std::int64_t> XRef::readXRef(std::int64_t pos) {
  const auto absolute = checkedAdd(start_, pos);
  if (pos < 0 || !absolute) {
    ok_ = false;
    return std::nullopt;
  }
  Parser parser(nullptr, lexerAt(*absolute), true);
  const Object first = parser.getObj(true);
  if (first.isCmd("xref")) return readXRefTable(*absolute);
  const Object gen = parser.getObj(true);
  const Object keyword = parser.getObj(true);
  if (first.isInt() && gen.isInt() && keyword.isCmd("obj")) {
    const Object stream = parser.getObj();
    if (stream.isStream()) return readXRefStream(stream);
  }
  ok_ = false;
  return std::nullopt;
}

std::optional<std::int64_t> XRef::readXRefTable(std::int64_t absolutePos) {
  const auto fail = [this]() -> std::optional<std::int64_t> {
    ok_ = false;
    return std::nullopt;
  };
  std::unique_ptr<Lexer> lexer = lexerAt(absolutePos);
  if (!lexer->getObj().isCmd("xref")) return fail();
  for (;;) {
    const Object token = lexer->getObj();
    if (token.isCmd("trailer")) return readTrailer(lexer->getPos(), absolutePos - start_);
    const Object count = lexer->getObj();
    if (!token.isInt() || !count.isInt() || token.getInt() < 0 || count.getInt() < 0) return fail();
    lexer->skipToNextLine();
    Stream* data = lexer->getStream();
    if (count.getInt() > 0 && (!data || !readTableEntries(*data, token.getInt(), count.getInt()))) return fail();
  }
}

bool XRef::readTableEntries(Stream& data, std::int64_t first, std::int64_t count) {
  if (!checkedAdd(first, count)) return false;
  std::array<char, kEntryBytes * kEntriesPerRead> block{};
  bool firstBlock = true;
  for (std::int64_t done = 0; done < count;) {
    const int entries = static_cast<int>(std::min<std::int64_t>(count - done, kEntriesPerRead));
    const auto bytes = static_cast<std::size_t>(entries * kEntryBytes);
    // Entries are made block by block as the file holds them: a count larger than the file stays unallocated.
    if (data.getBlock(std::span(reinterpret_cast<std::uint8_t*>(block.data()), bytes)) != static_cast<int>(bytes) ||
        !growEntries(first + done + entries)) {
      return false;
    }
    for (int i = 0; i < entries; ++i) {
      const std::string_view entry(block.data() + static_cast<std::ptrdiff_t>(i) * kEntryBytes, kEntryBytes);
      const char type = entry[17], end = entry[18];
      if (entry[10] != ' ' || entry[16] != ' ' || (type != 'n' && type != 'f') ||
          (end != '\r' && end != '\n' && end != ' ') || !isDigits(entry.substr(0, 10)) ||
          !isDigits(entry.substr(11, 5))) {
        return false;
      }
      const std::int64_t offset = decimal(entry.substr(0, 10));
      const int gen = static_cast<int>(decimal(entry.substr(11, 5)));
      // Some writers number a table that starts with the free-list head from 1: it starts at 0.
      if (firstBlock && i == 0 && first == 1 && offset == 0 && gen == 65535 && type == 'f') first = 0;
      const std::int64_t num = first + done + i;
      if (!entries_[static_cast<std::size_t>(num)].isSet()) {
        setEntry(num, offset, gen, type == 'n' ? XRefEntryType::Uncompressed : XRefEntryType::Free);
      }
    }
    done += entries;
    firstBlock = false;
  }
  return true;
}

std::optional<std::int64_t> XRef::readTrailer(std::int64_t pos, std::int64_t sectionPos) {
  Parser parser(nullptr, lexerAt(pos), true);
  Object dict = parser.getObj();
  if (!dict.isDict()) {
    ok_ = false;
    return std::nullopt;
  }
  std::optional<std::int64_t> prev;
  // Some writers store Prev as a reference; its number is the offset.
  if (const Object p = dict.dictLookupNF("Prev"); p.isInt()) {
    prev = p.getInt();
  } else if (p.isRef()) {
    prev = p.getRefNum();
  }
  if (prev && *prev == sectionPos) {
    error(errSyntaxWarning, -1, "Infinite loop in xref table");
    prev.reset();
  }
  if (trailerDict_.isNone()) {
    dict.getDict()->remove("Type");
    trailerDict_ = dict;
    trailerFromStream_ = false;
  }
  if (const Object xrefStm = dict.dictLookup("XRefStm"); xrefStm.isInt()) {
    if (!sectionsRead_.insert(xrefStm.getInt()).second) {
      error(errSyntaxWarning, -1, "Infinite loop in xref table");
    } else {
      readXRef(xrefStm.getInt());
      if (!ok_) return std::nullopt;
    }
  }
  return prev;
}

std::optional<std::int64_t> XRef::readXRefStream(const Object& stream) {
  const auto fail = [this]() -> std::optional<std::int64_t> {
    ok_ = false;
    return std::nullopt;
  };
  const Object& dict = stream.getStream()->getBaseStream()->getDictObject();
  // Size only names the sections when Index is missing; entries are made as the stream lists them.
  const Object size = dict.dictLookupNF("Size");
  if (!size.isInt() || size.getInt() < 0) return fail();

  const Object w = dict.dictLookupNF("W");
  if (!w.isArray() || w.arrayGetLength() < 3) return fail();
  std::array<int, 3> widths{};
  constexpr std::array<int, 3> kMaxWidths = {4, 8, 4};
  for (int i = 0; i < 3; ++i) {
    const Object width = w.arrayGetNF(i);
    if (!width.isInt() || width.getInt() < 0 || width.getInt() > kMaxWidths[static_cast<std::size_t>(i)]) {
      return fail();
    }
    widths[static_cast<std::size_t>(i)] = width.getInt();
  }
  // Entries of no bytes would list objects without end and say nothing of them.
  if (widths[0] + widths[1] + widths[2] == 0) return fail();

  Stream* data = stream.getStream();
  data->reset();
  if (const Object index = dict.dictLookupNF("Index"); index.isArray()) {
    for (int i = 0; i + 1 < index.arrayGetLength(); i += 2) {
      const Object first = index.arrayGetNF(i), count = index.arrayGetNF(i + 1);
      if (!first.isInt() || !count.isInt() || first.getInt() < 0 || count.getInt() < 0 ||
          !readXRefStreamSection(*data, widths, first.getInt(), count.getInt())) {
        return fail();
      }
    }
  } else if (!readXRefStreamSection(*data, widths, 0, size.getInt())) {
    return fail();
  }

  std::optional<std::int64_t> prev;
  if (const Object p = dict.dictLookupNF("Prev"); p.isInt()) prev = p.getInt();
  if (trailerDict_.isNone()) {
    trailerDict_ = dict;  // shares the stream's dictionary
    trailerFromStream_ = true;
  }
  return prev;
}

bool XRef::readXRefStreamSection(Stream& data, std::span<const int, 3> widths, std::int64_t first, std::int64_t count) {
  if (!checkedAdd(first, count)) return false;
  const auto field = [&data](int width, std::uint64_t& value) {
    value = 0;
    for (int i = 0; i < width; ++i) {
      const int c = data.getChar();
      if (c == EOF) return false;
      value = (value << 8) | static_cast<std::uint64_t>(c);
    }
    return true;
  };
  for (std::int64_t num = first; num < first + count; ++num) {
    std::uint64_t type = 1, second = 0, third = 0;
    if ((widths[0] > 0 && !field(widths[0], type)) || !field(widths[1], second) || !field(widths[2], third)) {
      return false;
    }
    if (!growEntries(num + 1)) return false;
    if (entries_[static_cast<std::size_t>(num)].isSet()) continue;
    if (type > 2) return false;
    // An offset past any file, stored as 8 bytes, stays out of reach rather than turning negative.
    const auto offset = static_cast<std::int64_t>(std::min<std::uint64_t>(second, INT64_MAX));
    setEntry(num, offset, static_cast<int>(static_cast<std::uint32_t>(third)), static_cast<XRefEntryType>(type));
  }
  return true;
}
