/*
 * Supplies the storage-independent parts of a grid provider: text copies, the icon list, and
 * default cells by row or column. Both kinds of default go through setDefault, which clones the
 * given cell with the derived provider's allocator, so the caller keeps its own cell. The lookup
 * methods return borrowed pointers, which last until that default is replaced or removed.
 */
#include "toolkit/grids/data/grid_data_provider.h"

#include <algorithm>
#include <cstring>

namespace velto::toolkit {

char16_t* CExtGridDataProvider::CopyText(const QString& text) {
  if (text.isNull()) return nullptr;
  // The extra unit holds the terminator, so an empty but non-null text still gets a buffer, of
  // length 1.
  char16_t* buffer = AllocTextBuffer(static_cast<int>(text.size()) + 1);
  if (!buffer) return nullptr;
  std::memcpy(buffer, text.utf16(), static_cast<std::size_t>(text.size()) * 2);
  buffer[text.size()] = 0;
  return buffer;
}

const CExtCmdIcon* CExtGDPI::GetIcon(int index) const {
  return index >= 0 && index < GetIconCount() ? icons_[static_cast<std::size_t>(index)].get() : nullptr;
}

int CExtGDPI::InsertIcon(const CExtCmdIcon* icon, int position, bool copy) {
  if (!icon) return -1;
  if (position < 0 || position > GetIconCount()) position = GetIconCount();
  // Without copy the provider takes over the caller's icon itself and deletes it later, so the
  // caller must not free it.
  std::unique_ptr<const CExtCmdIcon> owned(copy ? new CExtCmdIcon(*icon) : icon);
  icons_.insert(icons_.begin() + position, std::move(owned));
  return position;
}

int CExtGDPI::RemoveIcons(int first, int count) {
  const int total = GetIconCount();
  if (first < 0 || count == 0 || total == 0 || first >= total) return 0;
  // A negative count means everything from first on. A larger one is cut: with 10 icons, first 8
  // and count 5 remove 2.
  if (count < 0 || count > total - first) count = total - first;
  icons_.erase(icons_.begin() + first, icons_.begin() + first + count);
  return count;
}

CExtGridDataProviderBL::~CExtGridDataProviderBL() {
  columnDefaults_.clear();
  rowDefaults_.clear();
}

bool CExtGridDataProviderBL::setDefault(DefaultMap& map, unsigned index, const CExtGridCell* cell) {
  auto it = map.find(index);
  if (!cell) {
    if (it == map.end()) return false;
    map.erase(it);
    return true;
  }
  // Passing in the stored cell itself must end here, since the erase below would destroy it before
  // it could be cloned.
  if (it != map.end() && it->second.get() == cell) return true;
  if (it != map.end()) map.erase(it);
  CExtGridCell* copy = cell->Clone(GetCellAllocator());
  if (!copy) return false;
  copy->SetDataProvider(this);
  map.emplace(index, CellHandle(copy, CellDestroyer{GetCellAllocator()}));
  return true;
}

bool CExtGridDataProviderBL::SetRowDefaultCell(unsigned row, const CExtGridCell* cell) {
  return setDefault(rowDefaults_, row, cell);
}
bool CExtGridDataProviderBL::SetColumnDefaultCell(unsigned column, const CExtGridCell* cell) {
  return setDefault(columnDefaults_, column, cell);
}
void CExtGridDataProviderBL::RemoveAllRowDefaultCells() { rowDefaults_.clear(); }
void CExtGridDataProviderBL::RemoveAllColumnDefaultCells() { columnDefaults_.clear(); }

CExtGridCell* CExtGridDataProviderBL::GetRowDefaultCell(unsigned row) const {
  auto it = rowDefaults_.find(row);
  return it == rowDefaults_.end() ? nullptr : it->second.get();
}
CExtGridCell* CExtGridDataProviderBL::GetColumnDefaultCell(unsigned column) const {
  auto it = columnDefaults_.find(column);
  return it == columnDefaults_.end() ? nullptr : it->second.get();
}

bool CExtGridDataProviderBL::SetReservedCounts(unsigned columns, unsigned rows) {
  reservedColumns_ = columns;
  reservedRows_ = rows;
  return false;
}

void CExtGridDataProviderBL::GetReservedCounts(unsigned* columns, unsigned* rows) const {
  if (columns) *columns = reservedColumns_;
  if (rows) *rows = reservedRows_;
}

}  // namespace velto::toolkit
