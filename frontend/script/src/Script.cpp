// The play-script parser: lines to commands, with the line number of the first error.
#include "script/Script.h"

#include <engine/Screen.h>

#include <charconv>
#include <cmath>
#include <cstdlib>

#include <engine/Math.h>

namespace script {

namespace {

// Parses a play script into commands without running any of them. ParseScript cuts the text into
// lines, strips comments and outer spaces, and passes each line that is left to ParseLine, which
// looks the name up in kKinds and reads the arguments through an ArgReader into a Command. The
// helpers return false on bad input, and the first failing line ends the parse with its number and
// message and drops the commands gathered so far.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

// Returns a view into the same text, empty when it is all spaces. A carriage return counts as
// space, so lines ending in CRLF need no special care.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
  return s;
}

// Cuts the line at a `#` that starts a comment: at the start or after a space, outside quotes.
std::string_view StripComment(std::string_view line) {
  bool quoted = false;
  for (size_t i = 0; i < line.size(); ++i) {
    char c = line[i];
    if (quoted) {
      // An escaped character is skipped whole, so \" does not end the quoted part and a `#` after
      // it stays text.
      if (c == '\\' && i + 1 < line.size()) {
        ++i;
      } else if (c == '"') {
        quoted = false;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == '#' && (i == 0 || IsSpace(line[i - 1]))) {
      return line.substr(0, i);
    }
  }
  return line;
}

// Reads the next argument of a line, which is left after it.
class ArgReader {
 public:
  // `rest` is kept trimmed after each read, so its first character starts the next argument and
  // Empty needs no scan. It is a view: the line must outlive the reader.
  explicit ArgReader(std::string_view line) : rest(Trim(line)) {}

  bool Empty() const { return rest.empty(); }

  // One word, or a quoted string.
  bool Word(std::string& out, std::string& error) {
    // False with `error` left empty means that no argument was there, and the caller words the
    // message; a broken quote sets its own.
    if (rest.empty()) return false;
    if (rest.front() == '"') return Quoted(out, error);
    size_t end = 0;
    while (end < rest.size() && !IsSpace(rest[end])) ++end;
    out.assign(rest.substr(0, end));
    rest = Trim(rest.substr(end));
    return true;
  }

  // The rest of the line, or a quoted string that must end it.
  bool Rest(std::string& out, std::string& error) {
    if (rest.empty()) return false;
    // Only a leading quote counts: in say "hi" the quotes are part of the text.
    if (rest.front() == '"') {
      if (!Quoted(out, error)) return false;
      // A quoted text must be the last thing on the line, since its unquoted form would have taken
      // everything.
      if (!rest.empty()) {
        error = "unexpected text after the closing quote";
        return false;
      }
      return true;
    }
    out.assign(rest);
    rest = {};
    return true;
  }

 private:
  bool Quoted(std::string& out, std::string& error) {
    out.clear();
    // Starts at 1 to step over the opening quote.
    for (size_t i = 1; i < rest.size(); ++i) {
      char c = rest[i];
      if (c == '\\' && i + 1 < rest.size() && (rest[i + 1] == '"' || rest[i + 1] == '\\')) {
        out.push_back(rest[++i]);
      } else if (c == '"') {
        rest = Trim(rest.substr(i + 1));
        return true;
      } else {
        out.push_back(c);
      }
    }
    error = "missing closing quote";
    return false;
  }

  std::string_view rest;
};

// The whole word must be a finite number: "12px" stops short of the end, and "inf" and "nan" fail
// the last test. from_chars ignores the locale and takes no leading plus sign; "1e3" is 1000.
bool ParseNumber(const std::string& word, double& out) {
  if (word.empty()) return false;
  const char* begin = word.data();
  const char* end = begin + word.size();
  auto res = std::from_chars(begin, end, out);
  return res.ec == std::errc() && res.ptr == end && std::isfinite(out);
}

struct KindName {
  CommandKind kind;
  const char* name;
};
// Read both ways, by ParseLine from name to kind and by CommandName back. A new kind needs a row
// here as well as a case in ParseLine.
constexpr KindName kKinds[] = {
    {CommandKind::Tap, "tap"},       {CommandKind::TapText, "tap-text"},     {CommandKind::TapAt, "tap-at"},
    {CommandKind::Back, "back"},     {CommandKind::Wait, "wait"},            {CommandKind::Screenshot, "screenshot"},
    {CommandKind::Dump, "dump"},     {CommandKind::Expect, "expect"},        {CommandKind::Type, "type"},
    {CommandKind::Key, "key"},       {CommandKind::Resize, "resize"},        {CommandKind::Drag, "drag"},
};

struct KeyWord {
  KeyName key;
  const char* name;
};
constexpr KeyWord kKeys[] = {{KeyName::Backspace, "Backspace"}, {KeyName::Enter, "Enter"},  {KeyName::Escape, "Escape"},
                             {KeyName::Up, "Up"},               {KeyName::Down, "Down"},    {KeyName::PageUp, "PageUp"},
                             {KeyName::PageDown, "PageDown"},   {KeyName::Home, "Home"},    {KeyName::End, "End"}};
// The same names as in kKeys, spelled out for error messages; change the two together.
constexpr const char* kKeyList = "Backspace, Enter, Escape, Up, Down, PageUp, PageDown, Home or End";

// A canvas point, checked against every canvas the screen can give; the runner checks it against the canvas of the moment.
bool ParsePoint(const std::string& xs, const std::string& ys, float& x, float& y) {
  double dx = 0, dy = 0;
  if (!ParseNumber(xs, dx) || !ParseNumber(ys, dy)) return false;
  // Zero is inside and the far side is not. The test runs on the doubles, before narrowing to
  // float could round a value onto the limit.
  if (dx < 0 || dx >= engine::Screen::kMaxCanvasSide || dy < 0 || dy >= engine::Screen::kMaxCanvasSide) return false;
  x = static_cast<float>(dx);
  y = static_cast<float>(dy);
  return true;
}

// Parses one non-empty line; false with `error` set when it is not a command.
bool ParseLine(std::string_view line, Command& cmd, std::string& error) {
  // The line arrives trimmed and not empty, so the name starts at its first character.
  size_t nameEnd = 0;
  while (nameEnd < line.size() && !IsSpace(line[nameEnd])) ++nameEnd;
  std::string name(line.substr(0, nameEnd));
  const KindName* kind = nullptr;
  for (auto& k : kKinds) {
    if (name == k.name) kind = &k;
  }
  if (!kind) {
    error = "unknown command '" + name + "'";
    return false;
  }
  cmd.kind = kind->kind;
  ArgReader args(line.substr(nameEnd));
  // Supplies the general message only when the reader left none: `tap` alone gives "tap needs a
  // path", while an unclosed quote keeps "missing closing quote".
  auto need = [&](bool ok, const char* what) {
    if (!ok && error.empty()) error = name + " needs " + what;
    return ok;
  };
  switch (cmd.kind) {
    case CommandKind::Tap:
      if (!need(args.Word(cmd.path, error), "a path")) return false;
      break;
    case CommandKind::TapText:
    case CommandKind::Type:
      if (!need(args.Rest(cmd.text, error), "a text")) return false;
      break;
    case CommandKind::Key: {
      std::string k;
      // The joined message is a temporary, but it lives until the whole condition has been
      // evaluated, so the pointer stays valid inside `need`.
      if (!need(args.Word(k, error), (std::string("a key name (") + kKeyList + ")").c_str())) return false;
      const KeyWord* found = nullptr;
      for (auto& kw : kKeys) {
        if (k == kw.name) found = &kw;
      }
      if (!found) {
        error = "unknown key '" + k + "' (" + kKeyList + ")";
        return false;
      }
      cmd.key = found->key;
      break;
    }
    case CommandKind::Screenshot:
    case CommandKind::Dump:
      if (!need(args.Rest(cmd.file, error), "a file name")) return false;
      break;
    case CommandKind::Expect:
      if (!need(args.Word(cmd.path, error), "a path and a text")) return false;
      // An expected text may be empty but must be written: `expect A ""` passes, while `expect A`
      // stops here.
      if (!need(args.Rest(cmd.text, error), "a text after the path (\"\" for none)")) return false;
      break;
    case CommandKind::TapAt: {
      std::string xs, ys;
      double x = 0, y = 0;
      if (!need(args.Word(xs, error) && args.Word(ys, error), "two numbers, X and Y")) return false;
      if (!ParseNumber(xs, x) || !ParseNumber(ys, y)) {
        error = "tap-at needs two numbers, X and Y; got '" + xs + "' and '" + ys + "'";
        return false;
      }
      // The canvas follows the screen; the runner checks the point against the canvas of the moment.
      if (x < 0 || x >= engine::Screen::kMaxCanvasSide || y < 0 || y >= engine::Screen::kMaxCanvasSide) {
        error = "tap-at " + xs + " " + ys + " is outside every canvas (0 to " +
                std::to_string(static_cast<int>(engine::Screen::kMaxCanvasSide)) + " on each axis)";
        return false;
      }
      cmd.x = static_cast<float>(x);
      cmd.y = static_cast<float>(y);
      break;
    }
    case CommandKind::Drag: {
      // In order: start X, start Y, end X, end Y, seconds.
      std::string w[5];
      for (auto& word : w) {
        if (!need(args.Word(word, error), "a start X Y, an end X Y and the seconds it takes")) return false;
      }
      double seconds = 0;
      if (!ParsePoint(w[0], w[1], cmd.x, cmd.y) || !ParsePoint(w[2], w[3], cmd.toX, cmd.toY) ||
          !ParseNumber(w[4], seconds) || seconds < 0 || seconds > 60) {
        error = "drag needs two canvas points (0 to " + std::to_string(static_cast<int>(engine::Screen::kMaxCanvasSide)) +
                " on each axis) and 0 to 60 seconds; got '" + w[0] + " " + w[1] + " " + w[2] + " " + w[3] + " " + w[4] + "'";
        return false;
      }
      cmd.seconds = seconds;
      break;
    }
    case CommandKind::Resize: {
      std::string ws, hs;
      double w = 0, h = 0;
      if (!need(args.Word(ws, error) && args.Word(hs, error), "two numbers, WIDTH and HEIGHT")) return false;
      // Comparing with the floor refuses fractions such as 640.5. Whole numbers up to 8192 are
      // exact in a float, so storing them in x and y loses nothing.
      if (!ParseNumber(ws, w) || !ParseNumber(hs, h) || w != std::floor(w) || h != std::floor(h) || w < 64 || h < 64 ||
          w > 8192 || h > 8192) {
        error = "resize needs a width and a height in whole pixels from 64 to 8192; got '" + ws + "' and '" + hs + "'";
        return false;
      }
      cmd.x = static_cast<float>(w);
      cmd.y = static_cast<float>(h);
      break;
    }
    case CommandKind::Wait: {
      std::string s;
      if (!need(args.Word(s, error), "a number of seconds")) return false;
      if (!ParseNumber(s, cmd.seconds) || cmd.seconds < 0 || cmd.seconds > kMaxWaitSeconds) {
        // The 3600 in the message repeats kMaxWaitSeconds and has to follow it.
        error = "wait needs seconds from 0 to 3600; got '" + s + "'";
        return false;
      }
      break;
    }
    case CommandKind::Back:
      break;
  }
  // Catches what the cases above leave unread, such as the second word in `back now`; commands
  // that read with Rest have nothing left by then.
  if (!args.Empty()) {
    error = "too many arguments for " + name;
    return false;
  }
  return true;
}

}  // namespace

const char* CommandName(CommandKind kind) {
  for (auto& k : kKinds) {
    if (k.kind == kind) return k.name;
  }
  return "?";
}

// The result holds either the commands or an error, never both. A script with only blank lines and
// comments gives neither.
ParsedScript ParseScript(std::string_view text) {
  ParsedScript out;
  // A byte-order mark from an editor is not part of the first command.
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  int lineNo = 0;
  while (!text.empty()) {
    // Counted before blank and comment lines are skipped, so the numbers match those in an editor.
    ++lineNo;
    size_t nl = text.find('\n');
    std::string_view line = text.substr(0, nl);
    // Without a newline the rest was the last line, and emptying the text ends the loop. A newline
    // at the very end adds no extra line.
    text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
    // Tested on the raw line, so a NUL inside a comment is refused too.
    if (line.find('\0') != std::string_view::npos) {
      out.commands.clear();
      out.error = ParseError{lineNo, "the line holds a NUL byte; is this a text file?"};
      return out;
    }
    line = Trim(StripComment(line));
    if (line.empty()) continue;
    Command cmd;
    cmd.line = lineNo;
    std::string error;
    if (!ParseLine(line, cmd, error)) {
      out.commands.clear();
      out.error = ParseError{lineNo, error};
      return out;
    }
    out.commands.push_back(std::move(cmd));
  }
  return out;
}

}  // namespace script
