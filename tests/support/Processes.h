// Runs a shell command for end-to-end tests and keeps its exit code and output.
#pragma once

#include <string>

namespace testing_support {

struct CommandOutcome {
  int exitCode = -1;   // -1 when it did not exit normally
  std::string output;  // stdout and stderr together
};

// The text in single quotes for the shell.
std::string ShellQuote(const std::string& s);
// Runs `command` through the shell with stderr joined to stdout.
CommandOutcome RunCommand(const std::string& command);

}  // namespace testing_support
