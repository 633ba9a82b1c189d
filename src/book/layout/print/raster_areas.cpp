/*
 * Merges rectangles that lie in one another into groups and flattens the groups into one list,
 * falling back to a single bounding rectangle when too many groups remain. Rectangles that merely
 * overlap stay in separate groups.
 */
#include "book/layout/print/raster_areas.h"

#include <cstddef>

namespace {

constexpr std::size_t kMostGroups = 8;

struct Group {
  QRect box;
  std::vector<QRect> members;
};

// Edges included, as the areas are exclusive rectangles of whole pixels.
bool containsOrIsContained(const QRect& a, const QRect& b) { return a.contains(b) || b.contains(a); }

}  // namespace

std::vector<QRect> GroupRasterAreas(const std::vector<QRect>& areas) {
  std::vector<Group> groups;
  groups.reserve(areas.size());
  for (const QRect& area : areas) groups.push_back({area, {area}});
  // Passes repeat until one merges nothing, because a box that has grown may now contain a group
  // it was compared with earlier.
  for (bool merged = true; merged;) {
    merged = false;
    for (std::size_t g = 0; g < groups.size(); ++g) {
      for (std::size_t k = g + 1; k < groups.size();) {
        if (!containsOrIsContained(groups[g].box, groups[k].box)) {
          ++k;
          continue;
        }
        groups[g].box = groups[g].box.united(groups[k].box);
        groups[g].members.insert(groups[g].members.end(), groups[k].members.begin(), groups[k].members.end());
        // The erase moves the next group into slot k, so k must not advance here.
        groups.erase(groups.begin() + static_cast<std::ptrdiff_t>(k));
        merged = true;
      }
    }
  }
  std::vector<QRect> out;
  if (groups.size() > kMostGroups) {
    QRect all;
    for (const QRect& area : areas) all = all.united(area);
    out.push_back(all);
    return out;
  }
  for (const Group& group : groups) {
    // An area A that contains B gives A, A, B: the box first, then both members.
    if (group.members.size() > 1) out.push_back(group.box);
    out.insert(out.end(), group.members.begin(), group.members.end());
  }
  return out;
}
