/*
 * Feeds the search list from two arrays: the results with their selections, and flat rows that
 * name their result by index and, for a match row, the match inside it. appendResults extends
 * both. data() passes each valid request through builtRow, which fills a match row from the text
 * engine once and reuses it afterwards. clear() empties both arrays together, since the row
 * indexes mean nothing without the results.
 */
#include "app/shell/panes/search/search_result_model.h"

#include <QFontMetrics>

#include "book/layout/selection/text_selection.h"
#include "book/layout/text/pdf_text_engine.h"

void SearchResultModel::setHeaders(QString column0, QString column1) {
  headers_[0] = std::move(column0);
  headers_[1] = std::move(column1);
  emit headerDataChanged(Qt::Horizontal, 0, 1);
}

std::vector<int> SearchResultModel::appendResults(const std::vector<std::shared_ptr<const CTextSelection>>& results,
                                                  const Templates& templates, bool matchRows,
                                                  const OutlineTitle& outlineTitle) {
  std::vector<int> pageRows;
  if (results.empty()) return pageRows;
  int added = 0;
  // beginInsertRows needs the number of rows in advance, so this count must agree with the pushes
  // below: two results with 3 and 1 matches give 6 rows, or 2 when match rows are off.
  for (const auto& result : results) added += 1 + (matchRows ? result->GetRangeCount() : 0);
  const int first = static_cast<int>(rows_.size());
  beginInsertRows({}, first, first + added - 1);
  for (const auto& result : results) {
    const int index = static_cast<int>(results_.size());
    results_.push_back({result, nullptr});
    Row page;
    page.result = index;
    page.column0 = templates.column0;
    if (outlineTitle) {
      // A template without %2 still shows the title, appended after a dash.
      if (!page.column0.contains(QStringLiteral("%2"))) page.column0 += QStringLiteral(" - %2 ");
      page.column0.replace(QStringLiteral("%2"), outlineTitle(result->GetPage()));
    }
    // The number is padded on the left to a width of four, so page 12 becomes "  12".
    page.column0.replace(QStringLiteral("%1"), QStringLiteral("%1").arg(result->GetPage(), 4));
    page.column1 = QString(templates.column1).replace(QStringLiteral("%1"), QString::number(result->GetRangeCount()));
    pageRows.push_back(static_cast<int>(rows_.size()));
    rows_.push_back(std::move(page));
    if (!matchRows) continue;
    for (int m = 0; m < result->GetRangeCount(); ++m) {
      Row match;
      match.result = index;
      match.match = m;
      rows_.push_back(std::move(match));
    }
  }
  endInsertRows();
  return pageRows;
}

void SearchResultModel::clear() {
  beginResetModel();
  rows_.clear();
  results_.clear();
  endResetModel();
}

std::shared_ptr<const CTextSelection> SearchResultModel::result(int index) const {
  // The shared pointer keeps the selection alive for the caller even when clear() runs afterwards.
  return index >= 0 && index < resultCount() ? results_[static_cast<std::size_t>(index)].selection : nullptr;
}

int SearchResultModel::resultOfRow(int row) const {
  return row >= 0 && row < rowCount() ? rows_[static_cast<std::size_t>(row)].result : -1;
}

int SearchResultModel::matchOfRow(int row) const {
  return row >= 0 && row < rowCount() ? rows_[static_cast<std::size_t>(row)].match : -1;
}

int SearchResultModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int SearchResultModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 2; }

const SearchResultModel::Row& SearchResultModel::builtRow(int index) const {
  // The returned reference points into rows_ and holds only until rows are added or cleared.
  Row& row = rows_[static_cast<std::size_t>(index)];
  if (row.built || row.match < 0) return row;
  // Set before the steps that can fail, so a row whose text cannot be taken stays plain and the
  // engine is not asked again at each repaint.
  row.built = true;
  Result& result = results_[static_cast<std::size_t>(row.result)];
  const TextRange* range = result.selection->GetRangeAt(row.match);
  if (!engine_ || !range || (engineCheck_ && !engineCheck_())) return row;
  const int page = result.selection->GetPage();
  // Kept with the result, so one successful fetch serves all match rows of the page.
  if (!result.lines) result.lines = engine_->SelectPage(page);
  if (!result.lines) return row;
  row.context = BuildMatchContext(*engine_, page, *result.lines, *range);
  row.column1 = row.context.text;
  if (row.context.prefixLength >= 0) {
    // Measured in font_, so the list font has to be set before the first match row is built; a
    // built row keeps its widths.
    const QFontMetrics metrics(font_);
    row.prefixWidth = metrics.horizontalAdvance(row.context.text.left(row.context.prefixLength));
    row.matchWidth = metrics.horizontalAdvance(row.context.text.mid(row.context.prefixLength, row.context.matchLength));
  }
  return row;
}

QVariant SearchResultModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  // A request for any role builds a match row, so code that reads data from every row would fetch
  // the text of every match.
  const Row& row = builtRow(index.row());
  const bool split = row.match >= 0 && row.context.prefixLength >= 0;
  switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
      return index.column() == 0 ? row.column0 : row.column1;
    case kPageRowRole:
      return row.match < 0;
    case kPrefixLengthRole:
      return split ? row.context.prefixLength : -1;
    case kMatchLengthRole:
      return row.context.matchLength;
    case kPrefixWidthRole:
      return row.prefixWidth;
    case kMatchWidthRole:
      return row.matchWidth;
    case kRightToLeftRole:
      return row.context.rightToLeft;
    case kResultRole:
      return row.result;
    case kMatchRole:
      return row.match;
    default:
      return {};
  }
}

QVariant SearchResultModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section > 1) return {};
  return headers_[section];
}
