#pragma once

#include <array>
#include <cstdint>

// Where an object lives, by the kinds a cross-reference section distinguishes.
enum class XRefEntryType : int {
  Free = 0,
  Uncompressed = 1,  // at a byte offset of the file
  Compressed = 2,    // inside an object stream
};

// One object number of the cross-reference table.
struct XRefEntry {
  // Set in flags when the attached writer holds the current version of the object.
  static constexpr int kWriterHoldsObject = 4;

  // Uncompressed: the offset of the object's header, counted from the "%PDF-" header. Compressed: the number of the
  // object stream. -1 while no section or scan has filled the entry.
  std::int64_t offset = -1;
  // Uncompressed: the generation. Compressed: the index inside the object stream.
  int gen = 0;
  XRefEntryType type = XRefEntryType::Free;
  // Owned by the writers; the table clears them whenever it fills the entry.
  int flags = 0;
  std::array<int, 2> writerWords{};

  bool isSet() const { return offset != -1; }
};
