#pragma once

#include <QString>

// The search pane's texts by string id; the English text when no string file of the user's language has it.
namespace search_string {
inline constexpr int kWordsOnPage = 2611;       // "%d words"
inline constexpr int kCompletedNothing = 2612;  // "Completed - No matching word"
inline constexpr int kEditTip = 2616;           // "Type a word to search for"
inline constexpr int kPageColumn = 2617;        // "Page"
inline constexpr int kStoppedNothing = 2618;    // "Stoped - No matching word"
inline constexpr int kStoppedPages = 2619;      // "Stoped - %d pages found"
inline constexpr int kCompletedPages = 2620;    // "Completed - %d pages found"
inline constexpr int kSearchingPages = 2621;    // "Searching - %d pages found"
inline constexpr int kWordLabel = 2622;         // "Word to search for:"
inline constexpr int kStart = 2623;             // "Start"
inline constexpr int kStop = 2624;              // "Stop"
inline constexpr int kCaseSensitive = 2625;     // "&Case-sensitive"
inline constexpr int kWholeWords = 2626;        // "Whole &words only"
inline constexpr int kPaneTitle = 2627;         // "Search"
}  // namespace search_string

QString SearchString(int id);
// The text with its "%d" replaced by the number.
QString SearchStringWith(int id, int number);
