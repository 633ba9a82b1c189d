// The engine against mutool on generated documents of the kinds that were slower than it: processor time of the
// whole process, the probe's render against `mutool draw` at 150 dpi and its full save against `mutool clean -gg`,
// as the medians of interleaved runs (VELTO_BENCH_RUNS, 9 by default), with the ratio and whether it is within the
// bound. The full save also counts how often each object is parsed, from the open to the last byte written.
//
// Needs the release probe beside this program and mutool on the path. VELTO_BENCH_KEEP keeps the documents.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/document/pdf_doc.h"
#include "engine/core/writer/velto_writer.h"
#include "engine/core/xref/xref.h"
#include "peer_fixtures.h"
#include "peer_runs.h"

namespace {

namespace fs = std::filesystem;

int runCount() {
  const char* runs = std::getenv("VELTO_BENCH_RUNS");
  return runs && std::atoi(runs) > 0 ? std::atoi(runs) : 9;
}

bool report(const char* name, const peer::Comparison& c, double bound) {
  if (!c.ok) {
    std::printf("%-28s failed to run\n", name);
    return false;
  }
  const bool met = c.ratio() <= bound;
  std::printf("%-28s ours %7.3f s   mutool %7.3f s   %.2fx (at most %.2fx)  %s\n", name, c.ours, c.theirs, c.ratio(),
              bound, met ? "met" : "MISSED");
  return met;
}

// How often the save parsed each object, from the open on.
class ParseCounts : public XRefParseListener {
 public:
  void parsed(int num) override { ++counts_[num]; }
  int objects() const { return static_cast<int>(counts_.size()); }
  int parses() const {
    int total = 0;
    for (const auto& [num, count] : counts_) total += count;
    return total;
  }

 private:
  std::map<int, int> counts_;
};

bool countParses(const fs::path& book, const fs::path& out) {
  ParseCounts counts;
  XRef::setParseListener(&counts);
  XVeltoWriter writer;
  bool ok = writer.attach(std::make_unique<PDFDoc>(GString(book.string()))) == 0;
  if (ok) {
    writer.compact = writer.useXRefStream = writer.useObjectStreams = writer.removeUnreferenced = true;
    ok = writer.saveToFile(GString(out.string())) == 0;
  }
  XRef::setParseListener(nullptr);
  if (!ok) {
    std::printf("%-28s the save failed\n", "full save parses");
    return false;
  }
  const bool once = counts.parses() == counts.objects();
  std::printf("%-28s %d parses of %d objects  %s\n", "full save parses", counts.parses(), counts.objects(),
              once ? "met (each once)" : "MISSED");
  return once;
}

}  // namespace

int main() {
  const fs::path probe = fs::canonical("/proc/self/exe").parent_path() / "probe";
  if (!fs::exists(probe)) {
    std::printf("build the probe first: %s is missing\n", probe.c_str());
    return 1;
  }
  const fs::path folder = fs::temp_directory_path() / ("velto-bench-peer-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  const int runs = runCount();
  struct Render {
    const char* name;
    void (*write)(const fs::path&);
  };
  const std::vector<Render> renders = {{"damaged object stream", peer::writeDamagedObjectStream},
                                       {"large images drawn small", peer::writeLargeImagesDrawnSmall},
                                       {"thin strokes", peer::writeThinStrokes},
                                       {"one page of a form", peer::writeOnePageOfForm}};
  bool met = true;
  std::printf("processor time of the whole process, median of %d interleaved runs\n", runs);
  for (const Render& render : renders) {
    const fs::path file = folder / (std::string(render.name) + ".pdf");
    render.write(file);
    const peer::Comparison c = peer::compareInTurns(
        {probe.string(), "render", file.string(), "--pages", "1-1", "--dpi", "150"},
        {"mutool", "draw", "-q", "-N", "-r", "150", "-c", "rgb", "-F", "ppm", "-o", "/dev/null", file.string(), "1"},
        runs);
    met &= report(render.name, c, 1.0);
  }
  const fs::path book = folder / "object stream book.pdf";
  peer::writeObjectStreamBook(book);
  const peer::Comparison save = peer::compareInTurns(
      {probe.string(), "save", book.string(), "--mode", "full", "--out", (folder / "ours.pdf").string()},
      {"mutool", "clean", "-gg", book.string(), (folder / "theirs.pdf").string()}, runs);
  met &= report("full save, 1,000 pages", save, 0.7);
  met &= countParses(book, folder / "counted.pdf");
  std::error_code ignored;
  if (!std::getenv("VELTO_BENCH_KEEP")) {
    fs::remove_all(folder, ignored);
  } else {
    std::printf("documents kept in %s\n", folder.c_str());
  }
  return met ? 0 : 1;
}
