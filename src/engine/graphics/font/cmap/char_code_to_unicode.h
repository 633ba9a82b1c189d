#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/base/gstring.h"

// Maps a font's character codes (or a collection's CIDs) to Unicode: one value per code in an array, or several as
// a string mapping. Built from ToUnicode CMaps, collection files or a font's encoding; a map shared through a cache
// is never changed again, so threads read it freely.
class CharCodeToUnicode {
 public:
  // Most Unicode values one code maps to.
  static constexpr int kMaxValues = 8;

  // Every code to itself (no array).
  static std::shared_ptr<CharCodeToUnicode> makeIdentityMapping();
  // A 256-entry map of the given values (0 for none).
  static std::shared_ptr<CharCodeToUnicode> make8BitToUnicode(std::span<const char32_t, 256> values);
  // A CID-to-Unicode file: one hexadecimal value per line, for CIDs from 0. Null when it does not open.
  static std::shared_ptr<CharCodeToUnicode> parseCIDToUnicode(const std::string& fileName, const GString& collection);
  // A Unicode-to-Unicode file: a source value and up to 8 destination values per line.
  static std::shared_ptr<CharCodeToUnicode> parseUnicodeToUnicode(const std::string& fileName);
  // A ToUnicode CMap held in memory (read up to a NUL byte); bits is 8 or 16, or anything else for 32-bit codes.
  static std::shared_ptr<CharCodeToUnicode> parseCMap(std::span<const std::uint8_t> text, int bits);

  // Parses a ToUnicode CMap into this map (its entries win).
  void parseCMapInto(std::span<const std::uint8_t> text, int bits);
  // Copies all of other's entries over this map's.
  void mergeCMap(const CharCodeToUnicode& other);
  void setMapping(std::uint32_t code, std::span<const char32_t> values);

  // The values of code written to out; their count, 0 when none.
  int mapToUnicode(std::uint32_t code, std::span<char32_t> out) const;
  // Whether the map may be of Korean text: it has Hangul, or no Japanese kana or other non-Korean letters.
  bool mayBeKorean() const;

  bool isIdentity() const { return identity_; }
  std::size_t getLength() const { return map_.size(); }
  const GString& getTag() const { return tag_; }
  void setTag(GString tag) { tag_ = std::move(tag); }
  bool match(std::string_view tag) const { return tag_ == tag; }

 private:
  struct StringMapping {
    std::uint32_t code;
    std::vector<char32_t> values;
  };

  CharCodeToUnicode() = default;
  void addMapping(std::uint32_t code, std::string_view hexDigits, std::uint32_t offset);
  void grow(std::uint32_t code);
  void parseCMapText(std::span<const std::uint8_t> text, int bits);

  GString tag_;
  bool identity_ = false;
  std::vector<char32_t> map_;
  std::vector<StringMapping> strings_;
  // Mappings of codes above the array's reach.
  std::unordered_map<std::uint32_t, std::vector<char32_t>> wide_;
  mutable std::atomic<int> korean_{-1};
};

// The most recently used maps, most recent first, looked up by tag. Used under its owner's lock.
class CharCodeToUnicodeCache {
 public:
  static constexpr std::size_t kSize = 4;
  std::shared_ptr<const CharCodeToUnicode> get(std::string_view tag);
  void add(std::shared_ptr<const CharCodeToUnicode> map);

 private:
  std::vector<std::shared_ptr<const CharCodeToUnicode>> entries_;
};
