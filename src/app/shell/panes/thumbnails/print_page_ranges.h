#pragma once

#include <utility>
#include <vector>

namespace velto::app {

// The pages that the next print should offer as its selection, as (first, last) pairs. The thumbnail pane fills it
// before asking for a print; the page view's print preparation takes the pairs and empties it.
std::vector<std::pair<int, int>>& thePrintPageRanges();

// The pages as runs of consecutive numbers: {4, 9, 5} gives (4, 5) and (9, 9).
std::vector<std::pair<int, int>> PageRuns(std::vector<int> pages);

}  // namespace velto::app
