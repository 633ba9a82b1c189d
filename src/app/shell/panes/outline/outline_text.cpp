#include "app/shell/panes/outline/outline_text.h"

#include <climits>

namespace velto::app {

namespace {

// The longest line that is taken for a page footer rather than part of a title: "- XXVIII -".
constexpr int kFooterLength = 10;
constexpr int kMaxTitleLength = 510;

bool isLineBreak(QChar c) { return c == u'\r' || c == u'\n'; }
bool isBreakOrTab(QChar c) { return isLineBreak(c) || c == u'\t'; }
bool isTrailingBlank(QChar c) { return isBreakOrTab(c) || c == u' '; }

// Leaders between a title and its page number.
bool isLeader(QChar c) {
  switch (c.unicode()) {
    case u'\t':
    case u'\n':
    case u'\r':
    case u' ':
    case u'-':
    case u'.':
    case u'/':
    case 0x00B7:  // middle dot
    case 0x2025:  // two dot leader
    case 0x2026:  // ellipsis
    case 0x2500:  // box drawing horizontal
    case 0x318D:  // Hangul letter araea
      return true;
    default:
      return false;
  }
}

template <typename Pred>
void trimFront(QString& s, Pred pred) {
  qsizetype n = 0;
  while (n < s.size() && pred(s[n])) ++n;
  s.remove(0, n);
}

template <typename Pred>
void trimBack(QString& s, Pred pred) {
  qsizetype n = s.size();
  while (n > 0 && pred(s[n - 1])) --n;
  s.truncate(n);
}

// Takes the page number off the end of the line: its trailing digits, the first character never being one of them.
// -1 when the line ends in no such number.
int takePageNumber(QString& line) {
  qsizetype start = line.size();
  while (start > 1 && line[start - 1].isDigit() && line[start - 1].unicode() < 128) --start;
  if (start == line.size()) return -1;
  long long page = 0;
  for (qsizetype i = start; i < line.size(); ++i) {
    page = page * 10 + (line[i].unicode() - u'0');
    if (page > INT_MAX) page = INT_MAX;
  }
  line.truncate(start);
  return static_cast<int>(page);
}

void appendTitle(QString& title, const QString& part) {
  if (!title.isEmpty()) title += u' ';
  title += part;
  title.truncate(kMaxTitleLength);
}

}  // namespace

std::vector<OutlineTextEntry> ParseOutlineText(const QString& text) {
  std::vector<OutlineTextEntry> entries;
  QString pending;
  bool newEntry = true;
  int depth = 1;
  QString rest = text;
  while (!rest.isEmpty()) {
    qsizetype end = 0;
    while (end < rest.size() && !isLineBreak(rest[end])) ++end;
    QString line = rest.left(end);
    rest.remove(0, end);
    trimFront(rest, isLineBreak);

    trimFront(line, isBreakOrTab);
    trimBack(line, isTrailingBlank);
    const qsizetype indented = line.size();
    trimFront(line, [](QChar c) { return c == u' '; });
    if (line.isEmpty()) continue;
    if (newEntry) {
      depth = static_cast<int>(indented - line.size()) + 1;
      newEntry = false;
    }
    const int page = takePageNumber(line);
    trimBack(line, isLeader);
    if (page >= 0) {
      entries.push_back({depth, pending.isEmpty() ? line : pending + u' ' + line, page});
      pending.clear();
      newEntry = true;
    } else if (line.size() <= kFooterLength) {
      pending.clear();
      newEntry = true;
    } else {
      appendTitle(pending, line);
    }
  }
  return entries;
}

}  // namespace velto::app
