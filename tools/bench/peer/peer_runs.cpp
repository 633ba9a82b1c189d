/*
 * Measures two commands by running each as a child process and reading its processor time from the
 * kernel. One failed run on either side voids the whole comparison, which then comes back with ok
 * false.
 */
#include "peer_runs.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

namespace peer {
namespace {

// Takes a copy to sort and needs at least one value. Nine runs give index 4; an even count gives
// the upper middle value.
double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

double seconds(const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; }

}  // namespace

std::optional<double> processorSeconds(const std::vector<std::string>& command) {
  std::vector<char*> argv;
  // execvp wants writable strings, and the pointers stay valid because copies is not changed
  // afterwards.
  std::vector<std::string> copies = command;
  for (std::string& argument : copies) argv.push_back(argument.data());
  argv.push_back(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    const int null = open("/dev/null", O_RDWR);
    dup2(null, STDIN_FILENO);
    dup2(null, STDOUT_FILENO);
    dup2(null, STDERR_FILENO);
    execvp(argv[0], argv.data());
    // Reached only if execvp fails; the nonzero status makes the parent return none.
    _exit(127);
  }
  if (pid < 0) return std::nullopt;
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

Comparison compareInTurns(const std::vector<std::string>& ours, const std::vector<std::string>& theirs, int runs) {
  std::vector<double> a, b;
  // One turn each first, untimed, so that both find the file in the page cache.
  if (!processorSeconds(ours) || !processorSeconds(theirs)) return {};
  for (int i = 0; i < runs; ++i) {
    const auto x = processorSeconds(ours);
    const auto y = processorSeconds(theirs);
    if (!x || !y) return {};
    a.push_back(*x);
    b.push_back(*y);
  }
  return {median(a), median(b), true};
}

}  // namespace peer
