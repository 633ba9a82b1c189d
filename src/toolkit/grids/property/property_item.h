#pragma once

#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

#include "toolkit/grids/cells/grid_cell.h"

namespace velto::toolkit {

class CExtTreeGridWnd;
class CExtTreeGridCellNode;
class CExtPropertyStore;

// The kinds of the property tree, for the lookups that filter by kind: each kind counts as its bases too.
enum class PropertyKind { Item, Value, Compound, Category, Store };

// One named node of a property tree, with the text the description strip shows and whether its row starts
// expanded. The tree is a plain model: the views turn it into rows and write edited values back into it.
class CExtPropertyItem {
 public:
  explicit CExtPropertyItem(const QString& name = {}) : name_(name) {}
  virtual ~CExtPropertyItem() = default;
  CExtPropertyItem(const CExtPropertyItem&) = delete;
  CExtPropertyItem& operator=(const CExtPropertyItem&) = delete;

  virtual bool IsKindOf(PropertyKind kind) const { return kind == PropertyKind::Item; }
  virtual bool IsShownInGrid() const { return true; }
  // Whether the children hold different values (a category or a missing cell among them counts as different).
  virtual bool HasMixedValues() const;
  virtual void MergeFrom(CExtPropertyItem& other) { (void)other; }
  virtual bool IsExpanded() const { return flags_ & kFlagExpanded; }
  virtual void SetExpanded(bool expanded);
  virtual QString GetName() const { return name_; }
  virtual void SetName(const QString& name) { name_ = name; }
  virtual CExtGridCell* GetValueCell() const { return nullptr; }
  // The cell becomes the value's (or, with clone, a copy of it does); false when it cannot be kept.
  virtual bool SetValueCell(CellHandle cell, bool clone) { return (void)cell, (void)clone, false; }
  virtual void CopyValueFrom(const CExtGridCell& cell);
  virtual QString GetDescription() const { return description_; }
  virtual void SetDescription(const QString& text) { description_ = text; }
  // The store at the top of the parent chain, or null when the chain does not end in one.
  virtual CExtPropertyStore* FindOwningStore();
  virtual CExtPropertyItem* GetParent() const { return parent_; }
  virtual void SetParent(CExtPropertyItem* parent) { parent_ = parent; }
  virtual int GetChildCount() const { return 0; }
  virtual CExtPropertyItem* GetChildAt(int index) const { return (void)index, nullptr; }
  // The next child of that name (and kind) after position, which a negative position starts before the first;
  // position is left at the hit, or at the child count when there is none.
  virtual CExtPropertyItem* FindChild(const QString& name, int& position, PropertyKind kind = PropertyKind::Item) const;
  virtual bool RemoveChildren(int first, int count) { return (void)first, (void)count, false; }
  // Sets the row's expansion as the item asks; a compound also marks mixed values hidden in the view's cell.
  virtual void ApplyToRow(CExtTreeGridWnd& view, CExtTreeGridCellNode* row, CExtGridCell* nameCell,
                          CExtGridCell* valueCell);

  // The first child of that name and kind.
  CExtPropertyItem* FindChild(const QString& name, PropertyKind kind = PropertyKind::Item) const {
    int position = -1;
    return FindChild(name, position, kind);
  }

 private:
  static constexpr std::uint32_t kFlagExpanded = 0x1;

  CExtPropertyItem* parent_ = nullptr;
  QString name_;
  QString description_;
  std::uint32_t flags_ = kFlagExpanded;
};

// A named value: the one grid cell that holds it, of any kind, owned by the value.
class CExtPropertyValue : public CExtPropertyItem {
 public:
  explicit CExtPropertyValue(const QString& name = {}, CellHandle cell = nullptr, bool clone = false);

  bool IsKindOf(PropertyKind kind) const override {
    return kind == PropertyKind::Value || CExtPropertyItem::IsKindOf(kind);
  }
  CExtGridCell* GetValueCell() const override { return cell_.get(); }
  bool SetValueCell(CellHandle cell, bool clone) override;
  // Replaces the cell by a new one of that kind, or keeps the old one when none can be made; answers the cell.
  CExtGridCell* CreateValueCell(const CExtRuntimeClass& kind);

 private:
  CellHandle cell_;
};

// Stands for the same-named values of several merged stores: it shows the first one's cell and writes to all of
// them. The values stay their stores'; the compound only refers to them.
class CExtPropertyValueCompound : public CExtPropertyValue {
 public:
  explicit CExtPropertyValueCompound(const QString& name = {}) : CExtPropertyValue(name) {}

  bool IsKindOf(PropertyKind kind) const override {
    return kind == PropertyKind::Compound || CExtPropertyValue::IsKindOf(kind);
  }
  void MergeFrom(CExtPropertyItem& other) override;
  CExtGridCell* GetValueCell() const override;
  // Only copies can go to several values: without clone the answer is false (true when there are none).
  bool SetValueCell(CellHandle cell, bool clone) override;
  void CopyValueFrom(const CExtGridCell& cell) override;
  int GetChildCount() const override { return static_cast<int>(children_.size()); }
  CExtPropertyItem* GetChildAt(int index) const override;
  // Positions past the end, and negative ones, append.
  bool InsertChild(CExtPropertyValue* child, int position = -1);
  bool RemoveChildren(int first, int count) override;
  void ApplyToRow(CExtTreeGridWnd& view, CExtTreeGridCellNode* row, CExtGridCell* nameCell,
                  CExtGridCell* valueCell) override;

 private:
  std::vector<CExtPropertyValue*> children_;
};

// A group of items, which it owns: inserting makes the category the child's parent, removing deletes the child.
class CExtPropertyCategory : public CExtPropertyItem {
 public:
  explicit CExtPropertyCategory(const QString& name = {}) : CExtPropertyItem(name) {}
  ~CExtPropertyCategory() override;

  bool IsKindOf(PropertyKind kind) const override {
    return kind == PropertyKind::Category || CExtPropertyItem::IsKindOf(kind);
  }
  // Shown when any child is.
  bool IsShownInGrid() const override;
  // Pairs the other tree's items with this one's by name: categories into categories, values into compounds.
  void MergeFrom(CExtPropertyItem& other) override;
  int GetChildCount() const override { return static_cast<int>(children_.size()); }
  CExtPropertyItem* GetChildAt(int index) const override;
  // Takes the child at a position (past the end, or negative: appended); answers it.
  CExtPropertyItem* InsertChild(std::unique_ptr<CExtPropertyItem> child, int position = -1);
  template <typename T>
  T* Add(std::unique_ptr<T> child, int position = -1) {
    return static_cast<T*>(InsertChild(std::unique_ptr<CExtPropertyItem>(std::move(child)), position));
  }
  bool RemoveChildren(int first, int count) override;

 private:
  std::vector<std::unique_ptr<CExtPropertyItem>> children_;
};

// The root of a property tree; its name is what the property grid's store list shows.
class CExtPropertyStore : public CExtPropertyCategory {
 public:
  explicit CExtPropertyStore(const QString& name = {}) : CExtPropertyCategory(name) {}
  bool IsKindOf(PropertyKind kind) const override {
    return kind == PropertyKind::Store || CExtPropertyCategory::IsKindOf(kind);
  }
};

}  // namespace velto::toolkit
