// Runs a shell command for end-to-end tests and keeps its exit code and output.
#pragma once

#include <string>
#include <vector>

namespace testing_support {

struct CommandOutcome {
  int exitCode = -1;   // -1 when it did not exit normally
  std::string output;  // stdout and stderr together
};

// The text in single quotes for the shell.
std::string ShellQuote(const std::string& s);
// Runs `command` through the shell with stderr joined to stdout.
CommandOutcome RunCommand(const std::string& command);

// Runs what follows it as the unprivileged user nobody (needs root and setpriv).
inline constexpr const char* kAsNobody = "setpriv --reuid=65534 --regid=65534 --clear-groups ";

// The first of `paths` that the command prefix `runAs` (such as kAsNobody)
// cannot use: a folder it cannot list and enter, a file it cannot read, a
// program (the `programs`) it cannot run; empty when it can use them all.
// A checkout in a private folder (a home of mode 0700) is out of reach.
std::string FirstOutOfReach(const std::string& runAs, const std::vector<std::string>& programs,
                            const std::vector<std::string>& paths);

}  // namespace testing_support
