// End-to-end runs of the real game binary, headless, driven by play scripts:
// screenshots against committed golden pictures, scene dumps, and the exit
// code and message of every kind of failure.
//
// A golden picture that no longer matches leaves the new screenshot and a diff
// (differing pixels in red) in the build's test-output folder. After a wanted
// change of the look, run the test with PW_UPDATE_GOLDEN=1 to replace it.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include <frontend/PngImage.h>
#include <nlohmann/json.hpp>

#include "EngineFixture.h"

namespace fs = std::filesystem;
using testing_support::TempDir;

namespace {

struct Outcome {
  int exitCode = -1;
  std::string output;  // stdout and stderr together
};

std::string Quote(const std::string& s) {
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

class EndToEndTest : public ::testing::Test {
 protected:
  // Runs photowords in `work` with the script text (when given) as run.txt.
  Outcome Play(const std::string& script, std::vector<std::string> args = {}, const std::string& env = "") {
    if (!script.empty()) {
      std::ofstream(work.Path() / "run.txt") << script;
      args.insert(args.begin(), {"--script", "run.txt"});
    }
    std::string cmd = "cd " + Quote(work.Path().string()) + " && " + env + " " + Quote(PW_PHOTOWORDS);
    for (auto& a : args) cmd += " " + Quote(a);
    cmd += " 2>&1";
    Outcome o;
    FILE* pipe = popen(cmd.c_str(), "r");
    if (!pipe) return o;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, pipe)) > 0) o.output.append(buf, n);
    int status = pclose(pipe);
    o.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return o;
  }

  // The usual headless run on the test resources.
  Outcome PlayHeadless(const std::string& script, std::vector<std::string> args = {}) {
    args.insert(args.begin(), {"--headless", "--resources", PW_FRONTEND_RESOURCES});
    return Play(script, std::move(args));
  }

  void ExpectMatchesGolden(const std::string& shot, const std::string& name) {
    fs::path actual = work.Path() / shot;
    fs::path golden = fs::path(PW_GOLDEN_DIR) / name;
    if (std::getenv("PW_UPDATE_GOLDEN")) {
      fs::copy_file(actual, golden, fs::copy_options::overwrite_existing);
      std::printf("updated the golden picture %s\n", golden.string().c_str());
    }
    frontend::RgbaImage expected, got;
    std::string error;
    ASSERT_TRUE(frontend::ReadPng(actual, got, error)) << error;
    ASSERT_TRUE(frontend::ReadPng(golden, expected, error)) << error << " (PW_UPDATE_GOLDEN=1 makes it)";
    auto diff = frontend::CompareImages(expected, got);
    if (diff.Identical()) return;
    fs::path out = fs::path(PW_TEST_OUTPUT);
    fs::create_directories(out);
    fs::path stem = fs::path(name).stem();
    fs::copy_file(actual, out / (stem.string() + "-actual.png"), fs::copy_options::overwrite_existing);
    frontend::WritePng(out / (stem.string() + "-diff.png"), diff.picture, error);
    ADD_FAILURE() << name << ": " << (diff.sameSize ? "" : "the size differs; ") << diff.differingPixels
                  << " pixels differ (largest channel difference " << diff.maxChannelDelta << "). See "
                  << (out / (stem.string() + "-diff.png")).string() << " and " << stem.string() << "-actual.png";
  }

  TempDir work;
};

TEST_F(EndToEndTest, TheDemoSceneLooksAsCommitted) {
  auto o = PlayHeadless(
      "# The demo scene after its intro and a few taps\n"
      "wait 1.5\n"
      "tap Pool/Tile[6]\n"
      "tap-text Change the label\n"
      "expect Status Hello, world\n"
      "screenshot shots/demo.png\n");
  ASSERT_EQ(o.exitCode, 0) << o.output;
  EXPECT_NE(o.output.find("Script: 5 commands passed"), std::string::npos) << o.output;
  ExpectMatchesGolden("shots/demo.png", "demo_scene.png");
}

TEST_F(EndToEndTest, OptionsReachTheSceneAndDumpsCarryGameFields) {
  auto o = PlayHeadless(
      "wait 0.5\n"
      "expect TopBar/Info Demo · scene 3 · language 2 · level 5\n"
      "back\n"
      "expect Status Back key 1\n"
      "dump state.json\n",
      {"--scene", "3", "--language", "2", "--level", "5", "--data-dir", (work.Path() / "save").string()});
  ASSERT_EQ(o.exitCode, 0) << o.output;
  std::ifstream in(work.Path() / "state.json");
  auto dump = nlohmann::json::parse(in);
  EXPECT_EQ(dump["scene"]["index"], 3);
  const nlohmann::json* board = nullptr;
  for (auto& obj : dump["objects"]) {
    if (obj["path"] == "Board") board = &obj;
  }
  ASSERT_NE(board, nullptr);
  EXPECT_EQ((*board)["components"]["DemoBoard"]["backPresses"], 1);
  EXPECT_GT((*board)["components"]["DemoBoard"]["tilesShown"].get<int>(), 3);
  EXPECT_TRUE(fs::is_directory(work.Path() / "save"));
}

struct Failure {
  const char* name;
  const char* script;
  std::vector<std::string> args;
  int exitCode;  // -1: any non-zero code
  const char* fragment;
};

class EndToEndFailure : public EndToEndTest, public ::testing::WithParamInterface<Failure> {};

TEST_P(EndToEndFailure, ExitsNonZeroWithTheReason) {
  const Failure& f = GetParam();
  auto o = PlayHeadless(f.script, f.args);
  if (f.exitCode < 0) {
    EXPECT_NE(o.exitCode, 0) << o.output;
  } else {
    EXPECT_EQ(o.exitCode, f.exitCode) << o.output;
  }
  EXPECT_NE(o.output.find(f.fragment), std::string::npos) << o.output;
}

INSTANTIATE_TEST_SUITE_P(
    Runs, EndToEndFailure,
    ::testing::Values(
        Failure{"missing_object", "wait 0.1\n\ntap Nope\n", {}, 1, "run.txt:3: tap: no object at 'Nope'"},
        Failure{"bad_command", "wait 1\nclick X\n", {}, 1, "run.txt:2: unknown command 'click'"},
        Failure{"wrong_text", "expect Status Wrong\n", {}, 1,
                "run.txt:1: expect: 'Status' shows 'Tap a tile or the button', not 'Wrong'"},
        Failure{"tile_not_popped_in_yet", "tap Pool/Tile[13]\n", {}, 1, "run.txt:1: tap: 'Pool/Tile[13]' has no area"},
        Failure{"unwritable_screenshot", "screenshot /proc/no/such/x.png\n", {}, 1, "cannot create the folder"},
        Failure{"unknown_scene", "back\n", {"--scene", "5"}, 2, "no scene has that build index (there are: 0, 3)"},
        Failure{"unknown_option", "back\n", {"--frobnicate"}, -1, "--frobnicate"},
        Failure{"missing_script", "", {"--script", "nowhere.txt"}, -1, "nowhere.txt"}),
    [](const ::testing::TestParamInfo<Failure>& p) { return std::string(p.param.name); });

TEST_F(EndToEndTest, WithoutADisplayTheWindowedGameSaysSo) {
  // No X display, no Wayland socket to find; the timeout keeps a wrongly opened window from hanging the test.
  auto o = Play("", {"--resources", PW_FRONTEND_RESOURCES},
                "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER XDG_RUNTIME_DIR=/nonexistent timeout 20");
  EXPECT_EQ(o.exitCode, 1) << o.output;
  EXPECT_NE(o.output.find("no display to open a window on"), std::string::npos) << o.output;
  EXPECT_NE(o.output.find("--headless"), std::string::npos) << o.output;
}

}  // namespace
