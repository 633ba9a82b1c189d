#pragma once

#include <memory>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/base/gstring.h"
#include "engine/core/object/object.h"
#include "engine/core/optcontent/oc_membership.h"
#include "engine/core/optcontent/oc_order_node.h"
#include "engine/core/optcontent/oc_usage_app.h"
#include "engine/core/optcontent/optional_content_group.h"

// The optional content of one document (ISO 32000-1, 8.11): its groups with their ON/OFF states, the default
// configuration, its usage applications and Order tree, and the membership records that content, images, forms
// and annotations are shown by. Group states are atomic, so render workers may read them while the GUI thread
// switches layers; the group list, the kept records and the trees change only under the document lock.
class OCGs {
 public:
  // ocProperties: the catalog's OCProperties value, fetched. References resolve through xref.
  OCGs(Object ocProperties, RefResolver* xref);
  OCGs(const OCGs&) = delete;
  OCGs& operator=(const OCGs&) = delete;

  // The group whose object is ref, or null.
  OptionalContentGroup* findOCG(Ref ref) const;

  // The record for an OC entry (a group, a membership dictionary, or a reference to one), shared with the records
  // kept for reuse; null when the entry is neither. A group dictionary missing from OCProperties joins the groups.
  std::shared_ptr<const OCMembership> getMembership(const Object& oc);

  // Applies every usage application whose event is eventName ("View", "Print").
  void setUsageState(std::string_view eventName);
  void setAllOn();
  // Gives every group the state of the default configuration again: BaseState, then the ON array, then OFF.
  void resetToDefault();

  // One bit per group, most significant first, 1 for ON; the bits after the last group are 0.
  GString getStateBits() const;
  // Group i takes bit i, for the groups and bits that both exist.
  void setStateBits(const GString& bits);

  const std::vector<std::unique_ptr<OptionalContentGroup>>& getGroups() const { return groups_; }
  int getNumGroups() const { return static_cast<int>(groups_.size()); }
  const std::vector<OCUsageApp>& getUsageApps() const { return usageApps_; }
  // The root of the Order tree; an empty node when the configuration has none.
  const OCOrderNode& getOrder() const { return *order_; }

 private:
  // The references on the way to a node of a tree being parsed, and the nodes parsed so far, so that trees that
  // contain themselves, or share sub-arrays to blow up, end.
  struct TreeWalk {
    std::vector<Ref> path;
    long nodes = 0;
    bool reported = false;
  };

  void readGroups();
  void applyDefaultStates(const Object& config, bool report);
  void applyStateArray(const Object& config, std::string_view key, bool on, bool report);
  void readUsageApps(const Object& config);
  std::optional<OCUsageApp> parseUsageApp(const Object& dict) const;
  std::unique_ptr<OCOrderNode> parseOrder(const Object& value, int depth, TreeWalk& walk) const;
  void appendOrderChild(OCOrderNode& node, std::unique_ptr<OCOrderNode> child) const;

  std::shared_ptr<const OCMembership> parseMembership(const Object& oc, Ref key);
  std::shared_ptr<const OCMembership> parseMembershipDict(const Object& dict, Ref key) const;
  std::unique_ptr<OCVisExpr> parseVisExpr(const Object& value, int depth, TreeWalk& walk) const;
  std::unique_ptr<OCVisExpr> parseVisArray(const Object& array, int depth, TreeWalk& walk) const;
  // The group that an indirect value names, or null.
  OptionalContentGroup* groupNamedBy(const Object& value) const;

  Object ocProperties_;
  RefResolver* xref_;
  std::vector<std::unique_ptr<OptionalContentGroup>> groups_;
  std::vector<OCUsageApp> usageApps_;
  std::unique_ptr<OCOrderNode> order_;
  std::unordered_map<Ref, std::shared_ptr<const OCMembership>> memberships_;
};

// The object an indirect value stands for (a reference, or an object of the editable model); (-1, -1) for others.
Ref indirectKeyOf(const Object& value);
