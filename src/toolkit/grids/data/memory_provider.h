#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "toolkit/grids/alloc/ext_alloc.h"
#include "toolkit/grids/data/grid_data_provider.h"

namespace velto::toolkit {

// The in-memory provider: a table of columns, each an array of cells by row, with its memory from three allocators.
// It owns the cells it stores.
class CExtGridDataProviderMemory : public CExtGridDataProviderBL {
 public:
  // Missing allocators are made: a paged cell allocator, and for the text the cell allocator when the granularity
  // is above 1, else a plain one.
  CExtGridDataProviderMemory(std::shared_ptr<CExtAlloc> text = nullptr, std::shared_ptr<CExtAlloc> cells = nullptr,
                             std::shared_ptr<CExtAlloc> arrays = nullptr, unsigned granularity = 32);
  ~CExtGridDataProviderMemory() override;

  char16_t* AllocTextBuffer(int length) override;
  void FreeTextBuffer(char16_t* buffer) override;
  bool InsertColumns(unsigned position, unsigned count) override;
  bool InsertRows(unsigned position, unsigned count) override;
  unsigned GetColumnCount() const override { return columnCount_; }
  unsigned GetRowCount() const override { return rowCount_; }
  bool RemoveColumns(unsigned position, unsigned count) override;
  bool RemoveRows(unsigned position, unsigned count) override;
  void MinimizeMemory() override;
  CExtGridCell* GetCell(unsigned column, unsigned row, const CExtRuntimeClass* kind = nullptr, bool create = false,
                        bool fromColumnDefault = true) override;
  bool SetCellRange(unsigned column, unsigned row, unsigned columnCount, unsigned rowCount, const CExtGridCell* source,
                    bool replace, const CExtRuntimeClass* kind, bool useDefaults, bool fromColumnDefault,
                    unsigned* count) override;
  bool Sort(bool columns, IDataProviderEvents* events) override;
  bool SetSortOrder(const CExtGridDataSortOrder& order, bool columns, IDataProviderEvents* events) override;
  bool GetSortOrder(CExtGridDataSortOrder& order, bool columns) const override;
  bool MoveEntry(bool columns, unsigned from, unsigned to, IDataProviderEvents* events) override;
  CExtAlloc* GetCellAllocator() const override { return cellAlloc_.get(); }

  virtual bool CheckSortOrder(const CExtGridDataSortOrder& order, bool columns) const;
  virtual int CompareCells(const CExtGridCell* a, const CExtGridCell* b) const;
  virtual int CompareEntries(unsigned i, unsigned j, bool columns, const CExtGridDataSortOrder& order);
  virtual bool SwapEntries(unsigned i, unsigned j, int* counter, IDataProviderEvents* events, bool columns);
  virtual bool QuickSortEntries(bool columns, IDataProviderEvents* events, const CExtGridDataSortOrder& order,
                                int* counter, int low, int high);

  CExtAlloc* textAllocator() const { return textAlloc_.get(); }
  CExtAlloc* arrayAllocator() const { return arrayAlloc_.get(); }
  unsigned granularity() const { return granularity_; }
  // Whether column i has its array yet.
  bool HasColumnArray(unsigned column) const { return column < columnCount_ && table_[column].has_value(); }

 private:
  // The column table and the column arrays take their memory from the array allocator.
  using Column = std::vector<CellHandle, CExtAllocAdapter<CellHandle>>;
  using Table = std::vector<std::optional<Column>, CExtAllocAdapter<std::optional<Column>>>;
  Column* columnArray(unsigned column, bool create);
  CellHandle makeCell(const CExtRuntimeClass& kind);
  CellHandle cloneCell(const CExtGridCell& cell);
  CExtGridCell* defaultFor(unsigned column, unsigned row, bool fromColumnDefault) const;

  std::shared_ptr<CExtAlloc> textAlloc_, cellAlloc_, arrayAlloc_;
  unsigned granularity_;
  unsigned columnCount_ = 0;
  unsigned rowCount_ = 0;
  Table table_;
  CExtGridDataSortOrder columnOrder_;
  CExtGridDataSortOrder rowOrder_;
};

}  // namespace velto::toolkit
