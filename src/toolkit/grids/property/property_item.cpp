/*
 * Implements a property tree in which categories own their children and values own one grid cell
 * each, while a compound only points at values that belong to other trees. Merging walks another
 * category by name and builds matching categories and compounds here, so one write to a compound
 * reaches the values it refers to. Because the compound holds plain pointers, the merged trees
 * must outlive it or be taken out of it first. Parent links are set and cleared only by the
 * category's insert and remove, and the search for the owning store climbs them.
 */
#include "toolkit/grids/property/property_item.h"

#include <algorithm>

#include "toolkit/grids/tree/tree_grid_wnd.h"

namespace velto::toolkit {

namespace {

// The run [first, first + count) of a child list that RemoveChildren takes away: a negative count means to the end,
// and a count past the end is cut. False for a first index outside the list.
bool removalRange(int size, int first, int& count) {
  // With size 5, first 3 and count 9, the count is cut to 2. Comparing with size - first avoids
  // the sum first + count, which could overflow.
  if (first < 0 || first >= size) return false;
  if (count < 0 || count > size - first) count = size - first;
  return true;
}

template <typename Vector>
std::size_t clampedInsertPosition(const Vector& children, int position) {
  // A position equal to the size is kept and also appends, so the result is a valid insert offset
  // even for an empty list.
  return position < 0 || static_cast<std::size_t>(position) > children.size() ? children.size()
                                                                              : static_cast<std::size_t>(position);
}

}  // namespace

void CExtPropertyItem::SetExpanded(bool expanded) {
  flags_ = expanded ? (flags_ | kFlagExpanded) : (flags_ & ~kFlagExpanded);
}

void CExtPropertyItem::CopyValueFrom(const CExtGridCell& cell) {
  if (CExtGridCell* own = GetValueCell()) own->Assign(cell);
}

// Inserting a value into a compound leaves its parent alone, so the climb from a merged value
// still ends at the store that owns it.
CExtPropertyStore* CExtPropertyItem::FindOwningStore() {
  CExtPropertyItem* top = this;
  while (top->GetParent()) top = top->GetParent();
  return top->IsKindOf(PropertyKind::Store) ? static_cast<CExtPropertyStore*>(top) : nullptr;
}

// The search starts one past position, so passing the same variable back in walks through
// duplicates: after a hit at 1 it resumes at 2. An empty name or a childless item returns before
// position is touched.
CExtPropertyItem* CExtPropertyItem::FindChild(const QString& name, int& position, PropertyKind kind) const {
  const int count = GetChildCount();
  if (name.isEmpty() || count == 0) return nullptr;
  if (position >= count) return nullptr;
  for (int i = position < 0 ? 0 : position + 1; i < count; ++i) {
    CExtPropertyItem* child = GetChildAt(i);
    if (!child || !child->IsKindOf(kind)) continue;
    const QString childName = child->GetName();
    if (childName.isEmpty() || childName != name) continue;
    position = i;
    return child;
  }
  position = count;
  return nullptr;
}

bool CExtPropertyItem::HasMixedValues() const {
  const int count = GetChildCount();
  if (count < 2) return false;
  const CExtPropertyItem* first = GetChildAt(0);
  if (first->IsKindOf(PropertyKind::Category)) return true;
  const CExtGridCell* reference = first->GetValueCell();
  if (!reference) return true;
  // Comparing each cell with the first one is enough; a single difference settles the answer.
  for (int i = 1; i < count; ++i) {
    const CExtPropertyItem* child = GetChildAt(i);
    if (child->IsKindOf(PropertyKind::Category)) return true;
    const CExtGridCell* cell = child->GetValueCell();
    if (!cell || cell->Compare(*reference, CExtGridCell::kChecked, 0) != 0) return true;
  }
  return false;
}

void CExtPropertyItem::ApplyToRow(CExtTreeGridWnd& view, CExtTreeGridCellNode* row, CExtGridCell*, CExtGridCell*) {
  const bool shownExpanded = CExtTreeGridWnd::IsItemExpanded(row);
  if (shownExpanded && !IsExpanded())
    view.ExpandItem(row, CExtTreeGridDataProvider::kCollapse, true);
  else if (!shownExpanded && IsExpanded())
    view.ExpandItem(row, CExtTreeGridDataProvider::kExpand, true);
}

CExtPropertyValue::CExtPropertyValue(const QString& name, CellHandle cell, bool clone) : CExtPropertyItem(name) {
  SetValueCell(std::move(cell), clone);
}

// A null cell clears the value and counts as success. The old cell is dropped before cloning, so a
// failed clone leaves the value without a cell.
bool CExtPropertyValue::SetValueCell(CellHandle cell, bool clone) {
  if (cell && cell.get() == cell_.get()) {
    (void)cell.release();  // the same cell handed in again stays owned once
    return true;
  }
  cell_.reset();
  if (!cell) return true;
  if (clone) {
    cell_.reset(cell->Clone(nullptr));
    return cell_ != nullptr;
  }
  cell_ = std::move(cell);
  return true;
}

CExtGridCell* CExtPropertyValue::CreateValueCell(const CExtRuntimeClass& kind) {
  CellHandle made(kind.create(nullptr));
  if (made) SetValueCell(std::move(made), false);
  return GetValueCell();
}

void CExtPropertyValueCompound::MergeFrom(CExtPropertyItem& other) {
  if (other.IsKindOf(PropertyKind::Value)) InsertChild(static_cast<CExtPropertyValue*>(&other));
}

CExtGridCell* CExtPropertyValueCompound::GetValueCell() const {
  return children_.empty() ? nullptr : children_.front()->GetValueCell();
}

// Each child receives its own copy, handed over without a further clone. A failed copy leaves that
// child's old cell in place and the loop goes on, so false can mean that some children were
// changed. A null cell clears them all.
bool CExtPropertyValueCompound::SetValueCell(CellHandle cell, bool clone) {
  if (children_.empty()) return true;
  if (!clone) return false;
  bool all = true;
  for (CExtPropertyValue* child : children_) {
    CellHandle copy(cell ? cell->Clone(nullptr) : nullptr);
    if (cell && !copy) {
      all = false;
      continue;
    }
    if (!child->SetValueCell(std::move(copy), false)) all = false;
  }
  return all;
}

// Overridden because the inherited version would write only to the cell of the first child.
void CExtPropertyValueCompound::CopyValueFrom(const CExtGridCell& cell) {
  for (CExtPropertyValue* child : children_) child->CopyValueFrom(cell);
}

CExtPropertyItem* CExtPropertyValueCompound::GetChildAt(int index) const {
  return index >= 0 && index < GetChildCount() ? children_[static_cast<std::size_t>(index)] : nullptr;
}

bool CExtPropertyValueCompound::InsertChild(CExtPropertyValue* child, int position) {
  if (!child) return false;
  children_.insert(children_.begin() + static_cast<std::ptrdiff_t>(clampedInsertPosition(children_, position)), child);
  return true;
}

// Only the pointers go; the values stay alive and keep their parent.
bool CExtPropertyValueCompound::RemoveChildren(int first, int count) {
  if (count == 0 || children_.empty()) return true;
  if (!removalRange(GetChildCount(), first, count)) return false;
  children_.erase(children_.begin() + first, children_.begin() + first + count);
  return true;
}

void CExtPropertyValueCompound::ApplyToRow(CExtTreeGridWnd& view, CExtTreeGridCellNode* row, CExtGridCell* nameCell,
                                           CExtGridCell* valueCell) {
  CExtPropertyValue::ApplyToRow(view, row, nameCell, valueCell);
  // Runs after the compound's own pass, so the row ends with the expansion the first child asks
  // for.
  if (!children_.empty()) children_.front()->ApplyToRow(view, row, nameCell, valueCell);
  if (!valueCell) return;
  if (HasMixedValues())
    valueCell->ModifyStyleEx(CExtGridCell::kHiddenValue, 0);
  else
    valueCell->ModifyStyleEx(0, CExtGridCell::kHiddenValue);
}

// Goes through RemoveChildren so that children lose their parent link before they are destroyed.
CExtPropertyCategory::~CExtPropertyCategory() { RemoveChildren(0, -1); }

bool CExtPropertyCategory::IsShownInGrid() const {
  return std::any_of(children_.begin(), children_.end(), [](const auto& child) { return child->IsShownInGrid(); });
}

CExtPropertyItem* CExtPropertyCategory::GetChildAt(int index) const {
  return index >= 0 && index < GetChildCount() ? children_[static_cast<std::size_t>(index)].get() : nullptr;
}

CExtPropertyItem* CExtPropertyCategory::InsertChild(std::unique_ptr<CExtPropertyItem> child, int position) {
  if (!child) return nullptr;
  // The parent is set while the handle still owns the child; the raw pointer is taken before the
  // move empties it.
  child->SetParent(this);
  CExtPropertyItem* raw = child.get();
  children_.insert(children_.begin() + static_cast<std::ptrdiff_t>(clampedInsertPosition(children_, position)),
                   std::move(child));
  return raw;
}

bool CExtPropertyCategory::RemoveChildren(int first, int count) {
  if (count == 0 || children_.empty()) return true;
  if (!removalRange(GetChildCount(), first, count)) return false;
  // The links must be cleared before the erase, which destroys the children.
  for (int i = first; i < first + count; ++i) children_[static_cast<std::size_t>(i)]->SetParent(nullptr);
  children_.erase(children_.begin() + first, children_.begin() + first + count);
  return true;
}

// Merging two stores that each hold "Width" under "Layout" gives one "Layout" category here with
// one "Width" compound of two children. Unnamed items are skipped, since names are the only key.
void CExtPropertyCategory::MergeFrom(CExtPropertyItem& other) {
  if (!other.IsKindOf(PropertyKind::Category)) return;
  for (int i = 0; i < other.GetChildCount(); ++i) {
    CExtPropertyItem* child = other.GetChildAt(i);
    const QString name = child->GetName();
    if (name.isEmpty()) continue;
    const bool category = child->IsKindOf(PropertyKind::Category);
    // The kind is part of the match, so a category and a value sharing a name stay separate.
    CExtPropertyItem* target = FindChild(name, category ? PropertyKind::Category : PropertyKind::Compound);
    if (!target) {
      std::unique_ptr<CExtPropertyItem> made;
      if (category)
        made = std::make_unique<CExtPropertyCategory>(name);
      else
        made = std::make_unique<CExtPropertyValueCompound>(name);
      // Expansion and description come from the first item merged under a name; later ones only
      // add their children or values.
      made->SetExpanded(child->IsExpanded());
      made->SetDescription(child->GetDescription());
      target = InsertChild(std::move(made));
    }
    // Recurses for a category; for a compound it appends a pointer to the child.
    target->MergeFrom(*child);
  }
}

}  // namespace velto::toolkit
