#include "engine/core/object/dict.h"

namespace {

// Keys end at a zero byte, as names do.
std::string_view keyText(std::string_view key) { return key.substr(0, key.find('\0')); }

}  // namespace

int Dict::indexOf(std::string_view key) const {
  key = keyText(key);
  if (!index_.empty()) {
    const auto it = index_.find(key);
    return it == index_.end() ? -1 : it->second;
  }
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    if (entries_[i].first == key) return static_cast<int>(i);
  }
  return -1;
}

void Dict::rebuildIndex() {
  index_.clear();
  if (entries_.size() < kIndexFrom) return;
  index_.reserve(entries_.size());
  for (std::size_t i = 0; i < entries_.size(); ++i) index_.emplace(entries_[i].first, static_cast<int>(i));
}

void Dict::add(std::string_view key, Object value) {
  key = keyText(key);
  const int i = indexOf(key);
  if (i >= 0) {
    entries_[static_cast<std::size_t>(i)].second = std::move(value);
    return;
  }
  // Most dictionaries of a file hold a few entries: room for them at once, rather than a move at every doubling.
  if (entries_.empty()) entries_.reserve(kFirstCapacity);
  entries_.emplace_back(std::string(key), std::move(value));
  if (!index_.empty()) {
    index_.emplace(std::string(key), getLength() - 1);
  } else if (entries_.size() == kIndexFrom) {
    rebuildIndex();
  }
}

void Dict::remove(std::string_view key) {
  const int i = indexOf(key);
  if (i < 0) return;
  entries_.erase(entries_.begin() + i);
  if (!index_.empty()) rebuildIndex();
}

const Object* Dict::find(std::string_view key) const {
  const int i = indexOf(key);
  return i < 0 ? nullptr : &entries_[static_cast<std::size_t>(i)].second;
}

Object Dict::lookup(std::string_view key, int recursionDepth) const {
  const Object* value = find(key);
  return value ? value->fetch(xref_, recursionDepth) : Object::null();
}

Object Dict::lookupNF(std::string_view key) const {
  const Object* value = find(key);
  return value ? *value : Object::null();
}

bool Dict::is(std::string_view type) const {
  const Object* value = find("Type");
  return value && value->isName(type);
}

std::string_view Dict::getKey(int i) const {
  if (i < 0 || i >= getLength()) return {};
  return entries_[static_cast<std::size_t>(i)].first;
}

const Object& Dict::valueAt(int i) const {
  if (i < 0 || i >= getLength()) return Object::nullObject();
  return entries_[static_cast<std::size_t>(i)].second;
}

Object Dict::getVal(int i, int recursionDepth) const { return valueAt(i).fetch(xref_, recursionDepth); }

Object Dict::getValNF(int i) const { return valueAt(i); }
