// The application's private data directory: whole-file reads and atomic replaces.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class Log;

class Files {
 public:
  Files(std::filesystem::path dataDir, Log& log);

  // The private data directory as a string without a trailing separator, so
  // callers can append "/name" to it.
  std::string PersistentDataPath() const;
  const std::filesystem::path& DataDir() const { return dataDir; }

  bool Exists(const std::string& path) const;
  bool DirectoryExists(const std::string& path) const;
  // The whole file, or nothing when it cannot be read (logged at error level
  // unless the file simply does not exist).
  std::optional<std::string> ReadAll(const std::string& path) const;
  // Replaces the file whole and atomically: a temporary file in the same
  // folder, fsync, rename over the target, fsync of the folder. On failure the
  // old file is untouched, the error is logged and false is returned.
  bool ReplaceAtomic(const std::string& path, std::string_view bytes) const;

 private:
  std::filesystem::path dataDir;
  Log& log;
};

}  // namespace engine
