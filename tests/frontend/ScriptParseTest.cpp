// Play-script parsing: every command's arguments, quoting, comments, and the line of the first error.
#include <gtest/gtest.h>

#include <script/Script.h>

using script::CommandKind;
using script::ParseScript;

namespace {

// Feeds short scripts to ParseScript and checks either the single command it yields or the error
// it reports. Good lines are compared field by field, and fields a command does not use must stay
// empty or zero. Bad scripts must give the line number and a telling part of the message, with no
// commands at all. Separate tests cover line counting, key names and the end point of a drag,
// which the table of good lines has no columns for.
struct GoodLine {
  const char* line;
  CommandKind kind;
  const char* path;
  const char* text;
  const char* file;
  float x, y;
  double seconds;
};

class ScriptParseGood : public ::testing::TestWithParam<GoodLine> {};

TEST_P(ScriptParseGood, ReadsTheArguments) {
  const GoodLine& c = GetParam();
  auto parsed = ParseScript(c.line);
  // The message is read only when the check fails, which is exactly when there is an error to
  // read.
  ASSERT_FALSE(parsed.error) << parsed.error->message;
  ASSERT_EQ(parsed.commands.size(), 1u);
  const auto& cmd = parsed.commands[0];
  EXPECT_EQ(cmd.kind, c.kind);
  EXPECT_EQ(cmd.path, c.path);
  EXPECT_EQ(cmd.text, c.text);
  EXPECT_EQ(cmd.file, c.file);
  EXPECT_FLOAT_EQ(cmd.x, c.x);
  EXPECT_FLOAT_EQ(cmd.y, c.y);
  EXPECT_DOUBLE_EQ(cmd.seconds, c.seconds);
  EXPECT_EQ(cmd.line, 1);
}

// An unquoted text runs to the end of the line and loses its outer blanks; quotes keep blanks and
// a leading #, and \" inside them stands for a quote. A # starts a comment after a blank, so "мир
// # a comment" is cut but "C#" is whole. A path ends at the first blank unless quoted, whereas a
// file name may contain blanks without quotes. A trailing carriage return is dropped.
INSTANTIATE_TEST_SUITE_P(
    Lines, ScriptParseGood,
    ::testing::Values(
        GoodLine{"tap Pool/Tile[3]", CommandKind::Tap, "Pool/Tile[3]", "", "", 0, 0, 0},
        GoodLine{"  tap   Canvas/Grid  ", CommandKind::Tap, "Canvas/Grid", "", "", 0, 0, 0},
        GoodLine{"tap \"Canvas/Image (1)\"", CommandKind::Tap, "Canvas/Image (1)", "", "", 0, 0, 0},
        GoodLine{"tap-text Change the label", CommandKind::TapText, "", "Change the label", "", 0, 0, 0},
        GoodLine{"tap-text Привет, мир # a comment", CommandKind::TapText, "", "Привет, мир", "", 0, 0, 0},
        GoodLine{"tap-text \"#1 \\\"best\\\"\"", CommandKind::TapText, "", "#1 \"best\"", "", 0, 0, 0},
        GoodLine{"tap-text C#", CommandKind::TapText, "", "C#", "", 0, 0, 0},
        GoodLine{"tap-at 540 960.5", CommandKind::TapAt, "", "", "", 540, 960.5f, 0},
        GoodLine{"drag 540 1700 540.5 600 0.25", CommandKind::Drag, "", "", "", 540, 1700, 0.25},
        GoodLine{"back", CommandKind::Back, "", "", "", 0, 0, 0},
        GoodLine{"type cat", CommandKind::Type, "", "cat", "", 0, 0, 0},
        GoodLine{"type \"ёж \"", CommandKind::Type, "", "ёж ", "", 0, 0, 0},
        GoodLine{"key Enter", CommandKind::Key, "", "", "", 0, 0, 0},
        GoodLine{"wait 0.5", CommandKind::Wait, "", "", "", 0, 0, 0.5},
        GoodLine{"wait 0", CommandKind::Wait, "", "", "", 0, 0, 0},
        GoodLine{"screenshot out/my shot.png", CommandKind::Screenshot, "", "", "out/my shot.png", 0, 0, 0},
        GoodLine{"dump state.json\r", CommandKind::Dump, "", "", "state.json", 0, 0, 0},
        GoodLine{"expect Status Hello, world", CommandKind::Expect, "Status", "Hello, world", "", 0, 0, 0},
        GoodLine{"expect Status \"\"", CommandKind::Expect, "Status", "", "", 0, 0, 0},
        GoodLine{"expect \"Top Bar/Title\" \"  padded  \"", CommandKind::Expect, "Top Bar/Title", "  padded  ", "", 0, 0,
                 0}));

struct BadScript {
  // A view with its own length, because one script contains a NUL that would end a plain C string
  // early.
  std::string_view script;
  int line;
  const char* fragment;
};

class ScriptParseBad : public ::testing::TestWithParam<BadScript> {};

TEST_P(ScriptParseBad, ReportsTheLineAndKeepsNothing) {
  const BadScript& c = GetParam();
  auto parsed = ParseScript(c.script);
  ASSERT_TRUE(parsed.error);
  EXPECT_EQ(parsed.error->line, c.line);
  // Only a fragment is compared, so the rest of a message can be reworded without touching the
  // table.
  EXPECT_NE(parsed.error->message.find(c.fragment), std::string::npos) << parsed.error->message;
  EXPECT_TRUE(parsed.commands.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, ScriptParseBad,
    ::testing::Values(BadScript{"tap A\n\n# fine\nclick B\n", 4, "unknown command 'click'"},
                      BadScript{"tap\n", 1, "tap needs a path"},
                      BadScript{"wait 1\nwait soon\n", 2, "wait needs seconds"},
                      BadScript{"wait -1\n", 1, "wait needs seconds"},
                      BadScript{"wait 7200\n", 1, "wait needs seconds"},
                      BadScript{"wait nan\n", 1, "wait needs seconds"},
                      BadScript{"tap-at 10\n", 1, "two numbers"},
                      BadScript{"tap-at 10 y\n", 1, "two numbers"},
                      BadScript{"tap-at 4320 5\n", 1, "outside every canvas"},
                      BadScript{"drag 1 2 3 4\n", 1, "drag needs a start X Y, an end X Y and the seconds"},
                      BadScript{"drag 1 2 3 4320 1\n", 1, "two canvas points"},
                      BadScript{"drag 1 2 3 4 61\n", 1, "0 to 60 seconds"},
                      BadScript{"back now\n", 1, "too many arguments"},
                      BadScript{"tap A B\n", 1, "too many arguments"},
                      BadScript{"expect Status\n", 1, "a text after the path"},
                      BadScript{"tap-text \"open\n", 1, "missing closing quote"},
                      BadScript{"expect A \"x\" y\n", 1, "after the closing quote"},
                      BadScript{"screenshot\n", 1, "a file name"},
                      BadScript{"type\n", 1, "type needs a text"},
                      BadScript{"key\n", 1, "key needs a key name"},
                      BadScript{"key Return\n", 1, "unknown key 'Return'"},
                      BadScript{"key Enter now\n", 1, "too many arguments"},
                      BadScript{std::string_view("tap A\n\0\n", 8), 2, "NUL"}));

TEST(ScriptParse, SkipsCommentsAndBlankLinesAndKeepsLineNumbers) {
  auto parsed = ParseScript("\xEF\xBB\xBF# intro\n\n   \ntap A # the first\n\t# indented comment\r\nback\r\n");
  ASSERT_FALSE(parsed.error);
  // Fatal, because the checks below index both commands.
  ASSERT_EQ(parsed.commands.size(), 2u);
  EXPECT_EQ(parsed.commands[0].line, 4);
  EXPECT_EQ(parsed.commands[0].path, "A");
  EXPECT_EQ(parsed.commands[1].line, 6);
  EXPECT_EQ(parsed.commands[1].kind, CommandKind::Back);
}

}  // namespace

TEST(ScriptParse, KeyNamesEveryKey) {
  using script::KeyName;
  // The table of good lines checks only the kind of a key command, so which key it names is
  // checked here.
  const std::pair<const char*, KeyName> keys[] = {
      {"key Backspace", KeyName::Backspace}, {"key Enter", KeyName::Enter},       {"key Escape", KeyName::Escape},
      {"key Up", KeyName::Up},               {"key Down", KeyName::Down},         {"key PageUp", KeyName::PageUp},
      {"key PageDown", KeyName::PageDown},   {"key Home", KeyName::Home},         {"key End", KeyName::End}};
  for (const auto& [line, key] : keys) {
    auto parsed = ParseScript(line);
    ASSERT_FALSE(parsed.error) << line;
    // at() throws on an empty list, where plain indexing would be undefined.
    EXPECT_EQ(parsed.commands.at(0).key, key) << line;
  }
  // The four coordinates all differ, so swapping the start with the end, or X with Y, would show.
  auto drag = ParseScript("drag 10 20 30 40 1");
  ASSERT_FALSE(drag.error);
  EXPECT_FLOAT_EQ(drag.commands.at(0).toX, 30);
  EXPECT_FLOAT_EQ(drag.commands.at(0).toY, 40);
}
