// Storage that fails on purpose: a tiny tmpfs that can be filled (needs root) and a per-process file-size limit.
#pragma once

#include <sys/resource.h>

#include <atomic>
#include <csignal>
#include <filesystem>
#include <string>
#include <thread>

namespace testing_support {

// A tmpfs of a few dozen KiB mounted for one test and unmounted after it.
// Mounting needs root; `skipReason` says why it is not there otherwise.
class TinyFilesystem {
 public:
  explicit TinyFilesystem(size_t kibibytes = 64);
  ~TinyFilesystem();
  TinyFilesystem(const TinyFilesystem&) = delete;
  TinyFilesystem& operator=(const TinyFilesystem&) = delete;

  bool Mounted() const { return mounted; }
  const std::string& SkipReason() const { return skipReason; }
  const std::filesystem::path& Path() const { return mountPoint; }
  // Fills the filesystem to the last byte with one file; false when that failed.
  bool Fill();
  // Frees what Fill took.
  void Free();

 private:
  std::filesystem::path mountPoint;
  bool mounted = false;
  std::string skipReason;
};

// While alive, no file of this process may grow past `bytes`: writes beyond
// fail with EFBIG instead of raising SIGXFSZ.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes);
  ~FileSizeLimit();
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  struct rlimit old {};
  void (*previous)(int) = nullptr;
};

// A fifo that a reader must never wait on. Should a reader still be blocked in
// it after `seconds`, it is opened for writing and closed again, so the
// reader goes on and the test fails instead of hanging; `Stalled` says so.
class FifoGuard {
 public:
  explicit FifoGuard(std::filesystem::path fifo, double seconds = 5);
  ~FifoGuard();
  FifoGuard(const FifoGuard&) = delete;
  FifoGuard& operator=(const FifoGuard&) = delete;
  // Ends the wait; true when a reader had to be let go.
  bool Stalled();

 private:
  std::filesystem::path fifo;
  std::atomic<bool> done{false};
  std::atomic<bool> stalled{false};
  std::thread watcher;
};

}  // namespace testing_support
