// Writes the save file through an atomic replace and reads it back, keeping unreadable files aside and never writing over one it could not keep.
#include "progress/SavesXMLLogic.h"

#include <engine/Engine.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <filesystem>
#include <system_error>
#include <utility>

#include "progress/NrbfWriter.h"
#include "progress/SaveDecoder.h"
#include "progress/SaveValue.h"

namespace fs = std::filesystem;

namespace {

constexpr int kMaxCopyCounter = 999;

std::string TimeStamp() {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm utc{};
  gmtime_r(&now, &utc);
  char text[24];
  std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
  return text;
}

// A name no copy has had: the time stamp and a counter past every copy of
// that second, so that names sort by age even after old copies went.
std::string NewCopyPath(const std::string& savePath) {
  const std::string stem = savePath + std::string(SavesXMLLogic::kKeptCopyInfix) + TimeStamp() + "-";
  int next = 1;
  for (const std::string& copy : SavesXMLLogic::KeptCopies(savePath)) {
    if (copy.rfind(stem, 0) == 0) next = std::max(next, std::atoi(copy.c_str() + stem.size()) + 1);
  }
  std::error_code ec;
  for (int n = next; n <= kMaxCopyCounter; ++n) {
    char counter[16];
    std::snprintf(counter, sizeof counter, "%03d", n);
    const std::string candidate = stem + counter;
    if (fs::symlink_status(candidate, ec).type() == fs::file_type::not_found) return candidate;
  }
  return {};
}

// Keeps the copies within their bound, oldest first out, never `keep`.
void PruneCopies(engine::Engine& engine, const std::string& savePath, const std::string& keep) {
  std::vector<std::string> copies = SavesXMLLogic::KeptCopies(savePath);
  size_t excess = copies.size() > SavesXMLLogic::kMaxKeptCopies ? copies.size() - SavesXMLLogic::kMaxKeptCopies : 0;
  std::error_code ec;
  for (const std::string& copy : copies) {
    if (excess == 0) break;
    if (copy == keep) continue;
    if (fs::remove(copy, ec)) engine.log.Info("Save file: removed the oldest kept copy " + copy);
    --excess;
  }
}

constexpr std::string_view kGoesOn = "; the game goes on with the values it holds";
constexpr std::string_view kLeftAlone =
    "; it is left as it is and nothing is written over it; the game goes on, keeping its progress in memory only";

// A file is there that the game cannot use and cannot keep a copy of: it stays untouched for the whole run.
SavesXMLLogic::ReadResult LeaveAlone(engine::Engine& engine, const std::string& path, std::string reason,
                                     const std::string& what) {
  engine.files.KeepUnwritten(path, reason);
  engine.log.Error(what + " (" + reason + ")" + std::string(kLeftAlone));
  return {SavesXMLLogic::Outcome::Unreadable, std::nullopt, std::move(reason)};
}

// A file this run read or wrote cannot be read now (an error of the moment,
// its folder away): it is the game's own, so the game goes on with the bytes
// it last read or wrote there, reads the file again at the next action, and
// may write over it. Only a file the game never had is left alone.
std::optional<SavesXMLLogic::ReadResult> GoOnWithKnown(engine::Engine& engine, const std::string& path,
                                                       const std::string& reason, const SaveFields& into) {
  const std::string* known = engine.files.Known(path);
  if (!known || SaveDecoder::DecodeInto(*known, into).outcome != SaveDecoder::Outcome::Record) return std::nullopt;
  into.Normalise();
  if (engine.files.NoteFailedRead(path, reason)) {
    engine.log.Error("Save file cannot be read (" + reason +
                     "); the game goes on with what it last read or wrote there and reads it again next time");
  }
  return SavesXMLLogic::ReadResult{SavesXMLLogic::Outcome::Loaded, std::nullopt, reason};
}

}  // namespace

std::string SavesXMLLogic::Path(const engine::Files& files) { return files.PersistentDataPath() + std::string(kFileName); }

std::vector<std::string> SavesXMLLogic::KeptCopies(const std::string& savePath) {
  const fs::path save(savePath);
  const std::string prefix = save.filename().string() + std::string(kKeptCopyInfix);
  std::vector<std::string> copies;
  std::error_code ec;
  fs::path folder = save.parent_path();
  if (folder.empty()) folder = ".";
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->path().filename().string().rfind(prefix, 0) == 0) copies.push_back(it->path().string());
  }
  // Time stamps and counters have fixed widths, so the names sort by age.
  std::sort(copies.begin(), copies.end());
  return copies;
}

std::string SavesXMLLogic::KeepAside(engine::Engine& engine, const std::string& path, std::string_view bytes,
                                     std::string& cause) {
  const std::string copy = NewCopyPath(path);
  if (copy.empty()) {
    cause = "no free name";
    return {};
  }
  if (!engine.files.ReplaceAtomic(copy, bytes, &cause)) return {};
  PruneCopies(engine, path, copy);
  return copy;
}

void SavesXMLLogic::Open(engine::Engine& engine) { engine.files.RemoveStaleTemporaries(Path(engine.files)); }

bool SavesXMLLogic::SavesValues(engine::Engine& engine, const SaveValue& saveVal) {
  const std::string path = Path(engine.files);
  std::string bytes;
  try {
    bytes = NrbfWriter::Write(SavesValuesData(saveVal));
  } catch (const std::exception& e) {
    engine.log.Error(std::string(kNotFound) + ": the record cannot be written (" + e.what() + ")");
    return false;
  }
  // The old file stays whole until the new one is complete on disk, so a
  // crash or a full disk mid-write never costs the player's progress; while
  // the disk refuses, the snapshot lives on in memory.
  const engine::Files::StoreResult stored = engine.files.Store(path, bytes);
  if (stored.written) return true;
  // One line per fault, not one per write while it lasts.
  if (stored.newFault) engine.log.Error(std::string(kNotFound) + ": " + stored.cause);
  return false;
}

SavesXMLLogic::ReadResult SavesXMLLogic::LoadSave(engine::Engine& engine) {
  SavesValuesData data;
  ReadResult result = LoadSave(engine, data.Fields());
  if (result.outcome == Outcome::Loaded) result.data = std::move(data);
  return result;
}

SavesXMLLogic::ReadResult SavesXMLLogic::LoadSave(engine::Engine& engine, const SaveFields& into) {
  ReadResult result;
  const std::string path = Path(engine.files);
  if (const std::string* held = engine.files.Held(path)) {
    // What the last write meant to put on disk: the game's own bytes.
    if (SaveDecoder::DecodeInto(*held, into).outcome == SaveDecoder::Outcome::Record) {
      into.Normalise();
      result.outcome = Outcome::Loaded;
      return result;
    }
  }
  if (const std::string* note = engine.files.ReadNote(path)) {
    // Already found unusable in this run, and logged then.
    result.outcome = engine.files.IsKeptUnwritten(path) ? Outcome::Unreadable : Outcome::Undecodable;
    result.reason = *note;
    return result;
  }
  if (!engine.files.Present(path)) {
    engine.log.Error(kNotFound);
    result.outcome = Outcome::Missing;
    result.reason = "no file at " + path;
    return result;
  }

  auto cannotRead = [&](const std::string& reason) {
    if (auto own = GoOnWithKnown(engine, path, reason, into)) return *own;
    return LeaveAlone(engine, path, reason, "Save file cannot be read");
  };
  std::error_code ec;
  const fs::file_status status = fs::status(path, ec);
  if (status.type() == fs::file_type::not_found) return cannotRead("it is a link that leads nowhere");
  if (ec) return cannotRead(ec.message());
  if (status.type() == fs::file_type::directory) return LeaveAlone(engine, path, "it is a folder", "Save file cannot be read");
  if (status.type() != fs::file_type::regular) {
    return LeaveAlone(engine, path, "it is not a plain file", "Save file cannot be read");
  }

  const auto size = fs::file_size(path, ec);
  if (!ec && size > kMaxFileSize) {
    // Far beyond any save file: moved aside unread rather than loaded into memory.
    result.reason = "the file is " + std::to_string(size) + " bytes, more than a save file can be";
    // Into the data folder, where copies are kept and pruned, even when the
    // save is a link to a file elsewhere; the link then leads to where the
    // next write puts a new save.
    const std::string aside = NewCopyPath(path);
    if (!aside.empty()) fs::rename(engine.files.WriteTarget(path), aside, ec);
    if (aside.empty() || ec) {
      return LeaveAlone(engine, path, result.reason + "; moving it aside failed: " + (ec ? ec.message() : "no free name"),
                        "Save file cannot be decoded");
    }
    PruneCopies(engine, path, aside);
    engine.log.Error("Save file cannot be decoded (" + result.reason + "); it was moved to " + aside + std::string(kGoesOn));
    // A link now leads nowhere until then; it is not to be taken for a save that cannot be read.
    if (engine.files.Present(path)) engine.files.SetReadNote(path, result.reason + "; it was moved to " + aside);
    result.outcome = Outcome::Undecodable;
    return result;
  }

  std::string cause;
  std::optional<std::string> bytes = engine.files.ReadAll(path, &cause, kMaxFileSize);
  if (!bytes) return cannotRead(cause);

  SaveDecoder::Status decoded = SaveDecoder::DecodeInto(*bytes, into);
  if (decoded.outcome == SaveDecoder::Outcome::Record) {
    into.Normalise();
    engine.files.Remember(path, std::move(*bytes));
    result.outcome = Outcome::Loaded;
    return result;
  }

  // Keep the bytes before any later write replaces them: support may still
  // recover the progress from them. A copy already kept with the same bytes serves.
  result.outcome = decoded.outcome == SaveDecoder::Outcome::Foreign ? Outcome::Foreign : Outcome::Undecodable;
  result.reason = std::move(decoded.reason);
  std::string copy;
  for (const std::string& kept : KeptCopies(path)) {
    // Only a plain file of the same size can hold the same bytes; nothing
    // else is read (a copy far larger, a fifo, a folder).
    const fs::file_status kind = fs::symlink_status(kept, ec);
    if (ec || kind.type() != fs::file_type::regular || fs::file_size(kept, ec) != bytes->size() || ec) continue;
    std::string ignored;
    if (engine.files.ReadAll(kept, &ignored, kMaxFileSize) == bytes) {
      copy = kept;
      break;
    }
  }
  if (copy.empty()) {
    copy = NewCopyPath(path);
    if (copy.empty() || !engine.files.ReplaceAtomic(copy, *bytes, &cause)) {
      return LeaveAlone(engine, path, result.reason + "; keeping a copy of its bytes failed: " + (copy.empty() ? "no free name" : cause),
                        "Save file cannot be decoded");
    }
    PruneCopies(engine, path, copy);
  }
  engine.files.SetReadNote(path, result.reason + "; its bytes are kept in " + copy);
  engine.log.Error("Save file cannot be decoded (" + result.reason + "); its bytes are kept in " + copy +
                   std::string(kGoesOn));
  return result;
}
