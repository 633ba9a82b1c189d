#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

// The measuring side of the program benchmarks: each figure comes from a fresh process of the benchmark itself,
// started with "--child" and a mode (see program_run.h), which prints "name value" lines on standard output.
namespace appbench {

// One child run: the milliseconds until its first line, and every "name value" line it printed.
struct ChildRun {
  bool ok = false;
  double firstLineMs = 0;
  std::map<std::string, double> values;
};

// Whether the filter that `./dev bench` passes to every benchmark program selects this one.
bool benchmarkSelected(int argc, char** argv, const char* name);
// A fresh folder under the temporary one, with a home of its own, so that the runs neither read nor change the
// user's settings, yet find each other's; the child runs use the offscreen display unless QT_QPA_PLATFORM names
// another. Answers the folder.
std::filesystem::path prepareWorkFolder(const std::string& name);
// Removes it, unless VELTO_BENCH_KEEP is set.
void removeWorkFolder();

ChildRun runChild(const std::vector<std::string>& arguments);
// The median time to the first line over a few runs, after one that warms the caches; empty when a run failed.
std::optional<double> medianStart(const std::vector<std::string>& arguments);

// Ends a figure's line with whether it met its goal.
void verdict(bool met);
// A figure's line when its run failed.
void failed(const char* what);

// The child's side: runs the mode that the arguments name.
int childMain(int argc, char** argv);

}  // namespace appbench
