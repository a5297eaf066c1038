// The save file: its path in the private data directory, and the whole-file write and read of a snapshot.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "progress/SavesValuesData.h"

namespace engine {
class Engine;
class Files;
}  // namespace engine

class SaveValue;

class SavesXMLLogic {
 public:
  static constexpr std::string_view kFileName = "/save.lexsav";
  // Logged at error level for a missing save file and for a failed write.
  static constexpr std::string_view kNotFound = "Файл сохранений не найден";
  // A file this large is not a save file; it is moved aside unread.
  static constexpr size_t kMaxFileSize = 16u << 20;

  // The private data directory followed by "/save.lexsav".
  static std::string Path(const engine::Files& files);

  // Replaces the file with a snapshot of the record: a temporary file beside
  // it, fsync, rename. On failure the previous file stays whole and the
  // failure is logged; the result is only for tests and tools.
  static bool SavesValues(engine::Engine& engine, const SaveValue& saveVal);

  enum class Outcome {
    Loaded,       // the file holds a SavesValuesData
    Missing,      // no file (logged)
    Foreign,      // the root object is of another class (not logged)
    Undecodable,  // unreadable or not valid for this format (logged, bytes kept aside)
  };
  struct ReadResult {
    Outcome outcome = Outcome::Missing;
    std::optional<SavesValuesData> data;
    std::string reason;
  };

  // Reads the file whole and decodes it. An undecodable file is logged and a
  // copy of its bytes is kept beside it, so that the next write cannot lose them.
  static ReadResult LoadSave(engine::Engine& engine);
  // The same read into a record's own fields, reusing their memory; the
  // result then carries no snapshot. The fields change only when the file
  // holds a record (Loaded).
  static ReadResult LoadSave(engine::Engine& engine, const SaveFields& into);

  // Where the bytes of an undecodable save file are kept: one copy per distinct content.
  static std::string KeptCopyPath(const std::string& savePath, std::string_view bytes);
};
