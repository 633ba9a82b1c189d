#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

// Keyed tables: GHash (keys are byte strings, GString or any byte run) and GIntHash (32-bit integer keys). Thin,
// typed value classes over std::map: adding an existing key replaces its value (the last added wins), and
// iteration runs in key order, so it is the same on every run. Owned values (std::unique_ptr) are deleted with the
// table or when replaced; raw pointers are not.

namespace detail {

template <typename V>
struct PointerLike : std::false_type {};
template <typename T>
struct PointerLike<T*> : std::true_type {
  static T* get(T* p) { return p; }
};
template <typename T, typename D>
struct PointerLike<std::unique_ptr<T, D>> : std::true_type {
  static T* get(const std::unique_ptr<T, D>& p) { return p.get(); }
};
template <typename T>
struct PointerLike<std::shared_ptr<T>> : std::true_type {
  static T* get(const std::shared_ptr<T>& p) { return p.get(); }
};

template <typename Key, typename LookupKey, typename V>
class KeyedTable {
 public:
  using Map = std::map<Key, V, std::less<>>;

  int getLength() const { return static_cast<int>(map_.size()); }
  bool empty() const { return map_.empty(); }

  // Adds or replaces the value of key.
  void add(LookupKey key, V value) { map_.insert_or_assign(Key(key), std::move(value)); }

  bool contains(LookupKey key) const { return map_.find(key) != map_.end(); }

  // The stored value, or null when the key is absent.
  V* find(LookupKey key) {
    auto it = map_.find(key);
    return it == map_.end() ? nullptr : &it->second;
  }
  const V* find(LookupKey key) const {
    auto it = map_.find(key);
    return it == map_.end() ? nullptr : &it->second;
  }

  // For pointer values (raw, unique or shared) the pointee or null; for other values as find().
  auto lookup(LookupKey key) const {
    if constexpr (PointerLike<V>::value) {
      const V* value = find(key);
      return value ? PointerLike<V>::get(*value) : nullptr;
    } else {
      return find(key);
    }
  }

  // Takes the value out of the table; nothing when the key is absent.
  std::optional<V> remove(LookupKey key) {
    auto it = map_.find(key);
    if (it == map_.end()) return std::nullopt;
    std::optional<V> value(std::move(it->second));
    map_.erase(it);
    return value;
  }
  void clear() { map_.clear(); }

  auto begin() { return map_.begin(); }
  auto end() { return map_.end(); }
  auto begin() const { return map_.begin(); }
  auto end() const { return map_.end(); }

 private:
  Map map_;
};

}  // namespace detail

template <typename V>
class GHash : public detail::KeyedTable<std::string, std::string_view, V> {};

template <typename V>
class GIntHash : public detail::KeyedTable<int, int, V> {};
