#pragma once

// The writers' marks on the source table's entries (XRefEntry::flags). The table clears them whenever it fills an
// entry. The entry's two writer words hold the output number and generation (the walk's visit number in between).
namespace writer_entry {
inline constexpr int kVisited = 1;
inline constexpr int kDeleted = 2;
inline constexpr int kReplaced = 4;  // the writer holds the current version (XRefEntry::kWriterHoldsObject)
inline constexpr int kNotPackable = 0x10;
inline constexpr int kPacked = 0x20;
inline constexpr int kStream = 0x80;
inline constexpr int kOutNum = 0;  // index into XRefEntry::writerWords
inline constexpr int kOutGen = 1;
}  // namespace writer_entry
