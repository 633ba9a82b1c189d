// The Order tree of the document's default optional-content configuration.
#include <algorithm>
#include <utility>

#include "engine/core/base/error.h"
#include "engine/core/optcontent/ocgs.h"

namespace {

constexpr int kMaxOrderDepth = 50;
// Sub-arrays shared many times over multiply the nodes without a loop; a tree of more nodes is damage.
constexpr long kMaxOrderNodes = 1L << 18;

constexpr std::string_view kOrderLoop = "Loop detected in optional content order";

}  // namespace

std::unique_ptr<OCOrderNode> OCGs::parseOrder(const Object& value, int depth, TreeWalk& walk) const {
  if (depth > kMaxOrderDepth || ++walk.nodes > kMaxOrderNodes) {
    if (!walk.reported) error(errSyntaxError, -1, kOrderLoop);
    walk.reported = true;
    return nullptr;
  }
  const Ref key = indirectKeyOf(value);
  if (value.isIndirect()) {
    if (OptionalContentGroup* group = findOCG(key)) {
      auto leaf = std::make_unique<OCOrderNode>();
      leaf->group = group;
      leaf->label = group->getName();
      return leaf;
    }
    if (std::find(walk.path.begin(), walk.path.end(), key) != walk.path.end()) {
      error(errSyntaxError, -1, kOrderLoop);
      return nullptr;
    }
  }
  Object array = value.fetch(xref_);
  if (!array.isArray()) return nullptr;

  auto node = std::make_unique<OCOrderNode>();
  int first = 0;
  if (Object label = array.arrayGet(0); label.isString()) {
    node->label = label.getString();
    first = 1;
  }
  if (value.isIndirect()) walk.path.push_back(key);
  for (int i = first; i < array.arrayGetLength(); ++i) {
    if (auto child = parseOrder(array.arrayGetNF(i), depth + 1, walk)) appendOrderChild(*node, std::move(child));
  }
  if (value.isIndirect()) walk.path.pop_back();
  return node;
}

// An unlabelled list that follows another child holds that child's sub-items: [A [B C] D] makes B and C children of
// A.
void OCGs::appendOrderChild(OCOrderNode& node, std::unique_ptr<OCOrderNode> child) const {
  if (child->label || child->group || node.children.empty()) {
    node.children.push_back(std::move(child));
    return;
  }
  auto& previous = node.children.back()->children;
  std::move(child->children.begin(), child->children.end(), std::back_inserter(previous));
}
