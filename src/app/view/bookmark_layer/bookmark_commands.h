#pragma once

#include <cstdint>

// The commands of the bookmark menu, shared by the bookmark layer (which takes the first four) and the bookmark pane.
namespace bookmark_command {
inline constexpr int kShowAll = 33213;
inline constexpr int kHideAll = 33214;
inline constexpr int kExport = 33215;
inline constexpr int kImport = 33216;
inline constexpr int kEditBookmark = 33219;
// The bookmark pane's menu of these commands.
inline constexpr int kMenu = 228;
}  // namespace bookmark_command

// The reasons of notification 7 (the personal bookmarks changed), above the tag's index in the low 16 bits.
namespace bookmark_reason {
inline constexpr std::uint32_t kChanged = 0;              // the current page or the set may have changed
inline constexpr std::uint32_t kGoTo = 0x100000;          // go to the tag's page
inline constexpr std::uint32_t kAdded = 0x200000;         // repaint
inline constexpr std::uint32_t kRemoved = 0x300000;       // repaint
inline constexpr std::uint32_t kEdited = 0x400000;        // title or colour; repaint
inline constexpr std::uint32_t kClicked = 0x500000;       // a tag on the page was clicked: the pane selects its row
inline constexpr std::uint32_t kWrittenToPdf = 0x600000;  // the tags were written into the document: refill
}  // namespace bookmark_reason
