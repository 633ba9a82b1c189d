/*
 * Runs the benchmark program again as a child process and turns what it prints into figures. The
 * parent reads the child's standard output through a pipe, timing the first line and collecting
 * the named numbers, while standard error gathers in a log in the work folder. In the child,
 * childMain picks the scenario to run. prepareWorkFolder has to be called before any child is
 * started, because it sets the program path and folder that the other functions use.
 */
#include "child_runs.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QString>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <regex>

#include "program_run.h"

namespace appbench {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kStartRuns = 5;

std::string selfPath;
fs::path workFolder;

}  // namespace

bool benchmarkSelected(int argc, char** argv, const char* name) {
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    const std::string prefix = "--benchmark_filter=";
    // A filter is a regular expression that may match any part of the name, so "ap" selects "app";
    // without a filter argument the benchmark runs.
    if (argument.rfind(prefix, 0) == 0 && !std::regex_search(name, std::regex(argument.substr(prefix.size()))))
      return false;
  }
  return true;
}

fs::path prepareWorkFolder(const std::string& name) {
  selfPath = fs::canonical("/proc/self/exe").string();
  workFolder = fs::temp_directory_path() / (name + "-" + std::to_string(::getpid()));
  fs::create_directories(workFolder / "home");
  const std::string home = (workFolder / "home").string();
  // Set in this process so that every child inherits them through execv. The last argument of 1
  // replaces the user's value, while the 0 for QT_QPA_PLATFORM keeps one already set.
  setenv("HOME", home.c_str(), 1);
  setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
  setenv("XDG_DATA_HOME", (home + "/.local/share").c_str(), 1);
  setenv("XDG_CACHE_HOME", (home + "/.cache").c_str(), 1);
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  return workFolder;
}

void removeWorkFolder() {
  std::error_code ignored;
  if (!std::getenv("VELTO_BENCH_KEEP")) fs::remove_all(workFolder, ignored);
}

ChildRun runChild(const std::vector<std::string>& arguments) {
  ChildRun result;
  int channel[2];
  if (pipe(channel) != 0) return result;
  const auto start = Clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(channel[1], STDOUT_FILENO);
    const int log = open((workFolder / "child.log").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    if (log >= 0) dup2(log, STDERR_FILENO);
    close(channel[0]);
    close(channel[1]);
    std::vector<char*> argv{selfPath.data()};
    std::vector<std::string> copies = arguments;
    for (std::string& argument : copies) argv.push_back(argument.data());
    argv.push_back(nullptr);
    execv(selfPath.c_str(), argv.data());
    // Reached only when execv fails. _exit skips flushing the output buffer copied from the
    // parent, which would otherwise be printed twice; the status 127 makes the run count as
    // failed.
    _exit(127);
  }
  // The parent must give up its writing end, or the reading loop would never see the end of the
  // output.
  close(channel[1]);
  if (pid < 0) {
    close(channel[0]);
    return result;
  }
  FILE* lines = fdopen(channel[0], "r");
  char line[256];
  bool first = true;
  while (lines && std::fgets(line, sizeof line, lines)) {
    if (first) result.firstLineMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    first = false;
    char name[128];
    double value = 0;
    // A line such as "rss 212.5" is stored under "rss"; lines of another shape are ignored, though
    // they still count as the first line. A repeated name keeps its last value.
    if (std::sscanf(line, "%127s %lf", name, &value) == 2) result.values[name] = value;
  }
  if (lines) std::fclose(lines);
  int status = 0;
  waitpid(pid, &status, 0);
  // Success needs at least one line as well as a normal exit with 0, so firstLineMs is meaningful
  // whenever ok is set.
  result.ok = !first && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return result;
}

std::optional<double> medianStart(const std::vector<std::string>& arguments) {
  if (!runChild(arguments).ok) return std::nullopt;
  std::vector<double> times;
  for (int run = 0; run < kStartRuns; ++run) {
    const ChildRun child = runChild(arguments);
    if (!child.ok) return std::nullopt;
    times.push_back(child.firstLineMs);
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

void verdict(bool met) { std::printf("  %s\n", met ? "met" : "MISSED"); }

void failed(const char* what) {
  std::printf("%-44s failed to run (see %s)\n", what, (workFolder / "child.log").c_str());
}

int childMain(int argc, char** argv) {
  // Qt keeps a reference to the argument count, hence static; the value 1 shows it just the
  // program name and hides the benchmark's own arguments.
  static int qtArgc = 1;
  const std::string mode = argv[2];
  const QString file = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QString();
  const int count = argc > 4 ? std::atoi(argv[4]) : 0;
  if (mode == "window") return runEmptyWindow(qtArgc, argv);
  if (mode == "start") return runStart(qtArgc, argv, file);
  if (mode == "scroll") return runScroll(qtArgc, argv, file);
  if (mode == "paging") return runPaging(qtArgc, argv, file, count);
  if (mode == "reopen") return runReopen(qtArgc, argv, file, count);
  if (mode == "fullscreen") return runFullScreen(qtArgc, argv, file);
  return 2;
}

}  // namespace appbench
