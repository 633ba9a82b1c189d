#include "book/forms/xml/form_name_index.h"

#include <libxml/tree.h>

#include <algorithm>
#include <functional>
#include <limits>

namespace {

// Positions are kept in the elements themselves.
static_assert(sizeof(std::intptr_t) >= sizeof(std::int64_t));

constexpr std::int64_t kSpacing = std::int64_t{1} << 32;
// How far past its predecessor a new element goes at most, so that a run of additions at one place keeps room.
constexpr std::int64_t kStep = std::int64_t{1} << 16;

std::string WrittenName(const xmlNode* node) {
  std::string name = reinterpret_cast<const char*>(node->name);
  if (node->ns && node->ns->prefix) name = std::string(reinterpret_cast<const char*>(node->ns->prefix)) + ":" + name;
  return name;
}

xmlNode* PreviousElementSibling(xmlNode* node) {
  for (node = node->prev; node; node = node->prev) {
    if (node->type == XML_ELEMENT_NODE) return node;
  }
  return nullptr;
}

xmlNode* NextElementSibling(xmlNode* node) {
  for (node = node->next; node; node = node->next) {
    if (node->type == XML_ELEMENT_NODE) return node;
  }
  return nullptr;
}

xmlNode* LastElementChild(xmlNode* node) {
  for (xmlNode* child = node->last; child; child = child->prev) {
    if (child->type == XML_ELEMENT_NODE) return child;
  }
  return nullptr;
}

}  // namespace

bool FormNameIndex::IsBuiltFor(const XmlNode& document) const {
  return valid_ && !built_.expired() && built_.lock() == document.Data();
}

const std::vector<xmlNode*>& FormNameIndex::Named(const XmlNode& document, const std::string& name) {
  if (!IsBuiltFor(document)) Build(document);
  const auto found = byName_.find(name);
  return found == byName_.end() ? none_ : found->second;
}

const std::vector<xmlNode*>& FormNameIndex::Children(const XmlNode& document, const xmlNode* parent,
                                                     const std::string& name) {
  if (!IsBuiltFor(document)) Build(document);
  const auto named = byName_.find(name);
  if (named == byName_.end()) return none_;
  if (named->second.size() <= kFewOfAName) {
    few_.clear();
    for (xmlNode* node : named->second) {
      if (node->parent == parent) few_.push_back(node);
    }
    return few_;
  }
  const auto found = children_.find(ChildKey{parent, name});
  return found == children_.end() ? none_ : found->second;
}

std::size_t FormNameIndex::ChildKeyHash::operator()(const ChildKey& key) const {
  const std::size_t h = std::hash<std::string>()(key.name);
  return h ^ (std::hash<const void*>()(key.parent) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2));
}

void FormNameIndex::Invalidate() {
  valid_ = false;
  byName_.clear();
  children_.clear();
}

void FormNameIndex::Build(const XmlNode& document) {
  Invalidate();
  built_ = document.Data();
  if (!document) return;
  std::int64_t position = 0;
  // Depth first in document order, without recursion: the parser allows deep documents.
  std::vector<xmlNode*> pending;
  if (xmlNode* root = xmlDocGetRootElement(reinterpret_cast<xmlDoc*>(document.Raw()))) pending.push_back(root);
  while (!pending.empty()) {
    xmlNode* node = pending.back();
    pending.pop_back();
    position += kSpacing;
    SetPosition(node, position);
    byName_[WrittenName(node)].push_back(node);
    for (xmlNode* child = LastElementChild(node); child; child = PreviousElementSibling(child))
      pending.push_back(child);
  }
  for (const auto& [name, list] : byName_) {
    if (list.size() > kFewOfAName) {
      for (xmlNode* node : list) children_[ChildKey{node->parent, name}].push_back(node);
    }
  }
  valid_ = true;
}

std::int64_t FormNameIndex::PositionOf(const xmlNode* element) const {
  // An element that the index has not placed holds none.
  return element->_private ? static_cast<std::int64_t>(reinterpret_cast<std::intptr_t>(element->_private)) : -1;
}

void FormNameIndex::SetPosition(xmlNode* element, std::int64_t position) {
  element->_private = reinterpret_cast<void*>(static_cast<std::intptr_t>(position));
}

void FormNameIndex::Added(xmlNode* element) {
  if (!valid_) return;
  // The element before it in document order: the last descendant of its previous sibling, else its parent.
  std::int64_t before = 0;
  if (xmlNode* previous = PreviousElementSibling(element)) {
    while (xmlNode* last = LastElementChild(previous)) previous = last;
    before = PositionOf(previous);
  } else if (element->parent && element->parent->type == XML_ELEMENT_NODE) {
    before = PositionOf(element->parent);
  }
  // The element after it: the next sibling of the nearest of it and its ancestors that has one.
  std::int64_t after = std::numeric_limits<std::int64_t>::max();
  for (xmlNode* node = element; node && node->type == XML_ELEMENT_NODE; node = node->parent) {
    if (xmlNode* next = NextElementSibling(node)) {
      after = PositionOf(next);
      break;
    }
  }
  const std::int64_t position = before + std::min((after - before) / 2, kStep);
  if (before < 0 || after < 0 || position <= before || position >= after) {
    Invalidate();
    return;
  }
  SetPosition(element, position);
  std::string name = WrittenName(element);
  std::vector<xmlNode*>& named = byName_[name];
  Insert(named, element, position);
  if (named.size() == kFewOfAName + 1) {
    // The name has become common: its elements are kept by parent from now on.
    for (xmlNode* node : named) children_[ChildKey{node->parent, name}].push_back(node);
  } else if (named.size() > kFewOfAName + 1) {
    Insert(children_[ChildKey{element->parent, std::move(name)}], element, position);
  }
}

void FormNameIndex::Insert(std::vector<xmlNode*>& list, xmlNode* element, std::int64_t position) const {
  // Merged data mostly appends in document order.
  if (list.empty() || PositionOf(list.back()) < position) {
    list.push_back(element);
    return;
  }
  const auto at = std::upper_bound(list.begin(), list.end(), position,
                                   [this](std::int64_t p, const xmlNode* node) { return p < PositionOf(node); });
  list.insert(at, element);
}
