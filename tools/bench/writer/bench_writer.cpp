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
#include "shared/joined_files.h"

namespace {

using bench::JoinedFiles;
using bench::run;
using bench::shellQuoted;
namespace fs = std::filesystem;

const std::vector<int> kPageCounts = {100, 10000};

JoinedFiles& joinedFiles() { return JoinedFiles::get("writer", kPageCounts); }

std::unique_ptr<PDFDoc> openFile(const std::string& file) {
  auto doc = std::make_unique<PDFDoc>(GString(file));
  return doc->isOk() ? std::move(doc) : nullptr;
}

// A full save with object streams, as the program's full copy makes it.
void FullSave(benchmark::State& state) {
  const std::string* file = joinedFiles().file(static_cast<int>(state.range(0)));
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
  const std::string* file = joinedFiles().file(static_cast<int>(state.range(0)));
  if (!file) {
    state.SkipWithError("set VELTO_BENCH_PDF_DIR to a folder of PDF files, and install qpdf");
    return;
  }
  for (auto _ : state)
    run("qpdf --stream-data=preserve " + shellQuoted(*file) + " " + shellQuoted(*file + ".qpdf.pdf"));
}

// Making a one-object update of an open document; the bytes to append land in memory, the copy aside.
void OneObjectUpdate(benchmark::State& state) {
  const std::string* file = joinedFiles().file(static_cast<int>(state.range(0)));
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
