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
}  // namespace pane_text

// The entry in the language in force; empty when there is none.
QString PaneText(int id);

}  // namespace velto::app
