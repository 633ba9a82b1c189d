#pragma once

#include <QString>

namespace velto::app {

// The string-table entries of the side panes.
namespace pane_text {
inline constexpr int kDeleteEntryQuestion = 56;  // %s: the entry's title
inline constexpr int kDeleteEntryCaption = 57;
inline constexpr int kOutlineTitle = 2510;
inline constexpr int kThumbnailsTitle = 2512;
inline constexpr int kLayersTitle = 2531;
inline constexpr int kSynchronizeTip = 2601;
inline constexpr int kSynchronizeButton = 3970;
inline constexpr int kUntitledEntry = 2904;  // shared with the frame's title of an untitled document
inline constexpr int kEditContentsTitle = 3971;
inline constexpr int kEditContentsHint = 3972;
inline constexpr int kUndoChanges = 3973;
}  // namespace pane_text

// The entry in the language in force; `english` when the string files have no text for it.
QString PaneText(int id, const char* english = "");

// The text of a command in a pane's menu resource, in the user's language; `english` when the menu or the command
// is missing from it.
QString PaneMenuText(int menu, int command, const char* english);

}  // namespace velto::app
