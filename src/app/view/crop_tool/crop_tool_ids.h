#pragma once

// The commands of the page-edit tool, one per mode; there is no 33449. Each makes a new tool of its mode current.
namespace page_edit_command {
// Removes the content of a dragged rectangle, after a confirmation.
inline constexpr int kEraseRectangle = 33448;
// Selects a dragged rectangle for the scrap layer.
inline constexpr int kSelectRectangle = 33450;
// Removes the selected text, after a confirmation.
inline constexpr int kEraseText = 33451;
// Selects the rectangles of the selected text.
inline constexpr int kSelectText = 33452;
// Selects a free-hand outline.
inline constexpr int kSelectOutline = 33453;
// Removes the content inside a free-hand outline, after a confirmation.
inline constexpr int kEraseOutline = 33454;
// Picks the word under the pointer for retyping.
inline constexpr int kPickWord = 33455;
// Picks the run of selected text for retyping.
inline constexpr int kPickRun = 33456;

inline constexpr int kAll[] = {kEraseRectangle, kSelectRectangle, kEraseText, kSelectText,
                               kSelectOutline,  kEraseOutline,    kPickWord,  kPickRun};
}  // namespace page_edit_command

// The cursors of the page-edit tool and the scrap layer that the program draws itself, by resource id.
namespace page_edit_cursor {
// Over text that a text mode works on.
inline constexpr int kText = 456;
// Over the selection's Copy button.
inline constexpr int kCopyButton = 457;
}  // namespace page_edit_cursor

// The strings of the page-edit tool and the scrap layer.
namespace page_edit_string {
inline constexpr int kEraseCaption = 37;
inline constexpr int kEraseQuestion = 38;
inline constexpr int kCopyButton = 3330;
inline constexpr int kRetypeFailed = 3331;
}  // namespace page_edit_string

// The selection's context menu.
inline constexpr int kScrapSelectionMenu = 470;
