#pragma once

#include <optional>
#include <vector>

#include "engine/core/base/gstring.h"
#include "engine/core/geometry/point.h"
#include "engine/core/object/object.h"

// One subtitle of a rendition, from the system's own "VELTO_SUBTITLES" entries: a time range, a title and the
// areas of the page it highlights while it plays.
struct MediaSubtitleInfo {
  // Nothing when the entry's Range is not two integers.
  static std::optional<MediaSubtitleInfo> parse(const Dict& entry);

  int begin = 0, end = 0;  // milliseconds
  std::optional<GString> title;
  int page = 0;
  // Four points per quadrilateral, the first two along one edge and the last two along the opposite one.
  std::vector<DPoint> points;
  int animation = 0;  // the object number of the animation, 0 for none
  int animationDuration = 0;
};
