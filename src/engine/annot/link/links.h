#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "engine/annot/link/link.h"

// The links of one page, in the order of its Annots array. A snapshot: it does not follow later changes to the
// page's annotations.
class Links {
 public:
  // annots: the page's Annots value, fetched; anything but an array gives no links.
  Links(const Object& annots, int pageNum);

  int getNumLinks() const { return static_cast<int>(links_.size()); }
  // Null when i is out of range.
  const Link* getLink(int i) const;
  // The same link for its user, which runs its action: media actions keep their play record in it.
  Link* getLink(int i) { return const_cast<Link*>(std::as_const(*this).getLink(i)); }
  // The action of the topmost link under the point (the last one in Annots), or null. The action stays the link's.
  const LinkAction* find(double x, double y) const;

 private:
  std::vector<std::unique_ptr<Link>> links_;
};
