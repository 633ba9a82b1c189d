// The program as a user meets it: start-up time, scrolling and zooming, memory and idle processor time, each
// printed beside its yardstick from the same run. Every figure comes from a fresh process of this program running
// the real application (see program_run.h) on the offscreen display, unless QT_QPA_PLATFORM names another. The
// corpus files come from ../shared/corpus or ../../shared/corpus (or VELTO_BENCH_CORPUS); a figure that needs one is
// skipped without it.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "child_runs.h"

namespace {

namespace fs = std::filesystem;

constexpr int kPagingPages = 1000;
// Runs of each timed child, whose median is the figure.
constexpr int kFullScreenRuns = 5;
// Passed to the child and also used for the printed marks: 200 gives samples after 20, 100 and 200
// openings, so the child's sampling points have to stay at a tenth, a half and the end.
constexpr int kReopenCycles = 200;
constexpr int kLargePageCount = 10000;
// The file names and the printed titles spell out 14 and 10,000 as text, so changing either count
// means changing those strings too.
constexpr int kSmallPageCount = 14;

// Set once in main, before the generated documents are written; the benchmarks find those
// documents here by file name.
fs::path workFolder;

// A document of plain text pages, one object per page and its contents, with a classic cross-reference table.
void writeTextPages(const fs::path& path, int pages) {
  // The whole document is built in memory because the cross-reference table needs the byte
  // position of every object, which tellp gives while writing.
  std::ostringstream out;
  std::vector<long> offsets;
  const auto begin = [&](int number) {
    // Offsets are indexed by object number, with slot 0 left for the free entry, so object 1 needs
    // a size of 2.
    if (static_cast<int>(offsets.size()) < number + 1) offsets.resize(number + 1);
    offsets[number] = static_cast<long>(out.tellp());
    out << number << " 0 obj\n";
  };
  out << "%PDF-1.4\n";
  begin(1);
  out << "<< /Type /Catalog /Pages 2 0 R >>\nendobj\n";
  begin(2);
  out << "<< /Type /Pages /Count " << pages << " /Kids [";
  // Objects 1 to 3 are the catalog, page tree and font; each page then takes an even number and
  // its contents the next odd one. Page index 0 is object 4 with contents 5, and index 13 is
  // object 30 with contents 31. The references can be written before the objects exist because the
  // numbers follow from this formula.
  for (int page = 0; page < pages; ++page) out << ' ' << 4 + 2 * page << " 0 R";
  out << " ] >>\nendobj\n";
  begin(3);
  out << "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>\nendobj\n";
  for (int page = 0; page < pages; ++page) {
    std::ostringstream content;
    // TL sets a leading of 14, and each ' operator below moves down by it before showing its
    // string, so the 40 lines run from y 706 down to 160, clear of the box drawn at 60 to 80.
    content << "BT /F1 11 Tf 72 720 Td 14 TL\n";
    for (int line = 0; line < 40; ++line)
      content << "(Page " << page + 1 << ", line " << line + 1
              << ": the quick brown fox jumps over the lazy dog and keeps on running) '\n";
    content << "ET 0.9 0.9 1 rg 72 60 468 20 re f\n";
    const std::string text = content.str();
    begin(4 + 2 * page);
    out << "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 3 0 R >> >> /Contents "
        << 5 + 2 * page << " 0 R >>\nendobj\n";
    begin(5 + 2 * page);
    // The length covers the text alone; the line break before endstream is not part of the
    // stream's data.
    out << "<< /Length " << text.size() << " >>\nstream\n" << text << "\nendstream\nendobj\n";
  }
  const long xref = static_cast<long>(out.tellp());
  // The section starts at object 0 and its count includes that free entry: 14 pages give objects 1
  // to 31 and a count of 32.
  out << "xref\n0 " << offsets.size() << "\n0000000000 65535 f \n";
  for (std::size_t number = 1; number < offsets.size(); ++number) {
    char entry[24];
    // Each entry must be exactly 20 bytes, the space before the line break included, since readers
    // find an entry by multiplying its number by that size. The buffer also holds the terminating
    // null.
    std::snprintf(entry, sizeof entry, "%010ld 00000 n \n", offsets[number]);
    out << entry;
  }
  out << "trailer\n<< /Size " << offsets.size() << " /Root 1 0 R >>\nstartxref\n" << xref << "\n%%EOF\n";
  // Binary mode keeps the bytes on disk equal to those counted above, and the temporary stream
  // closes the file at the end of the statement, before a child opens it.
  std::ofstream(path, std::ios::binary) << out.str();
}

void benchStart(const fs::path& corpus) {
  const auto window = appbench::medianStart({"--child", "window"});
  // The empty window is the yardstick for the paper's start, so nothing here is measured without
  // it, not even the generated documents.
  if (!window) return appbench::failed("empty main window");
  const fs::path paper = corpus / "a-tracemonkey.pdf";
  if (fs::exists(paper)) {
    if (const auto start = appbench::medianStart({"--child", "start", paper.string()})) {
      std::printf("%-44s %8.1f ms   empty main window %8.1f ms   %.2fx (goal <= 3x)", "warm start, a-tracemonkey.pdf",
                  *start, *window, *start / *window);
      appbench::verdict(*start <= 3 * *window);
    } else {
      appbench::failed("warm start, a-tracemonkey.pdf");
    }
  } else {
    std::printf("%-44s skipped: no %s\n", "warm start, a-tracemonkey.pdf", paper.c_str());
  }
  const fs::path small = workFolder / "pages-14.pdf";
  const fs::path large = workFolder / "pages-10000.pdf";
  const auto smallStart = appbench::medianStart({"--child", "start", small.string()});
  const auto largeStart = appbench::medianStart({"--child", "start", large.string()});
  if (!smallStart || !largeStart) return appbench::failed("warm start, generated pages");
  std::printf("%-44s %8.1f ms   14 pages          %8.1f ms   %.2fx (goal <= 2x)", "warm start, generated 10,000 pages",
              *largeStart, *smallStart, *largeStart / *smallStart);
  // Judges how opening scales with page count: with 14 pages at 150 ms, 10,000 pages may take up
  // to 300 ms.
  appbench::verdict(*largeStart <= 2 * *smallStart);
}

void benchScroll(const fs::path& corpus) {
  for (const char* name : {"d-GeoTopo-komprimiert.pdf", "a-issue1905.pdf"}) {
    const fs::path file = corpus / name;
    const std::string title = std::string("scroll and zoom, ") + name;
    if (!fs::exists(file)) {
      std::printf("%-44s skipped: no %s\n", title.c_str(), file.c_str());
      continue;
    }
    const appbench::ChildRun run = appbench::runChild({"--child", "scroll", file.string()});
    if (!run.ok) {
      appbench::failed(title.c_str());
      continue;
    }
    // at() throws when a name is absent, so the child's scroll mode has to print every name read
    // in this loop.
    const double paints = run.values.at("scroll_paints") + run.values.at("zoom_paints");
    // Slow paints of both phases are taken off the joint total: 200 paints with one slow scroll
    // and one slow zoom leave 198, exactly the 99% that still meets the goal.
    const double fast = paints - run.values.at("scroll_slow") - run.values.at("zoom_slow");
    const double gap = run.values.at("gap");
    std::printf("%-44s %5.0f paints, %.1f%% under 16 ms (goal >= 99%%); longest loop gap %.1f ms (goal < 100 ms)",
                title.c_str(), paints, paints > 0 ? 100 * fast / paints : 0.0, gap);
    // Requiring a paint keeps a run that drew nothing from passing, as 0 >= 0.99 * 0 would hold.
    appbench::verdict(paints > 0 && fast >= 0.99 * paints && gap < 100);
    for (const char* phase : {"scroll", "zoom"}) {
      const std::string key = phase;
      std::printf("  %-42s %5.0f paints, %3.0f of 16 ms or more, worst %.1f ms\n",
                  (key + " (" + std::to_string(static_cast<int>(run.values.at("pages"))) + " pages)").c_str(),
                  run.values.at(key + "_paints"), run.values.at(key + "_slow"), run.values.at(key + "_worst"));
    }
  }
}

void benchFullScreen(const fs::path& corpus) {
  const char* title = "full screen, page 5 of d-GeoTopo-komprimiert";
  const fs::path file = corpus / "d-GeoTopo-komprimiert.pdf";
  if (!fs::exists(file)) return (void)std::printf("%-44s skipped: no %s\n", title, file.c_str());
  std::vector<double> relayouts, entries;
  for (int run = 0; run < kFullScreenRuns; ++run) {
    const appbench::ChildRun child = appbench::runChild({"--child", "fullscreen", file.string()});
    // One failed run drops the whole figure, so a median never rests on fewer runs than intended.
    if (!child.ok) return appbench::failed(title);
    relayouts.push_back(child.values.at("relayout"));
    entries.push_back(child.values.at("fullscreen"));
  }
  // The two lists are sorted separately, which gives up the pairing by run; the ratio printed is
  // one median over the other, not the median of the ratios. With five runs the median is index 2.
  std::sort(relayouts.begin(), relayouts.end());
  std::sort(entries.begin(), entries.end());
  const double relayout = relayouts[relayouts.size() / 2], entry = entries[entries.size() / 2];
  std::printf("%-44s %8.1f ms   view relayout     %8.1f ms   %.2fx (goal <= 1.5x)", title, entry, relayout,
              entry / relayout);
  appbench::verdict(entry <= 1.5 * relayout);
}

void benchMemory() {
  const fs::path large = workFolder / "pages-10000.pdf";
  const appbench::ChildRun paging =
      appbench::runChild({"--child", "paging", large.string(), std::to_string(kPagingPages)});
  if (!paging.ok) {
    appbench::failed("memory after paging");
  } else {
    const double rss = paging.values.at("rss");
    std::printf("%-44s %8.1f MiB after %.0f pages (goal < 300 MiB)", "memory after paging", rss,
                paging.values.at("turned"));
    // The page count is part of the goal because a child that stopped turning early would hold
    // less memory and pass for the wrong reason.
    appbench::verdict(rss < 300 && paging.values.at("turned") >= kPagingPages);
    const double idle = paging.values.at("idle");
    std::printf("%-44s %8.1f ms of processor time in 3 s idle (goal 0; one clock tick is 10 ms)", "idle", idle);
    // Processor time is counted in ticks of 10 ms, so a value below 10 means that not one tick was
    // charged.
    appbench::verdict(idle < 10);
  }
  const fs::path small = workFolder / "pages-14.pdf";
  // Runs even when the paging child failed, since the two figures share no data.
  const appbench::ChildRun reopen =
      appbench::runChild({"--child", "reopen", small.string(), std::to_string(kReopenCycles)});
  if (!reopen.ok) return appbench::failed("memory over openings");
  const double early = reopen.values.at("rss_early");
  const double half = reopen.values.at("rss_half");
  const double late = reopen.values.at("rss_late");
  const double heapHalf = reopen.values.at("heap_half");
  const double heapLate = reopen.values.at("heap_late");
  std::printf(
      "%-44s %8.1f MiB after %d, %.1f after %d, %.1f after %d; heap in use %+.1f MiB over the second half (goal: no "
      "growth)",
      "memory over openings and closings", early, kReopenCycles / 10, half, kReopenCycles / 2, late, kReopenCycles,
      heapLate - heapHalf);
  // The first openings fill the caches that every document shares. The resident size after them still moves by a
  // few MiB either way with the pages that the worker threads' arenas keep, and more under load, so the heap in use
  // is what is judged: a document kept a cycle would be tens of MiB here.
  appbench::verdict(heapLate - heapHalf < 2);
}

}  // namespace

int main(int argc, char** argv) {
  // Has to come first: the children are this same program, and one that went on would make a
  // folder of its own and start the benchmarks again.
  if (argc > 2 && std::strcmp(argv[1], "--child") == 0) return appbench::childMain(argc, argv);
  if (!appbench::benchmarkSelected(argc, argv, "app")) return 0;
  workFolder = appbench::prepareWorkFolder("velto-bench-app");
  // The shared folder sits beside the repository, and beside the folder of its worktrees.
  const char* corpusSetting = std::getenv("VELTO_BENCH_CORPUS");
  // A folder named by the environment is taken as it is, with no fallback; the default paths are
  // relative to the current directory.
  fs::path corpus = corpusSetting ? corpusSetting : "../shared/corpus";
  if (!corpusSetting && !fs::is_directory(corpus)) corpus = "../../shared/corpus";
  if (!fs::is_directory(corpus)) std::printf("app: no corpus at %s; its figures are skipped\n", corpus.c_str());
  writeTextPages(workFolder / "pages-14.pdf", kSmallPageCount);
  writeTextPages(workFolder / "pages-10000.pdf", kLargePageCount);

  benchStart(corpus);
  benchScroll(corpus);
  benchFullScreen(corpus);
  benchMemory();
  appbench::removeWorkFolder();
  return 0;
}
