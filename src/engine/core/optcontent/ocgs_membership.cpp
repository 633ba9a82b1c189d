// Membership records and visibility expressions of the document's optional content.
#include <algorithm>
#include <utility>

#include "engine/core/base/error.h"
#include "engine/core/optcontent/ocgs.h"

namespace {

// Real expressions nest a few levels; deeper ones come from loops.
constexpr int kMaxExprDepth = 50;
// Sub-arrays shared many times over multiply the work without a loop; an expression of more nodes is damage.
constexpr long kMaxExprNodes = 10000;

constexpr std::string_view kExprLoop = "Loop detected in optional content visibility expression";
constexpr std::string_view kBadExpr = "Invalid optional content visibility expression";

// A value that is none of these three names, null included, gives AnyOn.
OCPolicy policyOf(const Object& name) {
  if (name.isName("AllOn")) return OCPolicy::AllOn;
  if (name.isName("AnyOff")) return OCPolicy::AnyOff;
  if (name.isName("AllOff")) return OCPolicy::AllOff;
  return OCPolicy::AnyOn;
}

}  // namespace

// Later calls with the same object get the same record. Direct values all share the key (-1, -1),
// so keeping one would hand its record to every other direct entry; the test for a positive number
// prevents that. A null result is not kept, so a bad entry is parsed again each time.
std::shared_ptr<const OCMembership> OCGs::getMembership(const Object& oc) {
  const Ref key = indirectKeyOf(oc);
  if (key.num > 0) {
    if (auto kept = memberships_.find(key); kept != memberships_.end()) return kept->second;
  }
  std::shared_ptr<const OCMembership> record = parseMembership(oc, key);
  if (record && key.num > 0) memberships_.emplace(key, record);
  return record;
}

std::shared_ptr<const OCMembership> OCGs::parseMembership(const Object& oc, Ref key) {
  if (key.num > 0) {
    // A known group needs no fetch, and AnyOn over one group is simply that group's state.
    if (OptionalContentGroup* group = findOCG(key)) {
      return std::make_shared<const OCMembership>(key, std::vector{group}, OCPolicy::AnyOn);
    }
  }
  Object value = oc.fetch(xref_);
  if (value.isDict("OCMD")) return parseMembershipDict(value, key);
  if (value.isDict("OCG")) {
    auto group = OptionalContentGroup::parse(value, key);
    if (!group) return nullptr;
    // The list holds pointers to the groups, so growing it moves no group, and the raw pointers in
    // earlier records, usage applications and the Order tree stay valid.
    OptionalContentGroup* added = groups_.emplace_back(std::move(group)).get();
    return std::make_shared<const OCMembership>(key, std::vector{added}, OCPolicy::AnyOn);
  }
  return nullptr;
}

std::shared_ptr<const OCMembership> OCGs::parseMembershipDict(const Object& dict, Ref key) const {
  // A VE stored in its own object is taken too: it is still the expression that decides.
  Object ve = dict.dictLookupNF("VE");
  if (ve.isArray() || (ve.isIndirect() && ve.fetch(xref_).isArray())) {
    TreeWalk walk;
    // An expression that fails to parse falls through to P and OCGs below.
    if (auto expr = parseVisExpr(ve, 0, walk)) {
      return std::make_shared<const OCMembership>(key, std::vector<OptionalContentGroup*>{}, OCPolicy::AnyOn,
                                                  std::move(expr));
    }
  }
  const OCPolicy policy = policyOf(dict.dictLookup("P"));
  std::vector<OptionalContentGroup*> groups;
  // OCGs may name one group or hold an array of them; the unfetched lookup keeps the reference
  // that identifies a single group. Entries that name no known group are dropped, and if none is
  // left the record is visible whatever the policy.
  if (OptionalContentGroup* group = groupNamedBy(dict.dictLookupNF("OCGs"))) {
    groups.push_back(group);
  } else {
    Object list = dict.dictLookup("OCGs");
    for (int i = 0; i < list.arrayGetLength(); ++i) {
      if (OptionalContentGroup* member = groupNamedBy(list.arrayGetNF(i))) groups.push_back(member);
    }
  }
  return std::make_shared<const OCMembership>(key, std::move(groups), policy);
}

// Null tells the caller to leave this operand out. The node count runs over the whole expression,
// so once it passes the limit each further operand fails too, and walk.reported keeps that to one
// message.
std::unique_ptr<OCVisExpr> OCGs::parseVisExpr(const Object& value, int depth, TreeWalk& walk) const {
  if (depth > kMaxExprDepth || ++walk.nodes > kMaxExprNodes) {
    if (!walk.reported) error(errSyntaxError, -1, kExprLoop);
    walk.reported = true;
    return nullptr;
  }
  const Ref key = indirectKeyOf(value);
  if (value.isIndirect()) {
    if (OptionalContentGroup* group = findOCG(key)) return std::make_unique<OCVisExpr>(group);
    if (std::find(walk.path.begin(), walk.path.end(), key) != walk.path.end()) {
      error(errSyntaxError, -1, kExprLoop);
      return nullptr;
    }
  }
  Object array = value.fetch(xref_);
  if (!array.isArray() || array.arrayGetLength() == 0) {
    error(errSyntaxError, -1, kBadExpr);
    return nullptr;
  }
  // The path holds just the references open above this node, hence the pop afterwards: an array
  // used twice side by side is accepted, while one reached from inside itself is a loop.
  if (value.isIndirect()) walk.path.push_back(key);
  auto expr = parseVisArray(array, depth, walk);
  if (value.isIndirect()) walk.path.pop_back();
  return expr;
}

std::unique_ptr<OCVisExpr> OCGs::parseVisArray(const Object& array, int depth, TreeWalk& walk) const {
  Object op = array.arrayGet(0);
  std::vector<std::unique_ptr<OCVisExpr>> children;
  if (op.isName("Not")) {
    // The operator and exactly one operand make two elements.
    if (array.arrayGetLength() != 2) {
      error(errSyntaxError, -1, kBadExpr);
      return nullptr;
    }
    if (auto operand = parseVisExpr(array.arrayGetNF(1), depth + 1, walk)) children.push_back(std::move(operand));
  } else if (op.isName("And") || op.isName("Or")) {
    for (int i = 1; i < array.arrayGetLength(); ++i) {
      // Operands that fail are left out: And over A and a damaged array becomes And over A alone.
      if (auto child = parseVisExpr(array.arrayGetNF(i), depth + 1, walk)) children.push_back(std::move(child));
    }
  } else {
    error(errSyntaxError, -1, kBadExpr);
    return nullptr;
  }
  // An And without children would evaluate to true, and a Not would read the front of an empty
  // vector, so no such node is made.
  if (children.empty()) return nullptr;
  const auto kind = op.isName("Not") ? OCVisExpr::Op::Not : op.isName("And") ? OCVisExpr::Op::And : OCVisExpr::Op::Or;
  return std::make_unique<OCVisExpr>(kind, std::move(children));
}
