// Start-up cost of the engine's settings, which every process pays before it opens a document, and the cost of
// loading the CMaps that CJK documents need.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "engine/graphics/font/cmap/cmap.h"
#include "engine/graphics/font/config/global_params.h"

namespace {

const std::string kResources = VELTO_ENGINE_RESOURCES;

// The configuration text of start-up, in a file as the program writes it.
std::string writeStartupConfig() {
  const std::string path = "/tmp/velto-bench-fonts-config";
  std::ofstream out(path);
  out << "toUnicodeDir\t\"" << kResources << "/CMap\"\n";
  for (const char* collection : {"Adobe-Korea1", "Adobe-Japan1", "Dalmori-HWP2002", "Adobe-CNS1", "Adobe-GB1"}) {
    out << "cMapDir\t" << collection << "\t\"" << kResources << "/CMap\"\n";
  }
  out << "minLineWidth\t0.5\n";
  return path;
}

void BuildStartupSettings(benchmark::State& state) {
  const std::string config = writeStartupConfig();
  const std::string fonts = kResources + "/Fonts";
  for (auto _ : state) {
    GlobalParams params(config.c_str());
    params.setupBaseFonts(fonts.c_str());
    benchmark::DoNotOptimize(params.getMinLineWidth());
  }
  std::remove(config.c_str());
}
BENCHMARK(BuildStartupSettings)->Unit(benchmark::kMillisecond);

// The first system-font query lists the installed fonts and scans the resource folder.
void FirstSystemFontQuery(benchmark::State& state) {
  const std::string config = writeStartupConfig();
  const std::string fonts = kResources + "/Fonts";
  for (auto _ : state) {
    GlobalParams params(config.c_str());
    params.setupBaseFonts(fonts.c_str());
    benchmark::DoNotOptimize(params.findSystemFontFile("Arial"));
  }
  std::remove(config.c_str());
}
BENCHMARK(FirstSystemFontQuery)->Unit(benchmark::kMillisecond);

void LoadPredefinedCMap(benchmark::State& state) {
  const std::string config = writeStartupConfig();
  GlobalParams params(config.c_str());
  globalParams = &params;
  for (auto _ : state) {
    CMapCache cache;
    benchmark::DoNotOptimize(cache.getCMap("Adobe-Japan1", "UniJIS-UCS2-H"));
  }
  globalParams = nullptr;
  std::remove(config.c_str());
}
BENCHMARK(LoadPredefinedCMap)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
