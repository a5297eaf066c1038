// End-to-end runs of the real game binary, headless, driven by play scripts:
// screenshots against committed golden pictures, scene dumps, and the exit
// code and message of every kind of failure.
//
// A screenshot matches its golden picture when every difference is one that
// anti-aliasing explains (frontend::kAntiAliasTolerance). One that does not
// leaves the new screenshot and a diff (unexplained pixels in red, explained
// ones in yellow) in the build's test-output folder. After a wanted
// change of the look, run the test with PW_UPDATE_GOLDEN=1 to replace it.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cctype>

#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <fstream>
#include <map>

#include <frontend/PngImage.h>
#include <nlohmann/json.hpp>

#include "EngineFixture.h"
#include "progress/SaveValue.h"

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

  // The usual headless run on the fixture levels.
  Outcome PlayHeadless(const std::string& script, std::vector<std::string> args = {}) {
    args.insert(args.begin(), {"--headless", "--resources", (testing_support::FixturesDir() / "resources").string()});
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
    if (diff.WithinAntiAliasing()) return;
    fs::path out = fs::path(PW_TEST_OUTPUT);
    fs::create_directories(out);
    fs::path stem = fs::path(name).stem();
    fs::copy_file(actual, out / (stem.string() + "-actual.png"), fs::copy_options::overwrite_existing);
    frontend::WritePng(out / (stem.string() + "-diff.png"), diff.picture, error);
    ADD_FAILURE() << name << ": " << (diff.sameSize ? "" : "the size differs; ") << diff.unexplainedPixels
                  << " pixels differ by more than anti-aliasing explains, of " << diff.differingPixels
                  << " differing (largest channel difference " << diff.maxChannelDelta << "). See "
                  << (out / (stem.string() + "-diff.png")).string() << " and " << stem.string() << "-actual.png";
  }

  TempDir work;
};

// Objects of a dump that carry the component `type`, by path.
std::vector<std::pair<std::string, nlohmann::json>> WithComponent(const nlohmann::json& dump, const std::string& type) {
  std::vector<std::pair<std::string, nlohmann::json>> out;
  for (auto& obj : dump["objects"]) {
    if (obj["components"].contains(type)) out.emplace_back(obj["path"].get<std::string>(), obj["components"][type]);
  }
  return out;
}

nlohmann::json ReadJson(const fs::path& file) {
  std::ifstream in(file);
  return nlohmann::json::parse(in);
}

TEST_F(EndToEndTest, ThePlaySceneLooksAsCommitted) {
  auto o = PlayHeadless(
      "# The play scene of level 2 once its photos are in\n"
      "wait 3\n"
      "expect TopBar/LevelText level 2\n"
      "expect ProgressText solved 0 of 5\n"
      "screenshot shots/play.png\n",
      {"--scene", "3", "--language", "0", "--level", "1"});
  ASSERT_EQ(o.exitCode, 0) << o.output;
  EXPECT_NE(o.output.find("Script: 4 commands passed"), std::string::npos) << o.output;
  ExpectMatchesGolden("shots/play.png", "play_scene.png");
}

// Through the intro, a tap on another photo, the zoom closed, and the new word spelt tile by tile.
TEST_F(EndToEndTest, AWordIsPlayedThroughTapsAlone) {
  const std::vector<std::string> args{"--scene", "3", "--language", "0", "--level", "1"};
  auto first = PlayHeadless("wait 3\ndump before.json\n", args);
  ASSERT_EQ(first.exitCode, 0) << first.output;
  auto before = ReadJson(work.Path() / "before.json");
  auto pool = WithComponent(before, "CreateButtonWithText");
  ASSERT_EQ(pool.size(), 1u);
  const int current = pool[0].second["saveInt"];
  std::string photo;
  int chosen = -1;
  for (auto& [path, cell] : WithComponent(before, "ImageComponents")) {
    EXPECT_EQ(cell["click"], cell["index"] == current) << "the current photo alone is framed";
    if (chosen < 0 && cell["index"] != current) {
      photo = path + "/Photo";
      chosen = cell["index"];
    }
  }
  ASSERT_GE(chosen, 0);
  const std::string prefix = "wait 3\ntap " + photo + "\nwait 1\ntap BigImagePanel/BigImage\nwait 1\n";
  auto second = PlayHeadless(prefix + "dump chosen.json\n", args);
  ASSERT_EQ(second.exitCode, 0) << second.output;
  auto chosenDump = ReadJson(work.Path() / "chosen.json");
  const std::string word = WithComponent(chosenDump, "CreateButtonWithText")[0].second["word"];
  EXPECT_EQ(WithComponent(chosenDump, "CreateButtonWithText")[0].second["saveInt"], chosen);
  EXPECT_EQ(WithComponent(chosenDump, "CreateButtonWithImage")[0].second["click2"], false) << "the zoom closed";

  // One free tile per letter of the word (the letters are ASCII in English).
  std::string taps;
  std::vector<std::string> used;
  auto tiles = WithComponent(chosenDump, "PrefabComponents");
  for (char letter : word) {
    if (letter == ' ') continue;
    bool found = false;
    for (auto& [path, tile] : tiles) {
      if (tile["letter"] == std::string(1, letter) && std::find(used.begin(), used.end(), path) == used.end()) {
        used.push_back(path);
        taps += "tap " + path + "\n";
        found = true;
        break;
      }
    }
    ASSERT_TRUE(found) << "no tile for " << letter;
  }
  auto third = PlayHeadless(prefix + taps +
                                "wait 1\n"  // the paid coins land on the counter
                                "expect ProgressText solved 1 of 5\n"
                                "expect TopBar/Coins/CoinsText 104\n"
                                "dump after.json\n",
                            args);
  ASSERT_EQ(third.exitCode, 0) << third.output;
  auto after = ReadJson(work.Path() / "after.json");
  bool dialog = false;
  for (auto& obj : after["objects"]) dialog = dialog || obj["path"] == "LevelComletedPanel/Card/NextButton";
  EXPECT_TRUE(dialog) << "the word-solved dialog is open";
  for (auto& [path, cell] : WithComponent(after, "ImageComponents")) {
    EXPECT_EQ(cell["solved"], cell["index"] == chosen) << path;
  }
}

// Headless, the canvas is redrawn only when something drawn changed. A long
// rest followed by a change must still show exactly the change: the same
// picture as after a short rest, and not the picture from before it.
TEST_F(EndToEndTest, ScreenshotsAfterALongRestShowTheLatestChange) {
  // Without adverts, whose loads finish later and change the screen on their own.
  const std::vector<std::string> args{"--scene", "3", "--language", "0", "--level", "1", "--ads", "none"};
  const std::string change = "tap TilePool/Buttontext[0]\nwait 0.5\nscreenshot after.png\n";
  auto shortRest = PlayHeadless("wait 3\nscreenshot rested.png\n" + change, args);
  ASSERT_EQ(shortRest.exitCode, 0) << shortRest.output;
  fs::rename(work.Path() / "after.png", work.Path() / "after-short.png");
  auto longRest = PlayHeadless("wait 3\nscreenshot rested-long-before.png\nwait 120\nscreenshot rested-long.png\n" + change, args);
  ASSERT_EQ(longRest.exitCode, 0) << longRest.output;

  frontend::RgbaImage rested, restedLong, afterShort, afterLong;
  std::string error;
  ASSERT_TRUE(frontend::ReadPng(work.Path() / "rested.png", rested, error)) << error;
  ASSERT_TRUE(frontend::ReadPng(work.Path() / "rested-long.png", restedLong, error)) << error;
  ASSERT_TRUE(frontend::ReadPng(work.Path() / "after-short.png", afterShort, error)) << error;
  ASSERT_TRUE(frontend::ReadPng(work.Path() / "after.png", afterLong, error)) << error;
  EXPECT_TRUE(frontend::CompareImages(rested, restedLong).Identical()) << "two minutes at rest change nothing";
  EXPECT_TRUE(frontend::CompareImages(afterShort, afterLong).Identical())
      << "the tap after a long rest is drawn as after a short one";
  EXPECT_FALSE(frontend::CompareImages(rested, afterLong).Identical()) << "the tap placed a letter: the canvas moved on";
}

// An empty script (a device, not a file) runs nothing and passes.
TEST_F(EndToEndTest, AnEmptyScriptPasses) {
  auto o = PlayHeadless("", {"--script", "/dev/null"});
  EXPECT_EQ(o.exitCode, 0) << o.output;
  EXPECT_NE(o.output.find("Script: 0 commands passed"), std::string::npos) << o.output;
}

// The same word typed on a keyboard, in small letters, with Enter for NEXT.
TEST_F(EndToEndTest, AWordIsTypedOnTheKeyboard) {
  const std::vector<std::string> args{"--scene", "3", "--language", "0", "--level", "1"};
  auto first = PlayHeadless("wait 3\ndump before.json\n", args);
  ASSERT_EQ(first.exitCode, 0) << first.output;
  auto before = ReadJson(work.Path() / "before.json");
  std::string word = WithComponent(before, "CreateButtonWithText")[0].second["word"];
  ASSERT_FALSE(word.empty());
  for (char& c : word) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  auto typed = PlayHeadless("wait 3\n"
                            "type " + word.substr(0, 1) + "\n"
                            "key Backspace\n"
                            "type \"" + word + "\"\n"
                            "wait 0.6\n"
                            "expect ProgressText solved 1 of 5\n"
                            "expect LevelComletedPanel/Card/Word " + std::string(WithComponent(before, "CreateButtonWithText")[0].second["word"]) + "\n"
                            "key Enter\n"
                            "wait 0.5\n"
                            "dump after.json\n",
                            args);
  ASSERT_EQ(typed.exitCode, 0) << typed.output;
  auto after = ReadJson(work.Path() / "after.json");
  for (auto& obj : after["objects"]) EXPECT_NE(obj["path"], "LevelComletedPanel/Card/NextButton") << "Enter was NEXT";
}

TEST_F(EndToEndTest, LanguageAndLevelOptionsReachThePlayScene) {
  auto o = PlayHeadless(
      "wait 0.5\n"
      "expect TopBar/LevelText уровень 4\n"
      "dump state.json\n",
      {"--scene", "3", "--language", "2", "--level", "3", "--data-dir", (work.Path() / "save").string()});
  ASSERT_EQ(o.exitCode, 0) << o.output;
  auto dump = ReadJson(work.Path() / "state.json");
  EXPECT_EQ(dump["scene"]["index"], 3);
  auto pool = WithComponent(dump, "CreateButtonWithText");
  ASSERT_EQ(pool.size(), 1u);
  EXPECT_EQ(pool[0].second["textingame"].size(), 5u);
  EXPECT_TRUE(fs::is_regular_file(work.Path() / "save" / "save.lexsav")) << "the first start writes the save file";
}

// The whole road of a new player, from a fresh data folder: the language
// menu, a choice, the home screen, the level select, a level, and back out.
TEST_F(EndToEndTest, AFirstStartWalksFromTheLanguageMenuIntoALevelAndBackOut) {
  const std::string save = (work.Path() / "save").string();
  auto o = PlayHeadless(
      "wait 0.5\n"
      "expect LanguageList/LanguageButton[0] English\n"
      "expect LanguageList/LanguageButton[6] Italiano\n"
      "screenshot shots/language_menu.png\n"
      "dump menu.json\n"
      "tap-text English\n"
      "wait 0.5\n"
      "expect ProgressText LEVEL 0 of 4\n"
      "screenshot shots/home_en.png\n"
      "dump home.json\n"
      "tap PlayButton\n"
      "wait 0.5\n"
      "dump select.json\n"
      "tap LevelGrid/LevelCell[0]\n"
      "wait 1\n"
      "expect TopBar/LevelText level 1\n"
      "back\n"
      "wait 0.5\n"
      "dump back.json\n"
      "back\n"
      "wait 0.5\n"
      "expect PlayButton PLAY\n"
      "back\n",
      {"--data-dir", save});
  ASSERT_EQ(o.exitCode, 0) << o.output;
  EXPECT_NE(o.output.find("Script: 23 commands passed"), std::string::npos) << o.output;
  ExpectMatchesGolden("shots/language_menu.png", "language_menu.png");
  ExpectMatchesGolden("shots/home_en.png", "home_en.png");

  auto menu = ReadJson(work.Path() / "menu.json");
  EXPECT_EQ(menu["scene"]["index"], 0);
  auto languages = WithComponent(menu, "LanguageButton");
  ASSERT_EQ(languages.size(), 1u);
  EXPECT_EQ(languages[0].second["indexcolor"], 3) << "seven buttons over four colours";
  auto home = ReadJson(work.Path() / "home.json");
  EXPECT_EQ(home["scene"]["index"], 1);
  auto settings = WithComponent(home, "PlaySceneSettings");
  ASSERT_EQ(settings.size(), 1u);
  EXPECT_EQ(settings[0].second["indexLevel"], 4) << "the fixture's level count";
  EXPECT_EQ(settings[0].second["resetShown"], false);
  std::vector<int> targets;
  for (auto& [path, c] : WithComponent(home, "ChooseScene")) targets.push_back(c["sceneindex"]);
  EXPECT_EQ(targets, (std::vector<int>{2, 0}));
  EXPECT_EQ(ReadJson(work.Path() / "select.json")["scene"]["index"], 2);
  EXPECT_EQ(ReadJson(work.Path() / "back.json")["scene"]["index"], 2);

  // The next start passes the stored language straight on to the home screen,
  // where the back key ends the game.
  auto again = PlayHeadless("wait 0.5\nexpect PlayButton PLAY\nback\nexpect PlayButton PLAY\n", {"--data-dir", save});
  EXPECT_EQ(again.exitCode, 1) << again.output;
  EXPECT_NE(again.output.find("run.txt:4: expect: the game quit before this command"), std::string::npos) << again.output;
}

TEST_F(EndToEndTest, TheHomeScreenLooksAsCommittedInRussian) {
  auto o = PlayHeadless("wait 0.5\nexpect ProgressText УРОВЕНЬ 0 из 4\nscreenshot shots/home_ru.png\n",
                        {"--language", "2", "--data-dir", (work.Path() / "save").string()});
  ASSERT_EQ(o.exitCode, 0) << o.output;
  ExpectMatchesGolden("shots/home_ru.png", "home_ru.png");
}

// The coins of the save file in `dir`, read through the game's own record.
int SavedCoins(const fs::path& dir) {
  engine::Engine e({dir, dir, 1});
  e.log.SetCapture(true);
  SaveValue record(e);
  record.LoadSave();
  return record.coins;
}

// Taps on free tiles of the dump that spell its current word.
std::string SpellTaps(const nlohmann::json& dump) {
  const std::string word = WithComponent(dump, "CreateButtonWithText")[0].second["word"];
  std::string taps;
  std::vector<std::string> used;
  auto tiles = WithComponent(dump, "PrefabComponents");
  for (char letter : word) {
    if (letter == ' ') continue;
    for (auto& [path, tile] : tiles) {
      if (tile["letter"] == std::string(1, letter) && std::find(used.begin(), used.end(), path) == used.end()) {
        used.push_back(path);
        taps += "tap " + path + "\n";
        break;
      }
    }
  }
  return taps;
}

// The kept-root advert screens of a dump, by path, with their fields.
std::map<std::string, nlohmann::json> AdScreens(const nlohmann::json& dump) {
  std::map<std::string, nlohmann::json> out;
  for (auto& [path, fields] : WithComponent(dump, "LocalAdScreen")) out[path] = fields;
  return out;
}

TEST_F(EndToEndTest, TheBannerIsAHouseAdvertInTheCurrentLanguageBelowEveryControl) {
  auto o = PlayHeadless(
      "wait 3\nexpect AdBanner/AdMark Реклама\nscreenshot shots/banner.png\ndump shots/banner.json\n"
      "back\nwait 1\ndump shots/left.json\n",
      {"--scene", "3", "--language", "2", "--level", "1"});
  ASSERT_EQ(o.exitCode, 0) << o.output;
  ExpectMatchesGolden("shots/banner.png", "ad_banner.png");
  auto dump = ReadJson(work.Path() / "shots" / "banner.json");
  float stripTop = -1;
  for (auto& obj : dump["objects"]) {
    if (obj["path"] == "AdBanner") stripTop = obj["rect"][1];
  }
  ASSERT_GT(stripTop, 0) << "the banner is up";
  EXPECT_EQ(stripTop, 1920 - 132);
  int controls = 0;
  for (auto& obj : dump["objects"]) {
    if (obj["root"] != "scene" || !obj["components"].contains("Button")) continue;
    const float bottom = obj["rect"][1].get<float>() + obj["rect"][3].get<float>();
    ++controls;
    EXPECT_LE(bottom, stripTop) << obj["path"] << " reaches under the banner";
  }
  EXPECT_GE(controls, 10) << "tiles, photos and the bottom bar's buttons";

  auto left = ReadJson(work.Path() / "shots" / "left.json");
  EXPECT_EQ(left["scene"]["index"], 2);
  EXPECT_TRUE(AdScreens(left).empty()) << "no banner outside the play scene";
}

// Plays the 9th word of a 12-word level: the interstitial covers the screen,
// its close button comes after a few seconds, and the 10th word follows.
TEST_F(EndToEndTest, TheNinthWordShowsTheInterstitialAndPlayGoesOn) {
  const fs::path data = work.Path() / "save";
  const std::vector<std::string> args{"--scene", "3", "--language", "0", "--level", "2", "--data-dir", data.string()};
  ASSERT_EQ(PlayHeadless("wait 0.5\n", args).exitCode, 0);
  {
    engine::Engine e({data, data, 1});
    e.log.SetCapture(true);
    SaveValue record(e);
    record.LoadSave();
    ASSERT_EQ(record.saveInt[0].Count(), 12);
    for (int k = 0; k < 8; ++k) record.saveInt[0].Set(k, 0);
    record.ValueSave();
  }
  auto look = PlayHeadless("wait 3\ndump before.json\n", args);
  ASSERT_EQ(look.exitCode, 0) << look.output;
  const std::string taps = SpellTaps(ReadJson(work.Path() / "before.json"));
  ASSERT_FALSE(taps.empty());

  auto o = PlayHeadless("wait 3\n" + taps +
                            "wait 0.5\n"
                            "expect ProgressText solved 9 of 12\n"
                            "screenshot shots/interstitial.png\n"
                            "dump shown.json\n"
                            "wait 3\n"
                            "dump closable.json\n"
                            "tap AdInterstitial/CloseButton\n"
                            "wait 0.5\n"
                            "tap LevelComletedPanel/Card/NextButton\n"
                            "wait 1\n"
                            "dump after.json\n",
                        args);
  ASSERT_EQ(o.exitCode, 0) << o.output;
  ExpectMatchesGolden("shots/interstitial.png", "ad_interstitial.png");
  auto shown = AdScreens(ReadJson(work.Path() / "shown.json"));
  ASSERT_TRUE(shown.count("AdInterstitial")) << "the interstitial is up after the 9th word";
  EXPECT_FALSE(shown["AdInterstitial"]["closable"]) << "no close button at once";
  EXPECT_TRUE(AdScreens(ReadJson(work.Path() / "closable.json"))["AdInterstitial"]["closable"]);
  auto after = ReadJson(work.Path() / "after.json");
  EXPECT_FALSE(AdScreens(after).count("AdInterstitial"));
  auto manager = WithComponent(after, "AdMAnager");
  ASSERT_EQ(manager.size(), 1u);
  EXPECT_TRUE(manager[0].second["interstitialLoaded"]) << "the next interstitial was requested and loaded";
  EXPECT_EQ(o.output.find("Межстраничная реклама не загружена!"), std::string::npos) << o.output;

  // The 10th word is played as any other.
  const std::string next = SpellTaps(after);
  ASSERT_FALSE(next.empty());
  EXPECT_EQ(SavedCoins(data), 100 + 4);  // the 9th word at level 3
}

// The first level of a new player: past the rules, the hand points at the
// first letter's tile, moves on after it, and points back at a wrong letter.
TEST_F(EndToEndTest, TheGuideLooksAsCommittedAndFollowsTheLetters) {
  const std::vector<std::string> args{"--scene", "3", "--language", "0", "--level", "0"};
  auto o = PlayHeadless(
      "wait 3\n"
      "tap ReglasPanel/Card/OkButton\n"
      "wait 1\n"
      "dump first.json\n"
      "type i\n"
      "wait 1\n"
      "screenshot shots/guide.png\n"
      "dump right.json\n"
      "type a\n"
      "wait 1\n"
      "dump wrong.json\n",
      args);
  ASSERT_EQ(o.exitCode, 0) << o.output;
  ExpectMatchesGolden("shots/guide.png", "guide.png");
  auto guideOf = [&](const char* file) {
    auto found = WithComponent(ReadJson(work.Path() / file), "FirstWordGuide");
    return found.size() == 1 ? found[0].second : nlohmann::json();
  };
  const auto words = WithComponent(ReadJson(work.Path() / "first.json"), "CreateButtonWithText");
  ASSERT_EQ(words.size(), 1u);
  ASSERT_EQ(words[0].second["word"], "ICE CREAM") << "the fixture's word the seed deals first";
  EXPECT_EQ(guideOf("first.json")["tile"], "I");
  EXPECT_EQ(guideOf("right.json")["tile"], "C");
  EXPECT_EQ(guideOf("wrong.json")["slot"], 1) << "the wrong A is the way back";
  EXPECT_FALSE(guideOf("wrong.json")["done"]);
}

// The removal taken, the hint dialog opened again: its row is drawn as used.
TEST_F(EndToEndTest, AUsedHintLooksAsCommitted) {
  const fs::path data = work.Path() / "save";
  const std::vector<std::string> args{"--scene", "3", "--language", "0", "--level", "1", "--data-dir", data.string()};
  ASSERT_EQ(PlayHeadless("wait 0.5\n", args).exitCode, 0);
  {
    engine::Engine e({data, data, 1});
    e.log.SetCapture(true);
    SaveValue record(e);
    record.LoadSave();
    record.coins = 1000;
    record.ValueSave();
  }
  auto o = PlayHeadless(
      "wait 3\n"
      "tap BottomBar/HintButton\n"
      "wait 0.5\n"
      "tap HintPanel/Card/Offer1\n"
      "wait 1\n"
      "tap BottomBar/HintButton\n"
      "wait 0.5\n"
      "screenshot shots/hint_used.png\n"
      "dump shots/hint_used.json\n",
      args);
  ASSERT_EQ(o.exitCode, 0) << o.output;
  ExpectMatchesGolden("shots/hint_used.png", "hint_used.png");
  const nlohmann::json dump = ReadJson(work.Path() / "shots/hint_used.json");
  std::map<std::string, bool> shown;
  for (auto& obj : dump["objects"]) shown[obj["path"].get<std::string>()] = true;
  EXPECT_TRUE(shown.count("HintPanel/Card/Offer1/Price/UsedIcon")) << "the removal shows its check";
  EXPECT_FALSE(shown.count("HintPanel/Card/Offer1/Price/CoinsText")) << "in place of its price";
  EXPECT_FALSE(shown.count("HintPanel/Card/Offer0/Price/UsedIcon")) << "the reveal is still for sale";
  EXPECT_TRUE(shown.count("HintPanel/Card/Offer0/Price/CoinsText"));
  EXPECT_EQ(SavedCoins(data), 1000 - 150);
}

// Waits out the 30 seconds, watches the video to its end and finds the 20 coins in the save file.
TEST_F(EndToEndTest, AWatchedVideoPaysTwentyCoinsIntoTheSaveFile) {
  const fs::path data = work.Path() / "save";
  auto o = PlayHeadless(
      "wait 31\n"
      "dump early.json\n"
      "wait 2\n"
      "tap BottomBar/ADSButton\n"
      "wait 2\n"
      "screenshot shots/video.png\n"
      "dump playing.json\n"
      "wait 5\n"
      "expect TopBar/Coins/CoinsText 120\n"
      "dump after.json\n",
      {"--scene", "3", "--language", "0", "--level", "1", "--data-dir", data.string()});
  ASSERT_EQ(o.exitCode, 0) << o.output;
  ExpectMatchesGolden("shots/video.png", "ad_video.png");
  EXPECT_FALSE(WithComponent(ReadJson(work.Path() / "early.json"), "AdMAnager")[0].second["videoButtonShown"])
      << "not before 30 s after the video was ready";
  auto playing = AdScreens(ReadJson(work.Path() / "playing.json"));
  ASSERT_TRUE(playing.count("AdVideo"));
  EXPECT_GT(playing["AdVideo"]["remaining"].get<double>(), 0);
  auto after = ReadJson(work.Path() / "after.json");
  EXPECT_FALSE(AdScreens(after).count("AdVideo"));
  EXPECT_FALSE(WithComponent(after, "AdMAnager")[0].second["videoButtonShown"]) << "the reward hides the button";
  EXPECT_EQ(SavedCoins(data), 120);
  EXPECT_NE(o.output.find("HandleRewardBasedVideoRewarded event received for 5 coins"), std::string::npos) << o.output;
  std::ifstream record(data / "localads.rewards");
  int reported = 0;
  EXPECT_TRUE(record >> reported);
  EXPECT_EQ(reported, 1) << "the stand-in's own record of the reward";
}

// Closing the video early pays nothing, and its button goes with it.
TEST_F(EndToEndTest, AVideoClosedEarlyPaysNothingAndTakesItsButton) {
  const fs::path data = work.Path() / "save";
  auto o = PlayHeadless(
      "wait 33\ntap BottomBar/ADSButton\nwait 2\ntap AdVideo/CloseButton\nwait 1\n"
      "expect TopBar/Coins/CoinsText 100\ndump after.json\n",
      {"--scene", "3", "--language", "0", "--level", "1", "--data-dir", data.string()});
  ASSERT_EQ(o.exitCode, 0) << o.output;
  auto after = ReadJson(work.Path() / "after.json");
  EXPECT_TRUE(AdScreens(after).empty() || !AdScreens(after).count("AdVideo"));
  EXPECT_FALSE(WithComponent(after, "AdMAnager")[0].second["videoButtonShown"]);
  EXPECT_EQ(SavedCoins(data), 100);
  EXPECT_FALSE(fs::exists(data / "localads.rewards")) << "no reward reported";
  EXPECT_EQ(o.output.find("HandleRewardBasedVideoRewarded"), std::string::npos) << o.output;
}

struct AdsMode {
  const char* name;
  const char* mode;
  bool failLine;  // the video's failure is logged
};

class EndToEndAdsMode : public EndToEndTest, public ::testing::WithParamInterface<AdsMode> {};

TEST_P(EndToEndAdsMode, WithoutFillNoAdvertShowsAndPlayGoesOn) {
  const AdsMode& m = GetParam();
  auto o = PlayHeadless("wait 35\ndump after.json\n",
                        {"--scene", "3", "--language", "0", "--level", "1", "--ads", m.mode});
  ASSERT_EQ(o.exitCode, 0) << o.output;
  auto dump = ReadJson(work.Path() / "after.json");
  EXPECT_TRUE(AdScreens(dump).empty()) << "no banner, no screens";
  auto manager = WithComponent(dump, "AdMAnager");
  ASSERT_EQ(manager.size(), 1u);
  EXPECT_FALSE(manager[0].second["videoButtonShown"]);
  EXPECT_EQ(o.output.find("HandleRewardBasedVideoFailedToLoad event received with message: No fill") !=
                std::string::npos,
            m.failLine)
      << o.output;
  EXPECT_EQ(o.output.find("HandleRewardBasedVideoLoaded"), std::string::npos) << o.output;
}

INSTANTIATE_TEST_SUITE_P(Modes, EndToEndAdsMode,
                         ::testing::Values(AdsMode{"no_fill", "no-fill", true}, AdsMode{"none", "none", false}),
                         [](const ::testing::TestParamInfo<AdsMode>& p) { return std::string(p.param.name); });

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
        Failure{"wrong_text", "wait 0.1\nexpect TopBar/LevelText Wrong\n", {"--scene", "3"}, 1,
                "run.txt:2: expect: 'TopBar/LevelText' shows 'level 1', not 'Wrong'"},
        Failure{"tile_under_the_rules_dialog", "wait 0.3\ntap TilePool/Buttontext[0]\n", {"--scene", "3"}, 1,
                "on 'TilePool/Buttontext[0]' reaches 'ReglasPanel' instead"},
        Failure{"unwritable_screenshot", "screenshot /proc/no/such/x.png\n", {}, 1, "cannot create the folder"},
        Failure{"unknown_scene", "back\n", {"--scene", "5"}, 2, "no scene has that build index (there are: 0, 1, 2, 3)"},
        Failure{"unknown_option", "back\n", {"--frobnicate"}, -1, "--frobnicate"},
        Failure{"missing_script", "", {"--script", "nowhere.txt"}, -1, "nowhere.txt"}),
    [](const ::testing::TestParamInfo<Failure>& p) { return std::string(p.param.name); });

// In a window the log's info lines stay off the terminal unless asked for.
// SDL's dummy video driver, asked for by name, stands in for a display; the
// interrupt closes the window as a quit does.
TEST_F(EndToEndTest, AWindowEchoesInfoLinesOnlyWhenVerbose) {
  const std::string env = "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout -s INT 2";
  const std::vector<std::string> args{"--resources", (testing_support::FixturesDir() / "resources").string(),
                                      "--data-dir", (work.Path() / "save").string()};
  auto quiet = Play("", args, env);
  auto verboseArgs = args;
  verboseArgs.push_back("--verbose");
  auto verbose = Play("", verboseArgs, env);
  EXPECT_NE(verbose.output.find("[info] Front end: first frame drawn"), std::string::npos) << verbose.output;
  EXPECT_EQ(quiet.output.find("[info]"), std::string::npos) << quiet.output;
  EXPECT_TRUE(fs::is_regular_file(work.Path() / "save" / "save.lexsav")) << "the quiet game did run";
}

TEST_F(EndToEndTest, WithoutADisplayTheWindowedGameSaysSo) {
  // No X display, no Wayland socket to find; the timeout keeps a wrongly opened window from hanging the test.
  auto o = Play("", {"--resources", (testing_support::FixturesDir() / "resources").string()},
                "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER XDG_RUNTIME_DIR=/nonexistent timeout 20");
  EXPECT_EQ(o.exitCode, 1) << o.output;
  EXPECT_NE(o.output.find("no display to open a window on"), std::string::npos) << o.output;
  EXPECT_NE(o.output.find("--headless"), std::string::npos) << o.output;
}

}  // namespace

// The play scene and the home screen on a tall phone, a tablet and a
// landscape window: each laid out for its screen, the screenshot the whole screen.
TEST_F(EndToEndTest, ThePlaySceneAndTheHomeScreenLookAsCommittedOnEveryShape) {
  struct Shape {
    const char* name;
    const char* window;
    int width, height;  // of the canvas
  };
  for (const Shape& s : {Shape{"9x20", "1080x2400", 1080, 2400}, Shape{"3x4", "1536x2048", 1080, 1440},
                         Shape{"landscape", "1920x1080", 1920, 1080}}) {
    SCOPED_TRACE(s.name);
    auto play = PlayHeadless("wait 3\nscreenshot shots/play.png\n",
                             {"--scene", "3", "--language", "0", "--level", "1", "--window", s.window});
    ASSERT_EQ(play.exitCode, 0) << play.output;
    auto home = PlayHeadless("wait 1\nscreenshot shots/home.png\ndump home.json\n",
                             {"--scene", "1", "--language", "0", "--window", s.window});
    ASSERT_EQ(home.exitCode, 0) << home.output;
    EXPECT_EQ(ReadJson(work.Path() / "home.json")["canvas"], (nlohmann::json{{"width", s.width}, {"height", s.height}}));
    frontend::RgbaImage shot;
    std::string error;
    ASSERT_TRUE(frontend::ReadPng(work.Path() / "shots/play.png", shot, error)) << error;
    EXPECT_EQ(shot.width, s.width) << "the screenshot shows the whole screen";
    EXPECT_EQ(shot.height, s.height);
    ExpectMatchesGolden("shots/play.png", std::string("play_scene_") + s.name + ".png");
    ExpectMatchesGolden("shots/home.png", std::string("home_") + s.name + ".png");
  }
}

// The guide of a new player's first word, and a play scene with a solved
// photo, on each screen the screen audit checks: phones with their notches,
// a tablet, and landscape windows.
TEST_F(EndToEndTest, TheGuideAndASolvedPhotoLookAsCommittedOnEveryAuditedShape) {
  struct Shape {
    const char* name;
    const char* window;
    const char* safeArea;  // canvas px: top, right, bottom, left
  };
  for (const Shape& s : {Shape{"phone_9x16", "1080x1920", "0,0,0,0"}, Shape{"phone_9x20", "1080x2400", "96,0,48,0"},
                         Shape{"phone_9x22", "1080x2640", "120,0,60,0"}, Shape{"tablet_3x4", "1536x2048", "40,0,30,0"},
                         Shape{"landscape_16x9", "1920x1080", "0,96,40,96"},
                         Shape{"tablet_landscape_4x3", "2048x1536", "30,0,30,0"}}) {
    SCOPED_TRACE(s.name);
    const std::vector<std::string> screen{"--window", s.window, "--safe-area", s.safeArea, "--scene", "3", "--language", "0"};
    auto with = [&](std::vector<std::string> more) {
      more.insert(more.begin(), screen.begin(), screen.end());
      return more;
    };
    const fs::path fresh = work.Path() / (std::string("fresh-") + s.name);
    auto guide = PlayHeadless("wait 3\ntap ReglasPanel/Card/OkButton\nwait 1\nscreenshot shots/guide.png\n",
                              with({"--level", "0", "--data-dir", fresh.string()}));
    ASSERT_EQ(guide.exitCode, 0) << guide.output;
    ExpectMatchesGolden("shots/guide.png", std::string("guide_") + s.name + ".png");

    const fs::path data = work.Path() / (std::string("solved-") + s.name);
    ASSERT_EQ(PlayHeadless("wait 0.5\n", with({"--level", "1", "--data-dir", data.string()})).exitCode, 0);
    {
      engine::Engine e({data, data, 1});
      e.log.SetCapture(true);
      SaveValue record(e);
      record.LoadSave();
      record.saveInt[0].Set(0, 0);
      record.saveInt[0].Set(2, 0);
      record.ValueSave();
    }
    auto solved = PlayHeadless("wait 3\nscreenshot shots/solved.png\n", with({"--level", "1", "--data-dir", data.string()}));
    ASSERT_EQ(solved.exitCode, 0) << solved.output;
    ExpectMatchesGolden("shots/solved.png", std::string("solved_") + s.name + ".png");
  }
}

// The shipped pack's level select on a phone, flung by quick drags to its
// bottom: every level's cell is reached by scrolling, the last row in view.
TEST_F(EndToEndTest, TheLevelSelectFlungToItsEndLooksAsCommitted) {
  auto o = Play(
      "wait 1\n"
      "dump top.json\n"
      "drag 540 1700 540 600 0.25\n"
      "wait 3\n"
      "drag 540 1700 540 600 0.25\n"
      "wait 3\n"
      "dump end.json\n"
      "screenshot shots/level_select.png\n",
      {"--headless", "--scene", "2", "--language", "0"});
  ASSERT_EQ(o.exitCode, 0) << o.output;
  const auto top = WithComponent(ReadJson(work.Path() / "top.json"), "ScrollView");
  const auto end = WithComponent(ReadJson(work.Path() / "end.json"), "ScrollView");
  ASSERT_EQ(top.size(), 1u);
  ASSERT_EQ(end.size(), 1u);
  EXPECT_EQ(top[0].second["offset"], 0) << "the first level is in progress: the top";
  EXPECT_GT(end[0].second["maxOffset"].get<double>(), 0) << "the pack's cells do not fit one screen";
  EXPECT_EQ(end[0].second["offset"], end[0].second["maxOffset"]) << "quick drags fling it to the end";
  EXPECT_EQ(end[0].second["moving"], false);
  ExpectMatchesGolden("shots/level_select.png", "level_select_end.png");
}

// A level of each later art source as a player meets it, once its photos are in:
// the pictures are cropped to their drawing and share the cell as the emoji do.
TEST_F(EndToEndTest, ALevelOfEachLaterArtSourceLooksAsCommitted) {
  struct Case {
    int level;  // as the command line counts: from 0
    const char* golden;
  };
  const Case cases[] = {
      {29, "play_scene_clipart.png"},     // the Open Clip Art Library
      {31, "play_scene_openmoji.png"},    // OpenMoji
      {32, "play_scene_streamline.png"},  // Streamline's icons
      {33, "play_scene_drawn.png"},       // the game's own drawings
      {42, "play_scene_outlined.png"},    // OpenMoji, Streamline and drawings sharing one outlined look
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.golden);
    auto o = Play("wait 3\n"
                  "expect TopBar/LevelText level " + std::to_string(c.level + 1) + "\n"
                  "screenshot shots/level.png\n",
                  {"--headless", "--scene", "3", "--language", "0", "--level", std::to_string(c.level)});
    ASSERT_EQ(o.exitCode, 0) << o.output;
    ExpectMatchesGolden("shots/level.png", c.golden);
  }
}

// Every object of a dump and its state (components, text) by path, wherever it is.
std::map<std::string, nlohmann::json> StateOf(const nlohmann::json& dump) {
  std::map<std::string, nlohmann::json> out;
  for (auto& obj : dump["objects"]) {
    nlohmann::json s = obj["components"];
    // Grids change shape with the screen; their children are the state.
    s.erase("GridLayout");
    if (obj.contains("text")) s["text"] = obj["text"];
    out[obj["path"].get<std::string>()] = s;
  }
  return out;
}

void ExpectSameState(const nlohmann::json& before, const nlohmann::json& after) {
  EXPECT_EQ(after["scene"], before["scene"]) << "the scene is not opened again";
  const auto was = StateOf(before);
  const auto now = StateOf(after);
  EXPECT_EQ(was.size(), now.size());
  for (const auto& [path, s] : was) {
    ASSERT_TRUE(now.count(path)) << path;
    EXPECT_EQ(now.at(path), s) << path;
  }
}

nlohmann::json RectOf(const nlohmann::json& dump, const std::string& path) {
  for (auto& obj : dump["objects"]) {
    if (obj["path"] == path) return obj["rect"];
  }
  return nlohmann::json();
}

// A rotation in the middle of a level, with a letter placed and the hint
// dialog open: the scene is laid out again for the new screen and nothing of
// its state changes; the dialog still answers taps where it now is.
TEST_F(EndToEndTest, AResizeMidLevelKeepsTheStateAndLaysTheSceneOutAgain) {
  auto o = PlayHeadless(
      "wait 3\n"
      "tap TilePool/Buttontext[0]\n"
      "tap BottomBar/HintButton\n"
      "wait 1\n"
      "dump before.json\n"
      "resize 1920 1080\n"
      "dump after.json\n"
      "tap HintPanel/Card/CloseButton\n"
      "wait 1\n"
      "resize 1080 2400\n"
      "dump back.json\n",
      {"--scene", "3", "--language", "0", "--level", "1"});
  ASSERT_EQ(o.exitCode, 0) << o.output;
  const auto before = ReadJson(work.Path() / "before.json");
  const auto after = ReadJson(work.Path() / "after.json");
  const auto back = ReadJson(work.Path() / "back.json");
  EXPECT_EQ(before["canvas"], (nlohmann::json{{"width", 1080}, {"height", 1920}}));
  EXPECT_EQ(after["canvas"], (nlohmann::json{{"width", 1920}, {"height", 1080}}));
  EXPECT_EQ(back["canvas"], (nlohmann::json{{"width", 1080}, {"height", 2400}}));
  EXPECT_EQ(after["frame"].get<int>(), before["frame"].get<int>() + 1);
  ExpectSameState(before, after);
  EXPECT_TRUE(RectOf(before, "HintPanel/Card").is_array()) << "the dialog is open before";
  EXPECT_TRUE(RectOf(after, "HintPanel/Card").is_array()) << "and after";
  EXPECT_EQ(RectOf(after, "TopBar"), nlohmann::json::array({0, 0, 1920, 140}));
  EXPECT_TRUE(RectOf(back, "HintPanel/Card").is_null()) << "its close button answered in the landscape layout";
  EXPECT_EQ(RectOf(back, "TopBar"), nlohmann::json::array({0, 0, 1080, 140}));
}

// The same in a window (SDL's dummy video driver standing in for a display):
// the window's own resize event lays the scene out again, a letter placed stays.
TEST_F(EndToEndTest, AWindowResizedMidLevelKeepsTheState) {
  // The back key three times leads out of the game: the window closes when the script is done.
  auto o = Play("wait 3\ntap TilePool/Buttontext[0]\ndump before.json\nresize 960 540\nwait 0.2\ndump after.json\n"
                "back\nwait 0.1\nback\nwait 0.1\nback\n",
                {"--resources", (testing_support::FixturesDir() / "resources").string(), "--data-dir",
                 (work.Path() / "save").string(), "--scene", "3", "--language", "0", "--level", "1"},
                "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout -s INT 20");
  ASSERT_EQ(o.exitCode, 0) << o.output;
  const auto before = ReadJson(work.Path() / "before.json");
  const auto after = ReadJson(work.Path() / "after.json");
  EXPECT_EQ(before["canvas"], (nlohmann::json{{"width", 1080}, {"height", 1920}})) << "the default 540 x 960 window";
  EXPECT_EQ(after["canvas"], (nlohmann::json{{"width", 1920}, {"height", 1080}}));
  EXPECT_EQ(RectOf(after, "TopBar"), nlohmann::json::array({0, 0, 1920, 140}));
  // Time went on (the wait), so only the board's state is compared.
  auto board = [](const nlohmann::json& dump) {
    nlohmann::json out = nlohmann::json::object();
    for (auto& obj : dump["objects"]) {
      const std::string path = obj["path"];
      if (path.rfind("AcceptAnswer", 0) == 0 || path.rfind("TilePool", 0) == 0) {
        out[path] = obj.contains("text") ? obj["text"] : nlohmann::json();
      }
    }
    return out;
  };
  EXPECT_EQ(board(after), board(before));
  EXPECT_FALSE(board(before).empty());
}
