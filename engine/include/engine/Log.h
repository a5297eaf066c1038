// The debug log: info and error lines, echoed to stderr, capturable in tests.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Error };

struct LogLine {
  LogLevel level;
  std::string text;
};

class Log {
 public:
  void Info(std::string_view text) { Write(LogLevel::Info, text); }
  void Error(std::string_view text) { Write(LogLevel::Error, text); }
  // Bytes of `text` that are not valid UTF-8 are written as \xNN.
  void Write(LogLevel level, std::string_view text);

  // When capturing, lines are kept in `lines` instead of going to stderr.
  void SetCapture(bool on) { capture = on; }
  bool IsCapturing() const { return capture; }
  const std::vector<LogLine>& Lines() const { return lines; }
  void Clear() { lines.clear(); }
  // Lines of one level, in order.
  std::vector<std::string> Texts(LogLevel level) const;
  bool Contains(std::string_view text) const;
  bool ContainsError(std::string_view fragment) const;
  int Count(std::string_view text) const;

  // Echo info lines to stderr when not capturing (errors always are).
  bool echoInfo = true;

 private:
  bool capture = false;
  std::vector<LogLine> lines;
};

}  // namespace engine
