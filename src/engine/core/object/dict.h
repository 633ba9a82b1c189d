#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/object/object.h"

// A PDF dictionary. Entries keep the order in which they were added, which saved files follow; a large dictionary
// also keeps an index by key. Shared between the values that hold it: a change through one is seen by all. Keys
// are names without the slash, cut at an embedded zero byte.
class Dict {
 public:
  explicit Dict(RefResolver* xref = nullptr) : xref_(xref) {}

  int getLength() const { return static_cast<int>(entries_.size()); }
  bool empty() const { return entries_.empty(); }

  // Replaces the value of an existing key in its place, or appends a new entry: the last value given wins.
  void add(std::string_view key, Object value);
  void set(std::string_view key, Object value) { add(key, std::move(value)); }
  // Removes the entry; the following entries move up. An absent key changes nothing.
  void remove(std::string_view key);

  bool contains(std::string_view key) const { return find(key) != nullptr; }
  // The stored value, unfetched; null when the key is absent.
  const Object* find(std::string_view key) const;
  // The value fetched through the dictionary's table; null when absent.
  Object lookup(std::string_view key, int recursionDepth = 0) const;
  // A copy of the value, unfetched; null when absent.
  Object lookupNF(std::string_view key) const;
  // Whether the "Type" entry, unfetched, is the name type.
  bool is(std::string_view type) const;

  // Entry i; an empty key and null when i is out of range.
  std::string_view getKey(int i) const;
  Object getVal(int i, int recursionDepth = 0) const;
  Object getValNF(int i) const;
  const Object& valueAt(int i) const;

  RefResolver* getXRef() const { return xref_; }
  void setXRef(RefResolver* xref) { xref_ = xref; }

  using Entry = std::pair<std::string, Object>;
  auto begin() const { return entries_.begin(); }
  auto end() const { return entries_.end(); }

 private:
  // From this many entries on, keys are found through the index instead of a linear search.
  static constexpr std::size_t kIndexFrom = 16;
  // The room the first entry makes.
  static constexpr std::size_t kFirstCapacity = 4;

  // Lets the index find a key by its text without making a string of it.
  struct KeyHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view key) const noexcept { return std::hash<std::string_view>()(key); }
  };

  int indexOf(std::string_view key) const;
  void rebuildIndex();

  RefResolver* xref_;
  std::vector<Entry> entries_;
  std::unordered_map<std::string, int, KeyHash, std::equal_to<>>
      index_;  // only for large dictionaries; changed with the entries
};
