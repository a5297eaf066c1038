// The debug log.
#include "engine/Log.h"

#include <iostream>

#include "engine/Unicode.h"

namespace engine {

namespace {

// The text with every byte that is not part of valid UTF-8 written as \xNN:
// lines quote what they found (a class name from a damaged save), and a log
// must stay readable text.
std::string ValidUtf8(std::string_view text) {
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  const size_t n = text.size();
  std::string out;
  out.reserve(n);
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (size_t i = 0; i < n;) {
    if (s[i] < 0x80) {
      out.push_back(static_cast<char>(s[i++]));
      continue;
    }
    const size_t from = i;
    if (NextUtf8(s, i, n) >= 0) {
      out.append(text.substr(from, i - from));
      continue;
    }
    for (size_t k = from; k < i; ++k) {
      out += "\\x";
      out.push_back(kHex[s[k] >> 4]);
      out.push_back(kHex[s[k] & 0xF]);
    }
  }
  return out;
}

}  // namespace

void Log::Write(LogLevel level, std::string_view raw) {
  const std::string text = ValidUtf8(raw);
  if (capture) {
    lines.push_back({level, text});
    return;
  }
  if (level == LogLevel::Error) {
    std::cerr << "[error] " << text << '\n';
  } else if (echoInfo) {
    std::cerr << "[info] " << text << '\n';
  }
}

std::vector<std::string> Log::Texts(LogLevel level) const {
  std::vector<std::string> out;
  for (auto& l : lines) {
    if (l.level == level) out.push_back(l.text);
  }
  return out;
}

bool Log::Contains(std::string_view text) const { return Count(text) > 0; }

bool Log::ContainsError(std::string_view fragment) const {
  for (auto& l : lines) {
    if (l.level == LogLevel::Error && l.text.find(fragment) != std::string::npos) return true;
  }
  return false;
}

int Log::Count(std::string_view text) const {
  int n = 0;
  for (auto& l : lines) n += l.text == text;
  return n;
}

}  // namespace engine
