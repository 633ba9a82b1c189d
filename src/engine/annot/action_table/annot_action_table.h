#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/annot/action/link_action.h"

// The actions an annotation can run, by trigger: "/" for its main action (A, a link's Dest, or what its subtype
// plays), the AA keys for its additional actions, and the rich-media activation and deactivation conditions.
// Adding never replaces: of two entries under one trigger, the one added last answers. Used under the document
// lock, like the annotation that owns it.
class AnnotActionTable {
 public:
  static constexpr std::string_view kMainTrigger = "/";

  // Rebuilds the table from the annotation dictionary; the number of entries.
  int load(const Dict& annot, std::string_view subtype, Ref ref, int pageNum);

  // The action under the trigger (an empty one means "/"), or null. It stays the table's.
  const LinkAction* get(std::string_view trigger) const;
  LinkAction* get(std::string_view trigger);
  int size() const { return static_cast<int>(entries_.size()); }

 private:
  void add(std::string_view trigger, std::unique_ptr<LinkAction> action);
  void loadSubtypeActions(const Dict& annot, std::string_view subtype, Ref ref);
  void loadRichMedia(const Dict& annot, Ref ref);

  std::vector<std::pair<std::string, std::unique_ptr<LinkAction>>> entries_;
};
