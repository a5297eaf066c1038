// The game's command line: what each option sets, and a message and an exit code for every bad one.
#include <gtest/gtest.h>

#include <fstream>

#include "EngineFixture.h"
#include "Options.h"

using testing_support::TempDir;

namespace {

// Runs app::ParseOptions in the test process and checks the result it returns. An unset exitCode
// means the game may go on with the options; a set one means it should stop, with the reason in
// err or the help text in out. Good arguments are tested one field at a time, while bad ones go
// through a table whose suite inherits the fixture. Each test gets two temporary folders of its
// own: content stands as the default resources folder, and scratch holds whatever files the
// arguments point at.
class OptionsTest : public ::testing::Test {
 protected:
  // The default resources folder passed here exists, so a test that gives no --resources cannot
  // fail for lack of content.
  app::ParsedOptions Parse(std::vector<std::string> args) { return app::ParseOptions(args, content.Path()); }
  TempDir content;
  TempDir scratch;
};

TEST_F(OptionsTest, DefaultsOpenTheFirstSceneInTheDefaultWindow) {
  auto p = Parse({});
  ASSERT_FALSE(p.exitCode) << p.err;
  // -1 marks a number that was not given. A user cannot type it: the table below has --scene -1
  // refused.
  EXPECT_EQ(p.options.scene, -1) << "the game picks its first scene";
  EXPECT_EQ(p.options.language, -1);
  EXPECT_EQ(p.options.level, -1);
  EXPECT_FALSE(p.options.headless);
  EXPECT_FALSE(p.options.verbose);
  EXPECT_FALSE(p.options.seed);
  EXPECT_EQ(p.options.windowWidth, 540);
  EXPECT_EQ(p.options.windowHeight, 960);
  EXPECT_EQ(p.options.resources, content.Path());
  EXPECT_TRUE(p.options.dataDir.empty());
  EXPECT_EQ(p.options.ads, "local") << "the game's own advert screens by default";
}

TEST_F(OptionsTest, EveryOptionSetsItsField) {
  auto script = scratch.Path() / "run.txt";
  // The script has to exist before parsing, since a missing one is an error. The unnamed stream
  // closes at the end of the statement, so the text is on disk by then.
  std::ofstream(script) << "back\n";
  // Neither "new" nor "save" exists yet, so the parser has to create both levels.
  auto data = scratch.Path() / "new" / "save";
  // The seed is 2^64 - 1, the largest 64-bit unsigned value, and the capital X in the window size
  // must work like a small one. Resources point at scratch, not content, so a parser that ignored
  // the option would be caught.
  auto p = Parse({"--scene", "3", "--language", "2", "--level", "5", "--data-dir", data.string(), "--resources",
                  scratch.Path().string(), "--seed", "18446744073709551615", "--headless", "--script", script.string(),
                  "--window", "720X1280", "--verbose", "--ads", "no-fill", "--safe-area", "96,0,60,12"});
  ASSERT_FALSE(p.exitCode) << p.err;
  const auto& o = p.options;
  EXPECT_EQ(o.scene, 3);
  EXPECT_EQ(o.language, 2);
  EXPECT_EQ(o.level, 5);
  EXPECT_EQ(o.dataDir, data);
  EXPECT_TRUE(std::filesystem::is_directory(data)) << "a missing save folder is made";
  EXPECT_EQ(o.resources, scratch.Path());
  EXPECT_EQ(o.seed, 18446744073709551615ULL);
  EXPECT_TRUE(o.headless);
  EXPECT_TRUE(o.verbose);
  EXPECT_EQ(o.script, script);
  EXPECT_EQ(o.windowWidth, 720);
  EXPECT_EQ(o.windowHeight, 1280);
  EXPECT_EQ(o.ads, "no-fill");
  // The order is top, right, bottom, left: 96 is the top inset and 12 the left.
  EXPECT_EQ(o.safeArea, (std::array<float, 4>{96, 0, 60, 12}));
}

struct Bad {
  std::vector<std::string> args;
  // Text that must appear somewhere in err, not the whole message.
  const char* fragment;
};

// OptionsTest already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class OptionsRejected : public OptionsTest, public ::testing::WithParamInterface<Bad> {};

TEST_P(OptionsRejected, WithAMessageAndANonZeroExit) {
  std::ofstream(scratch.Path() / "plain-file") << "x";
  std::vector<std::string> args;
  for (auto a : GetParam().args) {
    // The table is built before any temporary folder exists, so "FILE" stands for the path of a
    // regular file and is swapped in here. The loop variable is a copy, which leaves the shared
    // parameter alone.
    if (a == "FILE") a = (scratch.Path() / "plain-file").string();
    args.push_back(a);
  }
  auto p = Parse(args);
  // Has to be an ASSERT, because the next line dereferences exitCode.
  ASSERT_TRUE(p.exitCode);
  EXPECT_NE(*p.exitCode, 0);
  EXPECT_NE(p.err.find(GetParam().fragment), std::string::npos) << p.err;
}

// Besides malformed text, the rows cover limits: 99999999999999999999 is above 2^64 - 1, and 10x10
// and the inset 1001 are well formed but out of range. The "no/such" paths are relative, so they
// must not exist under the working directory.
INSTANTIATE_TEST_SUITE_P(
    Args, OptionsRejected,
    ::testing::Values(Bad{{"--frobnicate"}, "--frobnicate"}, Bad{{"stray"}, "stray"},
                      Bad{{"--scene", "x"}, "--scene"}, Bad{{"--scene", "-1"}, "--scene"},
                      Bad{{"--language", "7"}, "--language"}, Bad{{"--level", "99999999999999999999"}, "--level"},
                      Bad{{"--seed", "-3"}, "not a whole number"}, Bad{{"--seed", "1e9"}, "not a whole number"},
                      Bad{{"--seed", "99999999999999999999"}, "not a whole number"},
                      Bad{{"--window", "540"}, "WIDTHxHEIGHT"}, Bad{{"--window", "10x10"}, "WIDTHxHEIGHT"},
                      Bad{{"--window", "540x960x2"}, "WIDTHxHEIGHT"},
                      Bad{{"--script", "no/such/script.txt"}, "no/such/script.txt"},
                      Bad{{"--resources", "no/such/folder"}, "no/such/folder"},
                      Bad{{"--data-dir", "FILE"}, "is not a folder"}, Bad{{"--scene"}, "--scene"},
                      Bad{{"--ads", "real"}, "--ads"}, Bad{{"--ads"}, "--ads"},
                      Bad{{"--safe-area", "96,0,60"}, "TOP,RIGHT,BOTTOM,LEFT"},
                      Bad{{"--safe-area", "96,0,60,0,1"}, "TOP,RIGHT,BOTTOM,LEFT"},
                      Bad{{"--safe-area", "96,-1,60,0"}, "TOP,RIGHT,BOTTOM,LEFT"},
                      Bad{{"--safe-area", "96,,60,0"}, "TOP,RIGHT,BOTTOM,LEFT"},
                      Bad{{"--safe-area", "0x10,0,0,0"}, "TOP,RIGHT,BOTTOM,LEFT"},
                      Bad{{"--safe-area", "1001,0,0,0"}, "TOP,RIGHT,BOTTOM,LEFT"},
                      Bad{{"--safe-area", "+1,0,0,0"}, "TOP,RIGHT,BOTTOM,LEFT"},
                      // One rule for every whole number: decimal digits and nothing else.
                      Bad{{"--scene", "0x1"}, "not a whole number"}, Bad{{"--scene", " 1"}, "not a whole number"},
                      Bad{{"--scene", "+1"}, "not a whole number"}, Bad{{"--scene", "1 "}, "not a whole number"},
                      Bad{{"--language", "0x1"}, "not a whole number"}, Bad{{"--level", " 1"}, "not a whole number"},
                      Bad{{"--seed", "0x1"}, "not a whole number"}, Bad{{"--seed", " 1"}, "not a whole number"}));

TEST_F(OptionsTest, MissingDefaultContentIsAnErrorThatNamesTheOption) {
  // Calls the parser directly, because Parse would supply a default folder that exists.
  auto p = app::ParseOptions({}, scratch.Path() / "gone");
  ASSERT_TRUE(p.exitCode);
  EXPECT_NE(p.err.find("--resources"), std::string::npos) << p.err;
}

TEST_F(OptionsTest, HelpListsTheOptionsAndExitsCleanly) {
  auto p = Parse({"--help"});
  // Tests that a code is present, not its value: a stored 0 still counts as set.
  ASSERT_TRUE(p.exitCode);
  EXPECT_EQ(*p.exitCode, 0);
  // Kept by hand, so a new option is checked in the help only once its name is added here.
  for (const char* name : {"--scene", "--language", "--level", "--data-dir", "--resources", "--seed", "--headless",
                           "--script", "--window", "--verbose", "--ads", "--safe-area"}) {
    EXPECT_NE(p.out.find(name), std::string::npos) << name;
  }
}

}  // namespace
