// Helpers for the level-content tests.
#include "ContentTestSupport.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <engine/Unicode.h>

#include "content/StartOperation.h"

namespace content_test {

namespace fs = std::filesystem;

// Replaces an existing file and creates missing parent folders. Binary mode keeps line ends as
// given, which the line-format tests depend on.
void WriteFile(const fs::path& path, std::string_view bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Also catches a failed open, since writing to such a stream leaves it failed.
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  std::ostringstream buf;
  buf << in.rdbuf();
  // An empty file sets the fail bit of buf, but str() still gives "", so it reads as empty and
  // does not throw.
  return std::move(buf).str();
}

std::string Scrambled(std::string_view plainUtf8, std::uint16_t key) {
  // The key is applied to UTF-16 units, not to UTF-8 bytes, hence the conversion both ways.
  return engine::Utf16ToUtf8(StartOperation::Preobras(engine::Utf8ToUtf16(plainUtf8), key));
}

std::vector<std::string> ToUtf8(const std::vector<std::u16string>& words) {
  std::vector<std::string> out;
  for (auto& w : words) out.push_back(engine::Utf16ToUtf8(w));
  return out;
}

std::vector<std::pair<std::string, std::string>> Snapshot(const fs::path& root) {
  std::vector<std::pair<std::string, std::string>> out;
  for (auto& entry : fs::recursive_directory_iterator(root)) {
    if (entry.is_regular_file()) out.emplace_back(fs::relative(entry.path(), root).string(), ReadFile(entry.path()));
  }
  // Directory iteration has no fixed order; sorting by path lets two snapshots be compared with
  // ==.
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace content_test
