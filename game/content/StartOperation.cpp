// The 16-bit scramble of word files and the content tool that applies it to a project.
#include "content/StartOperation.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include <engine/Engine.h>
#include <engine/Unicode.h>

#include "content/WordFile.h"

namespace {

// No word file comes near this; a bigger file is not one and is not read whole.
constexpr std::uintmax_t kMaxWordFile = 1u << 20;

// Whether a scrambled text comes back unchanged through UTF-8 and the loader:
// a lone surrogate would be written as U+FFFD, and a leading U+FEFF would be
// taken for a byte-order mark and dropped.
bool SurvivesUtf8(std::u16string_view scrambled, char16_t* bad) {
  for (char16_t u : scrambled) {
    if (u >= 0xD800 && u <= 0xDFFF) {
      *bad = u;
      return false;
    }
  }
  if (!scrambled.empty() && scrambled.front() == u'\uFEFF') {
    *bad = scrambled.front();
    return false;
  }
  return true;
}

std::string Hex(unsigned value) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04X", value);
  return buf;
}

}  // namespace

char16_t StartOperation::Operationc(char16_t character, std::uint16_t key) {
  return static_cast<char16_t>(character ^ key);
}

std::u16string StartOperation::Preobras(std::u16string_view str, std::uint16_t key) {
  std::u16string out(str.size(), u'\0');
  for (size_t k = 0; k < str.size(); ++k) out[k] = Operationc(str[k], key);
  return out;
}

void StartOperation::StartCoding() {
  lastRun = {};
  engine::Engine& eng = GetEngine();
  const std::string root = dataPath + "/Resources/Level_";
  for (int level = 0; level < kLevels; ++level) {
    const std::string folder = root + std::to_string(level) + "/text/";
    if (eng.files.DirectoryExists(folder)) {
      for (int file = 0; file < kFilesPerLevel; ++file) {
        const std::string path = folder + std::to_string(file) + ".txt";
        if (!eng.files.Exists(path)) continue;
        if (!CodeFile(path)) {
          lastRun.stopped = true;
          eng.log.Error("stopped at " + path + ": the files before it are rewritten, the rest are not");
          return;
        }
      }
    }
    eng.log.Info("done");
  }
}

bool StartOperation::CodeFile(const std::string& path) {
  engine::Engine& eng = GetEngine();
  std::error_code ec;
  std::uintmax_t size = std::filesystem::file_size(path, ec);
  if (ec) {
    eng.log.Error(path + ": cannot read its size: " + ec.message());
    return false;
  }
  if (size > kMaxWordFile) {
    ++lastRun.refused;
    eng.log.Error(path + ": too large for a word file (" + std::to_string(size) + " bytes); left as it is");
    return true;
  }
  std::optional<std::string> bytes = eng.files.ReadAll(path);
  if (!bytes) {
    eng.log.Error(path + ": cannot be read");
    return false;
  }
  if (!WordFile::IsValidUtf8(*bytes)) {
    // Rewriting would turn the bad bytes into U+FFFD for good.
    ++lastRun.refused;
    eng.log.Error(path + ": not valid UTF-8; left as it is");
    return true;
  }
  std::u16string text = WordFile::Decode(*bytes);
  std::u16string_view plain = WordFile::Trim(text);
  // Counted on the untrimmed text so that line numbers match the file.
  WordFile::LineCounts lines = WordFile::CountLines(text);
  if (lines.keyLines > 0 && lines.firstStrayLine == 0) {
    std::u16string scrambled = Preobras(plain, secretKey);
    char16_t bad = 0;
    if (!SurvivesUtf8(scrambled, &bad)) {
      ++lastRun.refused;
      eng.log.Error(path + ": the key " + Hex(secretKey) + " turns U+" + Hex(Operationc(bad, secretKey)) +
                    " into U+" + Hex(bad) + ", which UTF-8 cannot carry; left as it is");
      return true;
    }
    if (!eng.files.ReplaceAtomic(path, engine::Utf16ToUtf8(scrambled))) return false;
    ++lastRun.scrambled;
    return true;
  }
  if (WordFile::CountLines(Preobras(text, secretKey)).keyLines > 0) {
    ++lastRun.alreadyScrambled;
    eng.log.Info(path + ": already scrambled; left as it is");
    return true;
  }
  ++lastRun.refused;
  if (lines.keyLines > 0) {
    eng.log.Error(path + ": line " + std::to_string(lines.firstStrayLine) +
                  " is neither empty nor a key line; fix it, then scramble again");
  } else {
    eng.log.Error(path + ": not a word file (no key lines, plain or scrambled); left as it is");
  }
  return true;
}
