#include "engine/compose/subset/truetype_subset.h"

#include <algorithm>
#include <array>

namespace {

// The tables a subset carries, in the ascending tag order that the table directory requires.
constexpr std::array<std::string_view, 13> kTableTags = {"OS/2", "cvt ", "fpgm", "glyf", "head", "hhea", "hmtx",
                                                         "kern", "loca", "maxp", "name", "post", "prep"};

// Flags of a composite glyph's components (the TrueType glyf table).
constexpr std::uint32_t kArgsAreWords = 0x0001;
constexpr std::uint32_t kHaveScale = 0x0008;
constexpr std::uint32_t kMoreComponents = 0x0020;
constexpr std::uint32_t kHaveXYScale = 0x0040;
constexpr std::uint32_t kHaveTwoByTwo = 0x0080;

constexpr std::uint32_t pad4(std::uint32_t n) { return (n + 3) & ~std::uint32_t{3}; }

void put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v >> 8));
  out.push_back(static_cast<std::uint8_t>(v));
}

void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  put16(out, v >> 16);
  put16(out, v & 0xFFFF);
}

}  // namespace

void TrueTypeFontSubSet::addGlyph(std::uint32_t glyph, std::uint32_t unicode) {
  if (glyphSet_.emplace(glyph, unicode).second) glyphList_.push_back(glyph);
}

void TrueTypeFontSubSet::loadLoca() {
  if (locaLoaded_) return;
  locaLoaded_ = true;
  const auto head = tables_.tableBytes("head");
  const TrueTypeTables::Table* loca = tables_.findTable("loca");
  if (!head || !loca) return;
  shortLoca_ = readBigEndian16(*head, 50) == 0;
  const auto bytes = tables_.tableBytes("loca");
  if (!bytes) return;
  const std::size_t entrySize = shortLoca_ ? 2 : 4;
  loca_.assign(bytes->size() / entrySize, 0);
  std::uint32_t previous = 0;
  for (std::size_t i = 0; i < loca_.size(); ++i) {
    const std::uint32_t value = shortLoca_ ? readBigEndian16(*bytes, i * 2) * 2 : readBigEndian32(*bytes, i * 4);
    // Offsets never go back; from the first that does, the rest stay 0 and those glyphs read as empty.
    if (value < previous) break;
    loca_[i] = previous = value;
  }
}

std::pair<std::uint32_t, std::uint32_t> TrueTypeFontSubSet::glyphRange(std::uint32_t glyph) const {
  const TrueTypeTables::Table* glyf = tables_.findTable("glyf");
  if (!glyf || std::size_t{glyph} + 1 >= loca_.size()) return {0, 0};
  const std::uint32_t start = loca_[glyph], end = loca_[glyph + 1];
  // A length that is negative or runs past the table makes the glyph empty.
  if (end <= start || end > glyf->length) return {0, 0};
  return {start, end};
}

void TrueTypeFontSubSet::addComponents() {
  if (!tables_.findTable("glyf")) return;
  addGlyph(0, 0);
  // The list grows while it is walked: components of components are examined in their turn.
  for (std::size_t i = 0; i < glyphList_.size(); ++i) addGlyphComponents(glyphList_[i]);
}

void TrueTypeFontSubSet::addGlyphComponents(std::uint32_t glyph) {
  const auto [start, end] = glyphRange(glyph);
  if (end - start < 10) return;
  std::vector<std::uint8_t> data(end - start);
  if (!tables_.read(*tables_.findTable("glyf"), start, data)) return;
  if (static_cast<std::int16_t>(readBigEndian16(data, 0)) >= 0) return;  // a simple glyph
  const std::uint32_t glyphCount = loca_.empty() ? 0 : static_cast<std::uint32_t>(loca_.size() - 1);
  std::size_t pos = 10;
  while (pos + 4 <= data.size()) {
    const std::uint32_t flags = readBigEndian16(data, pos);
    const std::uint32_t component = readBigEndian16(data, pos + 2);
    if (component < glyphCount) addGlyph(component, 0);
    pos += 4 + ((flags & kArgsAreWords) ? 4 : 2);
    if (flags & kHaveScale) {
      pos += 2;
    } else if (flags & kHaveXYScale) {
      pos += 4;
    } else if (flags & kHaveTwoByTwo) {
      pos += 8;
    }
    if (!(flags & kMoreComponents)) break;
  }
}

void TrueTypeFontSubSet::rebuildGlyfLoca() {
  std::sort(glyphList_.begin(), glyphList_.end());
  const TrueTypeTables::Table* glyf = tables_.findTable("glyf");
  const TrueTypeTables::Table* loca = tables_.findTable("loca");
  if (!glyf || !loca || loca_.empty()) return;
  std::uint64_t total = 0;
  for (std::uint32_t g : glyphList_) {
    const auto [start, end] = glyphRange(g);
    total += end - start;
  }
  newGlyf_.assign(pad4(static_cast<std::uint32_t>(total)), 0);
  newLoca_.assign(loca->length, 0);
  std::uint32_t offset = 0;
  std::size_t next = 0;
  for (std::size_t j = 0; j < loca_.size(); ++j) {
    if (shortLoca_) {
      if (j * 2 + 2 > newLoca_.size()) break;
      newLoca_[j * 2] = static_cast<std::uint8_t>((offset / 2) >> 8);
      newLoca_[j * 2 + 1] = static_cast<std::uint8_t>(offset / 2);
    } else {
      if (j * 4 + 4 > newLoca_.size()) break;
      for (int b = 0; b < 4; ++b) newLoca_[j * 4 + b] = static_cast<std::uint8_t>(offset >> (24 - 8 * b));
    }
    while (next < glyphList_.size() && glyphList_[next] < j) ++next;
    if (next < glyphList_.size() && glyphList_[next] == j) {
      const auto [start, end] = glyphRange(static_cast<std::uint32_t>(j));
      const std::uint32_t length = end - start;
      if (length > 0 && tables_.read(*glyf, start, std::span(newGlyf_).subspan(offset, length))) offset += length;
    }
  }
  glyfBuilt_ = true;
}

void TrueTypeFontSubSet::buildNameTable(std::string_view subsetName) {
  if (subsetName.empty()) return;
  const auto table = tables_.tableBytes("name");
  if (!table) return;
  const std::span<const std::uint8_t> bytes(*table);
  struct Record {
    std::uint32_t platform, encoding, language, nameId;
    std::vector<std::uint8_t> text;
  };
  const std::uint32_t format = readBigEndian16(bytes, 0);
  const std::uint32_t count = readBigEndian16(bytes, 2);
  const std::uint32_t stringOffset = readBigEndian16(bytes, 4);
  const std::size_t recordsEnd = std::size_t{count} * 12 + 6;
  std::vector<Record> kept;
  for (std::uint32_t i = 0; i < count && 6 + std::size_t{i} * 12 + 12 <= bytes.size(); ++i) {
    const std::size_t at = 6 + std::size_t{i} * 12;
    Record r{readBigEndian16(bytes, at),
             readBigEndian16(bytes, at + 2),
             readBigEndian16(bytes, at + 4),
             readBigEndian16(bytes, at + 6),
             {}};
    const std::size_t length = readBigEndian16(bytes, at + 8);
    const std::size_t start = std::size_t{stringOffset} + readBigEndian16(bytes, at + 10);
    if (start >= recordsEnd && start + length <= bytes.size()) {
      r.text.assign(bytes.begin() + static_cast<std::ptrdiff_t>(start),
                    bytes.begin() + static_cast<std::ptrdiff_t>(start + length));
    }
    const bool otherWindowsLanguage = r.platform == 3 && r.encoding == 1 && r.language != 0x0409;
    if (!otherWindowsLanguage && r.nameId <= 7) kept.push_back(std::move(r));
  }
  const std::vector<std::uint8_t> single(subsetName.begin(), subsetName.end());
  std::vector<std::uint8_t> wide;
  for (char c : subsetName) {
    wide.push_back(0);
    wide.push_back(static_cast<std::uint8_t>(c));
  }
  std::vector<Record> out;
  for (std::uint32_t id : {3u, 4u, 6u}) {
    const bool present = std::any_of(kept.begin(), kept.end(), [id](const Record& r) {
      return r.platform == 1 && r.encoding == 0 && r.language == 0 && r.nameId == id;
    });
    if (!present) out.push_back({1, 0, 0, id, single});
  }
  for (Record& r : kept) {
    if (r.nameId == 1 || r.nameId == 3 || r.nameId == 4 || r.nameId == 6) {
      r.text = r.platform == 0 || r.platform == 3 ? wide : single;
    }
    out.push_back(std::move(r));
  }
  std::erase_if(out, [](const Record& r) { return r.text.empty(); });
  newName_.clear();
  put16(newName_, format);
  put16(newName_, static_cast<std::uint32_t>(out.size()));
  put16(newName_, static_cast<std::uint32_t>(out.size() * 12 + 6));
  std::uint32_t offset = 0;
  for (const Record& r : out) {
    for (std::uint32_t v : {r.platform, r.encoding, r.language, r.nameId}) put16(newName_, v);
    put16(newName_, static_cast<std::uint32_t>(r.text.size()));
    put16(newName_, offset);
    offset += static_cast<std::uint32_t>(r.text.size());
  }
  for (const Record& r : out) newName_.insert(newName_.end(), r.text.begin(), r.text.end());
  newName_.resize(pad4(static_cast<std::uint32_t>(newName_.size())), 0);
}

std::uint32_t TrueTypeFontSubSet::tableChecksum(std::span<const std::uint8_t> bytes) {
  std::uint32_t sum = 0;
  for (std::size_t i = 0; i < bytes.size(); i += 4) {
    std::uint32_t word = 0;
    for (std::size_t b = 0; b < 4; ++b) word = (word << 8) | (i + b < bytes.size() ? bytes[i + b] : 0);
    sum += word;
  }
  return sum;
}

std::vector<TrueTypeFontSubSet::OutTable> TrueTypeFontSubSet::outputTables() const {
  std::vector<OutTable> out;
  auto add = [&](std::string_view tag) {
    const TrueTypeTables::Table* source = tables_.findTable(tag);
    if (!source || source->length == 0) return;
    const std::vector<std::uint8_t>* built = nullptr;
    if (tag == "glyf") built = &newGlyf_;
    if (tag == "loca") built = &newLoca_;
    if (tag == "name" && !newName_.empty()) built = &newName_;
    if (built) {
      out.push_back({std::string(tag), tableChecksum(*built), static_cast<std::uint32_t>(built->size()), built});
    } else {
      out.push_back({std::string(tag), source->checksum, source->length, nullptr});
    }
  };
  if (includeCmap_) add("cmap");
  for (std::string_view tag : kTableTags) add(tag);
  // "cmap" sorts after the upper-case "OS/2" and before every other tag.
  std::sort(out.begin(), out.end(), [](const OutTable& a, const OutTable& b) { return a.tag < b.tag; });
  return out;
}

std::int64_t TrueTypeFontSubSet::fontLength() const {
  const std::vector<OutTable> out = outputTables();
  std::int64_t length = 12 + 16 * static_cast<std::int64_t>(out.size());
  for (const OutTable& t : out) length += pad4(t.length);
  return length;
}

bool TrueTypeFontSubSet::buildFont(const Sink& sink) const {
  // Only glyph outlines in glyf can be subset; an empty directory makes no font.
  if (tables_.empty() || !glyfBuilt_ || !tables_.findTable("head")) return false;
  const std::vector<OutTable> out = outputTables();
  const auto n = static_cast<std::uint32_t>(out.size());
  std::uint32_t power = 1, log2 = 0;
  while (power * 2 <= n) {
    power *= 2;
    ++log2;
  }
  std::vector<std::uint8_t> header;
  put32(header, 0x00010000);
  put16(header, n);
  put16(header, 16 * power);
  put16(header, log2);
  put16(header, 16 * n - 16 * power);
  std::uint32_t offset = 12 + 16 * n;
  for (const OutTable& t : out) {
    header.insert(header.end(), t.tag.begin(), t.tag.end());
    put32(header, t.checksum);
    put32(header, offset);
    put32(header, t.length);
    offset += pad4(t.length);
  }
  if (!sink(header)) return false;
  static constexpr std::uint8_t kZeros[4] = {};
  std::vector<std::uint8_t> piece;
  for (const OutTable& t : out) {
    if (t.built) {
      if (!sink(*t.built)) return false;
    } else {
      const TrueTypeTables::Table& source = *tables_.findTable(t.tag);
      for (std::uint32_t done = 0; done < t.length;) {
        const std::uint32_t n = std::min<std::uint32_t>(t.length - done, 4096);
        piece.resize(n);
        if (!tables_.read(source, done, piece) || !sink(piece)) return false;
        done += n;
      }
    }
    const std::uint32_t gap = pad4(t.length) - t.length;
    if (gap > 0 && !sink(std::span(kZeros, gap))) return false;
  }
  return true;
}
