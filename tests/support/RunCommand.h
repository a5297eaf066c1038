// Runs a program of the build the way a player's shell would, for tests that
// drive the real binaries.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace testing_support {

struct CommandResult {
  int exitCode = -1;  // -1 when it did not exit normally (killed by a signal)
  int signal = 0;     // the signal that ended it, else 0
  std::string output; // stdout and stderr together
};

// Runs `program` with `args` (no shell: nothing is quoted or expanded) and
// collects its output.
CommandResult RunCommand(const std::string& program, const std::vector<std::string>& args);

}  // namespace testing_support
