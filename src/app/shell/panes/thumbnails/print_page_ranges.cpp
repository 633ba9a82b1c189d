/*
 * Keeps one process-wide list of page runs for printing and groups page numbers into inclusive
 * runs.
 */
#include "app/shell/panes/thumbnails/print_page_ranges.h"

#include <algorithm>

namespace velto::app {

std::vector<std::pair<int, int>>& thePrintPageRanges() {
  static std::vector<std::pair<int, int>> ranges;
  return ranges;
}

std::vector<std::pair<int, int>> PageRuns(std::vector<int> pages) {
  std::sort(pages.begin(), pages.end());
  pages.erase(std::unique(pages.begin(), pages.end()), pages.end());
  std::vector<std::pair<int, int>> runs;
  for (int page : pages) {
    // Sorted, duplicate-free input means that comparing with the newest run is enough.
    if (!runs.empty() && runs.back().second + 1 == page)
      runs.back().second = page;
    else
      runs.emplace_back(page, page);
  }
  return runs;
}

}  // namespace velto::app
