// Saving large documents: a full save of a 10,000-page file, made at run time by joining the PDF files of the folder
// named by VELTO_BENCH_PDF_DIR with qpdf, against qpdf copying it with its streams as they are; and a one-object
// update of a 100-page and a 10,000-page file, which should cost the same.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/document/catalog/catalog.h"
#include "engine/core/document/pdf_doc.h"
#include "engine/core/writer/incremental_writer.h"
#include "engine/core/writer/velto_writer.h"
#include "engine/core/xref/xref.h"

namespace {

namespace fs = std::filesystem;

constexpr int kMaxSources = 12;
const std::vector<int> kPageCounts = {100, 10000};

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
    folder_ = fs::temp_directory_path() / ("velto-bench-writer-" + std::to_string(::getpid()));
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

std::unique_ptr<PDFDoc> openFile(const std::string& file) {
  auto doc = std::make_unique<PDFDoc>(GString(file));
  return doc->isOk() ? std::move(doc) : nullptr;
}

// A full save with object streams, as the program's full copy makes it.
void FullSave(benchmark::State& state) {
  const std::string* file = JoinedFiles::get().file(static_cast<int>(state.range(0)));
  if (!file) {
    state.SkipWithError("set VELTO_BENCH_PDF_DIR to a folder of PDF files, and install qpdf");
    return;
  }
  const std::string out = *file + ".full.pdf";
  for (auto _ : state) {
    XVeltoWriter writer;
    if (writer.attach(openFile(*file)) != 0) {
      state.SkipWithError("cannot open");
      return;
    }
    writer.compact = writer.useXRefStream = writer.useObjectStreams = writer.removeUnreferenced = true;
    if (writer.saveToFile(GString(out)) != 0) state.SkipWithError("save failed");
  }
}

void QpdfCopy(benchmark::State& state) {
  const std::string* file = JoinedFiles::get().file(static_cast<int>(state.range(0)));
  if (!file) {
    state.SkipWithError("set VELTO_BENCH_PDF_DIR to a folder of PDF files, and install qpdf");
    return;
  }
  for (auto _ : state)
    run("qpdf --stream-data=preserve " + shellQuoted(*file) + " " + shellQuoted(*file + ".qpdf.pdf"));
}

// Making a one-object update of an open document; the bytes to append land in memory, the copy aside.
void OneObjectUpdate(benchmark::State& state) {
  const std::string* file = JoinedFiles::get().file(static_cast<int>(state.range(0)));
  if (!file) {
    state.SkipWithError("set VELTO_BENCH_PDF_DIR to a folder of PDF files, and install qpdf");
    return;
  }
  const auto length = static_cast<std::int64_t>(fs::file_size(*file));
  XVeltoIncrementalWriter writer(length);
  if (writer.attach(openFile(*file)) != 0) {
    state.SkipWithError("cannot open");
    return;
  }
  XRef* xref = writer.getDoc()->getXRef();
  xref->setWriter(&writer);
  // The first page: an object of the same size in every file (the catalog of a joined file grows with its pages,
  // through the form fields it gathers).
  const Ref page = writer.getDoc()->getCatalog()->getPageRef(1);
  for (auto _ : state) {
    XEditObj* object = writer.getObject(page.num, page.gen);
    object->markModified();
    auto out = std::make_unique<XBuffer>();
    out->init(4096);
    writer.setOutput(std::move(out));
    if (writer.write() != 0) state.SkipWithError("update failed");
    benchmark::DoNotOptimize(writer.getOutput()->size());
  }
  state.counters["update_bytes"] = static_cast<double>(writer.getOutput()->size());
  xref->setWriter(nullptr);
}

}  // namespace

BENCHMARK(FullSave)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(QpdfCopy)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(OneObjectUpdate)->Arg(100)->Arg(10000)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
