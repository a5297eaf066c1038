// The private data directory: whole-file reads and atomic whole-file replaces.
#include "engine/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <system_error>

#include "engine/Log.h"

namespace engine {

namespace fs = std::filesystem;

Files::Files(fs::path dir, Log& l) : dataDir(std::move(dir)), log(l) {
  // An empty folder would turn "/save.lexsav" into a file at the root of the disk.
  if (dataDir.empty()) dataDir = ".";
  std::error_code ec;
  if (!dataDir.empty() && !fs::exists(dataDir, ec)) {
    fs::create_directories(dataDir, ec);
    if (ec) log.Error("Files: cannot create data directory '" + dataDir.string() + "': " + ec.message());
  }
}

std::string Files::PersistentDataPath() const {
  std::string s = dataDir.string();
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  return s;
}

bool Files::Exists(const std::string& path) const {
  std::error_code ec;
  return fs::is_regular_file(path, ec);
}

bool Files::DirectoryExists(const std::string& path) const {
  std::error_code ec;
  return fs::is_directory(path, ec);
}

std::optional<std::string> Files::ReadAll(const std::string& path) const {
  std::error_code ec;
  if (!fs::exists(path, ec)) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    log.Error("Files: cannot open '" + path + "' for reading");
    return std::nullopt;
  }
  std::ostringstream buf;
  buf << in.rdbuf();
  if (in.bad()) {
    log.Error("Files: read error on '" + path + "'");
    return std::nullopt;
  }
  return std::move(buf).str();
}

namespace {

bool WriteAll(int fd, std::string_view bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

bool Files::ReplaceAtomic(const std::string& path, std::string_view bytes) const {
  fs::path target(path);
  fs::path folder = target.parent_path();
  if (folder.empty()) folder = ".";
  std::string tmpl = (folder / ("." + target.filename().string() + ".tmp.XXXXXX")).string();
  int fd = ::mkstemp(tmpl.data());
  if (fd < 0) {
    log.Error("Files: cannot create a temporary file beside '" + path + "': " + std::strerror(errno));
    return false;
  }
  auto fail = [&](const char* what) {
    int err = errno;
    ::close(fd);
    ::unlink(tmpl.c_str());
    log.Error(std::string("Files: ") + what + " '" + path + "': " + std::strerror(err));
    return false;
  };
  if (::fchmod(fd, 0644) != 0) return fail("cannot set mode of the temporary file for");
  if (!WriteAll(fd, bytes)) return fail("cannot write");
  if (::fsync(fd) != 0) return fail("cannot fsync");
  if (::close(fd) != 0) {
    int err = errno;
    ::unlink(tmpl.c_str());
    log.Error("Files: cannot close the temporary file for '" + path + "': " + std::strerror(err));
    return false;
  }
  if (::rename(tmpl.c_str(), path.c_str()) != 0) {
    int err = errno;
    ::unlink(tmpl.c_str());
    log.Error("Files: cannot rename over '" + path + "': " + std::strerror(err));
    return false;
  }
  int dirfd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (dirfd >= 0) {
    // The rename is only durable once the folder itself is on disk.
    if (::fsync(dirfd) != 0) log.Error("Files: cannot fsync folder of '" + path + "': " + std::strerror(errno));
    ::close(dirfd);
  }
  return true;
}

}  // namespace engine
