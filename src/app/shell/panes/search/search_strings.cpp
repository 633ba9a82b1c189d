/*
 * Pairs the search pane's string ids with their English texts and asks PaneText for the text to
 * show, handing it the English one as well. SearchStringWith builds on that lookup to fill in a
 * number.
 */
#include "app/shell/panes/search/search_strings.h"

#include "app/shell/panes/texts/pane_texts.h"

using velto::app::PaneText;

namespace {

struct Entry {
  int id;
  const char* english;
};

constexpr Entry kEntries[] = {
    {search_string::kWordsOnPage, "%d words"},
    {search_string::kCompletedNothing, "Completed - No matching word"},
    {search_string::kEditTip, "Type a word to search for"},
    {search_string::kPageColumn, "Page"},
    {search_string::kStoppedNothing, "Stoped - No matching word"},
    {search_string::kStoppedPages, "Stoped - %d pages found"},
    {search_string::kCompletedPages, "Completed - %d pages found"},
    {search_string::kSearchingPages, "Searching - %d pages found"},
    {search_string::kWordLabel, "Word to search for:"},
    {search_string::kStart, "Start"},
    {search_string::kStop, "Stop"},
    {search_string::kCaseSensitive, "&Case-sensitive"},
    {search_string::kWholeWords, "Whole &words only"},
    {search_string::kPaneTitle, "Search"},
};

}  // namespace

QString SearchString(int id) {
  // An id outside the table gives an empty text without asking PaneText.
  for (const Entry& entry : kEntries)
    if (entry.id == id) return PaneText(id, entry.english);
  return {};
}

QString SearchStringWith(int id, int number) {
  // With 3, "Completed - %d pages found" becomes "Completed - 3 pages found"; a text without "%d"
  // comes back unchanged.
  return SearchString(id).replace(QStringLiteral("%d"), QString::number(number));
}
