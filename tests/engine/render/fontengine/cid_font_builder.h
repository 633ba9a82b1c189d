#pragma once

// A small CID-keyed CFF program with real outlines, bare or in an OpenType wrapper: glyph 1 is a wide bar, glyph 2
// a tall bar, and the charset gives them CIDs 10 and 20.

#include "engine/graphics/font/fontfile/font_builders.h"

namespace fetest {

using fontbuild::Bytes;

inline constexpr int kWideBarCID = 10;
inline constexpr int kTallBarCID = 20;

// A charstring operand in its 3-byte form.
inline void csInt(Bytes& b, int v) {
  fontbuild::u8(b, 28);
  fontbuild::u16(b, static_cast<std::uint32_t>(v) & 0xFFFF);
}

// A w by h box at (100, 0) in a 1000-unit em.
inline Bytes boxCharString(int w, int h) {
  Bytes cs;
  csInt(cs, 100);
  csInt(cs, 0);
  fontbuild::u8(cs, 21);  // rmoveto
  csInt(cs, w);
  csInt(cs, h);
  csInt(cs, -w);
  fontbuild::u8(cs, 6);   // hlineto, alternating with vertical lines
  fontbuild::u8(cs, 14);  // endchar
  return cs;
}

inline Bytes cidCff() {
  using fontbuild::dictInt;
  using fontbuild::u8;
  const Bytes head = {1, 0, 4, 4};
  const Bytes names = fontbuild::cffIndex({fontbuild::bytesOf("CIDBars")});
  const Bytes strings = fontbuild::cffIndex({fontbuild::bytesOf("Adobe"), fontbuild::bytesOf("Identity")});
  const Bytes globals = fontbuild::cffIndex({});
  Bytes charset = {0};  // format 0: the CIDs of glyphs 1 and 2
  fontbuild::u16(charset, kWideBarCID);
  fontbuild::u16(charset, kTallBarCID);
  const Bytes fdSelect = {0, 0, 0, 0};  // format 0: every glyph in font dictionary 0
  const Bytes charStrings = fontbuild::cffIndex({Bytes{14}, boxCharString(600, 100), boxCharString(100, 700)});
  Bytes privateDict;
  dictInt(privateDict, 0);
  u8(privateDict, 20);  // defaultWidthX
  auto topDict = [&](std::int32_t charsetAt, std::int32_t charStringsAt, std::int32_t fdArrayAt,
                     std::int32_t fdSelectAt) {
    Bytes d;
    dictInt(d, 391);
    dictInt(d, 392);
    dictInt(d, 0);
    u8(d, 12);
    u8(d, 30);  // ROS
    dictInt(d, 30);
    u8(d, 12);
    u8(d, 34);  // CIDCount
    dictInt(d, charsetAt);
    u8(d, 15);
    dictInt(d, charStringsAt);
    u8(d, 17);
    dictInt(d, fdArrayAt);
    u8(d, 12);
    u8(d, 36);
    dictInt(d, fdSelectAt);
    u8(d, 12);
    u8(d, 37);
    return d;
  };
  auto fontDict = [&](std::int32_t privateAt) {
    Bytes d;
    dictInt(d, static_cast<std::int32_t>(privateDict.size()));
    dictInt(d, privateAt);
    u8(d, 18);
    return d;
  };
  const std::size_t topSize = fontbuild::cffIndex({topDict(0, 0, 0, 0)}).size();
  const std::int32_t charsetAt =
      static_cast<std::int32_t>(head.size() + names.size() + topSize + strings.size() + globals.size());
  const std::int32_t fdSelectAt = charsetAt + static_cast<std::int32_t>(charset.size());
  const std::int32_t charStringsAt = fdSelectAt + static_cast<std::int32_t>(fdSelect.size());
  const std::int32_t fdArrayAt = charStringsAt + static_cast<std::int32_t>(charStrings.size());
  const std::size_t fdArraySize = fontbuild::cffIndex({fontDict(0)}).size();
  const std::int32_t privateAt = fdArrayAt + static_cast<std::int32_t>(fdArraySize);
  Bytes out = head;
  for (const Bytes& part :
       {names, fontbuild::cffIndex({topDict(charsetAt, charStringsAt, fdArrayAt, fdSelectAt)}), strings, globals,
        charset, fdSelect, charStrings, fontbuild::cffIndex({fontDict(privateAt)}), privateDict}) {
    out.insert(out.end(), part.begin(), part.end());
  }
  return out;
}

// The CFF program in an OpenType wrapper with the tables a reader needs.
inline Bytes openTypeCidCff() {
  fontbuild::Tables t;
  Bytes head(54, 0);
  head[0] = 0;
  head[1] = 1;  // version 1.0
  const std::uint8_t magic[4] = {0x5F, 0x0F, 0x3C, 0xF5};
  for (int i = 0; i < 4; ++i) head[12 + static_cast<std::size_t>(i)] = magic[i];
  head[18] = 1000 >> 8;  // units per em
  head[19] = 1000 & 0xFF;
  head[40] = 800 >> 8;  // yMax
  head[41] = 800 & 0xFF;
  head[38] = 800 >> 8;  // xMax
  head[39] = 800 & 0xFF;
  t["head"] = head;
  Bytes hhea(36, 0);
  hhea[1] = 1;
  hhea[34] = 0;
  hhea[35] = 1;  // one long metric
  t["hhea"] = hhea;
  Bytes maxp;
  fontbuild::u32(maxp, 0x00005000);
  fontbuild::u16(maxp, 3);
  t["maxp"] = maxp;
  Bytes hmtx;
  fontbuild::u16(hmtx, 800);
  fontbuild::u16(hmtx, 0);
  fontbuild::u16(hmtx, 0);
  fontbuild::u16(hmtx, 0);
  t["hmtx"] = hmtx;
  t["CFF "] = cidCff();
  return fontbuild::sfnt(t, 0x4F54544F);  // 'OTTO'
}

}  // namespace fetest
