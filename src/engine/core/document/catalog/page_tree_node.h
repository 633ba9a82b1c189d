#pragma once

#include <memory>
#include <vector>

#include "engine/core/document/page/page_attrs.h"
#include "engine/core/object/object.h"

// A node of the page tree as the on-demand loader knows it: expanded only along the paths to pages that were asked
// for, so that a document read over the network fetches nothing for pages never shown.
struct PageTreeNode {
  PageTreeNode(Object ref, std::int64_t count, PageTreeNode* parent)
      : ref(std::move(ref)), count(count), parent(parent) {}

  Object ref;          // the unfetched reference (or "editobj" value) of the node
  std::int64_t count;  // pages below the node; 1 for a page
  PageTreeNode* parent;
  bool expanded = false;
  bool pageKids = false;  // every kid is one page, so page k of the node is kid k
  std::vector<std::unique_ptr<PageTreeNode>> kids;
  std::unique_ptr<PageAttrs> attrs;  // kept for the kids to inherit from, once expanded
};
