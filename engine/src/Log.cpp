// The debug log.
#include "engine/Log.h"

#include <iostream>

namespace engine {

void Log::Write(LogLevel level, std::string_view text) {
  if (capture) {
    lines.push_back({level, std::string(text)});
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
