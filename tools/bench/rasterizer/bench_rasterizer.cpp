// A heavy vector page: many filled curved shapes, wide strokes with joins, dashed and hairline strokes, under a
// clip path, on a letter-sized page at 144 dpi.

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

#include "engine/render/rasterizer/bitmap/raster_bitmap.h"
#include "engine/render/rasterizer/core/rasterizer.h"

namespace {

// Times two loads on the rasterizer: a page of random filled and stroked paths, and one huge fill
// seen through a small bitmap. For the page, makeShapes builds both shape lists before the timed
// loop, and drawPage then paints all fills, sets a clip and paints the strokes through it. Bitmap
// and rasterizer are reused between iterations, so drawPage has to undo or overwrite whatever
// state it changes.
constexpr int pageWidth = 1224, pageHeight = 1584;

struct Shape {
  RasterPath path;
  RasterColor color;
  RasterCoord width;
};

std::vector<Shape> makeShapes(int count, bool closed, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<RasterCoord> pos(-50, 660), step(-40, 40), unit(0, 1);
  std::vector<Shape> shapes;
  shapes.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    Shape s;
    // The factor stretches y to about -65 to 858, so shapes start beyond each edge of the 612 by
    // 792 page as well as inside it.
    RasterCoord x = pos(rng), y = pos(rng) * 1.3;
    s.path.moveTo(x, y);
    // Gives 3 to 10 pieces: a draw of 0.5 makes 3 + 4 = 7.
    const int pieces = 3 + static_cast<int>(unit(rng) * 8);
    for (int k = 0; k < pieces; ++k) {
      // Each piece ends within 40 units of its start on both axes and the next begins there, so
      // the path is a connected random walk.
      const RasterCoord nx = x + step(rng), ny = y + step(rng);
      if (unit(rng) < 0.4) {
        s.path.curveTo(x + step(rng), y + step(rng), nx + step(rng), ny + step(rng), nx, ny);
      } else {
        s.path.lineTo(nx, ny);
      }
      x = nx;
      y = ny;
    }
    if (closed) s.path.close();
    s.color = {static_cast<std::uint8_t>(rng()), static_cast<std::uint8_t>(rng()), static_cast<std::uint8_t>(rng())};
    // About three in ten shapes get width 0, the hairline case; the others lie between 0.5 and
    // 6.5.
    s.width = unit(rng) < 0.3 ? 0 : 0.5 + unit(rng) * 6;
    shapes.push_back(std::move(s));
  }
  return shapes;
}

void drawPage(Rasterizer& r, const std::vector<Shape>& fills, const std::vector<Shape>& strokes) {
  // Without this, the half-transparent fills would blend with what the previous iteration left.
  r.fillBitmap({255, 255, 255});
  RasterState& st = r.getState();
  st.matrix = {2, 0, 0, 2, 0, 0};
  for (const Shape& s : fills) {
    st.fillColor = s.color;
    // A red value under 40, about one shape in six, selects half opacity, so blending is timed
    // along with opaque filling.
    st.fillAlpha = s.color[0] < 40 ? 0.5 : 1;
    r.fill(s.path, s.color[1] < 128);
  }
  // Saved before the clip is set, so that restoreState at the end drops it; otherwise the next
  // iteration's fills would be clipped too.
  r.saveState();
  RasterPath clip;
  clip.moveTo(306, 40);
  clip.curveTo(600, 40, 600, 750, 306, 750);
  clip.curveTo(12, 750, 12, 40, 306, 40);
  clip.close();
  r.clipToPath(clip, false);
  const RasterCoord dash[] = {6, 3};
  int i = 0;
  for (const Shape& s : strokes) {
    st.strokeColor = s.color;
    st.lineWidth = s.width;
    // Joins change with each shape and caps with every third, so nine shapes in a row cover all
    // nine pairs: shape 5 has join 2 and cap 1.
    st.lineJoin = i % 3;
    st.lineCap = (i / 3) % 3;
    if (i % 7 == 0) {
      r.setLineDash(dash, 0);
    } else {
      // The dash stays in the state until replaced, so it must be emptied for the six shapes after
      // each dashed one.
      r.setLineDash({}, 0);
    }
    r.stroke(s.path);
    ++i;
  }
  r.restoreState();
}

void benchVectorPage(benchmark::State& state) {
  const bool antialias = state.range(0) != 0;
  auto bitmap = RasterBitmap::create(pageWidth, pageHeight, 4, rasterModeRGB8, false);
  Rasterizer raster(bitmap.get(), antialias);
  raster.minLineWidth = 0.5;
  const std::vector<Shape> fills = makeShapes(2000, true, 7);
  const std::vector<Shape> strokes = makeShapes(3000, false, 11);
  for (auto _ : state) {
    drawPage(raster, fills, strokes);
    benchmark::DoNotOptimize(bitmap->data[0]);
  }
  state.SetLabel(antialias ? "antialiased" : "aliased");
}
BENCHMARK(benchVectorPage)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// A page-sized fill at 6400% seen through one 600 × 400 tile.
void benchDeepZoomTile(benchmark::State& state) {
  auto bitmap = RasterBitmap::create(600, 400, 4, rasterModeRGB8, false);
  Rasterizer raster(bitmap.get(), true);
  RasterPath page;
  page.moveTo(0, 0);
  page.curveTo(300, -20, 600, 20, 612, 0);
  page.lineTo(612, 792);
  page.lineTo(0, 792);
  page.close();
  for (auto _ : state) {
    // The 600 by 400 tile shows x from about 297 to 306 and y from about 391 to 397 in page units,
    // so it lies wholly inside the path and no edge crosses it.
    raster.getState().matrix = {64, 0, 0, 64, -19000, -25000};
    raster.fill(page, false);
    benchmark::DoNotOptimize(bitmap->data[0]);
  }
}
BENCHMARK(benchDeepZoomTile)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
