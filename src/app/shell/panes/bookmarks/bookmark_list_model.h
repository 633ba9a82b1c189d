#pragma once

#include <QAbstractTableModel>
#include <functional>

class CUserTagManager;
struct CPageViewInfo;

// The bookmark pane's rows, read straight from the book's tag manager: one row per bookmark by ascending page (the
// manager's sorted view read backwards), the title with its colour, and the page. Nothing is copied, so a refill
// costs nothing until rows are shown. A title edited in place goes to the rename handler, which decides.
// GUI thread only.
class BookmarkListModel : public QAbstractTableModel {
 public:
  static constexpr int kColorRole = Qt::UserRole + 1;  // the bookmark's colour, red in the low byte

  using CanRename = std::function<bool()>;
  using Rename = std::function<bool(CPageViewInfo& tag, const QString& title)>;

  explicit BookmarkListModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}

  void setHeaders(QString title, QString page);
  void setRenaming(CanRename canRename, Rename rename);
  // Shows the manager's bookmarks as they are now (null: none).
  void refill(const CUserTagManager* tags);

  CPageViewInfo* tagAt(int row) const;
  int rowOf(const CPageViewInfo* tag) const;
  // The row of the title changed (or of every row, for -1).
  void rowChanged(int row);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  const CUserTagManager* tags_ = nullptr;
  int rows_ = 0;
  QString headers_[2];
  CanRename canRename_;
  Rename rename_;
};
