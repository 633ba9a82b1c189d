/*
 * Pins down the list, hash and sorting helpers: where items land, which value a repeated key
 * keeps, what order iteration follows and who owns a removed value. Each test builds its own
 * container, so they share no state and may run in any order.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/base/ghash.h"
#include "engine/core/base/glist.h"
#include "engine/core/base/gstring.h"
#include "engine/core/base/stable_sort.h"

namespace {

TEST(GList, AppendsInsertsAndDeletes) {
  GList<int> list;
  EXPECT_EQ(list.append(1), 0);
  EXPECT_EQ(list.append(3), 1);
  // Positions outside the list are clamped: -5 puts the 0 at the front, and 99 below puts the 4 at
  // the end.
  list.insert(-5, 0);
  list.insert(2, 2);
  list.insert(99, 4);
  EXPECT_EQ(list.items(), (std::vector<int>{0, 1, 2, 3, 4}));
  EXPECT_EQ(list.del(1), 1);
  GList<int> more{7, 8};
  list.append(more);
  EXPECT_EQ(list.items(), (std::vector<int>{0, 2, 3, 4, 7, 8}));
}

TEST(GList, SortIsStableForThreeWayAndLessComparisons) {
  GList<std::pair<int, char>> list{{2, 'a'}, {1, 'b'}, {2, 'c'}, {1, 'd'}, {0, 'e'}};
  list.sort([](const auto& x, const auto& y) { return x.first - y.first; });
  std::string order;
  for (const auto& item : list) order += item.second;
  EXPECT_EQ(order, "ebdac");
  // A bool result means that x goes before y, while the int result above means that when negative.
  // Read as an int, true would be 1 and reverse this order.
  list.sort([](const auto& x, const auto& y) { return x.first > y.first; });
  order.clear();
  for (const auto& item : list) order += item.second;
  EXPECT_EQ(order, "acbde");
}

TEST(GList, SortSurvivesAComparisonThatIsNoOrder) {
  std::vector<int> items(1000);
  // 7919 shares no factor with 1000, so this yields each number from 0 to 999 once. That lets the
  // last loop detect a lost or doubled item.
  for (int i = 0; i < 1000; ++i) items[i] = (i * 7919) % 1000;
  int calls = 0;
  // Answers at random and contradicts itself: the sort must still end, in bounds, with every item kept.
  stableSort(items, [&calls](int, int) { return (++calls * 2654435761u) >> 31 ? 1 : -1; });
  std::vector<int> sorted = items;
  std::sort(sorted.begin(), sorted.end());
  for (int i = 0; i < 1000; ++i) EXPECT_EQ(sorted[i], i);
}

TEST(GHash, LastAddedWinsAndOrderIsByKey) {
  GHash<int> hash;
  hash.add("b", 1);
  hash.add(GString("a"), 2);
  // The length is given because a plain literal would be cut at the zero byte, making the key "b"
  // again.
  hash.add(std::string_view("b\0x", 3), 3);  // byte runs may hold zero bytes
  hash.add("b", 4);
  EXPECT_EQ(hash.getLength(), 3);
  ASSERT_NE(hash.lookup("b"), nullptr);
  EXPECT_EQ(*hash.lookup("b"), 4);
  EXPECT_EQ(*hash.lookup(std::string_view("b\0x", 3)), 3);
  EXPECT_EQ(hash.lookup("c"), nullptr);
  std::string keys;
  for (const auto& [key, value] : hash) keys += key.substr(0, 1);
  // The shorter key "b" sorts before "b\0x", which begins with it.
  EXPECT_EQ(keys, "abb");
  EXPECT_EQ(hash.remove("a"), 2);
  EXPECT_FALSE(hash.remove("a").has_value());
}

TEST(GHash, OwnsUniquePointersAndLooksUpThePointee) {
  GHash<std::unique_ptr<std::string>> hash;
  hash.add("k", std::make_unique<std::string>("one"));
  hash.add("k", std::make_unique<std::string>("two"));  // the first is deleted
  // Gives a plain pointer to the string, not to the unique_ptr; the hash remains the owner until
  // remove moves the value out.
  const std::string* value = hash.lookup("k");
  ASSERT_NE(value, nullptr);
  EXPECT_EQ(*value, "two");
  std::optional<std::unique_ptr<std::string>> taken = hash.remove("k");
  ASSERT_TRUE(taken.has_value());
  EXPECT_EQ(**taken, "two");
  EXPECT_TRUE(hash.empty());
}

TEST(GIntHash, KeysAreIntegers) {
  GIntHash<const char*> hash;
  hash.add(-3, "minus three");
  hash.add(12, "twelve");
  hash.add(12, "dozen");
  EXPECT_STREQ(hash.lookup(12), "dozen");
  EXPECT_EQ(hash.lookup(5), nullptr);
  EXPECT_EQ(hash.begin()->first, -3);
  EXPECT_EQ(hash.remove(-3).value_or(nullptr), std::string_view("minus three"));
}

}  // namespace
