// The save file: its path in the private data directory, and the whole-file write and read of a snapshot.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "progress/SavesValuesData.h"

namespace engine {
class Engine;
class Files;
}  // namespace engine

class SaveValue;

class SavesXMLLogic {
 public:
  static constexpr std::string_view kFileName = "/save.lexsav";
  // Logged at error level for a missing save file and, followed by the
  // cause, for a failed write.
  static constexpr std::string_view kNotFound = "Файл сохранений не найден";
  // A file this large is not a save file; it is moved aside unread.
  static constexpr size_t kMaxFileSize = 16u << 20;
  // Copies of unreadable save files are named after the save with this, a
  // UTC time stamp and a counter ("save.lexsav.unreadable-20261224T101500Z-001").
  static constexpr std::string_view kKeptCopyInfix = ".unreadable-";
  // At most this many copies are kept; a new one makes the oldest go.
  static constexpr size_t kMaxKeptCopies = 8;

  // The private data directory followed by "/save.lexsav".
  static std::string Path(const engine::Files& files);

  // Replaces the file with a snapshot of the record: a temporary file beside
  // it, fsync, rename. When the disk refuses (or the file there could not be
  // read and so must not be written over) the snapshot is held in memory,
  // later reads see it, and the fault is logged once; the result is false.
  static bool SavesValues(engine::Engine& engine, const SaveValue& saveVal);

  enum class Outcome {
    Loaded,       // the file (or the snapshot held in memory) holds a SavesValuesData
    Missing,      // nothing at the path (logged)
    Foreign,      // a valid stream whose root is another class (logged, bytes kept aside)
    Undecodable,  // not valid for this format (logged, bytes kept aside)
    Unreadable,   // something is there that cannot be read, or kept aside: left as it is, never written over
  };
  struct ReadResult {
    Outcome outcome = Outcome::Missing;
    std::optional<SavesValuesData> data;
    std::string reason;
  };

  // Reads the file whole and decodes it. A file that is there and does not
  // decode is logged and a copy of its bytes is kept beside it, so that the
  // next write cannot lose them; if no copy can be made, or the file cannot
  // be read at all, it is never written over in this run. Decoded values that
  // no game writes are read by the rules of SaveFields::Normalise.
  static ReadResult LoadSave(engine::Engine& engine);
  // The same read into a record's own fields, reusing their memory; the
  // result then carries no snapshot. The fields change only when the file
  // holds a record (Loaded).
  static ReadResult LoadSave(engine::Engine& engine, const SaveFields& into);

  // Keeps a copy of `bytes`, the contents of the game's file `path` that
  // cannot be used, beside it under a kept copy's name (oldest copies pruned).
  // The copy's path, or "" with `cause` when none could be made.
  static std::string KeepAside(engine::Engine& engine, const std::string& path, std::string_view bytes,
                               std::string& cause);
  // The kept copies beside a save file, oldest first.
  static std::vector<std::string> KeptCopies(const std::string& savePath);

  // Readies the data folder at the game's start, with its lock held: removes
  // the temporaries a killed write left behind.
  static void Open(engine::Engine& engine);
};
