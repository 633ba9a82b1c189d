#pragma once

#include <QAbstractTableModel>
#include <QFont>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "app/shell/panes/search/match_context.h"

class CPDFTextEngine;
class CTextSelection;

// The rows of the search pane: per page with matches a page row ("  12" and "3 words") and below it one row per
// match showing the match in the text around it. Rows are cheap until shown: a match row takes its page's lines and
// its context from the text engine the first time it is asked for, and keeps them with the pixel widths of its parts,
// so painting measures nothing. The results are copies, shared with nobody who changes them. GUI thread only.
class SearchResultModel : public QAbstractTableModel {
 public:
  // Whether a row is a page row, the split of its text and its direction, for the row painter.
  enum Role : int {
    kPageRowRole = Qt::UserRole + 1,
    kPrefixLengthRole,  // int, -1 when the row is not split
    kMatchLengthRole,
    kPrefixWidthRole,  // pixels in the list's font
    kMatchWidthRole,
    kRightToLeftRole,
    kResultRole,  // the result's index
    kMatchRole,   // the match's index on its page, -1 for a page row
  };

  // How page rows read; %1 stands for the page (column 0) or the match count (column 1), %2 for the outline title.
  struct Templates {
    QString column0 = QStringLiteral("%1");
    QString column1 = QStringLiteral("%1 words");
  };
  // The outline title at a page, when page rows show it; null shows none.
  using OutlineTitle = std::function<QString(int page)>;

  explicit SearchResultModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}

  void setEngine(CPDFTextEngine* engine) { engine_ = engine; }
  // Whether the engine still belongs to the open document; rows not yet built stay plain once it does not.
  void setEngineCheck(std::function<bool()> check) { engineCheck_ = std::move(check); }
  void setListFont(const QFont& font) { font_ = font; }
  void setHeaders(QString column0, QString column1);

  // Appends a page row per result, with match rows unless matchRows is off; the row of each result's page row.
  std::vector<int> appendResults(const std::vector<std::shared_ptr<const CTextSelection>>& results,
                                 const Templates& templates, bool matchRows, const OutlineTitle& outlineTitle);
  void clear();

  int resultCount() const { return static_cast<int>(results_.size()); }
  // The copy of a result; null out of range.
  std::shared_ptr<const CTextSelection> result(int index) const;
  int resultOfRow(int row) const;
  // -1 for a page row or a row out of range.
  int matchOfRow(int row) const;

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  struct Row {
    int result = 0;
    int match = -1;
    QString column0, column1;
    // Filled on first use for match rows.
    bool built = false;
    MatchContext context;
    int prefixWidth = 0, matchWidth = 0;
  };
  struct Result {
    std::shared_ptr<const CTextSelection> selection;
    std::shared_ptr<const CTextSelection> lines;  // the page's lines, taken with its first shown match
  };

  const Row& builtRow(int row) const;

  CPDFTextEngine* engine_ = nullptr;
  std::function<bool()> engineCheck_;
  QFont font_;
  QString headers_[2];
  mutable std::vector<Row> rows_;
  mutable std::vector<Result> results_;
};
