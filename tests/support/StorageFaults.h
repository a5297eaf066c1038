// Storage that fails on purpose: a tiny tmpfs that can be filled (needs root) and a per-process file-size limit.
#pragma once

#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <string>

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

}  // namespace testing_support
