// Storage that fails on purpose, for the tests of what the game does when it cannot save.
#include "StorageFaults.h"

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <random>
#include <vector>

namespace testing_support {

namespace fs = std::filesystem;

TinyFilesystem::TinyFilesystem(size_t kibibytes) {
  std::random_device rd;
  mountPoint = fs::temp_directory_path() / ("pw-tinyfs-" + std::to_string(::getpid()) + "-" + std::to_string(rd()));
  std::error_code ec;
  fs::create_directories(mountPoint, ec);
  if (::geteuid() != 0) {
    skipReason = "mounting a tiny tmpfs needs root; this test runs only as root";
    return;
  }
  const std::string options = "size=" + std::to_string(kibibytes) + "k,mode=0755";
  if (::mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, options.c_str()) != 0) {
    skipReason = std::string("cannot mount a tiny tmpfs here: ") + std::strerror(errno);
    return;
  }
  mounted = true;
}

TinyFilesystem::~TinyFilesystem() {
  if (mounted) ::umount2(mountPoint.c_str(), MNT_DETACH);
  std::error_code ec;
  fs::remove_all(mountPoint, ec);
}

bool TinyFilesystem::Fill() {
  if (!mounted) return false;
  const fs::path filler = mountPoint / "filler";
  std::FILE* f = std::fopen(filler.c_str(), "wb");
  if (!f) return false;
  std::vector<char> block(4096, 'x');
  // Whole blocks first, then byte by byte, until the device says it is full.
  while (std::fwrite(block.data(), 1, block.size(), f) == block.size() && std::fflush(f) == 0) {
  }
  std::clearerr(f);
  while (std::fputc('x', f) != EOF && std::fflush(f) == 0) {
  }
  std::fclose(f);
  return fs::space(mountPoint).available == 0;
}

void TinyFilesystem::Free() {
  std::error_code ec;
  fs::remove(mountPoint / "filler", ec);
}

FileSizeLimit::FileSizeLimit(rlim_t bytes) {
  getrlimit(RLIMIT_FSIZE, &old);
  previous = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = old;
  small.rlim_cur = bytes;
  setrlimit(RLIMIT_FSIZE, &small);
}

FileSizeLimit::~FileSizeLimit() {
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, previous);
}

FifoGuard::FifoGuard(fs::path f, double seconds) : fifo(std::move(f)) {
  ::mkfifo(fifo.c_str(), 0600);
  watcher = std::thread([this, seconds] {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    while (!done) {
      // A reader blocked in open() is let through: with no reader there, a
      // non-blocking open for writing fails and the loop waits on.
      const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
      if (fd >= 0) {
        stalled = true;
        ::close(fd);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  });
}

FifoGuard::~FifoGuard() { Stalled(); }

bool FifoGuard::Stalled() {
  done = true;
  if (watcher.joinable()) watcher.join();
  return stalled;
}

}  // namespace testing_support
