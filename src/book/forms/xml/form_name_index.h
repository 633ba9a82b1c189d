#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "book/core/xml/xml_node.h"

// Where the elements of each name sit in one form-data document, in document order, so that finding a field costs
// no walk of the whole document. It is built on first use and again whenever the document is not the one it was
// built for; the form-data document tells it of every element it adds, and it forgets everything when one is
// taken out.
//
// Threads: those of the document it indexes.
class FormNameIndex {
 public:
  // The elements named so (as written, with a prefix) in document order. Valid until the next call.
  const std::vector<_xmlNode*>& Named(const XmlNode& document, const std::string& name);
  // The element children of parent named so, in document order. Valid until the next call.
  const std::vector<_xmlNode*>& Children(const XmlNode& document, const _xmlNode* parent, const std::string& name);
  // An element just placed in the indexed document, with no element children yet.
  void Added(_xmlNode* element);
  void Invalidate();

 private:
  void Build(const XmlNode& document);
  bool IsBuiltFor(const XmlNode& document) const;
  // Document-order positions, spaced so that new elements fit between (a gap that is used up rebuilds them), kept in
  // the element's field for the application's own data, which nothing else here uses: a table of a million
  // elements costs more than the merge that fills it. -1 for an element the index has not placed.
  std::int64_t PositionOf(const _xmlNode* element) const;
  static void SetPosition(_xmlNode* element, std::int64_t position);
  // Puts element into its place in the list, which is in document order.
  void Insert(std::vector<_xmlNode*>& list, _xmlNode* element, std::int64_t position) const;

  // A parent and one name of its children.
  struct ChildKey {
    const _xmlNode* parent;
    std::string name;
    bool operator==(const ChildKey&) const = default;
  };
  struct ChildKeyHash {
    std::size_t operator()(const ChildKey& key) const;
  };

  // A name borne by no more elements than this finds the children of a parent among them all.
  static constexpr std::size_t kFewOfAName = 8;

  std::weak_ptr<XmlDocumentData> built_;
  bool valid_ = false;
  std::unordered_map<std::string, std::vector<_xmlNode*>> byName_;
  // Kept beside byName_, for the names of more than a few elements, so that a step below one element looks at its
  // own children only, not at every element of the name in the document.
  std::unordered_map<ChildKey, std::vector<_xmlNode*>, ChildKeyHash> children_;
  // What Named and Children answer when nothing bears the name, and the children found among a few.
  const std::vector<_xmlNode*> none_{};
  std::vector<_xmlNode*> few_;
};
