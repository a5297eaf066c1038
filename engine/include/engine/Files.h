// The application's private data directory: whole-file reads, atomic replaces, the game's durable files and the folder lock.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class Log;

// Why the game's own files cannot be kept on disk right now.
struct StorageFault {
  enum class Kind {
    Full,        // no room left on the device (or the quota is used up)
    Refused,     // the folder or the file refuses writes (read-only, permissions, ...)
    Unreadable,  // a file that is there could not be read; it is left as it is, never written over
  };
  Kind kind = Kind::Refused;
  std::string path;
  std::string cause;  // the system's words ("No space left on device") or the reader's reason
};

// Stands before the writes of one durable file: told of each Store's bytes
// before they go to disk, it may refuse them (they are then held as when the
// disk refuses, with the guard's reason as the fault), and after the attempt
// it learns whether they landed. Called on the frame thread.
class WriteGuard {
 public:
  virtual ~WriteGuard() = default;
  // False, with the fault filled in, when the bytes must not reach the disk yet.
  virtual bool BeforeWrite(std::string_view bytes, StorageFault& refusal) = 0;
  virtual void AfterWrite(std::string_view bytes, bool landed) = 0;
};

class Files {
 public:
  Files(std::filesystem::path dataDir, Log& log);
  ~Files();
  Files(const Files&) = delete;
  Files& operator=(const Files&) = delete;

  // The private data directory as a string without a trailing separator, so
  // callers can append "/name" to it.
  std::string PersistentDataPath() const;
  const std::filesystem::path& DataDir() const { return dataDir; }

  // A plain file (a link to one counts).
  bool Exists(const std::string& path) const;
  // Anything at the path: a file, a folder, a link, even one that leads nowhere.
  bool Present(const std::string& path) const;
  bool DirectoryExists(const std::string& path) const;
  // Reads larger than this are refused unless the caller gives its own bound.
  static constexpr size_t kMaxReadBytes = size_t{64} << 20;
  // The whole file, or nothing when it cannot be read (logged at error level
  // unless the file simply does not exist). Only plain files are read (a fifo
  // or a device is refused without waiting on it), at most `maxBytes` of
  // them, and a read that ends before the file's size is a failure, never a
  // shorter file. `cause` gets the reason when given, and then nothing is logged.
  std::optional<std::string> ReadAll(const std::string& path, std::string* cause = nullptr,
                                     size_t maxBytes = kMaxReadBytes) const;
  // Replaces the file whole and atomically: a temporary file in the same
  // folder, fsync, rename over the target, fsync of the folder. A link is
  // written through: its target is replaced and the link stays. The new file
  // keeps the permission bits of the one it replaces (0644 for a new one).
  // Temporaries are named ".NAME.photowords-tmp.XXXXXX". On failure the old
  // file is untouched and false is returned; the error is logged, or put
  // into `cause` when given. With a platform that persists (SetPersist), the
  // replace is handed on to it as a Store is, and its answer counts the same.
  bool ReplaceAtomic(const std::string& path, std::string_view bytes, std::string* cause = nullptr);
  // Where a write of `path` lands: the path itself, or the end of its chain
  // of links, resolved as the system resolves it (each link's folder part
  // through its own links and "..", so reads and writes meet the same file).
  std::string WriteTarget(const std::string& path) const;

  // The game's durable files (the save). Store replaces the file like
  // ReplaceAtomic; when the disk refuses, or the path is kept unwritten, the
  // bytes are held in memory instead: Held serves them to reads and Fault
  // says what went wrong, until a later Store of that path reaches the disk.
  struct StoreResult {
    bool written = false;
    std::string cause;        // why not, when not written
    bool newFault = false;    // not written, and not for the same cause as the previous Store
  };
  StoreResult Store(const std::string& path, std::string_view bytes);
  const std::string* Held(const std::string& path) const;
  // The guard of a durable file's writes (held weakly; one per path).
  void SetWriteGuard(const std::string& path, std::weak_ptr<WriteGuard> guard);
  // Stores again every durable file whose bytes are held (the disk refused
  // them, not a file kept unwritten), as the game quits or goes to the
  // background. Logs what landed and, plainly, what still could not be
  // written and is lost if the game ends now; `occasion` names the moment.
  // Returns how many are still held.
  int RetryHeld(std::string_view occasion);
  // The bytes this run last read from a durable file or wrote to it. A read
  // that fails once afterwards need not stop the game: the file is the
  // game's own, so it may go on with these and read again next time.
  void Remember(const std::string& path, std::string bytes);
  const std::string* Known(const std::string& path) const;
  // Notes a read of a known file that failed; true when it is a new cause
  // (to be logged), false while the same failure repeats. A read that works
  // again clears it (Remember).
  bool NoteFailedRead(const std::string& path, const std::string& cause);
  // Never write over this file in this run (it is there but could not be
  // read); Store then only holds. The reason is what Fault reports.
  void KeepUnwritten(const std::string& path, std::string reason);
  bool IsKeptUnwritten(const std::string& path) const;
  // What a reader learnt about a file it could not use, so that later reads
  // in this run need not read it again; cleared when a Store of it reaches the disk.
  void SetReadNote(const std::string& path, std::string note);
  const std::string* ReadNote(const std::string& path) const;
  // The standing fault of a durable file, if any (the most recent one).
  std::optional<StorageFault> Fault() const;
  // Durable writes that reached the disk, for benchmarks and tests.
  long long DurableWrites() const { return durableWrites; }

  // Where the file system is only a copy in memory (the browser, which keeps
  // the data folder in IndexedDB), the platform makes each Store and each
  // ReplaceAtomic that landed durable itself: `persist` gets its serial
  // right after the replace, and the platform answers with Persisted, in serial order, once
  // its copy of the folder as it was then is kept, or could not be. Until a
  // Store is kept, a fault that stands stays standing.
  using Persist = std::function<void(long long serial)>;
  void SetPersist(Persist persist);
  // Every Store up to `serial` was kept (no failure), or not: then each such
  // file stands on the failure, its bytes held as when a disk refuses, until
  // a later Store of it is kept. A new fault is logged once.
  void Persisted(long long serial, std::optional<StorageFault> failure);
  // Stores that landed but are not yet known to be kept.
  size_t Unkept() const { return unkept.size(); }

  // An advisory lock on the data folder, held until the Files is destroyed.
  // False when another process holds it, or it cannot be taken, with the reason.
  bool LockDataDir(std::string& error);
  // Removes the temporaries that killed replaces left: in the folder of
  // `path` (the data folder, the game's own) those of `path` and of every
  // file named after it, such as its kept copies, older versions' names
  // included; beside its link target, only those a replace of the target
  // makes. Only safe while the folder lock is held.
  int RemoveStaleTemporaries(const std::string& path) const;

 private:
  struct Standing {
    std::optional<std::string> held;
    long long heldAt = 0;  // the Store attempt that held them
    std::optional<std::string> keptUnwritten;  // the reason
    std::optional<std::string> readNote;
    std::optional<StorageFault> fault;
    long long faultOrder = 0;
  };

  struct Landed {
    long long serial = 0;
    long long attempt = 0;
    std::string bytes;
  };
  struct Memory {
    std::string bytes;
    std::optional<std::string> failedRead;
  };

  bool Replace(const std::string& path, std::string_view bytes, std::string* cause) const;
  // A replace that landed, to the platform that persists: kept or not, its answer tells.
  void HandOver(const std::string& path, std::string_view bytes, long long attempt);

  std::filesystem::path dataDir;
  Log& log;
  std::map<std::string, Standing> standing;
  Persist persist;
  long long storeSerial = 0;
  std::map<std::string, Landed> unkept;
  std::map<std::string, std::weak_ptr<WriteGuard>> guards;
  std::map<std::string, Memory> known;
  long long attempts = 0;  // every Store, landed or not
  long long faultCounter = 0;
  long long durableWrites = 0;
  int lockFd = -1;
};

}  // namespace engine
