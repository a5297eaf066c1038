// Play scripts: one command per line, parsed whole before anything runs.
//
//   tap PATH            the object at a path of names from the scene root (Name[k]: k-th child of that name)
//   tap-text TEXT       the first tappable object that shows TEXT
//   tap-at X Y          a canvas point
//   back                the back key
//   type TEXT           text typed on a keyboard, all in one frame
//   key NAME            a key: Backspace, Enter, Escape (the back key), Up, Down, PageUp, PageDown, Home or End
//   drag X0 Y0 X1 Y1 S  the pointer pressed at a canvas point, moved to another over S seconds, released
//   wait SECONDS        simulated time, in fixed frame steps
//   screenshot FILE     PNG of the whole canvas
//   dump FILE           JSON of every active object
//   expect PATH TEXT    fails unless that object shows TEXT
//
// `#` at the start of a line or after a space starts a comment. A PATH, TEXT or
// FILE may be written in double quotes (with \" and \\) to keep spaces or `#`;
// unquoted, a TEXT or FILE is the rest of the line.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace script {

enum class CommandKind { Tap, TapText, TapAt, Back, Type, Key, Wait, Screenshot, Dump, Expect, Resize, Drag };

// The keys `key` presses.
enum class KeyName { Backspace, Enter, Escape, Up, Down, PageUp, PageDown, Home, End };

struct Command {
  CommandKind kind = CommandKind::Back;
  int line = 0;        // 1-based line in the script
  std::string path;    // tap, expect
  std::string text;    // tap-text, expect, type (UTF-8)
  KeyName key = KeyName::Enter;  // key
  std::string file;    // screenshot, dump
  float x = 0;         // tap-at, drag's start; resize: the screen's width and height
  float y = 0;
  float toX = 0;       // drag's end
  float toY = 0;
  double seconds = 0;  // wait, drag
};

struct ParseError {
  int line = 0;
  std::string message;
};

struct ParsedScript {
  std::vector<Command> commands;
  std::optional<ParseError> error;  // the first error; no commands are kept then
};

// Longest wait one command may ask for, so that a typo cannot run for hours.
inline constexpr double kMaxWaitSeconds = 3600;

ParsedScript ParseScript(std::string_view text);

// The command's name as written in scripts ("tap-text").
const char* CommandName(CommandKind kind);

}  // namespace script
