// Opening large documents: a file of 1,000 to 10,000 pages, made at run time by joining the PDF files of the folder
// named by VELTO_BENCH_PDF_DIR with qpdf, against qpdf counting the pages of the largest one. And the first change
// after an incremental save of a 75 MB file, which should not copy the file again.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "engine/core/document/pdf_doc.h"
#include "engine/core/stream/mem_stream.h"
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

// A one-page file of about 75 MB, most of it one stream that nothing draws.
std::string largeFile(const std::filesystem::path& folder) {
  const std::string path = (folder / "large.pdf").string();
  constexpr std::size_t kStreamBytes = 75u << 20;
  std::string head = "%PDF-1.7\n";
  std::vector<std::size_t> offsets;
  const auto object = [&](const std::string& body) {
    offsets.push_back(head.size());
    head += std::to_string(offsets.size()) + " 0 obj\n" + body + "\nendobj\n";
  };
  object("<< /Type /Catalog /Pages 2 0 R >>");
  object("<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
  object("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Padding 4 0 R >>");
  offsets.push_back(head.size());
  head += "4 0 obj\n<< /Length " + std::to_string(kStreamBytes) + " >>\nstream\n";
  std::string tail = "\nendstream\nendobj\n";
  const std::size_t xrefAt = head.size() + kStreamBytes + tail.size();
  tail += "xref\n0 5\n0000000000 65535 f\r\n";
  for (const std::size_t at : offsets) {
    char entry[21];
    std::snprintf(entry, sizeof entry, "%010zu 00000 n\r\n", at);
    tail += entry;
  }
  tail += "trailer\n<< /Size 5 /Root 1 0 R >>\nstartxref\n" + std::to_string(xrefAt) + "\n%%EOF\n";
  std::ofstream out(path, std::ios::binary);
  out << head;
  const std::string block(1 << 20, 'x');
  for (std::size_t done = 0; done < kStreamBytes; done += block.size()) out << block;
  out << tail;
  return out ? path : std::string();
}

// The first change after each incremental save: the document keeps what it read aside, so that Save As still
// writes it whole once another program writes over its file.
void FirstChangeAfterSave(benchmark::State& state) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("velto-bench-change-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const std::string file = largeFile(folder);
  const GString cacheDir(folder.string());
  {
    PDFDoc doc{GString(file), nullptr, &cacheDir};
    if (file.empty() || !doc.isOk()) state.SkipWithError("the large file did not open");
    doc.keepStoredBytes();
    const std::string update = "\n% a change\n";
    for (auto _ : state) {
      state.PauseTiming();
      MemStream updateStream(std::span(reinterpret_cast<const std::uint8_t*>(update.data()), update.size()), 0,
                             static_cast<std::int64_t>(update.size()), Object());
      const std::int64_t size = static_cast<std::int64_t>(std::filesystem::file_size(file));
      if (doc.saveUpdate(size, updateStream, nullptr) != 0) state.SkipWithError("the save failed");
      state.ResumeTiming();
      benchmark::DoNotOptimize(doc.keepStoredBytes());
    }
  }
  std::filesystem::remove_all(folder);
}
BENCHMARK(FirstChangeAfterSave)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
