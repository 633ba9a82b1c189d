#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/graphics/font/fontfile/font_program_base.h"

// A Compact Font Format program, read for its name, its encoding and (when CID-keyed) the glyph of each CID.
class FontProgramType1C : public FontProgramBase {
 public:
  // Parses bytes that the caller keeps alive; null when the program is damaged.
  static std::unique_ptr<FontProgramType1C> make(std::span<const std::uint8_t> bytes);
  static std::unique_ptr<FontProgramType1C> load(const std::string& path);

  const std::string& getName() const { return name_; }
  bool isCIDKeyed() const { return cidKeyed_; }
  // 256 glyph names, empty where a code has none; all empty for a CID-keyed program.
  const std::vector<std::string>& getEncoding() const { return encoding_; }
  // For a CID-keyed program: the glyph of each CID up to the largest in the charset; empty otherwise.
  std::vector<int> getCIDToGIDMap() const;
  int getNumGlyphs() const { return numGlyphs_; }

 private:
  struct Index {
    std::int64_t pos = 0;
    std::uint32_t count = 0;
    int offSize = 0;
    std::int64_t dataStart = 0;  // the byte before the first item (offsets count from 1)
    std::int64_t end = 0;        // first byte after the INDEX
  };
  struct TopDict {
    int firstOperator = -1;
    std::int64_t charset = 0, encoding = 0, charStrings = 0;
    std::int64_t privateSize = 0, privateOffset = 0;
    std::int64_t fdArray = 0, fdSelect = 0;
  };

  using FontProgramBase::FontProgramBase;
  bool parse();
  bool readIndex(std::int64_t pos, Index& index) const;
  bool indexItem(const Index& index, std::uint32_t i, std::int64_t& start, std::int64_t& end) const;
  // Calls handle(op, operands) for each operator of the DICT in [start, end).
  template <typename Handler>
  bool readDict(std::int64_t start, std::int64_t end, Handler handle) const;
  bool readTopDict();
  bool readPrivateDicts();
  bool readFDSelect();
  bool readCharset();
  bool readEncoding();
  std::string sidName(std::uint32_t sid) const;

  std::int64_t base_ = 0;  // one leading junk byte is skipped
  Index names_, topDicts_, strings_, globalSubrs_, charStrings_;
  TopDict top_;
  bool cidKeyed_ = false;
  int numGlyphs_ = 0;
  std::string name_;
  std::vector<std::uint16_t> charset_;
  std::vector<std::uint8_t> fdSelect_;
  std::vector<std::string> encoding_;
};
