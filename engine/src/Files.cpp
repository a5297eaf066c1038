// The private data directory: whole-file reads, atomic whole-file replaces, durable files held in memory while the disk refuses them, and the folder lock.
#include "engine/Files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <system_error>
#include <utility>
#include <vector>

#include "engine/Log.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

// Longer chains of links than this are a loop.
constexpr int kMaxLinkHops = 40;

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

// Temporaries of a replace: "." + the file's name + this + six characters of mkstemp.
constexpr std::string_view kTemporaryInfix = ".photowords-tmp.";
constexpr size_t kTemporarySuffix = 6;
// What older versions named their temporaries; only ever removed in the data folder.
constexpr std::string_view kOldTemporaryInfix = ".tmp.";

bool IsTemporaryOf(const std::string& name, const std::string& file) {
  const std::string prefix = "." + file + std::string(kTemporaryInfix);
  if (name.size() != prefix.size() + kTemporarySuffix || name.compare(0, prefix.size(), prefix) != 0) return false;
  return std::all_of(name.begin() + static_cast<long>(prefix.size()), name.end(),
                     [](unsigned char c) { return std::isalnum(c) != 0; });
}

// A temporary of `file` or of any file named after it ("save.lexsav.unreadable-…").
bool IsTemporaryOfFamily(const std::string& name, const std::string& file) {
  const std::string dotted = "." + file;
  if (name.compare(0, dotted.size(), dotted) != 0 || name.size() == dotted.size() || name[dotted.size()] != '.') {
    return false;
  }
  const size_t infix = name.rfind(kTemporaryInfix);
  if (infix != std::string::npos && infix >= dotted.size() &&
      IsTemporaryOf(name, name.substr(1, infix - 1))) {
    return true;
  }
  return name.find(kOldTemporaryInfix, dotted.size()) != std::string::npos;
}

// `p` with its folder part resolved as the system resolves it: links and ".."
// in the order they come. The last part stays as it is, since it may be a
// link itself or not exist yet.
fs::path ResolvedFolder(const fs::path& p) {
  std::error_code ec;
  const fs::path name = p.filename();
  if (name.empty() || name == "." || name == "..") {
    fs::path whole = fs::canonical(p, ec);
    return ec ? p : whole;
  }
  fs::path folder = p.parent_path();
  if (folder.empty()) folder = ".";
  fs::path real = fs::canonical(folder, ec);
  return ec ? p : real / name;
}

StorageFault::Kind KindOf(int err) {
  return err == ENOSPC || err == EDQUOT ? StorageFault::Kind::Full : StorageFault::Kind::Refused;
}

}  // namespace

Files::Files(fs::path dir, Log& l) : dataDir(std::move(dir)), log(l) {
  // An empty folder would turn "/save.lexsav" into a file at the root of the disk.
  if (dataDir.empty()) dataDir = ".";
  std::error_code ec;
  if (!dataDir.empty() && !fs::exists(dataDir, ec)) {
    fs::create_directories(dataDir, ec);
    if (ec) log.Error("Files: cannot create data directory '" + dataDir.string() + "': " + ec.message());
  }
}

Files::~Files() {
  if (lockFd >= 0) ::close(lockFd);  // closing the folder releases its lock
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

bool Files::Present(const std::string& path) const {
  std::error_code ec;
  return fs::symlink_status(path, ec).type() != fs::file_type::not_found && !ec;
}

bool Files::DirectoryExists(const std::string& path) const {
  std::error_code ec;
  return fs::is_directory(path, ec);
}

std::optional<std::string> Files::ReadAll(const std::string& path, std::string* cause, size_t maxBytes) const {
  std::error_code ec;
  if (!fs::exists(path, ec)) return std::nullopt;
  auto failed = [&](std::string why) -> std::optional<std::string> {
    if (cause) {
      *cause = std::move(why);
    } else {
      log.Error("Files: cannot read '" + path + "': " + why);
    }
    return std::nullopt;
  };
  if (fs::is_directory(path, ec)) return failed("it is a folder");
  // Non-blocking, so that opening a fifo cannot wait for a writer that never comes.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return failed(std::strerror(errno));
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat st {};
  if (::fstat(fd, &st) != 0) return failed(std::strerror(errno));
  if (!S_ISREG(st.st_mode)) return failed("it is not a plain file");
  const std::string tooLarge = "it is larger than " + std::to_string(maxBytes) + " bytes";
  if (static_cast<unsigned long long>(st.st_size) > maxBytes) return failed(tooLarge);
  std::string bytes;
  bytes.resize(std::min(static_cast<size_t>(st.st_size), maxBytes) + 1);
  size_t got = 0;
  for (;;) {
    // One byte of room past the bound tells a file that grew beyond it.
    if (got == bytes.size()) {
      if (bytes.size() > maxBytes) return failed(tooLarge);
      bytes.resize(std::min(bytes.size() * 2, maxBytes + 1));
    }
    const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
    if (n < 0) {
      if (errno == EINTR) continue;
      return failed(std::strerror(errno));
    }
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  if (got > maxBytes) return failed(tooLarge);
  if (got < static_cast<size_t>(st.st_size)) return failed("it was read only in part (it shrank while it was read)");
  bytes.resize(got);
  return bytes;
}

std::string Files::WriteTarget(const std::string& path) const {
  fs::path p(path);
  std::error_code ec;
  for (int hop = 0; hop < kMaxLinkHops && fs::is_symlink(p, ec); ++hop) {
    fs::path next = fs::read_symlink(p, ec);
    if (ec) break;
    p = ResolvedFolder(next.is_absolute() ? next : p.parent_path() / next);
  }
  return p.string();
}

bool Files::Replace(const std::string& path, std::string_view bytes, std::string* cause) const {
  // Through a link to its target, so that the link keeps leading to the save.
  const fs::path target(WriteTarget(path));
  fs::path folder = target.parent_path();
  if (folder.empty()) folder = ".";
  auto failed = [&](const std::string& what, int err) {
    if (cause) {
      *cause = std::strerror(err);
    } else {
      log.Error("Files: " + what + " '" + path + "': " + std::strerror(err));
    }
    errno = err;  // the caller may tell a full disk from a refusal
    return false;
  };
  // The new file keeps the permissions of the one it replaces (a player's
  // private file stays private); a new file is readable by all, as usual.
  mode_t mode = 0644;
  struct stat old {};
  if (::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode)) mode = old.st_mode & 0777;
  std::string tmpl =
      (folder / ("." + target.filename().string() + std::string(kTemporaryInfix) + std::string(kTemporarySuffix, 'X')))
          .string();
  int fd = ::mkstemp(tmpl.data());
  if (fd < 0) return failed("cannot create a temporary file beside", errno);
  auto fail = [&](const char* what) {
    int err = errno;
    ::close(fd);
    ::unlink(tmpl.c_str());
    return failed(what, err);
  };
  if (::fchmod(fd, mode) != 0) return fail("cannot set mode of the temporary file for");
  if (!WriteAll(fd, bytes)) return fail("cannot write");
  if (::fsync(fd) != 0) return fail("cannot fsync");
  if (::close(fd) != 0) {
    int err = errno;
    ::unlink(tmpl.c_str());
    return failed("cannot close the temporary file for", err);
  }
  if (::rename(tmpl.c_str(), target.c_str()) != 0) {
    int err = errno;
    ::unlink(tmpl.c_str());
    return failed("cannot rename over", err);
  }
  int dirfd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (dirfd >= 0) {
    // The rename is only durable once the folder itself is on disk.
    if (::fsync(dirfd) != 0) log.Error("Files: cannot fsync folder of '" + path + "': " + std::strerror(errno));
    ::close(dirfd);
  }
  return true;
}

bool Files::ReplaceAtomic(const std::string& path, std::string_view bytes, std::string* cause) {
  if (!Replace(path, bytes, cause)) return false;
  // Where the folder is only a copy in memory, every file the game replaces
  // is as durable as the save: a reward's ledger most of all.
  if (persist) HandOver(path, bytes, ++attempts);
  return true;
}

void Files::HandOver(const std::string& path, std::string_view bytes, long long attempt) {
  const long long serial = ++storeSerial;
  unkept[path] = Landed{serial, attempt, std::string(bytes)};
  // A fault stands until the platform has kept this copy; reads meanwhile see the newest bytes.
  Standing& s = standing[path];
  if (s.fault) {
    s.held = std::string(bytes);
    s.heldAt = attempt;
  } else {
    standing.erase(path);
  }
  persist(serial);
}

Files::StoreResult Files::Store(const std::string& path, std::string_view bytes) {
  const long long attempt = ++attempts;
  StoreResult result;
  StorageFault fault;
  fault.path = path;
  std::shared_ptr<WriteGuard> guard;
  if (auto g = guards.find(path); g != guards.end()) guard = g->second.lock();
  bool refused = false;
  if (standing[path].keptUnwritten) {
    fault.kind = StorageFault::Kind::Unreadable;
    fault.cause = *standing[path].keptUnwritten;
    refused = true;
  } else if (guard && !guard->BeforeWrite(bytes, fault)) {
    fault.path = path;
    refused = true;
  }
  std::string cause;
  if (!refused && Replace(path, bytes, &cause)) {
    ++durableWrites;
    result.written = true;
    known[path] = Memory{std::string(bytes), std::nullopt};
    if (!persist) standing.erase(path);
    if (guard) guard->AfterWrite(bytes, true);
    if (persist) HandOver(path, bytes, attempt);
    return result;
  }
  if (!refused) {
    fault.kind = KindOf(errno);
    fault.cause = cause;
  }
  Standing& s = standing[path];
  result.cause = fault.cause;
  result.newFault = !s.fault || s.fault->cause != fault.cause || s.fault->kind != fault.kind;
  s.held = std::string(bytes);
  s.heldAt = attempt;
  s.fault = std::move(fault);
  s.faultOrder = ++faultCounter;
  if (guard) guard->AfterWrite(bytes, false);
  return result;
}

void Files::SetWriteGuard(const std::string& path, std::weak_ptr<WriteGuard> guard) { guards[path] = std::move(guard); }

int Files::RetryHeld(std::string_view occasion) {
  std::vector<std::pair<std::string, std::string>> retries;
  for (const auto& [path, s] : standing) {
    if (s.held && !s.keptUnwritten) retries.emplace_back(path, *s.held);
  }
  int still = 0;
  for (const auto& [path, bytes] : retries) {
    const StoreResult r = Store(path, bytes);
    if (r.written) {
      log.Info("Files: the held copy of '" + path + "' was written " + std::string(occasion));
    } else {
      ++still;
      log.Error("Files: the held copy of '" + path + "' could not be written " + std::string(occasion) + " (" +
                r.cause + "); what it holds is lost if the game ends now");
    }
  }
  return still;
}

void Files::Remember(const std::string& path, std::string bytes) { known[path] = Memory{std::move(bytes), std::nullopt}; }

const std::string* Files::Known(const std::string& path) const {
  auto it = known.find(path);
  return it != known.end() ? &it->second.bytes : nullptr;
}

bool Files::NoteFailedRead(const std::string& path, const std::string& cause) {
  auto it = known.find(path);
  if (it == known.end()) return true;
  if (it->second.failedRead == cause) return false;
  it->second.failedRead = cause;
  return true;
}

void Files::SetPersist(Persist p) { persist = std::move(p); }

void Files::Persisted(long long serial, std::optional<StorageFault> failure) {
  for (auto it = unkept.begin(); it != unkept.end();) {
    const std::string& path = it->first;
    if (it->second.serial > serial) {
      ++it;  // landed after the copy that was kept or lost; its own answer comes later
      continue;
    }
    Standing& s = standing[path];
    // What a later Store held (a write the disk refused after this one
    // landed) is that Store's, and an answer for this one does not settle it.
    const bool later = s.held && s.heldAt > it->second.attempt;
    if (!failure) {
      // A file marked never to be written since keeps its held bytes and its fault.
      if (!s.keptUnwritten && !later) standing.erase(path);
      it = unkept.erase(it);
      continue;
    }
    if (!s.keptUnwritten) {
      StorageFault fault = *failure;
      fault.path = path;
      const bool isNew = !s.fault || s.fault->kind != fault.kind || s.fault->cause != fault.cause;
      if (isNew) log.Error("Files: the storage did not keep '" + path + "': " + fault.cause);
      if (!later) {
        s.held = it->second.bytes;
        s.heldAt = it->second.attempt;
      }
      if (!later || !s.fault) {
        s.fault = std::move(fault);
        s.faultOrder = ++faultCounter;
      }
    }
    ++it;  // still not kept: a later kept copy of the folder settles it
  }
}

const std::string* Files::Held(const std::string& path) const {
  auto it = standing.find(path);
  return it != standing.end() && it->second.held ? &*it->second.held : nullptr;
}

void Files::KeepUnwritten(const std::string& path, std::string reason) {
  Standing& s = standing[path];
  s.keptUnwritten = reason;
  s.readNote = reason;
  s.fault = StorageFault{StorageFault::Kind::Unreadable, path, std::move(reason)};
  s.faultOrder = ++faultCounter;
}

bool Files::IsKeptUnwritten(const std::string& path) const {
  auto it = standing.find(path);
  return it != standing.end() && it->second.keptUnwritten;
}

void Files::SetReadNote(const std::string& path, std::string note) { standing[path].readNote = std::move(note); }

const std::string* Files::ReadNote(const std::string& path) const {
  auto it = standing.find(path);
  return it != standing.end() && it->second.readNote ? &*it->second.readNote : nullptr;
}

std::optional<StorageFault> Files::Fault() const {
  const Standing* latest = nullptr;
  for (const auto& [path, s] : standing) {
    if (s.fault && (!latest || s.faultOrder > latest->faultOrder)) latest = &s;
  }
  if (!latest) return std::nullopt;
  return latest->fault;
}

bool Files::LockDataDir(std::string& error) {
  if (lockFd >= 0) return true;
  // The folder itself is locked, so that a read-only folder can be locked too.
  int fd = ::open(dataDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    error = "cannot open the data folder '" + dataDir.string() + "': " + std::strerror(errno);
    return false;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    int err = errno;
    ::close(fd);
    error = err == EWOULDBLOCK
                ? "another game is already running on the data folder '" + dataDir.string() + "'; close it first"
                : "cannot lock the data folder '" + dataDir.string() + "': " + std::strerror(err);
    return false;
  }
  lockFd = fd;
  return true;
}

int Files::RemoveStaleTemporaries(const std::string& path) const {
  int removed = 0;
  auto sweep = [&](const fs::path& folder, const auto& isTemporary) {
    std::error_code ec;
    for (fs::directory_iterator it(folder.empty() ? fs::path(".") : folder, ec), end; !ec && it != end;
         it.increment(ec)) {
      const std::string name = it->path().filename().string();
      std::error_code kind;
      if (!isTemporary(name) || !it->is_regular_file(kind) || it->is_symlink(kind)) continue;
      std::error_code gone;
      if (fs::remove(it->path(), gone)) {
        ++removed;
        log.Info("Files: removed '" + it->path().string() + "', left by a write that never finished");
      }
    }
  };
  const fs::path own(path);
  const std::string ownName = own.filename().string();
  sweep(own.parent_path(), [&](const std::string& name) { return IsTemporaryOfFamily(name, ownName); });
  const fs::path through(WriteTarget(path));
  if (through != own) {
    const std::string targetName = through.filename().string();
    sweep(through.parent_path(), [&](const std::string& name) { return IsTemporaryOf(name, targetName); });
  }
  return removed;
}

}  // namespace engine
