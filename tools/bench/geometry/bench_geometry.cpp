// The path geometry at the speeds its callers need: erasing unites the boxes of a page's words one by one, and a
// piece dragged along a guide path asks for the nearest place on every mouse move.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "book/annots/geometry/path.h"

namespace {

// 2,000 word boxes of a dense page: 50 lines of 40 words that overlap their neighbours a little, of the heights that
// ascenders and descenders give.
std::vector<DRect> denseWordBoxes() {
  std::vector<DRect> boxes;
  for (int line = 0; line < 50; ++line) {
    double x = 36;
    const double baseline = 760 - line * 14.5;
    for (int word = 0; word < 40; ++word) {
      const double width = 8 + (word * 7 + line * 3) % 9;
      const double descent = (word % 3 == 0) ? 2.5 : 1.5;
      const double ascent = (word % 4 == 1) ? 9.5 : 8;
      boxes.push_back({x, baseline - descent, x + width, baseline + ascent});
      x += width - 0.4;
    }
  }
  return boxes;
}

void BM_UniteWordBoxesOneByOne(benchmark::State& state) {
  const std::vector<DRect> boxes = denseWordBoxes();
  for (auto _ : state) {
    TPath area;
    bool complete = true;
    for (const DRect& box : boxes) {
      TPath word;
      word.AddRect(box.x1, box.y1, box.x2, box.y2);
      word.GetBounds();
      TPath::SplitSelfIntersections(word);
      const NormalizedPath normalized = TPath::Normalize(word);
      complete = complete && normalized.complete;
      CombinedPath united = TPath::Combine(area, word);
      complete = complete && united.complete;
      area = std::move(*united.path);
    }
    benchmark::DoNotOptimize(area.GetCount());
    state.counters["outlines"] = area.GetCount();
    state.counters["complete"] = complete;
  }
}
BENCHMARK(BM_UniteWordBoxesOneByOne)->Unit(benchmark::kMillisecond);

// A guide path of 500 segments, straight and curved in turn, winding across a page.
TPath guidePath() {
  TPath path;
  path.MoveTo(0, 400);
  for (int i = 1; i <= 500; ++i) {
    const double x = i * 1.2, y = 400 + 200 * std::sin(i * 0.05);
    if (i % 2 == 0) {
      path.LineTo(x, y);
    } else {
      path.CurveTo({x - 0.8, y + 3}, {x - 0.4, y - 3}, {x, y});
    }
  }
  path.GetBounds();
  return path;
}

void BM_FindPositionNearAlongAGuidePath(benchmark::State& state) {
  const TPath guide = guidePath();
  const TMatrix2 zoom{1.5, 0, 0, 1.5};
  std::vector<DPoint> queries;
  for (int i = 0; i < 10000; ++i) {
    const double x = (i % 600) * 1.0, y = 400 + 200 * std::sin(x / 1.2 * 0.05) + (i % 7) - 3;
    queries.push_back({x * 1.5, y * 1.5});
  }
  for (auto _ : state) {
    int found = 0;
    for (const DPoint& q : queries) found += guide.FindPositionNear(zoom, q.x, q.y, 10, {0, 0, 0}).IsValid();
    benchmark::DoNotOptimize(found);
    state.counters["found"] = found;
  }
}
BENCHMARK(BM_FindPositionNearAlongAGuidePath)->Unit(benchmark::kMillisecond);

}  // namespace
