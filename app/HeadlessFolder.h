// The data folder of a headless run without --data-dir: a fresh temporary
// folder, so runs repeat and never touch the player's save.
#pragma once

#include <chrono>
#include <filesystem>

namespace app {

// Folders of headless runs are named this and a random number, in the system's temporary folder.
inline constexpr const char* kHeadlessFolderPrefix = "photowords-headless-";

class HeadlessFolder {
 public:
  // Removes what killed runs left (see RemoveAbandoned), then makes a new
  // folder; `path` stays empty when none could be made.
  HeadlessFolder();
  // Removes the folder and everything in it.
  ~HeadlessFolder();
  HeadlessFolder(const HeadlessFolder&) = delete;
  HeadlessFolder& operator=(const HeadlessFolder&) = delete;

  // Removes the folders of headless runs in `temp` that no run holds: the
  // current user's, not locked by a game (a running game holds the lock on
  // its data folder), and unchanged for `quiet`, so that a run that has made
  // its folder but not locked it yet keeps it. The number removed.
  static int RemoveAbandoned(const std::filesystem::path& temp, std::chrono::seconds quiet);

  std::filesystem::path path;
};

}  // namespace app
