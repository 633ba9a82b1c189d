#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

// The probe's command line: a verb, a file, then options that each take one value.
struct ProbeCommand {
  std::string verb;
  std::string file;
  std::map<std::string, std::string> options;  // without the leading "--"

  const std::string* option(const std::string& name) const {
    const auto it = options.find(name);
    return it == options.end() ? nullptr : &it->second;
  }
};

// The command, or none with a one-line reason in error.
std::optional<ProbeCommand> parseProbeCommand(const std::vector<std::string>& args, std::string& error);
