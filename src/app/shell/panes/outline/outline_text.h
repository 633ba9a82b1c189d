#pragma once

#include <QString>
#include <vector>

namespace velto::app {

// One entry of an outline written as text: its depth (1 for the top level), title and page.
struct OutlineTextEntry {
  int depth;
  QString title;
  int page;
};

// Reads an outline typed or pasted as text, one entry per line ending in its page number ("Scope ..... 4"). Each
// leading space of an entry's first line goes one level deeper. A line without a page number is the first part of
// a longer title, which the next line with a number completes, unless it is as short as a page footer such as
// "- XXVIII -" (ten characters at most): that ends the title instead. Leaders of dots, dashes, slashes and middle
// dots, and a title left without its page at the end, are dropped.
std::vector<OutlineTextEntry> ParseOutlineText(const QString& text);

}  // namespace velto::app
