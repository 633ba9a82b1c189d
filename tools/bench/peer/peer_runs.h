#pragma once

#include <optional>
#include <string>
#include <vector>

// Runs of two programs on the same work, taken in turns so that a busy machine slows both alike.
namespace peer {

// The processor time (user and system) of one run of the command, its output thrown away; none when it failed.
std::optional<double> processorSeconds(const std::vector<std::string>& command);

struct Comparison {
  double ours = 0, theirs = 0;  // medians, in seconds
  bool ok = false;
  double ratio() const { return theirs > 0 ? ours / theirs : 0; }
};

// runs interleaved turns of ours and theirs; the median of each side.
Comparison compareInTurns(const std::vector<std::string>& ours, const std::vector<std::string>& theirs, int runs);

}  // namespace peer
