/*
 * Exercises the value type for PDF objects with its arrays, dictionaries and references. Two local
 * doubles stand in for the rest of the engine: FakeTable resolves references from a map, and
 * FakeEdit plays an object of the editable model. The tests cover kinds, printing, sharing between
 * copies, resolving on lookup and access outside the valid range. The last one copies a single
 * dictionary from eight threads to exercise the shared ownership behind it.
 */
#include "engine/core/object/object.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {

// A table of indirect objects, as the cross-reference table serves them.
class FakeTable : public RefResolver {
 public:
  std::map<Ref, Object> objects;
  // The recursion depth of each fetch in call order, which shows whether a caller passed its depth
  // on.
  std::vector<int> depths;

  // Answers null for a reference that is not in the map, so a lookup never adds an entry.
  Object fetch(Ref ref, int recursionDepth) override {
    depths.push_back(recursionDepth);
    auto it = objects.find(ref);
    return it == objects.end() ? Object::null() : it->second;
  }
};

class FakeEdit : public EditableValue {
 public:
  // Starts as a default Object of kind None, which the fetch test relies on.
  Object value;
  Object currentValue() const override { return value; }
  Ref getRef() const override { return {7, -1}; }
};

std::string printed(const Object& obj) {
  std::string out;
  obj.print(out);
  return out;
}

TEST(Object, KindsAndTypeNames) {
  struct Case {
    Object value;
    ObjType type;
    const char* name;
  };
  FakeEdit edit;
  // One row per kind; the loop also checks that Ref and EditObj are the two indirect ones.
  const Case cases[] = {
      {Object::boolean(true), ObjType::Bool, "boolean"},
      {Object::integer(7), ObjType::Int, "integer"},
      {Object::real(1.5), ObjType::Real, "real"},
      {Object::string("s"), ObjType::String, "string"},
      {Object::name("N"), ObjType::Name, "name"},
      {Object::null(), ObjType::Null, "null"},
      {Object::array(), ObjType::Array, "array"},
      {Object::dict(), ObjType::Dict, "dictionary"},
      {Object::ref(3, 0), ObjType::Ref, "ref"},
      {Object::cmd("BT"), ObjType::Cmd, "cmd"},
      {Object::error(), ObjType::Error, "error"},
      {Object::eof(), ObjType::Eof, "eof"},
      {Object(), ObjType::None, "none"},
      {Object::editObj(&edit), ObjType::EditObj, "editobj"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.value.getType(), c.type);
    EXPECT_STREQ(c.value.getTypeName(), c.name);
    EXPECT_EQ(c.value.isIndirect(), c.type == ObjType::Ref || c.type == ObjType::EditObj) << c.name;
  }
  // Pins the numeric value, so a kind inserted before EditObj fails here.
  EXPECT_EQ(static_cast<int>(ObjType::EditObj), 14);
  EXPECT_TRUE(Object::integer(2).isNum());
  EXPECT_DOUBLE_EQ(Object::integer(2).getNum(), 2.0);
  EXPECT_TRUE(Object::name("Font").isName("Font"));
  EXPECT_FALSE(Object::cmd("Font").isName("Font"));
  EXPECT_EQ(Object::string("x").getInt(), 0);  // the wrong kind answers a neutral value
  EXPECT_EQ(Object::integer(1).getDict(), nullptr);
}

TEST(Object, CopiesShareArraysAndDictionariesButNotStrings) {
  Object dict = Object::dict();
  dict.dictAdd("A", Object::integer(1));
  dict.dictAdd("B", Object::integer(2));
  // Both objects now hold the same dictionary: removing A through the copy leaves one entry in
  // dict as well.
  Object copy = dict.copy();
  copy.getDict()->remove("A");
  EXPECT_EQ(dict.dictGetLength(), 1);
  EXPECT_TRUE(dict.dictLookup("A").isNull());

  Object text = Object::string("abc");
  Object textCopy = text;
  // The texts are equal, so this compares addresses: each string has a buffer of its own.
  EXPECT_NE(text.getString().getCString(), textCopy.getString().getCString());
  // Gives up this object's hold and turns it into None; the dictionary lives on as long as another
  // holder remains.
  dict.free();
  EXPECT_TRUE(dict.isNone());
  EXPECT_EQ(copy.dictGetLength(), 1);  // the copy still holds the dictionary
}

TEST(Object, FetchResolvesReferencesAndEditedObjects) {
  FakeTable table;
  table.objects[Ref{5, 0}] = Object::integer(42);
  EXPECT_EQ(Object::ref(5, 0).fetch(&table, 3).getInt(), 42);
  // One call with depth 3: the caller's depth reached the table unchanged, and the integer found
  // was not fetched again.
  EXPECT_EQ(table.depths, std::vector<int>{3});
  EXPECT_TRUE(Object::ref(6, 0).fetch(&table).isNull());
  EXPECT_TRUE(Object::ref(5, 0).fetch(nullptr).isRef());  // no table: a copy

  FakeEdit edit;
  // The edit's value is still None here, and fetch turns that into null.
  EXPECT_TRUE(Object::editObj(&edit).fetch(&table).isNull());
  edit.value = Object::name("Page");
  // An edited object carries its own value, so it resolves without a table.
  EXPECT_TRUE(Object::editObj(&edit).fetch(nullptr).isName("Page"));

  // The dictionary gets the table when it is made, so dictLookup can resolve references by itself;
  // dictLookupNF hands back the stored reference.
  Object dict = Object::dict(&table);
  dict.dictAdd("Length", Object::ref(5, 0));
  EXPECT_EQ(dict.dictLookup("Length").getInt(), 42);
  EXPECT_TRUE(dict.dictLookupNF("Length").isRef());
}

TEST(Object, Prints) {
  Object dict = Object::dict();
  Object array = Object::array();
  array.arrayAdd(Object::integer(1));
  array.arrayAdd(Object::real(0.5));
  array.arrayAdd(Object::ref(4, 0));
  dict.dictAdd("Type", Object::name("Page"));
  dict.dictAdd("K", array);
  // The open parenthesis is printed without an escape, hence ((x) in the expected text.
  dict.dictAdd("T", Object::string("(x"));
  dict.dictAdd("B", Object::boolean(false));
  // Entries come out in the order they were added, not sorted by key.
  EXPECT_EQ(printed(dict), "<< /Type /Page /K [1 0.5 4 0 R] /T ((x) /B false >>");
  EXPECT_EQ(printed(Object::real(1e20)), "1e+20");
  EXPECT_EQ(printed(Object::null()), "null");
  EXPECT_EQ(printed(Object::eof()), "<EOF>");
}

TEST(Ref, MatchesAnyGenerationWithANegativePattern) {
  EXPECT_TRUE(Ref::matches({12, -1}, {12, 3}));
  EXPECT_TRUE(Ref::matches({12, 0}, {12, 0}));
  EXPECT_FALSE(Ref::matches({12, 0}, {12, 1}));
  // A negative generation in the pattern frees the generation alone; the object numbers must still
  // agree.
  EXPECT_FALSE(Ref::matches({12, -1}, {13, 0}));
}

TEST(Array, OutOfRangeIndexesAreHarmless) {
  Array array;
  for (int i = 0; i < 3; ++i) array.add(Object::integer(i));
  EXPECT_TRUE(array.get(-1).isNull());
  EXPECT_TRUE(array.get(3).isNull());
  // Insert positions are clamped: 100 appends and -4 goes to the front, giving -1 0 1 2 3.
  // Removing index 17 changes nothing, and removing index 2 then takes out the 1.
  array.insert(100, Object::integer(3));
  array.insert(-4, Object::integer(-1));
  array.remove(17);
  array.remove(2);  // the item 1
  std::vector<int> values;
  for (const Object& item : array) values.push_back(item.getInt());
  EXPECT_EQ(values, (std::vector<int>{-1, 0, 2, 3}));
}

TEST(Dict, LastValueWinsInTheFirstPosition) {
  Dict dict;
  dict.add("A", Object::integer(1));
  dict.add("B", Object::integer(2));
  // Setting an existing key replaces its value in place, so A stays at position 0 and the length
  // stays 2.
  dict.set("A", Object::integer(3));
  EXPECT_EQ(dict.getLength(), 2);
  EXPECT_EQ(dict.getKey(0), "A");
  EXPECT_EQ(dict.getVal(0).getInt(), 3);
  dict.remove("Z");
  dict.remove("A");
  EXPECT_EQ(dict.getKey(0), "B");
  EXPECT_TRUE(dict.getValNF(5).isNull());
  // The explicit length 5 carries the zero byte into the key; without it the view would already
  // end there.
  dict.add(std::string_view("Ty\0pe", 5), Object::name("Cut"));  // a key ends at a zero byte
  EXPECT_TRUE(dict.is("Cut") == false);
  EXPECT_TRUE(dict.lookup("Ty").isName("Cut"));
}

TEST(Dict, LargeDictionariesKeepOrderThroughTheIndex) {
  Dict dict;
  for (int i = 0; i < 40; ++i) dict.add("K" + std::to_string(i), Object::integer(i));
  // Drops K0, K3 and so on up to K39, 14 keys, which leaves 26 and shifts the positions of those
  // behind them.
  for (int i = 0; i < 40; i += 3) dict.remove("K" + std::to_string(i));
  // K5 survived the removals, so adding it again changes its value and keeps its place; New goes
  // to the end.
  dict.add("K5", Object::integer(500));
  dict.add("New", Object::integer(-1));
  // Counts surviving keys, so a position that was not updated after a removal shows up as a wrong
  // key.
  int expectedPosition = 0;
  for (int i = 0; i < 40; ++i) {
    const Object value = dict.lookup("K" + std::to_string(i));
    if (i % 3 == 0) {
      EXPECT_TRUE(value.isNull()) << i;
      continue;
    }
    EXPECT_EQ(dict.getKey(expectedPosition++), "K" + std::to_string(i));
    EXPECT_EQ(value.getInt(), i == 5 ? 500 : i);
  }
  EXPECT_EQ(dict.getKey(dict.getLength() - 1), "New");
  while (dict.getLength() > 0) dict.remove(dict.getKey(0));  // shrinking back below the index size
  // Once empty, the dictionary must not find a key that was removed earlier.
  EXPECT_FALSE(dict.contains("K1"));
}

TEST(Object, ThreadsCopyAndDropSharedValues) {
  Object dict = Object::dict();
  dict.dictAdd("Kids", Object::array());
  std::vector<std::thread> workers;
  for (int t = 0; t < 8; ++t) {
    // The threads write nothing to the dictionary itself; what changes concurrently is how many
    // holders it and the Kids array have. A lost count would free them early or never. The
    // reference to dict stays valid because the test joins the workers before it ends.
    workers.emplace_back([&dict] {
      for (int i = 0; i < 2000; ++i) {
        Object copy = dict;
        Object kids = copy.dictLookup("Kids");
        EXPECT_TRUE(kids.isArray());
      }
    });
  }
  for (std::thread& w : workers) w.join();
  EXPECT_EQ(dict.dictGetLength(), 1);
}

}  // namespace
