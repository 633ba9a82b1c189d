/*
 * Decides whether content shows, reading the groups' states afresh at each call, so a layer switch
 * counts from the next call on. A record that holds an expression asks that tree and its policy
 * plays no part; otherwise the policy is tested over the groups.
 */
#include "engine/core/optcontent/oc_membership.h"

#include <algorithm>

bool OCVisExpr::evaluate() const {
  const auto childIsTrue = [](const std::unique_ptr<OCVisExpr>& child) { return child->evaluate(); };
  switch (op_) {
    case Op::Group:
      return group_->getState();
    case Op::And:
      return std::all_of(children_.begin(), children_.end(), childIsTrue);
    case Op::Or:
      return std::any_of(children_.begin(), children_.end(), childIsTrue);
    case Op::Not:
      // front() needs a child here: the parser builds a Not node only once its single operand has
      // parsed.
      return !children_.front()->evaluate();
  }
  return true;
}

bool OCMembership::isVisible() const {
  if (expr_) return expr_->evaluate();
  // any_of over no groups is false, so without this test AnyOn and AnyOff would hide the content.
  if (groups_.empty()) return true;
  const auto on = [](const OptionalContentGroup* group) { return group->getState(); };
  const auto off = [](const OptionalContentGroup* group) { return !group->getState(); };
  switch (policy_) {
    case OCPolicy::AllOn:
      return std::all_of(groups_.begin(), groups_.end(), on);
    case OCPolicy::AnyOn:
      return std::any_of(groups_.begin(), groups_.end(), on);
    case OCPolicy::AnyOff:
      return std::any_of(groups_.begin(), groups_.end(), off);
    case OCPolicy::AllOff:
      return std::all_of(groups_.begin(), groups_.end(), off);
  }
  return true;
}
