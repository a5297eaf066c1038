// The soak's own parts: its runs repeat from a seed, and its rules catch each
// way a save can go wrong (a check that cannot fail would make the soak pass
// whatever the game does).
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <cstdio>
#include <set>
#include <sstream>

#include "Monkey.h"
#include "ads/AdMAnager.h"
#include "ads/LocalAds.h"
#include "state/Translation.h"

namespace {

using soak::Record;

TEST(MonkeyRun, TheSameSeedGivesTheSameRunAndRunsCoverEveryLanguage) {
  const soak::RunPlan plan{{2, 3}, 50, {}, {}, ""};
  const soak::MonkeyRun a = soak::MakeRun(7, 3, plan), b = soak::MakeRun(7, 3, plan);
  EXPECT_EQ(a.script, b.script);
  EXPECT_EQ(a.scene, b.scene);
  EXPECT_EQ(a.gameSeed, b.gameSeed);
  EXPECT_NE(a.script, soak::MakeRun(8, 3, plan).script);
  EXPECT_NE(a.script, soak::MakeRun(7, 4, plan).script);
  std::set<int> languages, started;
  for (int run = 0; run < 7; ++run) {
    soak::MonkeyRun r = soak::MakeRun(7, run, {{2, 3}, 600, {}, {}, ""});
    languages.insert(r.language);
    started.insert(r.scene);
    EXPECT_NE(r.script.find("tap-at "), std::string::npos);
    EXPECT_NE(r.script.find("wait "), std::string::npos);
    EXPECT_NE(r.script.find("back\n"), std::string::npos);
  }
  EXPECT_EQ(languages.size(), 7u);
  EXPECT_EQ(started, (std::set<int>{2, 3}));
}

// Buttons learnt from a dump draw most taps into their middle half, and the run dumps as it goes.
TEST(MonkeyRun, AimsAtLearntButtonsAndDumpsItsScenes) {
  const nlohmann::json dump = nlohmann::json::parse(R"({"objects": [
      {"path": "Background", "rect": [0, 0, 1080, 1920], "types": ["engine::Image"]},
      {"path": "BottomBar/HintButton", "rect": [30, 1770, 240, 120], "types": ["engine::Image", "engine::Button"]},
      {"path": "TilePool/Buttontext[0]", "rect": [0, 1300, 100, 100], "types": ["engine::Button"]},
      {"path": "TilePool/Buttontext[1]", "rect": [100, 1300, 100, 100], "types": ["engine::Button"]},
      {"path": "TilePool/Buttontext[2]", "rect": [200, 1300, 100, 100], "types": ["engine::Button"]},
      {"path": "Hidden", "rect": [0, 0, 0, 0], "types": ["engine::Button"]}]})");
  std::vector<soak::Spot> spots = soak::ButtonSpots(dump);
  std::sort(spots.begin(), spots.end());
  ASSERT_EQ(spots, (std::vector<soak::Spot>{{"BottomBar/HintButton", 30, 1770, 240, 120},
                                            {"TilePool/Buttontext", 0, 1300, 100, 100},
                                            {"TilePool/Buttontext", 100, 1300, 100, 100},
                                            {"TilePool/Buttontext", 200, 1300, 100, 100}}));
  // The hint button was seen in one dump of nine, the tiles in all nine.
  const soak::MonkeyRun r =
      soak::MakeRun(1, 0, {{3}, 600, spots, {{"BottomBar/HintButton", 1}, {"TilePool/Buttontext", 9}}, "out/run-0"});
  int taps = 0, onHint = 0, onTiles = 0;
  std::istringstream lines(r.script);
  for (std::string line; std::getline(lines, line);) {
    int x = 0, y = 0;
    if (std::sscanf(line.c_str(), "tap-at %d %d", &x, &y) != 2) continue;
    ++taps;
    onHint += x >= 90 && x < 210 && y >= 1800 && y < 1860;
    onTiles += y >= 1325 && y < 1375 && x % 100 >= 25 && x % 100 < 75 && x < 300;
  }
  // Most taps aim at a button, the one hint button as often as the three
  // tiles together, and more often still as the rarer one after a tile.
  EXPECT_GT(onHint + onTiles, taps / 2) << onHint << " + " << onTiles << " of " << taps;
  EXPECT_GT(onHint, onTiles * 3 / 2) << onHint << " against " << onTiles;
  EXPECT_NE(r.script.find("dump \"out/run-0-0.json\""), std::string::npos);
}

// Now and then a run waits until the video button shows and dumps the screen,
// so the button is learnt; once it is, the run taps it and watches the video.
TEST(MonkeyRun, WaitsForTheVideoButtonAndWatchesTheVideoOnceItIsKnown) {
  const std::string waitForButton = "wait " + std::to_string(static_cast<int>(AdMAnager::kVideoButtonDelay + 1));
  const soak::MonkeyRun unknown = soak::MakeRun(3, 0, {{3}, 2000, {}, {}, "out/run-0"});
  ASSERT_NE(unknown.script.find(waitForButton + "\ndump "), std::string::npos) << unknown.script;
  const std::vector<soak::Spot> spots{{"BottomBar/ADSButton", 800, 1700, 200, 160}};
  const soak::MonkeyRun known = soak::MakeRun(3, 0, {{3}, 2000, spots, {{"BottomBar/ADSButton", 1}}, ""});
  std::istringstream lines(known.script);
  int watched = 0;
  for (std::string line, last; std::getline(lines, line); last = line) {
    int x = 0, y = 0;
    if (last != waitForButton || std::sscanf(line.c_str(), "tap-at %d %d", &x, &y) != 2) continue;
    EXPECT_TRUE(x >= 850 && x < 950 && y >= 1740 && y < 1820) << line;
    std::getline(lines, line);
    EXPECT_EQ(line, "wait " + std::to_string(static_cast<int>(LocalAds::kVideoLength + 1)));
    ++watched;
  }
  EXPECT_GT(watched, 0);
}

// Two levels of three words in every language: "CAT", "ICE CREAM", "SUN", then "DOG", "BEE", "OWL".
const std::vector<std::u16string> kLevel0{u"CAT", u"ICE CREAM", u"SUN"};
const std::vector<std::u16string> kLevel1{u"DOG", u"BEE", u"OWL"};
const soak::Content kContent{2, [](int level, int) -> const std::vector<std::u16string>& {
                               return level == 0 ? kLevel0 : kLevel1;
                             }};

// The record before a run: a player with 500 coins whose level 0 is not dealt yet.
Record Start() {
  Record r;
  r.exists = true;
  r.lanindex = 0;
  r.coins = 500;
  return r;
}

// After the run, level 0 in progress in English: "CAT" solved (its reward),
// one letter of "ICE CREAM" revealed and the extra letters of "SUN" removed
// (their prices).
Record InProgress() {
  Record r = Start();
  r.coins = Start().coins + Translation::m_points[0] - Translation::smallcoi[0] - Translation::bigcoi[0];
  r.saveInt[0] = {0, -1, -1};
  r.bighint[0] = {-1, -1, 0};
  r.randomhint[0] = {u"", u"4,", u""};
  r.extraLetter[0] = {u"QZ", u"XK", u"PW"};
  return r;
}

struct RuleCase {
  const char* name;
  std::function<void(Record&)> breakIt;  // applied to the record after the run
  std::string problem;                   // a part of the problem it must give
};

void PrintTo(const RuleCase& c, std::ostream* os) { *os << c.name; }

class MonkeyRules : public ::testing::TestWithParam<RuleCase> {
 protected:
  static std::string All(const std::vector<std::string>& problems) {
    std::string all;
    for (const auto& p : problems) all += p + "\n";
    return all;
  }
  // The problems of a run from `before` to `after`.
  static std::string Changed(const Record& before, const Record& after) {
    return All(soak::CheckRecord(after, kContent)) + All(soak::CheckChange(before, after, kContent));
  }
  static std::string Problems(const Record& after) { return Changed(Start(), after); }
};

TEST_F(MonkeyRules, SoundRunsHaveNoProblems) {
  const Record after = InProgress();
  EXPECT_EQ(Problems(after), "");

  // The next run solves "ICE CREAM" and reveals every letter of "SUN".
  Record next = after;
  next.saveInt[0][1] = 0;
  next.randomhint[0][2] = u"2020";
  next.coins = after.coins + Translation::m_points[0] - 3 * Translation::smallcoi[0];
  EXPECT_EQ(Changed(after, next), "");

  // Then "SUN" is solved, which ends level 0 and deals level 1 afresh.
  Record done = next;
  done.levels[0] = 1;
  done.saveInt[0] = {-1, -1, -1};
  done.bighint[0] = {-1, -1, -1};
  done.randomhint[0] = {u"", u"", u""};
  done.coins = next.coins + Translation::m_points[0];
  EXPECT_EQ(Changed(next, done), "");

  // Every level done, the home screen's reset starts English over.
  Record all = Start();
  all.levels[0] = 2;
  Record over = all;
  over.levels[0] = 0;
  EXPECT_EQ(Changed(all, over), "");
}

TEST_P(MonkeyRules, FindTheBrokenSave) {
  Record after = InProgress();
  GetParam().breakIt(after);
  const std::string problems = Problems(after);
  EXPECT_NE(problems.find(GetParam().problem), std::string::npos) << "wanted ..." << GetParam().problem
                                                                  << "...\ngot:\n" << problems;
}

INSTANTIATE_TEST_SUITE_P(
    Saves, MonkeyRules,
    ::testing::Values(
        RuleCase{"LanguageOutOfRange", [](Record& r) { r.lanindex = 7; }, "lanindex 7"},
        RuleCase{"NegativeCoins", [](Record& r) { r.coins = -1; }, "coins below zero"},
        RuleCase{"CoinsFromNowhere", [](Record& r) { r.coins += 5; }, "but the solved words, hints and videos since 500 make"},
        RuleCase{"HintNotCharged", [](Record& r) { r.coins += Translation::smallcoi[0]; }, "make"},
        RuleCase{"ShortList", [](Record& r) { r.bighint[0].pop_back(); }, "per-word lists of unequal lengths"},
        RuleCase{"ListsOfAnotherLevel",
                 [](Record& r) {
                   r.saveInt[0].pop_back();
                   r.bighint[0].pop_back();
                   r.randomhint[0].pop_back();
                   r.extraLetter[0].pop_back();
                 },
                 "2 per-word entries for level 0 of 3 words"},
        RuleCase{"WordStateNoGameWrites", [](Record& r) { r.saveInt[0][2] = 1; }, "word 2: saveInt 1"},
        RuleCase{"RemovalStateNoGameWrites", [](Record& r) { r.bighint[0][0] = 5; }, "word 0: bighint 5"},
        RuleCase{"RevealedPastTheWord", [](Record& r) { r.randomhint[0][0] = u"3,"; }, "randomhint \"3,\" does not fit"},
        RuleCase{"RevealedASpace", [](Record& r) { r.randomhint[0][1] = u"3,"; }, "does not fit \"ICE CREAM\""},
        RuleCase{"RevealedTwice", [](Record& r) { r.randomhint[0][1] = u"4,4,"; }, "randomhint \"4,4,\""},
        RuleCase{"EveryLetterWithoutTheMarker", [](Record& r) { r.randomhint[0][2] = u"0,1,2,"; }, "\"0,1,2,\""},
        RuleCase{"NotANumberList", [](Record& r) { r.randomhint[0][2] = u"1;2"; }, "randomhint \"1;2\""},
        RuleCase{"CompletedLevelsPastTheEnd", [](Record& r) { r.levels[3] = 3; }, "completed levels 3 outside 0..2"},
        RuleCase{"LevelDoneButCoinsTooMany",
                 [](Record& r) {
                   r.levels[0] = 1;
                   r.saveInt[0] = {-1, -1, -1};
                   r.bighint[0] = {-1, -1, -1};
                   r.randomhint[0] = {u"", u"", u""};
                   r.coins = Start().coins + 3 * Translation::m_points[0] + 1;
                 },
                 "more than the"}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(MonkeyRulesChange, SolvedWordsHintsAndLevelsNeverGoBack) {
  const Record before = InProgress();
  struct Case {
    const char* name;
    std::function<void(Record&)> change;
    std::string problem;
  };
  for (const Case& c : {Case{"unsolved", [](Record& r) { r.saveInt[0][0] = -1; }, "a solved word is unsolved again"},
                        Case{"letters back", [](Record& r) { r.bighint[0][2] = -1; }, "removed letters came back"},
                        Case{"reveal lost", [](Record& r) { r.randomhint[0][1] = u""; }, "revealed letters were lost"},
                        Case{"level back", [](Record& r) { r.levels[2] = -1; }, "went down"},
                        Case{"list grew",
                             [](Record& r) {
                               for (auto* list : {&r.saveInt[0], &r.bighint[0]}) list->push_back(-1);
                               r.randomhint[0].push_back(u"");
                               r.extraLetter[0].push_back(u"");
                             },
                             "went from 3 to 4 per-word entries"}}) {
    Record after = before;
    c.change(after);
    std::string all;
    for (const auto& p : soak::CheckChange(before, after, kContent)) all += p + "\n";
    EXPECT_NE(all.find(c.problem), std::string::npos) << c.name << ": " << all;
  }
}

// A watched video pays its reward: exactly that many when the log counted
// them, any whole number of rewards when it did not, and nothing else.
TEST(MonkeyRulesChange, VideosPayTheirRewardAndNothingElse) {
  const Record before = InProgress();
  auto problems = [&before](long long gained, int videos) {
    Record after = before;
    after.coins += gained;
    std::string all;
    for (const auto& p : soak::CheckChange(before, after, kContent, videos)) all += p + "\n";
    return all;
  };
  const int reward = AdMAnager::kVideoReward;
  EXPECT_EQ(problems(2 * reward, 2), "");
  EXPECT_NE(problems(reward, 2), "") << "a counted video that did not pay";
  EXPECT_NE(problems(2 * reward, 1), "") << "coins beyond the counted videos";
  EXPECT_EQ(problems(3 * reward, soak::kVideosUnknown), "");
  EXPECT_EQ(problems(0, soak::kVideosUnknown), "");
  EXPECT_NE(problems(reward + 1, soak::kVideosUnknown), "") << "not a whole number of rewards";
  EXPECT_NE(problems(-reward, soak::kVideosUnknown), "") << "coins lost";
}

}  // namespace
