/*
 * Turns the texts of the page box and page label into page numbers and builds the texts shown
 * there. Parsing cuts off the count or bracketed number where needed, then tries the box's items
 * or the book's labels, and falls back on a plain number. Results count from 1, and 0 means that
 * no page was recognized.
 */
#include "app/shell/page_box/page_text.h"

#include "app/shell/buttons/combo_button.h"
#include "book/core/context/book_pages.h"

namespace velto::app {

namespace {

bool isBlank(QChar c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

// The first match wins: "1" finds "1" before "10". An empty text would match any item, so the
// caller must rule it out.
int itemStartingWith(const CComboButton& box, const QString& text) {
  for (int i = 0; i < box.count(); ++i)
    if (box.itemText(i).startsWith(text, Qt::CaseInsensitive)) return i;
  return -1;
}

int pageFromItemsOrNumber(const QString& text, const CComboButton& box) {
  const int item = text.isEmpty() ? -1 : itemStartingWith(box, text);
  // Items stand in page order. With "i", "ii", "1", "2", the text "2" is the fourth item and so
  // means page 4, not page 2.
  if (item >= 0) return item + 1;
  return leadingNumber(text);
}

}  // namespace

QString trimLeadingBlanks(const QString& text) {
  qsizetype start = 0;
  while (start < text.size() && isBlank(text[start])) ++start;
  return text.mid(start);
}

QString trimBlanks(const QString& text) {
  QString trimmed = trimLeadingBlanks(text);
  qsizetype end = trimmed.size();
  while (end > 0 && isBlank(trimmed[end - 1])) --end;
  return trimmed.left(end);
}

int leadingNumber(const QString& text) {
  qsizetype at = 0;
  while (at < text.size() && (text[at] == u' ' || text[at] == u'(')) ++at;
  bool negative = false;
  if (at < text.size() && (text[at] == u'-' || text[at] == u'+')) negative = text[at++] == u'-';
  long long value = 0;
  // The bound stops the loop after at most nine significant digits, so the result fits an int:
  // "1234567890" gives 123456789.
  while (at < text.size() && text[at] >= u'0' && text[at] <= u'9' && value < 100000000)
    value = value * 10 + (text[at++].unicode() - u'0');
  return static_cast<int>(negative ? -value : value);
}

int ParsePageFromBox(const QString& text, const CComboButton& box) {
  const int selected = box.SelectedIndex();
  if (selected >= 0) return selected + 1;
  return pageFromItemsOrNumber(trimLeadingBlanks(text), box);
}

QString cutPagePositionText(const QString& text) {
  QString cut = trimLeadingBlanks(text);
  qsizetype end = cut.lastIndexOf(u'(');
  // A bracket at the very start is no cut point: "(5)" stays whole and leadingNumber() reads 5
  // from it. "12/340" has no bracket and becomes "12".
  if (end <= 0) end = cut.indexOf(u'/');
  if (end > 0) cut = cut.left(end);
  return trimLeadingBlanks(cut);
}

int ParsePageFromLabelText(const CComboButton& box, const QString& text) {
  return pageFromItemsOrNumber(cutPagePositionText(text), box);
}

int parseGotoPageText(BookPages& book, const QString& text) {
  const QString cut = cutPagePositionText(text);
  const int page = book.FindPageByLabel(cut);
  return page > 0 ? page : leadingNumber(cut);
}

bool HasPageLabels(const BookPages& book) {
  QString label;
  // Page 1 answers for the whole book.
  return book.IsOpen() && book.GetPageLabel(1, label) >= 0;
}

QString PagePositionText(const BookPages& book) {
  const int count = book.GetPageCount();
  if (!HasPageLabels(book)) return QString(" / %1").arg(count);
  const int current = book.GetCurrentPage();
  // Page 7 of 340 gives " 7/340", page 120 gives "120/340".
  return QString(current >= 100 ? "%1/%2" : " %1/%2").arg(current).arg(count);
}

QString ZoomText(int percent) { return QString("%1 %").arg(percent); }

}  // namespace velto::app
