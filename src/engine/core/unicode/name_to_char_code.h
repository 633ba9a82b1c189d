#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Maps glyph names to codes (Unicode values or 8-bit character codes) in an open-addressing table. Filled once, then
// only read, so lookups from many threads need no lock.
class NameToCharCode {
 public:
  NameToCharCode();

  // Makes room for this many names at once, so that filling the table from a list of known length never regrows it.
  void reserve(std::size_t names);

  // Sets the code of name, replacing an earlier one.
  void add(std::string_view name, std::uint32_t code);

  // The code of name; 0 when the name was never added.
  std::uint32_t lookup(std::string_view name) const;

 private:
  struct Slot {
    std::string name;
    std::uint32_t code = 0;
    bool used = false;
  };

  std::size_t slotOf(std::string_view name) const;
  void grow();
  void rehash(std::size_t slots);

  std::vector<Slot> slots_;
  std::size_t count_ = 0;
};
