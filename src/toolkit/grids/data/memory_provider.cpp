/*
 * Keeps cells as a table of columns whose row arrays are made on first need. An array that exists
 * has rowCount_ slots; an empty slot or a missing array means no cell. Column sorting uses rows as
 * keys and row sorting uses columns, so a change to the columns renumbers rowOrder_ and a change
 * to the rows renumbers columnOrder_. A sort runs from Sort through QuickSortEntries, which calls
 * CompareEntries and SwapEntries; comparing can itself create cells from the defaults.
 */
#include "toolkit/grids/data/memory_provider.h"

#include <algorithm>
#include <iterator>
#include <new>

namespace velto::toolkit {

// A granularity of 0 is raised to 1, because AllocTextBuffer divides by it. Arrays share the text
// allocator only when that one was made here; otherwise a missing array allocator is created
// separately.
CExtGridDataProviderMemory::CExtGridDataProviderMemory(std::shared_ptr<CExtAlloc> text,
                                                       std::shared_ptr<CExtAlloc> cells,
                                                       std::shared_ptr<CExtAlloc> arrays, unsigned granularity)
    : textAlloc_(std::move(text)),
      cellAlloc_(std::move(cells)),
      arrayAlloc_(std::move(arrays)),
      granularity_(std::max(1u, granularity)),
      table_(Table::allocator_type(nullptr)) {
  if (!cellAlloc_) cellAlloc_ = CExtAlloc::CreateAllocator(256, false, true);
  bool madeText = false;
  if (!textAlloc_) {
    if (granularity_ > 1) {
      textAlloc_ = cellAlloc_;
    } else {
      textAlloc_ = CExtAlloc::CreateAllocator(1, false, true);
      madeText = true;
    }
  }
  if (!arrayAlloc_) arrayAlloc_ = madeText ? textAlloc_ : CExtAlloc::CreateAllocator(1, false, true);
  if (!cellAlloc_ || !textAlloc_ || !arrayAlloc_) throw std::bad_alloc();
  // The table began with a null allocator because arrayAlloc_ may not be chosen until this body
  // runs. It needs the real one before a column is added.
  table_ = Table(Table::allocator_type(arrayAlloc_.get()));
}

CExtGridDataProviderMemory::~CExtGridDataProviderMemory() {
  // A null source makes SetCellRange destroy the stored cells without creating missing arrays.
  // During destruction the virtual call resolves to this class's version, even for a derived
  // object.
  if (columnCount_ && rowCount_)
    SetCellRange(0, 0, columnCount_, rowCount_, nullptr, false, nullptr, false, false, nullptr);
  table_.clear();
  table_.shrink_to_fit();
  // The default maps belong to the base class, but their cells came from cellAlloc_, a member
  // destroyed before the base destructor runs. They must therefore be emptied here.
  columnDefaults_.clear();
  rowDefaults_.clear();
}

char16_t* CExtGridDataProviderMemory::AllocTextBuffer(int length) {
  if (length <= 0) return nullptr;
  // Rounds up to a whole number of granules, in UTF-16 units. With granularity 32, a length of 5
  // gives 32 units or 64 bytes, and 33 gives 64 units or 128 bytes.
  const std::size_t rounded = (static_cast<std::size_t>(length) + granularity_ - 1) / granularity_ * granularity_;
  return static_cast<char16_t*>(textAlloc_->Alloc(rounded * 2));
}

void CExtGridDataProviderMemory::FreeTextBuffer(char16_t* buffer) {
  // The buffer must have come from this provider's AllocTextBuffer, as it goes straight back to
  // textAlloc_.
  if (buffer) textAlloc_->Free(buffer);
}

void CExtGridDataProviderMemory::MinimizeMemory() {
  textAlloc_->HeapMinimize();
  cellAlloc_->HeapMinimize();
  arrayAlloc_->HeapMinimize();
}

// Null can mean a column out of range, an array not made yet, or failed memory. The pointer refers
// into table_, so it must not be kept across inserting, removing or moving columns.
CExtGridDataProviderMemory::Column* CExtGridDataProviderMemory::columnArray(unsigned column, bool create) {
  if (column >= columnCount_) return nullptr;
  std::optional<Column>& entry = table_[column];
  if (entry || !create) return entry ? &*entry : nullptr;
  try {
    // The array is built aside and moved in when complete, so a failed allocation leaves the entry
    // without an array.
    Column array(rowCount_, Column::allocator_type(arrayAlloc_.get()));
    entry = std::move(array);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  return &*entry;
}

CellHandle CExtGridDataProviderMemory::makeCell(const CExtRuntimeClass& kind) {
  CExtGridCell* cell = CExtGridCell::CreateCellInAllocator(kind, cellAlloc_.get(), false);
  if (cell) cell->SetDataProvider(this);
  // The handle carries the allocator that made the cell, so the cell is destroyed through the same
  // one. A failed creation gives an empty handle, which callers test.
  return CellHandle(cell, CellDestroyer{cellAlloc_.get()});
}

CellHandle CExtGridDataProviderMemory::cloneCell(const CExtGridCell& source) {
  CExtGridCell* cell = source.Clone(cellAlloc_.get());
  if (cell) cell->SetDataProvider(this);
  return CellHandle(cell, CellDestroyer{cellAlloc_.get()});
}

CExtGridCell* CExtGridDataProviderMemory::defaultFor(unsigned column, unsigned row, bool fromColumnDefault) const {
  // A column default takes precedence over a row default. With fromColumnDefault false the column
  // is not looked at.
  if (fromColumnDefault) {
    if (CExtGridCell* cell = GetColumnDefaultCell(column)) return cell;
  }
  return GetRowDefaultCell(row);
}

CExtGridCell* CExtGridDataProviderMemory::GetCell(unsigned column, unsigned row, const CExtRuntimeClass* kind,
                                                  bool create, bool fromColumnDefault) {
  if (column >= columnCount_ || row >= rowCount_) return nullptr;
  // A plain read allocates nothing. Passing kind or create makes the array even when no cell
  // follows, as when neither default exists.
  Column* array = columnArray(column, kind != nullptr || create);
  if (!array) return nullptr;
  CellHandle& slot = (*array)[row];
  // An existing cell is returned whatever its class, so kind matters only for an empty slot, where
  // it also takes precedence over the defaults.
  if (slot) return slot.get();
  if (kind) {
    slot = makeCell(*kind);
    return slot.get();
  }
  if (!create) return nullptr;
  const CExtGridCell* model = defaultFor(column, row, fromColumnDefault);
  if (!model) return nullptr;
  slot = cloneCell(*model);
  return slot.get();
}

bool CExtGridDataProviderMemory::SetCellRange(unsigned column, unsigned row, unsigned columnCount, unsigned rowCount,
                                              const CExtGridCell* source, bool replace, const CExtRuntimeClass* kind,
                                              bool useDefaults, bool fromColumnDefault, unsigned* count) {
  if (count) *count = 0;
  if (columnCount == 0 || rowCount == 0) return false;
  // Subtracting from the table size keeps the test correct where column + columnCount would wrap
  // around. The same holds for the rows below.
  if (column >= columnCount_ || columnCount > columnCount_ - column) return false;
  if (row >= rowCount_ || rowCount > rowCount_ - row) return false;
  unsigned done = 0;
  try {
    for (unsigned c = column; c < column + columnCount; ++c) {
      // Clearing skips columns without an array, since they hold no cells; only writing a source
      // has to create them.
      Column* array = columnArray(c, source != nullptr);
      if (!array) {
        if (source) return false;
        continue;
      }
      for (unsigned r = row; r < row + rowCount; ++r) {
        CellHandle& slot = (*array)[r];
        if (!source) {
          if (slot) {
            slot.reset();
            ++done;
            // The count is updated after each cell rather than at the end, so after a failure it
            // tells how many were handled. Those cells are not rolled back.
            if (count) *count = done;
          }
          continue;
        }
        // Without replace, an existing cell stays the same object and takes the source's content
        // through Assign, so pointers to it remain valid.
        if (slot && !replace) {
          slot->Assign(*source);
          ++done;
          if (count) *count = done;
          continue;
        }
        slot.reset();
        CellHandle made;
        const CExtGridCell* model = useDefaults ? defaultFor(c, r, fromColumnDefault) : nullptr;
        // For an empty slot without replace, kind decides the new cell's class first, then the
        // default cell, and the source is assigned onto the result. With replace, or with neither
        // of them, the cell is a plain clone of the source.
        if (!replace && kind) {
          made = makeCell(*kind);
          if (made) made->Assign(*source);
        } else if (!replace && model) {
          made = cloneCell(*model);
          if (made) made->Assign(*source);
        } else {
          made = cloneCell(*source);
        }
        if (!made) return false;
        made->SetDataProvider(this);
        slot = std::move(made);
        ++done;
        if (count) *count = done;
      }
    }
  } catch (...) {
    return false;
  }
  return true;
}

bool CExtGridDataProviderMemory::InsertColumns(unsigned position, unsigned count) {
  if (count == 0) return true;
  if (position > columnCount_) return false;
  try {
    table_.resize(table_.size() + count);
  } catch (const std::bad_alloc&) {
    return false;
  }
  // The new entries were added at the end and are rotated into place: inserting 2 at position 1
  // turns A B C _ _ into A _ _ B C. A position equal to the column count appends.
  std::rotate(table_.begin() + position, table_.end() - count, table_.end());
  columnCount_ += count;
  // Arrays are made when first needed; a missing one holds empty cells.
  rowOrder_.AdjustForInsertRemove(static_cast<int>(position), static_cast<int>(count), true);
  return true;
}

bool CExtGridDataProviderMemory::InsertRows(unsigned position, unsigned count) {
  if (count == 0) return true;
  if (columnCount_ == 0) {
    rowCount_ += count;
    return true;
  }
  if (position > rowCount_) return false;
  std::vector<Column*> grown;
  try {
    for (unsigned c = columnCount_; c-- > 0;) {
      if (!table_[c]) continue;
      Column* array = &*table_[c];
      array->resize(array->size() + count);
      std::rotate(array->begin() + position, array->end() - count, array->end());
      grown.push_back(array);
    }
  } catch (const std::bad_alloc&) {
    // If an array cannot grow, the new slots are taken out of those already grown, and rowCount_
    // has not changed yet. This keeps array lengths and the row count in step.
    for (Column* array : grown) array->erase(array->begin() + position, array->begin() + position + count);
    return false;
  }
  rowCount_ += count;
  columnOrder_.AdjustForInsertRemove(static_cast<int>(position), static_cast<int>(count), true);
  return true;
}

bool CExtGridDataProviderMemory::RemoveColumns(unsigned position, unsigned count) {
  if (position >= columnCount_) return false;
  if (count == 0) return true;
  if (count > columnCount_ - position) return false;
  // Erasing the entries destroys their arrays and, through the handles, the cells in them.
  table_.erase(table_.begin() + position, table_.begin() + position + count);
  columnCount_ -= count;
  if (columnCount_ == 0) {
    table_.clear();
    table_.shrink_to_fit();
    rowOrder_.RemoveAll();
  } else {
    // Shrinking waits until at most half the capacity is in use. With room for 64 columns, that is
    // at 32 or fewer.
    if (table_.size() <= table_.capacity() / 2) table_.shrink_to_fit();
    rowOrder_.AdjustForInsertRemove(static_cast<int>(position), static_cast<int>(count), false);
  }
  return true;
}

bool CExtGridDataProviderMemory::RemoveRows(unsigned position, unsigned count) {
  if (position >= rowCount_) return false;
  if (count == 0) return true;
  if (count > rowCount_ - position) return false;
  if (position == 0 && count == rowCount_) {
    // Removing every row drops the arrays whole. The columns remain and get new arrays when cells
    // are next needed.
    for (auto& array : table_) array.reset();
    rowCount_ = 0;
    columnOrder_.RemoveAll();
    return true;
  }
  if (columnCount_ == 0) {
    rowCount_ -= count;
    columnOrder_.RemoveAll();
    return true;
  }
  for (auto& array : table_) {
    if (!array) continue;
    array->erase(array->begin() + position, array->begin() + position + count);
    // The freed room goes back once it is half the array, so removing rows one by one stays linear.
    if (array->size() <= array->capacity() / 2) array->shrink_to_fit();
  }
  rowCount_ -= count;
  columnOrder_.AdjustForInsertRemove(static_cast<int>(position), static_cast<int>(count), false);
  return true;
}

bool CExtGridDataProviderMemory::MoveEntry(bool columns, unsigned from, unsigned to, IDataProviderEvents* events) {
  const unsigned n = columns ? columnCount_ : rowCount_;
  if (from >= n || to > n) return false;
  // The target is the gap in front of entry to, counted before the move, so from and from + 1 both
  // leave the entry in place. Moving 1 to 4 turns A B C D E into A C D B E; moving 3 to 1 gives A
  // D B C E.
  if (table_.empty() || from == to || from + 1 == to) return true;
  auto move = [&](auto& vector) {
    if (from < to)
      std::rotate(vector.begin() + from, vector.begin() + from + 1, vector.begin() + to);
    else
      std::rotate(vector.begin() + to, vector.begin() + from, vector.begin() + from + 1);
  };
  if (columns) {
    move(table_);
    rowOrder_.AdjustForMove(static_cast<int>(from), static_cast<int>(to));
  } else {
    for (auto& array : table_)
      if (array) move(*array);
    columnOrder_.AdjustForMove(static_cast<int>(from), static_cast<int>(to));
  }
  // The grid is told after the move, with the positions as passed in: for a move from 1 to 4 the
  // entry now sits at 3.
  if (events) events->OnProviderMove(columns, static_cast<int>(from), static_cast<int>(to));
  return true;
}

bool CExtGridDataProviderMemory::CheckSortOrder(const CExtGridDataSortOrder& order, bool columns) const {
  // The keys are checked against the other dimension, since columns are sorted by rows and rows by
  // columns. An empty order passes.
  const int n = static_cast<int>(columns ? rowCount_ : columnCount_);
  for (int i = 0; i < order.count(); ++i)
    if (order.item(i).index < 0 || order.item(i).index >= n) return false;
  return true;
}

int CExtGridDataProviderMemory::CompareCells(const CExtGridCell* a, const CExtGridCell* b) const {
  // An empty cell ranks before a filled one. CompareEntries swaps the arguments for a descending
  // key, which puts the empty ones last.
  if (!a && !b) return 0;
  if (!a) return -1;
  if (!b) return 1;
  return a->Compare(*b, 0xB0000, 0);
}

int CExtGridDataProviderMemory::CompareEntries(unsigned i, unsigned j, bool columns,
                                               const CExtGridDataSortOrder& order) {
  if (i == j || order.IsEmpty()) return 0;
  int tie = 0;
  for (int k = 0; k < order.count(); ++k) {
    const auto key = static_cast<unsigned>(order.item(k).index);
    // Creating on demand lets default cells take part in the comparison, and they stay in the
    // table as stored cells afterwards. When no default applies the pointer is null.
    CExtGridCell* a = columns ? GetCell(i, key, nullptr, true, true) : GetCell(key, i, nullptr, true, true);
    CExtGridCell* b = columns ? GetCell(j, key, nullptr, true, true) : GetCell(key, j, nullptr, true, true);
    const int c = order.item(k).ascending ? CompareCells(a, b) : CompareCells(b, a);
    if (c != 0) return c;
    // If all keys compare equal, the addresses of the first key's cells decide. Swaps exchange
    // handles and leave the cells where they are, so this order holds during a sort, but it does
    // not preserve the entries' earlier order.
    if (k == 0) tie = a == b ? 0 : std::less<const CExtGridCell*>()(a, b) ? -1 : 1;
  }
  return tie;
}

bool CExtGridDataProviderMemory::SwapEntries(unsigned i, unsigned j, int* counter, IDataProviderEvents* events,
                                             bool columns) {
  if (table_.empty()) {
    ++*counter;
    return true;
  }
  // The event goes out before the swap, numbered from 0 by the counter shared across the whole
  // sort.
  if (events) events->OnProviderSwap(columns, static_cast<int>(i), static_cast<int>(j), *counter);
  if (columns) {
    std::swap(table_[i], table_[j]);
    rowOrder_.AdjustForSwap(static_cast<int>(i), static_cast<int>(j));
  } else {
    // The row swap below dereferences each column's array, so missing ones are made at the first
    // swap. Later swaps rely on this, which is why the counter must start at 0 for each sort.
    if (*counter == 0)
      for (unsigned c = 0; c < columnCount_; ++c)
        if (!columnArray(c, true)) return false;
    for (auto& array : table_) std::swap((*array)[i], (*array)[j]);
    columnOrder_.AdjustForSwap(static_cast<int>(i), static_cast<int>(j));
  }
  ++*counter;
  return true;
}

bool CExtGridDataProviderMemory::QuickSortEntries(bool columns, IDataProviderEvents* events,
                                                  const CExtGridDataSortOrder& order, int* counter, int low, int high) {
  // The larger part loops here; only the smaller one recurses, so the depth stays logarithmic.
  for (;;) {
    if (low == high) return true;
    if (low > high) return false;
    int p = (low + high) / 2;
    int i = low, j = high;
    auto cmp = [&](int a, int b) {
      return CompareEntries(static_cast<unsigned>(a), static_cast<unsigned>(b), columns, order);
    };
    // Keys 3 1 2 start with the pivot 1 in the middle. The scans stop at 3 and 1, and swapping
    // them gives 1 3 2. The next round covers the last two entries and swaps them, giving 1 2 3.
    while (i <= j) {
      while (i < high && cmp(i, p) < 0) ++i;
      while (j > low && cmp(j, p) > 0) --j;
      if (i > j) break;
      // Entries that compare equal are not swapped, which spares the grid a needless event.
      if (i != j && cmp(i, j) != 0) {
        // The pivot is known by its position, not by a copy, so p must follow when the pivot
        // itself is swapped. Otherwise the scans would go on comparing with a different entry.
        if (p == i)
          p = j;
        else if (p == j)
          p = i;
        if (!SwapEntries(static_cast<unsigned>(i), static_cast<unsigned>(j), counter, events, columns)) return false;
      }
      ++i;
      --j;
    }
    // The scans have crossed, so only low to j and i to high remain to be sorted. A part of one
    // entry needs no more work.
    const bool left = low < j, right = i < high;
    if (left && right) {
      if (j - low < high - i) {
        if (!QuickSortEntries(columns, events, order, counter, low, j)) return false;
        low = i;
      } else {
        if (!QuickSortEntries(columns, events, order, counter, i, high)) return false;
        high = j;
      }
    } else if (left) {
      high = j;
    } else if (right) {
      low = i;
    } else {
      return true;
    }
  }
}

bool CExtGridDataProviderMemory::Sort(bool columns, IDataProviderEvents* events) {
  const CExtGridDataSortOrder order = columns ? columnOrder_ : rowOrder_;
  if (order.IsEmpty()) return true;
  if (!CheckSortOrder(order, columns)) return false;
  // Sorting starts after the reserved entries, which keep their places. With 2 reserved rows out
  // of 10, rows 2 to 9 are sorted.
  const int first = static_cast<int>(columns ? reservedColumns_ : reservedRows_);
  const int n = static_cast<int>(columns ? columnCount_ : rowCount_);
  if (n <= 1) return true;
  // Once begun, the end event follows even when the sort fails, so a listener can pair the two.
  // The early returns above send neither.
  if (events) events->OnProviderSortBegin(columns);
  int counter = 0;
  const bool result = QuickSortEntries(columns, events, order, &counter, first, n - 1);
  if (events) events->OnProviderSortEnd(columns);
  return result;
}

bool CExtGridDataProviderMemory::SetSortOrder(const CExtGridDataSortOrder& order, bool columns,
                                              IDataProviderEvents* events) {
  if (!order.IsValid() || !CheckSortOrder(order, columns)) return false;
  CExtGridDataSortOrder& stored = columns ? columnOrder_ : rowOrder_;
  // An order equal to the stored one does not sort again, so after cell contents change Sort has
  // to be called directly.
  if (!stored.IsEqual(order)) {
    stored.Assign(order);
    Sort(columns, events);
  }
  return true;
}

bool CExtGridDataProviderMemory::GetSortOrder(CExtGridDataSortOrder& order, bool columns) const {
  order.Assign(columns ? columnOrder_ : rowOrder_);
  return true;
}

}  // namespace velto::toolkit
