/*
 * Exercises the property tree: finding, inserting and removing children, handing over value cells,
 * looking up the owning store and merging stores. Add takes ownership of a unique_ptr and returns
 * a raw pointer, which the tests keep to check identity and to go on building. The merge test goes
 * through most of the code: two stores are merged into a third, whose compounds refer to values
 * that stay in the sources, and two of those compounds then become rows of a grid window.
 */
#include "toolkit/grids/property/property_item.h"

#include <gtest/gtest.h>

#include "property_test_cells.h"
#include "toolkit/grids/cells/text_cells.h"
#include "toolkit/grids/property/property_grid_wnd.h"

namespace velto::toolkit::testing {
namespace {

// The cell goes straight from textCell into the new value, so no test is left holding a second
// handle to it.
std::unique_ptr<CExtPropertyValue> value(const QString& name, const QString& text) {
  return std::make_unique<CExtPropertyValue>(name, textCell(text));
}

TEST(PropertyItemTest, FindChildMatchesCaseAndContinuesFromItsPosition) {
  CExtPropertyCategory category("c");
  category.Add(value("Color", "1"));
  category.Add(value("color", "2"));
  category.Add(std::make_unique<CExtPropertyCategory>("Color"));
  category.Add(value("Color", "3"));
  // The search starts at the child after position, so -1 includes child 0. The calls below then
  // stop at 0, 2 and 3, passing over the lower-case "color" at 1.
  int position = -1;
  CExtPropertyItem* first = category.FindChild("Color", position);
  EXPECT_EQ(position, 0);
  EXPECT_EQ(textOf(first->GetValueCell()), "1");
  EXPECT_EQ(category.FindChild("Color", position), category.GetChildAt(2));
  EXPECT_EQ(position, 2);
  EXPECT_EQ(textOf(category.FindChild("Color", position)->GetValueCell()), "3");
  // A failed search leaves position at the child count, 4, so it has to be set back to -1 before
  // searching from the start again.
  EXPECT_EQ(category.FindChild("Color", position), nullptr);
  EXPECT_EQ(position, 4);
  EXPECT_EQ(category.FindChild("COLOR"), nullptr);
  // The kind filter passes over the value of the same name at 0 and reaches the category at 2.
  EXPECT_EQ(category.FindChild("Color", PropertyKind::Category), category.GetChildAt(2));
  EXPECT_EQ(category.FindChild(""), nullptr);
}

TEST(PropertyItemTest, InsertingAndRemovingChildren) {
  CExtPropertyCategory category("c");
  category.Add(value("a", "1"));
  category.Add(value("b", "2"));
  // An index past the end appends: 5 with two children present becomes 2.
  CExtPropertyItem* appended = category.Add(value("z", "3"), 5);
  EXPECT_EQ(category.GetChildAt(2), appended);
  EXPECT_EQ(appended->GetParent(), &category);
  EXPECT_EQ(category.GetChildAt(3), nullptr);

  struct Case {
    int first, count;
    bool answer;
    int left;
  };
  // A count of -1 removes all from first on, so 1 of three is left. A first of 3 equals the child
  // count and is refused, as is -1. A count of 0 succeeds without removing, and 9 from index 2 is
  // cut to the one child there.
  for (const Case c :
       {Case{1, -1, true, 1}, Case{3, 1, false, 3}, Case{0, 0, true, 3}, Case{-1, 1, false, 3}, Case{2, 9, true, 2}}) {
    CExtPropertyCategory three("t");
    for (const char* name : {"x", "y", "z"}) three.Add(value(name, name));
    EXPECT_EQ(three.RemoveChildren(c.first, c.count), c.answer) << c.first << ", " << c.count;
    EXPECT_EQ(three.GetChildCount(), c.left) << c.first << ", " << c.count;
  }
  EXPECT_FALSE(CExtPropertyValue("leaf").RemoveChildren(0, 1));
}

TEST(PropertyItemTest, ValueCellsAreOwnedOnceAndCopiedOnRequest) {
  CExtPropertyValue leaf("v", textCell("one"));
  CExtGridCell* current = leaf.GetValueCell();
  // The leaf is given the cell it already holds. It has to keep that very cell, although the flag
  // asks for a copy.
  EXPECT_TRUE(leaf.SetValueCell(CellHandle(current), true));
  EXPECT_EQ(leaf.GetValueCell(), current);
  CellHandle source = textCell("two");
  const CExtGridCell* handed = source.get();
  EXPECT_TRUE(leaf.SetValueCell(std::move(source), true));
  // The source handle has been moved from, so handed serves for comparing addresses and is not
  // dereferenced.
  EXPECT_NE(leaf.GetValueCell(), handed);
  EXPECT_EQ(textOf(leaf.GetValueCell()), "two");
  EXPECT_TRUE(leaf.SetValueCell(nullptr, false));
  EXPECT_EQ(leaf.GetValueCell(), nullptr);
  CExtGridCell* made = leaf.CreateValueCell(CExtGridCellString::classInfo());
  EXPECT_NE(made, nullptr);
  EXPECT_EQ(made, leaf.GetValueCell());

  CExtPropertyValueCompound empty("v");
  EXPECT_TRUE(empty.SetValueCell(textCell("x"), false));
  CExtPropertyValue a("v", textCell("a")), b("v", textCell("b"));
  CExtPropertyValueCompound both("v");
  both.MergeFrom(a);
  both.MergeFrom(b);
  // One cell cannot belong to two values, so without copying the call fails and leaves both as
  // they were. With copying, a and b get a cell each.
  EXPECT_FALSE(both.SetValueCell(textCell("x"), false));
  EXPECT_EQ(textOf(b.GetValueCell()), "b");
  EXPECT_TRUE(both.SetValueCell(textCell("x"), true));
  EXPECT_EQ(textOf(a.GetValueCell()), "x");
  EXPECT_NE(a.GetValueCell(), b.GetValueCell());
  // The source cell is a temporary that dies at the end of this statement, so the values must hold
  // copies by then.
  both.CopyValueFrom(*textCell("y"));
  EXPECT_EQ(textOf(b.GetValueCell()), "y");
  EXPECT_EQ(both.GetValueCell(), a.GetValueCell());
}

TEST(PropertyItemTest, StoresAndShownCategories) {
  CExtPropertyStore store("s");
  auto* outer = store.Add(std::make_unique<CExtPropertyCategory>("outer"));
  auto* inner = outer->Add(std::make_unique<CExtPropertyCategory>("inner"));
  auto* deep = inner->Add(value("deep", "1"));
  EXPECT_EQ(deep->FindOwningStore(), &store);
  EXPECT_EQ(store.FindOwningStore(), &store);
  CExtPropertyCategory loose("loose");
  EXPECT_EQ(loose.FindOwningStore(), nullptr);

  CExtPropertyCategory hollow("h");
  // The inner Add returns e1, so e2 lands inside e1 and the whole chain holds no value.
  hollow.Add(std::make_unique<CExtPropertyCategory>("e1"))->Add(std::make_unique<CExtPropertyCategory>("e2"));
  EXPECT_FALSE(hollow.IsShownInGrid());
  EXPECT_TRUE(store.IsShownInGrid());
}

TEST(PropertyItemTest, MergingPairsValuesByNameAndMarksMixedOnes) {
  CExtPropertyStore first("1"), second("2");
  for (CExtPropertyStore* store : {&first, &second}) {
    auto* group = store->Add(std::make_unique<CExtPropertyCategory>("group"));
    group->Add(value("same", "1"));
    // The two groups have the same shape and differ in this one text. "only" is later added to the
    // first store alone.
    group->Add(value("differs", store == &first ? "1" : "2"));
  }
  first.Add(value("only", "1"));
  CExtPropertyStore merged("m");
  // The merge order sets the order inside a compound: its child 0 comes from the first store.
  merged.MergeFrom(first);
  merged.MergeFrom(second);
  // The two groups pair up into one, so there are two children, "group" and "only", not three.
  ASSERT_EQ(merged.GetChildCount(), 2);
  CExtPropertyItem* group = merged.FindChild("group", PropertyKind::Category);
  ASSERT_NE(group, nullptr);
  CExtPropertyItem* same = group->FindChild("same", PropertyKind::Compound);
  CExtPropertyItem* differs = group->FindChild("differs", PropertyKind::Compound);
  CExtPropertyItem* only = merged.FindChild("only", PropertyKind::Compound);
  ASSERT_TRUE(same && differs && only);
  EXPECT_EQ(same->GetChildCount(), 2);
  EXPECT_FALSE(same->HasMixedValues());
  EXPECT_TRUE(differs->HasMixedValues());
  EXPECT_FALSE(only->HasMixedValues()) << "one child is never mixed";
  // The merged values stay where they were.
  EXPECT_EQ(same->GetChildAt(0)->FindOwningStore(), &first);

  // In a view, the mixed compound's value cell hides its value.
  CExtPropertyGridWnd view;
  ASSERT_TRUE(view.Create(nullptr, 1, false));
  // The view is declared after the stores, so it is destroyed before the properties its rows show.
  CExtPropertyGridWnd::Item sameRow = view.InsertPropertyNode(same, -1, nullptr, false);
  CExtPropertyGridWnd::Item differsRow = view.InsertPropertyNode(differs, -1, nullptr, false);
  EXPECT_FALSE(view.ValueCellOf(sameRow)->GetStyleEx() & CExtGridCell::kHiddenValue);
  EXPECT_EQ(textOf(view.ValueCellOf(sameRow)), "1");
  EXPECT_TRUE(view.ValueCellOf(differsRow)->GetStyleEx() & CExtGridCell::kHiddenValue);
}

}  // namespace
}  // namespace velto::toolkit::testing
