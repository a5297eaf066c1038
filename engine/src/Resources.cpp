// The resource store over a folder: assets addressed by path without extension.
#include "engine/Resources.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>
#include <system_error>

#include "engine/Log.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

// Text assets larger than this are not loaded: no level file comes near it,
// and a stray huge file must not take the game's memory.
constexpr uintmax_t kMaxTextAsset = 16u << 20;

// The cast to unsigned char is required: tolower is undefined for negative char values.
std::string Lower(std::string s) {
  for (auto& ch : s) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return s;
}

// Expects lower-case extensions with their dot; the file's own case does not matter, so "A.PNG"
// matches ".png".
bool HasExt(const fs::path& p, std::initializer_list<const char*> exts) {
  std::string e = Lower(p.extension().string());
  for (auto* x : exts) {
    if (e == x) return true;
  }
  return false;
}

// Leading slashes must go because joining an absolute path to the root folder would discard the
// root.
std::string StripSlashes(std::string s) {
  while (!s.empty() && (s.back() == '/' || s.back() == '\\')) s.pop_back();
  while (!s.empty() && s.front() == '/') s.erase(s.begin());
  return s;
}

}  // namespace

// Orders names with digit runs compared by value, so "level2" comes before "level10". The digits
// are never converted to a number, so a run of any length cannot overflow.
bool NaturalLess(const std::string& a, const std::string& b) {
  size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    bool da = std::isdigit(static_cast<unsigned char>(a[i])) != 0;
    bool db = std::isdigit(static_cast<unsigned char>(b[j])) != 0;
    if (da && db) {
      size_t si = i, sj = j;
      while (si < a.size() && a[si] == '0') ++si;
      while (sj < b.size() && b[sj] == '0') ++sj;
      size_t ei = si, ej = sj;
      while (ei < a.size() && std::isdigit(static_cast<unsigned char>(a[ei]))) ++ei;
      while (ej < b.size() && std::isdigit(static_cast<unsigned char>(b[ej]))) ++ej;
      size_t la = ei - si, lb = ej - sj;
      // With leading zeros skipped, the longer run is the larger number; runs of equal length
      // compare correctly as text.
      if (la != lb) return la < lb;
      int c = a.compare(si, la, b, sj, lb);
      if (c != 0) return c < 0;
      // Equal values: fewer leading zeros first, then go on.
      if ((si - i) != (sj - j)) return (si - i) < (sj - j);
      i = ei;
      j = ej;
      continue;
    }
    if (a[i] != b[j]) return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[j]);
    ++i;
    ++j;
  }
  // One name has run out here, so the one with less left comes first. Equal names give false, as
  // std::sort requires of its comparison.
  return (a.size() - i) < (b.size() - j);
}

Resources::Resources(fs::path r, Log& l) : root(std::move(r)), log(l) {}

bool Resources::IsTextFile(const fs::path& p) {
  return HasExt(p, {".txt", ".bytes", ".json", ".xml", ".csv", ".html", ".htm", ".yaml", ".md"});
}
bool Resources::IsPictureFile(const fs::path& p) { return HasExt(p, {".png", ".jpg", ".jpeg", ".bmp"}); }
bool Resources::IsAudioFile(const fs::path& p) { return HasExt(p, {".wav", ".ogg", ".mp3"}); }

// Lists one folder without descending into subfolders. A missing folder gives an empty list and no
// log entry; an error midway is logged, and the files found so far are still returned.
std::vector<fs::path> Resources::ListFolder(const std::string& folder, bool (*accept)(const fs::path&)) const {
  std::vector<fs::path> out;
  fs::path dir = root / StripSlashes(folder);
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) return out;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    // A separate error code, so that one unreadable entry is skipped without ending the loop
    // through ec.
    std::error_code fec;
    if (!it->is_regular_file(fec)) continue;
    if (accept(it->path())) out.push_back(it->path());
  }
  if (ec) log.Error("Resources: cannot list '" + dir.string() + "': " + ec.message());
  std::sort(out.begin(), out.end(), [](const fs::path& a, const fs::path& b) {
    std::string sa = a.stem().string(), sb = b.stem().string();
    // Files sharing a stem fall back to the full name, "a.jpg" before "a.png", so the result does
    // not depend on the directory's own order.
    if (sa != sb) return NaturalLess(sa, sb);
    return a.filename().string() < b.filename().string();
  });
  return out;
}

std::vector<TextAsset> Resources::LoadAllText(const std::string& folder) const {
  std::vector<TextAsset> out;
  for (auto& p : ListFolder(folder, &IsTextFile)) {
    std::error_code ec;
    auto size = fs::file_size(p, ec);
    // Checked before reading, so an oversized file never reaches memory; one of exactly 16 MiB
    // still loads. A skipped file does not stop the others.
    if (ec || size > kMaxTextAsset) {
      log.Error("Resources: skipping text asset '" + p.string() + "' (" + (ec ? ec.message() : "too large") + ")");
      continue;
    }
    // Binary mode keeps the bytes as stored, without newline translation on Windows.
    std::ifstream in(p, std::ios::binary);
    if (!in) {
      log.Error("Resources: cannot read '" + p.string() + "'");
      continue;
    }
    std::ostringstream buf;
    buf << in.rdbuf();
    out.push_back({p.stem().string(), std::move(buf).str()});
  }
  return out;
}

// Judges by extension alone, so it can be true even when LoadAllText skips every file.
bool Resources::HasTextAssets(const std::string& folder) const { return !ListFolder(folder, &IsTextFile).empty(); }

std::vector<PictureRef> Resources::LoadAllPictures(const std::string& folder) const {
  std::vector<PictureRef> out;
  for (auto& p : ListFolder(folder, &IsPictureFile)) {
    // Only the name and path are stored; the picture's bytes are not read here.
    out.push_back(std::make_shared<Picture>(Picture{p.stem().string(), p}));
  }
  return out;
}

// The last part of the path must equal a file's stem exactly, case included, so callers leave the
// extension off. When several files fit, the first in ListFolder's order wins: "logo.jpg" before
// "logo.png". An empty path means nothing was found.
fs::path Resources::FindAsset(const std::string& path, bool (*accept)(const fs::path&)) const {
  fs::path rel(StripSlashes(path));
  std::string stem = rel.filename().string();
  for (auto& p : ListFolder(rel.parent_path().string(), accept)) {
    if (p.stem().string() == stem) return p;
  }
  return {};
}

PictureRef Resources::LoadPicture(const std::string& path) const {
  fs::path p = FindAsset(path, &IsPictureFile);
  if (p.empty()) return nullptr;
  return std::make_shared<Picture>(Picture{p.stem().string(), p});
}

AudioClipRef Resources::LoadAudio(const std::string& path) const {
  fs::path p = FindAsset(path, &IsAudioFile);
  if (p.empty()) return nullptr;
  return std::make_shared<AudioClip>(AudioClip{p.stem().string(), p});
}

}  // namespace engine
