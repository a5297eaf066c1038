// Runs a shell command for end-to-end tests and keeps its exit code and output.
#include "Processes.h"

#include <sys/wait.h>

#include <cstdio>

namespace testing_support {

// A single quote cannot be escaped inside single quotes, so each one closes the string, adds an
// escaped quote and opens it again: it's becomes 'it'\''s'.
std::string ShellQuote(const std::string& s) {
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

CommandOutcome RunCommand(const std::string& command) {
  CommandOutcome o;
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return o;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, pipe)) > 0) o.output.append(buf, n);
  // The output is read to its end first; a child blocked on a full pipe would never exit, and
  // pclose waits for that exit.
  const int status = pclose(pipe);
  o.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return o;
}

std::string FirstOutOfReach(const std::string& runAs, const std::vector<std::string>& programs,
                            const std::vector<std::string>& paths) {
  for (const std::string& program : programs) {
    if (RunCommand(runAs + "test -x " + ShellQuote(program)).exitCode != 0) return program;
  }
  for (const std::string& path : paths) {
    const std::string p = ShellQuote(path);
    // A plain file only has to be readable, while a folder must also be enterable. The parentheses
    // are quoted so that they reach test instead of the shell.
    if (RunCommand(runAs + "test -r " + p + " -a '(' ! -d " + p + " -o -x " + p + " ')'").exitCode != 0) return path;
  }
  return {};
}

}  // namespace testing_support
