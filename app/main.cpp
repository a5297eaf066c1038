// The game's entry point: the command line, then the game.
#include <frontend/EntryPoint.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "GameLoop.h"
#include "Options.h"

int main(int argc, char** argv) {
  auto started = std::chrono::steady_clock::now();
  // A file-size limit is a storage fault like a full disk: the write fails
  // with EFBIG, the save waits in memory and the notice shows, where the
  // signal would end the game.
  std::signal(SIGXFSZ, SIG_IGN);
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  app::ParsedOptions parsed = app::ParseOptions(args, PW_DEFAULT_RESOURCES);
  if (!parsed.out.empty()) std::fputs(parsed.out.c_str(), stdout);
  if (!parsed.err.empty()) std::fputs(parsed.err.c_str(), stderr);
  if (parsed.exitCode) return *parsed.exitCode;
  return app::RunGame(parsed.options, app::RunPaths{PW_ASSETS_DIR}, started);
}
