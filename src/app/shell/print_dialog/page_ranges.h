#pragma once

#include <QString>
#include <utility>
#include <vector>

// The pages to print as (first, last) pairs, 1-based with first <= last, in the order the user gave them.
using PageRanges = std::vector<std::pair<int, int>>;

// The ranges typed into the print dialog, read leniently so that whatever the user typed names some pages: blanks
// are ignored, parts are split at commas, "a-b" or "a~b" is a range, a missing or unreadable first page is page 1, a
// missing last page or one before the first is the first, and both are cut to the document ("7-" is page 7, "-4"
// page 4, "abc" page 1, "3-5-7" pages 3 to 5). Empty when no part names a page.
PageRanges ParsePageRanges(const QString& text, int pageCount);

// "a-b" for a range of several pages and "a" for one, joined by ",".
QString FormatPageRanges(const PageRanges& ranges);

// The number of pages in all ranges together.
int GetRangePageCount(const PageRanges& ranges);
// The document page of the n-th page to print (n from 1); 0 beyond the last.
int getPageInRanges(const PageRanges& ranges, int n);
// The position (from 1) among the pages to print of the first time the document page is printed; 0 when no range
// holds it.
int GetRangeIndexOfPage(const PageRanges& ranges, int page);
// The first n pages to print, the range in which the n-th falls cut after it; answers n, or the total when n is
// beyond it.
int truncatePageRanges(PageRanges& result, const PageRanges& ranges, int n);
