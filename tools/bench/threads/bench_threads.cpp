// Every page of a book drawn at 96 dpi on one thread and on several, the way the page window's workers share one
// document: one raster device per thread, one font engine and one image cache for all. The "speedup" counter of a
// run is the one-thread time over its own. The corpus's 117-page book when the corpus folder (VELTO_BENCH_CORPUS,
// else ../shared/corpus beside the source tree) is there; a generated 64-page book always.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/document/catalog/catalog.h"
#include "engine/core/document/page/page.h"
#include "engine/core/document/pdf_doc.h"
#include "engine/core/stream/mem_stream.h"
#include "engine/render/device/raster_output_dev.h"
#include "engine/render/imagecache/raster_image_cache.h"
#include "probe_startup.h"
#include "support/mixed_page.h"

namespace {

namespace fs = std::filesystem;

constexpr double kDpi = 96;

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

fs::path corpusFolder() {
  if (const char* dir = std::getenv("VELTO_BENCH_CORPUS")) return dir;
  return fs::path(VELTO_SOURCE_DIR) / ".." / "shared" / "corpus";
}

// One open book and the pages to draw; the font engine and image cache outlive every run, as in an open book.
class SharedBook {
 public:
  SharedBook(const std::string& file, std::vector<int> pages) : pages_(std::move(pages)) {
    auto bytes = std::make_shared<const std::vector<std::uint8_t>>(file.begin(), file.end());
    doc_ = std::make_unique<PDFDoc>(
        std::make_unique<MemStream>(bytes, 0, static_cast<std::int64_t>(bytes->size()), Object::null()));
    doc_->setLock(&lock_);
    owner_.startDoc(doc_->getXRef());
    std::error_code error;
    cache_ = std::make_shared<RasterImageCache>(GString(fs::temp_directory_path(error).string()), 0);
  }

  bool ok() const { return doc_->isOk(); }

  // Draws every page once, spread over the threads; each thread takes the next page not yet taken.
  void drawAll(int threads) {
    std::atomic<std::size_t> next{0};
    auto work = [&] {
      RasterOutputDev dev(rasterModeRGB8, {255, 255, 255}, true, true);
      dev.startDoc(doc_->getXRef(), owner_.getFontEngine());
      dev.setImageCache(cache_);
      for (std::size_t i; (i = next.fetch_add(1)) < pages_.size();) {
        Page* page = doc_->getCatalog()->getPage(pages_[i]);
        if (page) page->display(&dev, 0, false, true, 1, -1, nullptr, kDpi, kDpi);
      }
    };
    std::vector<std::thread> workers;
    for (int i = 1; i < threads; ++i) workers.emplace_back(work);
    work();
    for (std::thread& t : workers) t.join();
  }

  // The best of a few one-thread runs, to set the others against.
  double oneThreadSeconds() {
    std::call_once(baseline_, [this] {
      for (int i = 0; i < 3; ++i) {
        const auto start = std::chrono::steady_clock::now();
        drawAll(1);
        oneThread_ =
            std::min(oneThread_, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
      }
    });
    return oneThread_;
  }

 private:
  std::recursive_mutex lock_;
  std::unique_ptr<PDFDoc> doc_;
  RasterOutputDev owner_{rasterModeRGB8, {255, 255, 255}, true, true};
  std::shared_ptr<RasterImageCache> cache_;
  std::vector<int> pages_;
  std::once_flag baseline_;
  double oneThread_ = 1e30;
};

void drawBook(benchmark::State& state, SharedBook& book) {
  const int threads = static_cast<int>(state.range(0));
  const double one = book.oneThreadSeconds();  // also loads the fonts and images before the first timed run
  double total = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    book.drawAll(threads);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    total += seconds;
    state.SetIterationTime(seconds);
  }
  state.counters["speedup"] = one / (total / static_cast<double>(state.iterations()));
}

void registerBook(const std::string& name, std::unique_ptr<SharedBook> book) {
  if (!book->ok()) return;
  SharedBook* shared = book.release();  // lives as long as the benchmarks
  benchmark::RegisterBenchmark(("Book/" + name).c_str(), [shared](benchmark::State& s) { drawBook(s, *shared); })
      ->Arg(1)
      ->Arg(2)
      ->Arg(4)
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond);
}

void registerBooks() {
  const std::string font = readFile(std::string(VELTO_ENGINE_RESOURCES) + "/Fonts/n019003l.pfb");
  registerBook("generated", std::make_unique<SharedBook>(mixedPagePdf(font), std::vector<int>(64, 1)));
  const fs::path path = corpusFolder() / "d-GeoTopo-komprimiert.pdf";
  std::error_code error;
  if (!fs::exists(path, error)) return;
  std::vector<int> pages(117);
  for (int i = 0; i < 117; ++i) pages[i] = i + 1;
  registerBook("GeoTopo", std::make_unique<SharedBook>(readFile(path), std::move(pages)));
}

}  // namespace

int main(int argc, char** argv) {
  const ProbeSettings settings;
  registerBooks();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
