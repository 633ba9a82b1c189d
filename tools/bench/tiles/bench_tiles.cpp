// A page drawn whole against the same page drawn as the page window's 600 x 400 tiles, at 96 dpi: all the tiles
// together should cost at most twice the whole page. Generated pages always; corpus pages too when the corpus
// folder (VELTO_BENCH_CORPUS, else ../shared/corpus beside the source tree) is there. The "tiles/whole" counter
// of each tiles run is its time over the whole page's.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/document/catalog/catalog.h"
#include "engine/core/document/pdf_doc.h"
#include "engine/core/stream/mem_stream.h"
#include "probe_startup.h"
#include "support/mixed_page.h"
#include "support/page_tiles.h"

namespace {

namespace fs = std::filesystem;

constexpr double kDpi = 96;

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::unique_ptr<PDFDoc> openBytes(const std::string& file) {
  auto bytes = std::make_shared<const std::vector<std::uint8_t>>(file.begin(), file.end());
  return std::make_unique<PDFDoc>(
      std::make_unique<MemStream>(bytes, 0, static_cast<std::int64_t>(bytes->size()), Object::null()));
}

fs::path corpusFolder() {
  if (const char* dir = std::getenv("VELTO_BENCH_CORPUS")) return dir;
  return fs::path(VELTO_SOURCE_DIR) / ".." / "shared" / "corpus";
}

// Seconds for one drawing, the best of a few, to set the tiles against.
template <typename Draw>
double bestSeconds(Draw draw) {
  double best = 1e30;
  for (int i = 0; i < 5; ++i) {
    const auto start = std::chrono::steady_clock::now();
    draw();
    best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  return best;
}

// One benchmark page: the document, kept open, and which page of it.
struct BenchPage {
  std::unique_ptr<PDFDoc> doc;
  int page = 1;
};

void drawWhole(benchmark::State& state, BenchPage& page) {
  PageTiles tiles(*page.doc, page.page, kDpi);
  tiles.drawWhole();  // fonts and images loaded and cached, as for a page the window shows again
  for (auto _ : state) benchmark::DoNotOptimize(tiles.drawWhole().data);
}

void drawTiles(benchmark::State& state, BenchPage& page) {
  PageTiles tiles(*page.doc, page.page, kDpi);
  const double whole = bestSeconds([&] { tiles.drawWhole(); });
  int count = 0;
  tiles.drawTiles([&](const RasterBitmap&, int, int) { ++count; });
  double total = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    tiles.drawTiles([](const RasterBitmap& tile, int, int) { benchmark::DoNotOptimize(tile.data); });
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  state.counters["tiles"] = count;
  state.counters["tiles/whole"] = total / static_cast<double>(state.iterations()) / whole;
}

void registerPage(const std::string& name, std::unique_ptr<PDFDoc> doc, int pageNum) {
  if (!doc || !doc->isOk() || pageNum > doc->getNumPages()) return;
  auto* page = new BenchPage{std::move(doc), pageNum};  // lives as long as the benchmarks
  benchmark::RegisterBenchmark(("Whole/" + name).c_str(), [page](benchmark::State& s) {
    drawWhole(s, *page);
  })->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark(("Tiles/" + name).c_str(), [page](benchmark::State& s) {
    drawTiles(s, *page);
  })->Unit(benchmark::kMillisecond);
}

void registerPages() {
  const std::string font = readFile(std::string(VELTO_ENGINE_RESOURCES) + "/Fonts/n019003l.pfb");
  registerPage("mixed", openBytes(mixedPagePdf(font)), 1);
  registerPage("text", openBytes(textPagePdf(font)), 1);
  // Corpus pages of every kind: a tiled background, a book page of text and formulas, maps and photographs.
  struct CorpusPage {
    const char* file;
    int page;
  };
  const fs::path corpus = corpusFolder();
  for (const CorpusPage& c : {CorpusPage{"a-issue1905.pdf", 1}, CorpusPage{"d-GeoTopo-komprimiert.pdf", 20},
                              CorpusPage{"a-issue12963.pdf", 1}, CorpusPage{"a-issue14165.pdf", 1}}) {
    const fs::path path = corpus / c.file;
    std::error_code error;
    if (!fs::exists(path, error)) continue;
    registerPage(fs::path(c.file).stem().string() + "/" + std::to_string(c.page), openBytes(readFile(path)), c.page);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const ProbeSettings settings;
  registerPages();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
