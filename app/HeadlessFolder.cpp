// Temporary data folders of headless runs: made fresh for each run, removed after it, and swept when a killed run left one.
#include "HeadlessFolder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <random>
#include <string>
#include <system_error>

namespace app {

namespace fs = std::filesystem;

namespace {

// Long enough for a run to get from making its folder to locking it.
constexpr std::chrono::seconds kQuietBeforeRemoval{60};

}  // namespace

HeadlessFolder::HeadlessFolder() {
  std::error_code ec;
  const fs::path temp = fs::temp_directory_path(ec);
  if (ec) return;
  RemoveAbandoned(temp, kQuietBeforeRemoval);
  std::random_device rd;
  path = temp / (kHeadlessFolderPrefix + std::to_string(rd()) + std::to_string(rd()));
  fs::create_directories(path, ec);
  if (ec) path.clear();
}

HeadlessFolder::~HeadlessFolder() {
  std::error_code ec;
  if (!path.empty()) fs::remove_all(path, ec);
}

int HeadlessFolder::RemoveAbandoned(const fs::path& temp, std::chrono::seconds quiet) {
  int removed = 0;
  const std::string prefix = kHeadlessFolderPrefix;
  const auto now = std::chrono::system_clock::now();
  std::error_code ec;
  for (fs::directory_iterator it(temp, ec), end; !ec && it != end; it.increment(ec)) {
    const fs::path folder = it->path();
    if (folder.filename().string().rfind(prefix, 0) != 0) continue;
    struct stat st {};
    if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) continue;
    const auto changed = std::chrono::system_clock::from_time_t(st.st_mtime);
    if (now - changed < quiet) continue;
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) continue;
    // Held while the folder goes, so that no game can start on it meanwhile.
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
      std::error_code gone;
      if (fs::remove_all(folder, gone) > 0 && !gone) ++removed;
    }
    ::close(fd);
  }
  return removed;
}

}  // namespace app
