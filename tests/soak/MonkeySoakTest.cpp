// The monkey soak: chained runs of the real game on one data folder, the save
// checked after every run. Seeded and repeatable. It runs in the sanitizer
// build; elsewhere only when PW_SOAK_RUNS is set. The environment sets its
// size (scripts/soak runs a long one):
//   PW_SOAK_SEED     the seed (default 20261224)
//   PW_SOAK_RUNS     runs chained on one data folder (default 7: each language once)
//   PW_SOAK_CHAINS   data folders, each with its own chain (default 2); even
//                    ones start as a new player, odd ones as a player with
//                    coins for many hints, so hints and solved words get played
//   PW_SOAK_ACTIONS  taps, back presses and waits per run (default 90)
//   PW_SOAK_KEEP     when set, every chain's folder is kept (a failed one always is)
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>

#include <engine/Log.h>
#include <engine/Resources.h>

#include "EngineFixture.h"
#include "Monkey.h"
#include "RunCommand.h"
#include "ads/LocalAds.h"
#include "ads/VideoRewards.h"
#include "content/LevelContent.h"
#include "scenes/PlayScene.h"
#include "scenes/Scenes.h"
#include "state/Translation.h"

namespace {

namespace fs = std::filesystem;
using testing_support::RunCommand;

long long EnvNumber(const char* name, long long fallback) {
  const char* v = std::getenv(name);
  if (!v || !*v) return fallback;
  char* end = nullptr;
  long long n = std::strtoll(v, &end, 10);
  return end && *end == '\0' && n >= 0 ? n : fallback;
}

// The scenes the monkey starts in: every scene the game registers.
std::vector<int> Scenes() {
  return {scenes::kLanguageMenuScene, scenes::kHomeScene, scenes::kLevelSelectScene, scenes::kPlayScene};
}

// A player with coins for hundreds of hints, nothing else played yet.
constexpr long long kRichCoins = 20000;

nlohmann::json RichPlayer() {
  nlohmann::json perLanguage = nlohmann::json::array();
  for (int l = 0; l < soak::kLanguages; ++l) perLanguage.push_back(nlohmann::json::array());
  return {{"lanindex", 0},
          {"coins", kRichCoins},
          {"sound", false},
          {"rate", true},
          {"progress_ended_levels", std::vector<int>(soak::kLanguages, 0)},
          {"extraLetter", perLanguage},
          {"randomhint", perLanguage},
          {"saveInt", perLanguage},
          {"bighint", perLanguage}};
}

// Words of the shipped levels, loaded once each as the game loads them.
class PackContent {
 public:
  PackContent() : resources(PW_SOAK_RESOURCES, log) {
    log.echoInfo = false;
    content.levelCount = scenes::LevelCount(resources);
    content.words = [this](int level, int language) -> const std::vector<std::u16string>& {
      auto key = std::make_pair(level, language);
      auto it = cache.find(key);
      if (it == cache.end()) {
        LevelContent loaded(resources, level);
        loaded.LoadTextFromREesources(Translation::langKey[static_cast<size_t>(language)]);
        it = cache.emplace(key, std::move(loaded.textingame)).first;
      }
      return it->second;
    };
  }
  const soak::Content& Get() const { return content; }

 private:
  engine::Log log;
  engine::Resources resources;
  std::map<std::pair<int, int>, std::vector<std::u16string>> cache;
  soak::Content content;
};

bool Contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

// The rewards the advert stand-in reported on a data folder, by its own
// record: the coins must show exactly these, whatever the game logged, so a
// reward lost (its scene closed under it) or paid twice (across a restart) shows.
long long RewardsReported(const fs::path& data) {
  std::ifstream in(data / std::string(LocalAds::kRewardRecord).substr(1));
  long long n = 0;
  return in >> n ? n : 0;
}

// The oracle of the rewards: the stand-in records a reward before it hands
// it over, and the game's ledger counts what was handed over, so the stand-in
// is the truth of what the player earned. Without kills (a kill between the
// two may leave one report that never reached the game; the storage attacks
// hold that case) both counts are equal after every run, the ledger has paid
// all of them (nothing left to decide), and the coins show exactly that many
// rewards, never more and never fewer.
std::string LedgerProblem(const fs::path& data, long long reported) {
  std::ifstream in(data / std::string(VideoRewards::kFileName).substr(1), std::ios::binary);
  const std::string ledger((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (ledger.empty() && reported == 0) return {};
  const std::string settled = "reported " + std::to_string(reported) + "\npaid " + std::to_string(reported) + "\n";
  if (ledger == settled) return {};
  return "the reward ledger reads \"" + ledger + "\", but the stand-in reported " + std::to_string(reported) +
         " rewards, all to be paid by now";
}

// Keeps a failed chain's folder (save, scripts, outputs) where the build's test output goes.
std::string Keep(const fs::path& chainDir, std::uint64_t seed) {
  const fs::path out = fs::path(PW_TEST_OUTPUT) / ("soak-" + std::to_string(seed));
  std::error_code ec;
  fs::remove_all(out, ec);
  fs::create_directories(out.parent_path(), ec);
  fs::copy(chainDir, out, fs::copy_options::recursive, ec);
  return ec ? "(could not keep the folder: " + ec.message() + ")" : "kept in " + out.string();
}

// What a chain did, so that a soak that no longer reaches the game shows.
struct Tally {
  int runs = 0;
  int quits = 0;        // runs a back press ended
  int solved = 0;       // words solved, as the saves show them
  int revealed = 0;     // letters revealed by hints
  int removed = 0;      // extra letters removed by hints
  int levelsDone = 0;
  int spots = 0;        // buttons the monkey learnt from the dumps
  int videos = 0;       // rewards the advert stand-in reported
};

void Count(const soak::Record& before, const soak::Record& after, Tally* t) {
  for (int l = 0; l < soak::kLanguages; ++l) {
    t->levelsDone += after.levels[l] - before.levels[l];
    if (after.levels[l] != before.levels[l]) continue;
    for (size_t i = 0; i < after.saveInt[l].size(); ++i) {
      const bool had = i < before.saveInt[l].size();
      t->solved += after.saveInt[l][i] == 0 && !(had && before.saveInt[l][i] == 0);
      t->removed += after.bighint[l][i] == 0 && !(had && before.bighint[l][i] == 0);
      t->revealed += !after.randomhint[l][i].empty() && !(had && before.randomhint[l][i] == after.randomhint[l][i]);
    }
  }
}

// One chain: `runs` runs of the game on one data folder. Returns the first
// problem found, or "".
// The buttons the monkey has learnt from its dumps, carried from chain to chain.
struct Knowledge {
  std::set<soak::Spot> spots;
  std::map<std::string, int> dumpsShowing;  // per kind, in how many dumps
  int dumps = 0;
};

void Learn(const fs::path& dump, Knowledge* known) {
  std::ifstream in(dump);
  std::set<std::string> kinds;
  for (const soak::Spot& spot : soak::ButtonSpots(nlohmann::json::parse(in, nullptr, false))) {
    known->spots.insert(spot);
    kinds.insert(spot.kind);
  }
  for (const std::string& kind : kinds) ++known->dumpsShowing[kind];
  ++known->dumps;
}

std::string Chain(std::uint64_t seed, int runs, int actions, bool rich, const soak::Content& content,
                  Knowledge* known, Tally* tally) {
  testing_support::TempDir dir;
  const fs::path data = dir.Path() / "data";
  const fs::path save = data / "save.lexsav";
  soak::Record before;  // a fresh player: no save, 100 coins
  if (rich) {
    fs::create_directories(data);
    const fs::path json = dir.Path() / "rich.json";
    std::ofstream(json) << RichPlayer().dump();
    const testing_support::CommandResult written = RunCommand(PW_SAVE_TOOL, {"write", json.string(), save.string()});
    std::string error;
    if (written.exitCode != 0 || !soak::ParseRecord(RichPlayer(), &before, &error)) {
      return "cannot write the starting save: " + written.output + error;
    }
  }
  const fs::path dumps = dir.Path() / "dumps";
  fs::create_directories(dumps);
  long long rewardsBefore = RewardsReported(data);
  for (int run = 0; run < runs; ++run) {
    const fs::path prefix = dumps / ("run-" + std::to_string(run));
    soak::RunPlan plan{Scenes(), actions, {known->spots.begin(), known->spots.end()}, known->dumpsShowing,
                       prefix.string()};
    const soak::MonkeyRun r = soak::MakeRun(seed, run, plan);
    const fs::path script = dir.Path() / ("run-" + std::to_string(run) + ".txt");
    std::ofstream(script) << r.script;
    const testing_support::CommandResult game = RunCommand(
        PW_PHOTOWORDS, {"--headless", "--scene", std::to_string(r.scene), "--language", std::to_string(r.language),
                        "--data-dir", data.string(), "--seed", std::to_string(r.gameSeed), "--script", script.string()});
    std::ofstream(dir.Path() / ("run-" + std::to_string(run) + ".out")) << game.output;
    const std::string at = "seed " + std::to_string(seed) + ", run " + std::to_string(run) + " (scene " +
                           std::to_string(r.scene) + ", language " + std::to_string(r.language) + "): ";
    auto fail = [&](const std::string& what) { return at + what + "; " + Keep(dir.Path(), seed); };
    if (Contains(game.output, "Sanitizer") || Contains(game.output, "runtime error:")) {
      return fail("sanitizer report:\n" + game.output);
    }
    if (game.signal != 0) return fail("the game died of signal " + std::to_string(game.signal) + ":\n" + game.output);
    // A back press on the lowest screen ends the game before the script does.
    const bool quit = game.exitCode == 1 && Contains(game.output, "the game quit before this command");
    ++tally->runs;
    tally->quits += quit;
    if (game.exitCode != 0 && !quit) {
      return fail("exit code " + std::to_string(game.exitCode) + ":\n" + game.output);
    }
    if (!fs::exists(save)) {
      if (before.exists) return fail("the save file is gone");
      continue;
    }
    const testing_support::CommandResult shown = RunCommand(PW_SAVE_TOOL, {"show", save.string()});
    if (shown.exitCode != 0) return fail("the save does not decode: " + shown.output);
    nlohmann::json json = nlohmann::json::parse(shown.output, nullptr, false);
    soak::Record after;
    std::string error;
    if (json.is_discarded() || !soak::ParseRecord(json, &after, &error)) {
      return fail("photowords-save show printed no record: " + error + "\n" + shown.output);
    }
    std::vector<std::string> problems = soak::CheckRecord(after, content);
    const long long rewardsNow = RewardsReported(data);
    if (std::string p = LedgerProblem(data, rewardsNow); !p.empty()) problems.push_back(std::move(p));
    const int videos = static_cast<int>(rewardsNow - rewardsBefore);
    rewardsBefore = rewardsNow;
    tally->videos += videos;
    for (std::string& p : soak::CheckChange(before, after, content, videos)) problems.push_back(std::move(p));
    if (!problems.empty()) {
      std::string all;
      for (const std::string& p : problems) all += "\n  " + p;
      return fail("the save breaks the rules:" + all);
    }
    Count(before, after, tally);
    before = std::move(after);
    // The run's dumps, in the order it wrote them.
    for (int k = 0; fs::exists(prefix.string() + "-" + std::to_string(k) + ".json"); ++k) {
      Learn(prefix.string() + "-" + std::to_string(k) + ".json", known);
    }
    tally->spots = static_cast<int>(known->spots.size());
  }
  if (std::getenv("PW_SOAK_KEEP")) std::cout << "seed " << seed << ": " << Keep(dir.Path(), seed) << "\n";
  return {};
}

TEST(MonkeySoak, ChainedRunsKeepTheSaveDecodableConsistentAndItsCoinsTrue) {
  const auto seed = static_cast<std::uint64_t>(EnvNumber("PW_SOAK_SEED", 20261224));
#ifndef PW_SANITIZED_BUILD
  if (!std::getenv("PW_SOAK_RUNS")) GTEST_SKIP() << "the soak runs in the sanitizer build (asan preset) and by scripts/soak";
#endif
  const int runs = static_cast<int>(EnvNumber("PW_SOAK_RUNS", 7));
  const int chains = static_cast<int>(EnvNumber("PW_SOAK_CHAINS", 2));
  const int actions = static_cast<int>(EnvNumber("PW_SOAK_ACTIONS", 90));
  PackContent pack;
  ASSERT_GT(pack.Get().levelCount, 0) << "no levels in " << PW_SOAK_RESOURCES;
  Tally tally;
  Knowledge known;
  for (int c = 0; c < chains; ++c) {
    const std::string problem =
        Chain(seed + static_cast<std::uint64_t>(c), runs, actions, c % 2 == 1, pack.Get(), &known, &tally);
    ASSERT_EQ(problem, "") << "replay with PW_SOAK_SEED=" << seed << " PW_SOAK_CHAINS=" << c + 1
                           << " PW_SOAK_RUNS=" << runs << " PW_SOAK_ACTIONS=" << actions;
  }
  std::cout << "soak: " << tally.runs << " runs (" << tally.quits << " ended by the back key), " << tally.solved
            << " words solved, " << tally.revealed << " words with letters revealed, " << tally.removed
            << " with extra letters removed, " << tally.levelsDone << " levels completed, " << tally.videos
            << " videos rewarded, " << tally.spots << " buttons learnt\n";
  EXPECT_EQ(tally.runs, runs * chains);
  // A monkey that never reaches the board would pass whatever the game does.
  EXPECT_GT(tally.spots, 0) << "no dump showed a button";
}

}  // namespace
