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
#include "shared/joined_files.h"

namespace {

using bench::JoinedFiles;
using bench::run;
using bench::shellQuoted;

const std::vector<int> kPageCounts = {1000, 2500, 5000, 10000};

JoinedFiles& joinedFiles() { return JoinedFiles::get("document", kPageCounts); }

void OpenDocument(benchmark::State& state) {
  const std::string* file = joinedFiles().file(static_cast<int>(state.range(0)));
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
  const std::string* file = joinedFiles().file(kPageCounts.back());
  if (!file) {
    state.SkipWithError("set VELTO_BENCH_PDF_DIR to a folder of PDF files, and install qpdf");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(run("qpdf --show-npages --warning-exit-0 " + shellQuoted(*file)));
}
BENCHMARK(QpdfShowPages)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
