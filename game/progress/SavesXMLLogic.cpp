// Writes the save file through an atomic replace and reads it back, keeping undecodable files aside.
#include "progress/SavesXMLLogic.h"

#include <engine/Engine.h>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <system_error>
#include <utility>

#include "progress/NrbfWriter.h"
#include "progress/SaveDecoder.h"
#include "progress/SaveValue.h"

namespace {

uint64_t Fnv1a(std::string_view bytes) {
  uint64_t h = 0xcbf29ce484222325ull;
  for (char c : bytes) {
    h ^= static_cast<unsigned char>(c);
    h *= 0x100000001b3ull;
  }
  return h;
}

}  // namespace

std::string SavesXMLLogic::Path(const engine::Files& files) { return files.PersistentDataPath() + std::string(kFileName); }

std::string SavesXMLLogic::KeptCopyPath(const std::string& savePath, std::string_view bytes) {
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(Fnv1a(bytes)));
  return savePath + ".unreadable-" + hex;
}

bool SavesXMLLogic::SavesValues(engine::Engine& engine, const SaveValue& saveVal) {
  const std::string path = Path(engine.files);
  try {
    // The old file stays whole until the new one is complete on disk, so a
    // crash or a full disk mid-write never costs the player's progress.
    if (engine.files.ReplaceAtomic(path, NrbfWriter::Write(SavesValuesData(saveVal)))) return true;
  } catch (const std::exception& e) {
    engine.log.Error(std::string("Save file not written: ") + e.what());
  }
  engine.log.Error(kNotFound);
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
  if (!engine.files.Exists(path)) {
    engine.log.Error(kNotFound);
    result.outcome = Outcome::Missing;
    result.reason = "no file at " + path;
    return result;
  }
  result.outcome = Outcome::Undecodable;

  std::error_code ec;
  const auto size = std::filesystem::file_size(path, ec);
  if (!ec && size > kMaxFileSize) {
    // Far beyond any save file: moved aside unread rather than loaded into memory.
    const std::string aside = path + ".unreadable-oversize";
    std::filesystem::rename(path, aside, ec);
    result.reason = "the file is " + std::to_string(size) + " bytes, more than a save file can be";
    engine.log.Error("Save file cannot be decoded (" + result.reason + "); " +
                     (ec ? "moving it aside failed: " + ec.message() : "it was moved to " + aside) +
                     "; the game goes on with the values it holds");
    return result;
  }

  const std::optional<std::string> bytes = engine.files.ReadAll(path);
  if (!bytes) {
    result.reason = "the file cannot be read";
    engine.log.Error("Save file cannot be read; the game goes on with the values it holds");
    return result;
  }

  SaveDecoder::Status decoded = SaveDecoder::DecodeInto(*bytes, into);
  switch (decoded.outcome) {
    case SaveDecoder::Outcome::Record:
      result.outcome = Outcome::Loaded;
      return result;
    case SaveDecoder::Outcome::Foreign:
      result.outcome = Outcome::Foreign;
      result.reason = std::move(decoded.reason);
      return result;
    case SaveDecoder::Outcome::Invalid:
      break;
  }

  // Keep the bytes before any later write replaces them: support may still
  // recover the progress from them. One copy per distinct content.
  result.reason = std::move(decoded.reason);
  const std::string copy = KeptCopyPath(path, *bytes);
  bool kept = engine.files.Exists(copy) || engine.files.ReplaceAtomic(copy, *bytes);
  engine.log.Error("Save file cannot be decoded (" + result.reason + "); " +
                   (kept ? "its bytes are kept in " + copy : std::string("keeping a copy of its bytes failed")) +
                   "; the game goes on with the values it holds");
  return result;
}
