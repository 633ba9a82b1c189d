/*
 * Splits the arguments into verb, file and option pairs, without checking whether a verb or an
 * option name is known.
 */
#include "probe_options.h"

std::optional<ProbeCommand> parseProbeCommand(const std::vector<std::string>& args, std::string& error) {
  if (args.size() < 2) {
    error = "usage: probe VERB FILE [--option value]...";
    return std::nullopt;
  }
  ProbeCommand command{args[0], args[1], {}};
  for (std::size_t i = 2; i < args.size(); i += 2) {
    if (!args[i].starts_with("--") || args[i].size() < 3) {
      error = "not an option: " + args[i];
      return std::nullopt;
    }
    if (i + 1 >= args.size()) {
      error = "option without a value: " + args[i];
      return std::nullopt;
    }
    // A repeated option keeps its last value, and a value may itself start with "--".
    command.options[args[i].substr(2)] = args[i + 1];
  }
  return command;
}
