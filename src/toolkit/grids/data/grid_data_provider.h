#pragma once

#include <QString>
#include <memory>
#include <unordered_map>
#include <vector>

#include "toolkit/core/command/cmd_icon.h"
#include "toolkit/grids/alloc/ext_alloc.h"
#include "toolkit/grids/cells/grid_cell.h"
#include "toolkit/grids/data/sort_order.h"

namespace velto::toolkit {

struct ScrollItemRange;

// The store of a grid's cells: a table addressed by column and row, whose first entries in each dimension are
// reserved for the grid's outer areas. It inserts and removes entries, hands out and creates cells from per-column
// and per-row defaults, keeps the icons cells refer to, gives cells their text memory, and sorts and moves entries,
// telling the grid through the events interface.
class CExtGridDataProvider {
 public:
  class IDataProviderEvents {
   public:
    virtual ~IDataProviderEvents() = default;
    virtual void OnProviderSortBegin(bool columns) { (void)columns; }
    virtual void OnProviderSortEnd(bool columns) { (void)columns; }
    virtual void OnProviderSwap(bool columns, int index1, int index2, int swapNumber) = 0;
    virtual void OnProviderMove(bool columns, int from, int to) = 0;
  };

  CExtGridDataProvider() = default;
  virtual ~CExtGridDataProvider() = default;
  CExtGridDataProvider(const CExtGridDataProvider&) = delete;
  CExtGridDataProvider& operator=(const CExtGridDataProvider&) = delete;

  virtual char16_t* AllocTextBuffer(int length) = 0;
  virtual void FreeTextBuffer(char16_t* buffer) = 0;
  virtual bool InsertColumns(unsigned position, unsigned count) = 0;
  virtual bool InsertRows(unsigned position, unsigned count) = 0;
  virtual unsigned GetColumnCount() const = 0;
  virtual unsigned GetRowCount() const = 0;
  virtual bool RemoveColumns(unsigned position, unsigned count) = 0;
  virtual bool RemoveRows(unsigned position, unsigned count) = 0;
  virtual void MinimizeMemory() = 0;
  virtual bool SetRowDefaultCell(unsigned row, const CExtGridCell* cell) = 0;
  virtual bool SetColumnDefaultCell(unsigned column, const CExtGridCell* cell) = 0;
  virtual void RemoveAllRowDefaultCells() = 0;
  virtual void RemoveAllColumnDefaultCells() = 0;
  virtual CExtGridCell* GetRowDefaultCell(unsigned row) const = 0;
  virtual CExtGridCell* GetColumnDefaultCell(unsigned column) const = 0;
  virtual CExtGridCell* GetCell(unsigned column, unsigned row, const CExtRuntimeClass* kind = nullptr,
                                bool create = false, bool fromColumnDefault = true) = 0;
  virtual bool SetCellRange(unsigned column, unsigned row, unsigned columnCount, unsigned rowCount,
                            const CExtGridCell* source, bool replace, const CExtRuntimeClass* kind, bool useDefaults,
                            bool fromColumnDefault, unsigned* count) = 0;
  virtual bool SetReservedCounts(unsigned columns, unsigned rows) = 0;
  virtual void GetReservedCounts(unsigned* columns, unsigned* rows) const = 0;
  virtual bool OnVisibleRangeChanged(const ScrollItemRange& now, const ScrollItemRange& old) = 0;
  virtual bool IsAtFirstItem(bool horizontal) const = 0;
  virtual bool QueryAtFirstItem(bool horizontal) const = 0;
  virtual bool IsAtLastItem(bool horizontal) const = 0;
  virtual bool QueryAtLastItem(bool horizontal) const = 0;
  virtual unsigned GetVirtualColumnCount() const = 0;
  virtual unsigned GetVirtualRowCount() const = 0;
  virtual int GetIconCount() const = 0;
  virtual const CExtCmdIcon* GetIcon(int index) const = 0;
  virtual int InsertIcon(const CExtCmdIcon* icon, int position, bool copy) = 0;
  virtual int RemoveIcons(int first, int count) = 0;
  virtual bool Sort(bool columns, IDataProviderEvents* events) = 0;
  virtual bool SetSortOrder(const CExtGridDataSortOrder& order, bool columns, IDataProviderEvents* events) = 0;
  virtual bool GetSortOrder(CExtGridDataSortOrder& order, bool columns) const = 0;
  virtual bool MoveEntry(bool columns, unsigned from, unsigned to, IDataProviderEvents* events) = 0;

  // A buffer holding the text and its terminator; null for a null text or when there is no memory.
  char16_t* CopyText(const QString& text);
};

// The icon list of a provider; the provider owns the icons.
class CExtGDPI : public CExtGridDataProvider {
 public:
  int GetIconCount() const override { return static_cast<int>(icons_.size()); }
  const CExtCmdIcon* GetIcon(int index) const override;
  int InsertIcon(const CExtCmdIcon* icon, int position, bool copy) override;
  int RemoveIcons(int first, int count) override;

 private:
  std::vector<std::unique_ptr<const CExtCmdIcon>> icons_;
};

// Default cells per row and per column, the reserved counts and the default answers of the scrolling hooks.
class CExtGridDataProviderBL : public CExtGDPI {
 public:
  ~CExtGridDataProviderBL() override;

  bool SetRowDefaultCell(unsigned row, const CExtGridCell* cell) override;
  bool SetColumnDefaultCell(unsigned column, const CExtGridCell* cell) override;
  void RemoveAllRowDefaultCells() override;
  void RemoveAllColumnDefaultCells() override;
  CExtGridCell* GetRowDefaultCell(unsigned row) const override;
  CExtGridCell* GetColumnDefaultCell(unsigned column) const override;
  bool SetReservedCounts(unsigned columns, unsigned rows) override;
  void GetReservedCounts(unsigned* columns, unsigned* rows) const override;
  bool OnVisibleRangeChanged(const ScrollItemRange&, const ScrollItemRange&) override { return true; }
  bool IsAtFirstItem(bool horizontal) const override { return QueryAtFirstItem(horizontal); }
  bool QueryAtFirstItem(bool) const override { return true; }
  bool IsAtLastItem(bool horizontal) const override { return QueryAtLastItem(horizontal); }
  bool QueryAtLastItem(bool) const override { return true; }
  unsigned GetVirtualColumnCount() const override { return GetColumnCount(); }
  unsigned GetVirtualRowCount() const override { return GetRowCount(); }

  virtual CExtAlloc* GetCellAllocator() const = 0;

 protected:
  using DefaultMap = std::unordered_map<unsigned, CellHandle>;
  bool setDefault(DefaultMap& map, unsigned index, const CExtGridCell* cell);

  unsigned reservedColumns_ = 0;
  unsigned reservedRows_ = 0;
  DefaultMap columnDefaults_;
  DefaultMap rowDefaults_;
};

}  // namespace velto::toolkit
