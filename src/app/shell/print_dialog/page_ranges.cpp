#include "app/shell/print_dialog/page_ranges.h"

#include <QRegularExpression>
#include <QStringList>
#include <algorithm>

namespace {

// The decimal number at the start of the text, ending at the first non-digit; 0 when there is none. Saturates
// rather than overflowing, so a long run of digits still reads as a large page.
int leadingNumber(QStringView text) {
  long long value = 0;
  for (QChar c : text) {
    if (c < '0' || c > '9') break;
    value = std::min<long long>(value * 10 + (c.unicode() - '0'), 1'000'000'000);
  }
  return static_cast<int>(value);
}

QString trimmedOf(QString text, const QString& characters) {
  while (!text.isEmpty() && characters.contains(text.front())) text.remove(0, 1);
  while (!text.isEmpty() && characters.contains(text.back())) text.chop(1);
  return text;
}

}  // namespace

PageRanges ParsePageRanges(const QString& input, int pageCount) {
  QString text = input;
  for (QChar blank : {QChar('\t'), QChar('\r'), QChar('\n'), QChar(' ')}) text.remove(blank);
  text = trimmedOf(text, ",-");

  // Without a document every range is page 1, so that ranges stay 1-based.
  const int lastPage = std::max(pageCount, 1);
  PageRanges ranges;
  for (const QString& part : text.split(',', Qt::SkipEmptyParts)) {
    const qsizetype dash = part.indexOf(QRegularExpression("[-~]"));
    int first = leadingNumber(dash < 0 ? QStringView(part) : QStringView(part).left(dash));
    int last = dash < 0 ? 0 : leadingNumber(QStringView(part).mid(dash + 1));
    first = first > 0 ? std::min(first, lastPage) : 1;
    last = last < first ? first : std::min(last, lastPage);
    ranges.emplace_back(first, last);
  }
  return ranges;
}

QString FormatPageRanges(const PageRanges& ranges) {
  QStringList parts;
  for (const auto& [first, last] : ranges) {
    parts << (first < last ? QStringLiteral("%1-%2").arg(first).arg(last) : QString::number(first));
  }
  return parts.join(',');
}

int GetRangePageCount(const PageRanges& ranges) {
  int total = 0;
  for (const auto& [first, last] : ranges) total += last - first + 1;
  return total;
}

int getPageInRanges(const PageRanges& ranges, int n) {
  if (n < 1) return 0;
  for (const auto& [first, last] : ranges) {
    const int size = last - first + 1;
    if (n <= size) return first + n - 1;
    n -= size;
  }
  return 0;
}

int GetRangeIndexOfPage(const PageRanges& ranges, int page) {
  int before = 0;
  for (const auto& [first, last] : ranges) {
    if (page >= first && page <= last) return before + page - first + 1;
    before += last - first + 1;
  }
  return 0;
}

int truncatePageRanges(PageRanges& result, const PageRanges& ranges, int n) {
  result.clear();
  const int wanted = std::max(n, 0);
  int left = wanted;
  for (const auto& [first, last] : ranges) {
    if (left <= 0) break;
    const int size = last - first + 1;
    result.emplace_back(first, first + std::min(size, left) - 1);
    left -= std::min(size, left);
  }
  return wanted - left;
}
