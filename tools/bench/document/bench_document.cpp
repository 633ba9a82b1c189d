// Opening large documents: a file of 1,000 to 10,000 pages, made at run time by joining the PDF files of the folder
// named by VELTO_BENCH_PDF_DIR with qpdf, against qpdf counting the pages of the largest one.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/core/document/pdf_doc.h"

namespace {

namespace fs = std::filesystem;

constexpr int kMaxSources = 12;
const std::vector<int> kPageCounts = {1000, 2500, 5000, 10000};

bool run(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

std::string shellQuoted(const fs::path& path) { return "'" + path.string() + "'"; }

// The joined files by page count; empty when qpdf or the source folder is missing.
class JoinedFiles {
 public:
  static JoinedFiles& get() {
    static JoinedFiles files;
    return files;
  }
  const std::string* file(int pages) const {
    const auto it = files_.find(pages);
    return it == files_.end() ? nullptr : &it->second;
  }

 private:
  JoinedFiles() {
    const char* dir = std::getenv("VELTO_BENCH_PDF_DIR");
    if (!dir || !run("qpdf --version")) return;
    folder_ = fs::temp_directory_path() / ("velto-bench-document-" + std::to_string(::getpid()));
    fs::create_directories(folder_);
    std::vector<fs::path> sources;
    for (const auto& entry : fs::directory_iterator(dir)) {
      if (entry.path().extension() == ".pdf") sources.push_back(entry.path());
    }
    std::sort(sources.begin(), sources.end());
    // Plain files that qpdf reads without complaint.
    std::string pages;
    int used = 0;
    for (const fs::path& source : sources) {
      if (used == kMaxSources) break;
      if (run("qpdf --is-encrypted " + shellQuoted(source)) || !run("qpdf --check " + shellQuoted(source))) continue;
      pages += " " + shellQuoted(source) + " 1-z";
      ++used;
    }
    if (used == 0) return;
    const fs::path base = folder_ / "base.pdf";
    if (!run("qpdf --empty --pages" + pages + " -- " + shellQuoted(base))) return;
    // Enough copies of the base for the largest count, then each count cut from that.
    const fs::path all = folder_ / "all.pdf";
    std::string copies;
    for (int i = 0; i < kPageCounts.back(); i += std::max(1, basePages(base)))
      copies += " " + shellQuoted(base) + " 1-z";
    if (!run("qpdf --empty --pages" + copies + " -- " + shellQuoted(all))) return;
    for (const int count : kPageCounts) {
      const fs::path out = folder_ / (std::to_string(count) + ".pdf");
      if (run("qpdf --empty --pages " + shellQuoted(all) + " 1-" + std::to_string(count) + " -- " + shellQuoted(out))) {
        files_[count] = out.string();
      }
    }
  }
  ~JoinedFiles() {
    std::error_code ignored;
    if (!folder_.empty()) fs::remove_all(folder_, ignored);
  }

  static int basePages(const fs::path& file) {
    FILE* pipe = ::popen(("qpdf --show-npages --warning-exit-0 " + shellQuoted(file)).c_str(), "r");
    if (!pipe) return 1;
    int pages = 1;
    if (std::fscanf(pipe, "%d", &pages) != 1) pages = 1;
    ::pclose(pipe);
    return pages;
  }

  fs::path folder_;
  std::map<int, std::string> files_;
};

void OpenDocument(benchmark::State& state) {
  const std::string* file = JoinedFiles::get().file(static_cast<int>(state.range(0)));
  if (!file) {
    state.SkipWithError("set VELTO_BENCH_PDF_DIR to a folder of PDF files, and install qpdf");
    return;
  }
  for (auto _ : state) {
    PDFDoc doc{GString(*file)};
    if (!doc.isOk() || doc.getNumPages() != state.range(0)) state.SkipWithError("the joined file did not open");
    benchmark::DoNotOptimize(doc.getNumPages());
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(OpenDocument)
    ->Arg(1000)
    ->Arg(2500)
    ->Arg(5000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

// The yardstick: qpdf counting the pages of the largest file, as a process of its own.
void QpdfShowPages(benchmark::State& state) {
  const std::string* file = JoinedFiles::get().file(kPageCounts.back());
  if (!file) {
    state.SkipWithError("set VELTO_BENCH_PDF_DIR to a folder of PDF files, and install qpdf");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(run("qpdf --show-npages --warning-exit-0 " + shellQuoted(*file)));
}
BENCHMARK(QpdfShowPages)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
