#pragma once

// Small builders of font programs for the font tests: sfnt (TrueType/OpenType) files, collections and CFF programs.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace fontbuild {

using Bytes = std::vector<std::uint8_t>;

inline void u8(Bytes& b, std::uint32_t v) { b.push_back(static_cast<std::uint8_t>(v)); }
inline void u16(Bytes& b, std::uint32_t v) {
  u8(b, v >> 8);
  u8(b, v);
}
inline void u32(Bytes& b, std::uint32_t v) {
  u16(b, v >> 16);
  u16(b, v);
}
inline void text(Bytes& b, std::string_view s) { b.insert(b.end(), s.begin(), s.end()); }
inline Bytes bytesOf(std::string_view s) { return Bytes(s.begin(), s.end()); }

// The tables of one sfnt face, by tag.
using Tables = std::map<std::string, Bytes>;

// head, hhea, maxp, hmtx, loca and glyf for numGlyphs empty glyphs (short loca format).
inline Tables minimalTrueTypeTables(int numGlyphs) {
  Tables t;
  Bytes head(54, 0);
  head[36] = 0xFF;  // xMin = -10
  head[37] = 0xF6;
  head[41] = 100;  // yMax... at +40..41 = 100
  t["head"] = head;
  t["hhea"] = Bytes(36, 0);
  Bytes maxp;
  u32(maxp, 0x00005000);
  u16(maxp, static_cast<std::uint32_t>(numGlyphs));
  t["maxp"] = maxp;
  t["hmtx"] = Bytes(4, 0);
  t["loca"] = Bytes(2 * static_cast<std::size_t>(numGlyphs + 1), 0);
  t["glyf"] = Bytes(4, 0);
  return t;
}

// One face's table directory and tables, placed from base in a file.
inline Bytes face(const Tables& tables, std::uint32_t version, std::uint32_t base) {
  Bytes out;
  u32(out, version);
  u16(out, static_cast<std::uint32_t>(tables.size()));
  u16(out, 0);
  u16(out, 0);
  u16(out, 0);
  std::uint32_t offset = base + 12 + 16 * static_cast<std::uint32_t>(tables.size());
  Bytes data;
  for (const auto& [tag, bytes] : tables) {
    text(out, tag);
    u32(out, 0);
    u32(out, offset + static_cast<std::uint32_t>(data.size()));
    u32(out, static_cast<std::uint32_t>(bytes.size()));
    data.insert(data.end(), bytes.begin(), bytes.end());
    while (data.size() % 4) data.push_back(0);
  }
  out.insert(out.end(), data.begin(), data.end());
  return out;
}

inline Bytes sfnt(const Tables& tables, std::uint32_t version = 0x00010000) { return face(tables, version, 0); }

// A collection of the given faces.
inline Bytes collection(const std::vector<Tables>& faces) {
  Bytes out;
  text(out, "ttcf");
  u32(out, 0x00010000);
  u32(out, static_cast<std::uint32_t>(faces.size()));
  std::uint32_t base = 12 + 4 * static_cast<std::uint32_t>(faces.size());
  std::vector<Bytes> built;
  for (const Tables& t : faces) {
    u32(out, base);
    built.push_back(face(t, 0x00010000, base));
    base += static_cast<std::uint32_t>(built.back().size());
  }
  for (const Bytes& b : built) out.insert(out.end(), b.begin(), b.end());
  return out;
}

// A 'cmap' table holding the given subtables, each (platform, encoding, subtable bytes).
struct Subtable {
  int platform, encoding;
  Bytes bytes;
};
inline Bytes cmapTable(const std::vector<Subtable>& subtables) {
  Bytes out;
  u16(out, 0);
  u16(out, static_cast<std::uint32_t>(subtables.size()));
  std::uint32_t offset = 4 + 8 * static_cast<std::uint32_t>(subtables.size());
  Bytes data;
  for (const Subtable& s : subtables) {
    u16(out, static_cast<std::uint32_t>(s.platform));
    u16(out, static_cast<std::uint32_t>(s.encoding));
    u32(out, offset + static_cast<std::uint32_t>(data.size()));
    data.insert(data.end(), s.bytes.begin(), s.bytes.end());
  }
  out.insert(out.end(), data.begin(), data.end());
  return out;
}

// A format 4 subtable of segments (start, end, delta) with id-range offset 0, closed by the 0xFFFF segment.
struct Segment {
  std::uint32_t start, end, delta;
};
inline Bytes format4(std::vector<Segment> segments) {
  segments.push_back({0xFFFF, 0xFFFF, 1});
  const auto n = static_cast<std::uint32_t>(segments.size());
  Bytes out;
  u16(out, 4);
  u16(out, 16 + 8 * n);
  u16(out, 0);
  u16(out, 2 * n);
  u16(out, 0);
  u16(out, 0);
  u16(out, 0);
  for (const Segment& s : segments) u16(out, s.end);
  u16(out, 0);
  for (const Segment& s : segments) u16(out, s.start);
  for (const Segment& s : segments) u16(out, s.delta);
  for (std::uint32_t i = 0; i < n; ++i) u16(out, 0);
  return out;
}

// A format 12 subtable of groups (first code, last code, first glyph).
struct Group {
  std::uint32_t first, last, glyph;
};
inline Bytes format12(const std::vector<Group>& groups) {
  Bytes out;
  u16(out, 12);
  u16(out, 0);
  u32(out, 16 + 12 * static_cast<std::uint32_t>(groups.size()));
  u32(out, 0);
  u32(out, static_cast<std::uint32_t>(groups.size()));
  for (const Group& g : groups) {
    u32(out, g.first);
    u32(out, g.last);
    u32(out, g.glyph);
  }
  return out;
}

// A CFF INDEX of the given items, with 2-byte offsets.
inline Bytes cffIndex(const std::vector<Bytes>& items) {
  Bytes out;
  u16(out, static_cast<std::uint32_t>(items.size()));
  if (items.empty()) return out;
  u8(out, 2);
  std::uint32_t offset = 1;
  u16(out, offset);
  for (const Bytes& item : items) {
    offset += static_cast<std::uint32_t>(item.size());
    u16(out, offset);
  }
  for (const Bytes& item : items) out.insert(out.end(), item.begin(), item.end());
  return out;
}

// A DICT integer operand in its 5-byte form, so that offsets can be patched without moving anything.
inline void dictInt(Bytes& b, std::int32_t v) {
  u8(b, 29);
  u32(b, static_cast<std::uint32_t>(v));
}

// A CFF program with the given glyph count, charset bytes (a predefined charset number when empty: charsetId),
// encoding bytes (predefined Standard when empty), String INDEX items and, when cid is set, a ROS operator.
struct CffLayout {
  std::string name = "TestFont";
  int glyphs = 3;
  int charsetId = 0;
  Bytes charset;
  Bytes encoding;
  std::vector<Bytes> strings;
  bool cid = false;
};
inline Bytes cff(const CffLayout& layout) {
  // Layout: header, Name, Top DICT, String, Global Subrs INDEXes, then charset, encoding, CharStrings.
  auto topDict = [&](std::int32_t charsetOffset, std::int32_t encodingOffset, std::int32_t charStrings) {
    Bytes d;
    if (layout.cid) {
      dictInt(d, 391);
      dictInt(d, 392);
      dictInt(d, 0);
      u8(d, 12);
      u8(d, 30);
    }
    dictInt(d, charsetOffset);
    u8(d, 15);
    dictInt(d, encodingOffset);
    u8(d, 16);
    dictInt(d, charStrings);
    u8(d, 17);
    return d;
  };
  Bytes head = {1, 0, 4, 2};
  Bytes names = cffIndex({bytesOf(layout.name)});
  Bytes strings = cffIndex(layout.strings);
  Bytes globals = cffIndex({});
  const std::size_t topSize = cffIndex({topDict(0, 0, 0)}).size();
  const std::int32_t after =
      static_cast<std::int32_t>(head.size() + names.size() + topSize + strings.size() + globals.size());
  const std::int32_t charsetOffset = layout.charset.empty() ? layout.charsetId : after;
  const std::int32_t encodingOffset =
      layout.encoding.empty() ? 0 : after + static_cast<std::int32_t>(layout.charset.size());
  const std::int32_t charStrings = after + static_cast<std::int32_t>(layout.charset.size() + layout.encoding.size());
  std::vector<Bytes> glyphs(static_cast<std::size_t>(layout.glyphs), Bytes{14});  // endchar
  Bytes out = head;
  const Bytes top = cffIndex({topDict(charsetOffset, encodingOffset, charStrings)});
  for (const Bytes* part :
       std::initializer_list<const Bytes*>{&names, &top, &strings, &globals, &layout.charset, &layout.encoding}) {
    out.insert(out.end(), part->begin(), part->end());
  }
  Bytes charStringIndex = cffIndex(glyphs);
  out.insert(out.end(), charStringIndex.begin(), charStringIndex.end());
  return out;
}

}  // namespace fontbuild
