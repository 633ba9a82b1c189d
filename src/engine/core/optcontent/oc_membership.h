#pragma once

#include <memory>
#include <vector>

#include "engine/core/object/ref.h"
#include "engine/core/optcontent/optional_content_group.h"

// How an optional content membership dictionary combines its groups; the numbers are the engine's.
enum class OCPolicy : int { AllOn = 0, AnyOn = 1, AnyOff = 2, AllOff = 3 };

// A node of a visibility expression (ISO 32000-1, 8.11.2.2): a group, or And, Or or Not over child nodes.
class OCVisExpr {
 public:
  enum class Op : int { Group = 0, And = 1, Or = 2, Not = 3 };

  explicit OCVisExpr(OptionalContentGroup* group) : op_(Op::Group), group_(group) {}
  OCVisExpr(Op op, std::vector<std::unique_ptr<OCVisExpr>> children) : op_(op), children_(std::move(children)) {}

  Op getOp() const { return op_; }
  // The group of a group node; null for the others.
  OptionalContentGroup* getGroup() const { return group_; }
  const std::vector<std::unique_ptr<OCVisExpr>>& getChildren() const { return children_; }

  // The expression's value over the groups' current states.
  bool evaluate() const;

 private:
  Op op_;
  OptionalContentGroup* group_ = nullptr;  // not owned
  std::vector<std::unique_ptr<OCVisExpr>> children_;
};

// What an OC entry of content, an image, a form or an annotation makes visible: one group, a membership dictionary's
// groups and policy, or its visibility expression. Immutable once made; shared through std::shared_ptr, so the
// counts are atomic and render workers may hold and drop records outside the document lock. The groups belong to
// the document's optional content, which outlives every record.
class OCMembership {
 public:
  OCMembership(Ref key, std::vector<OptionalContentGroup*> groups, OCPolicy policy,
               std::unique_ptr<OCVisExpr> expr = nullptr)
      : key_(key), groups_(std::move(groups)), policy_(policy), expr_(std::move(expr)) {}

  // The OC entry's object; (-1, -1) for a direct value.
  Ref getKey() const { return key_; }
  const std::vector<OptionalContentGroup*>& getGroups() const { return groups_; }
  OCPolicy getPolicy() const { return policy_; }
  const OCVisExpr* getExpr() const { return expr_.get(); }

  // The expression's value when there is one; otherwise the policy over the groups; visible without groups.
  bool isVisible() const;

 private:
  Ref key_;
  std::vector<OptionalContentGroup*> groups_;  // not owned
  OCPolicy policy_;
  std::unique_ptr<OCVisExpr> expr_;
};
