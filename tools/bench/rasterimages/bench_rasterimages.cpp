// Drawing a large image scaled down into a page and a small one scaled up, on the plain and the scaled paths.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "engine/render/rasterizer/core/rasterizer.h"
#include "engine/render/rasterizer/image/image_draw.h"
#include "engine/render/rasterizer/image/scaled_image.h"

namespace {

// Times painting a synthetic RGB image through two entry points, rasterDrawImage and
// rasterDrawScaledImage, once for a large source shrunk and once for a small one enlarged. The
// benchmarks differ just in the sizes and two flags they hand to drawOnce, which reuses one bitmap
// and rasterizer across iterations. The drawing call gets its pixels from Source::next, a row at a
// time. Its row counter makes a source good for a single pass, so each iteration needs a new one.
struct Source {
  int width, height, row = 0;
  static bool next(void* data, std::uint8_t* color, std::uint8_t*) {
    auto* s = static_cast<Source*>(data);
    if (s->row >= s->height) return false;
    // The cast keeps the low eight bits, so no pixels need storing: sample 40 of row 2 is 286,
    // written as 30.
    for (int x = 0; x < s->width * 3; ++x) color[x] = static_cast<std::uint8_t>(x * 7 + s->row * 3);
    ++s->row;
    return true;
  }
};

void drawOnce(benchmark::State& state, int imgW, int imgH, int devW, int devH, bool scaled, bool antialias) {
  auto bitmap = RasterBitmap::create(devW, devH, 1, rasterModeRGB8, false);
  Rasterizer r(bitmap.get(), antialias);
  const RasterMatrix mat = {static_cast<double>(devW), 0, 0, static_cast<double>(devH), 0, 0};
  for (auto _ : state) {
    Source src{imgW, imgH};
    const RasterError err =
        scaled ? rasterDrawScaledImage(r, mat, nullptr, &Source::next, &src, rasterModeRGB8, false, imgW, imgH)
               : rasterDrawImage(r, &Source::next, &src, rasterModeRGB8, false, imgW, imgH, mat);
    benchmark::DoNotOptimize(err);
  }
  // Items are source pixels, whatever the device size: 35 million per iteration for the 5000 by
  // 7000 image.
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(imgW) * imgH);
}

void BM_DownscalePlain(benchmark::State& s) { drawOnce(s, 5000, 7000, 600, 840, false, false); }
void BM_DownscaleSmooth(benchmark::State& s) { drawOnce(s, 5000, 7000, 600, 840, true, true); }
void BM_UpscalePlain(benchmark::State& s) { drawOnce(s, 100, 140, 1200, 1680, false, false); }
void BM_UpscaleScaled(benchmark::State& s) { drawOnce(s, 100, 140, 1200, 1680, true, true); }

}  // namespace

BENCHMARK(BM_DownscalePlain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DownscaleSmooth)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UpscalePlain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UpscaleScaled)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
