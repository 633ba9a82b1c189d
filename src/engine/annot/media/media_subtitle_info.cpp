#include "engine/annot/media/media_subtitle_info.h"

#include <utility>

#include "engine/annot/action/entry_values.h"
#include "engine/core/geometry/line.h"

namespace {

// All 8 n numbers of n quadrilaterals, or none when one of them is no number.
std::vector<DPoint> readQuads(const Object& quadPoints) {
  std::vector<DPoint> points;
  if (!quadPoints.isArray() || quadPoints.arrayGetLength() < 8) return points;
  const int count = quadPoints.arrayGetLength() / 8;
  for (int i = 0; i < count * 8; i += 2) {
    const Object x = quadPoints.arrayGet(i);
    const Object y = quadPoints.arrayGet(i + 1);
    if (!x.isNum() || !y.isNum()) return {};
    points.push_back({x.getNum(), y.getNum()});
  }
  // Each quadrilateral is turned so that its third point lies right of its first edge.
  for (std::size_t q = 0; q + 4 <= points.size(); q += 4) {
    DPoint* p = &points[q];
    if (IsLeftOfSegment(p[0].x, p[0].y, p[1].x, p[1].y, p[2].x, p[2].y)) {
      std::swap(p[0], p[2]);
      std::swap(p[1], p[3]);
    }
  }
  return points;
}

}  // namespace

std::optional<MediaSubtitleInfo> MediaSubtitleInfo::parse(const Dict& entry) {
  const Object range = entry.lookup("Range");
  if (!range.isArray() || range.arrayGetLength() != 2) return std::nullopt;
  const Object begin = range.arrayGet(0);
  const Object end = range.arrayGet(1);
  if (!begin.isInt() || !end.isInt()) return std::nullopt;
  MediaSubtitleInfo info;
  info.begin = begin.getInt();
  info.end = end.getInt();
  if (const Object title = entry.lookup("Title"); title.isString()) info.title = title.getString();
  if (const Object page = entry.lookup("Page"); page.isInt()) info.page = page.getInt();
  info.points = readQuads(entry.lookup("QuadPoints"));
  if (const std::optional<Ref> animation = referenceOf(entry.lookupNF("Animation"))) info.animation = animation->num;
  if (const Object duration = entry.lookup("AnimationDuration"); duration.isInt()) {
    info.animationDuration = duration.getInt();
  }
  return info;
}
