#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <string>
#include <utility>

// The checkers outside the program that the tests run where they are installed.
namespace outsidetools {

// The output (with the error output) and exit status of a shell command; -1 when it could not run.
inline std::pair<std::string, int> run(const std::string& command) {
  std::string out;
  std::FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return {out, -1};
  for (int c; (c = std::fgetc(pipe)) != EOF;) out += static_cast<char>(c);
  const int status = ::pclose(pipe);
  return {out, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

inline bool have(const std::string& name) { return run("command -v " + name).second == 0; }

}  // namespace outsidetools
