// Attacks on the real game binary: faults injected into its system calls
// (strace, and a shim preloaded into it that fails chosen opens, creates and
// renames of one file) and kills at each fsync and rename, each followed by
// clean starts that must find every reward handed to the game paid exactly
// once and every change that the game reported as kept on disk.
#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <map>
#include <sstream>

#include <nlohmann/json.hpp>

#include "EngineFixture.h"
#include "RunCommand.h"
#include "ads/AdMAnager.h"
#include "ads/LocalAds.h"
#include "ads/VideoRewards.h"
#include "progress/SaveValue.h"
#include "progress/SavesXMLLogic.h"
#include "state/Translation.h"

namespace fs = std::filesystem;
using testing_support::CommandResult;
using testing_support::RunCommand;

namespace {

constexpr const char* kStrace = "/usr/bin/strace";
constexpr const char* kEnv = "/usr/bin/env";

// Waits out the video button, watches the video to its end, and a little more.
constexpr const char* kWatchVideo = "wait 33\ntap BottomBar/ADSButton\nwait 8\n";
// A start that only opens the play scene: it settles what the last run left.
constexpr const char* kCleanStart = "wait 1\n";

std::string Read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// What a data folder holds once the game is gone.
struct Folder {
  int coins = -1;
  int solved = 0;  // words of the level in progress saved as solved
  bool loaded = false;
  long long standIn = 0;  // rewards the advert stand-in reported, by its own record
  std::string ledger;
};

class StorageAttackTest : public ::testing::Test {
 protected:
  fs::path Data() const { return work.Path() / "data"; }

  // One headless run of the game on the data folder with `script`; `prefix`
  // is what runs it (strace, env with the shim), empty for a plain run.
  CommandResult Game(const std::string& script, const std::vector<std::string>& prefix = {}) {
    const fs::path file = work.Path() / ("run-" + std::to_string(++runs) + ".txt");
    std::ofstream(file) << script;
    std::vector<std::string> args(prefix.begin(), prefix.end());
    for (const std::string& a : {std::string(PW_PHOTOWORDS), std::string("--headless"), std::string("--resources"),
                                 (testing_support::FixturesDir() / "resources").string(), std::string("--scene"),
                                 std::string("3"), std::string("--language"), std::string("0"), std::string("--level"),
                                 std::string("1"), std::string("--seed"), std::string("7"), std::string("--data-dir"),
                                 Data().string(), std::string("--script"), file.string()}) {
      args.push_back(a);
    }
    const std::string program = args.front();
    args.erase(args.begin());
    CommandResult r = RunCommand(program, args);
    EXPECT_EQ(r.output.find("Sanitizer"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("runtime error"), std::string::npos) << r.output;
    return r;
  }

  // The game with the shim preloaded and its settings.
  CommandResult WithShim(const std::string& script, const std::map<std::string, std::string>& settings) {
    std::vector<std::string> prefix{kEnv, std::string("LD_PRELOAD=") + PW_FAULT_SHIM,
                                    // The shim is not the sanitizer's runtime; it only wraps a few calls.
                                    "ASAN_OPTIONS=verify_asan_link_order=0"};
    for (const auto& [key, value] : settings) prefix.push_back(key + "=" + value);
    return Game(script, prefix);
  }

  // The counted calls of a run without faults, one "N kind path" a line.
  std::vector<std::string> CallsOf(const std::string& script, const std::string& match, const std::string& calls) {
    const fs::path log = work.Path() / ("calls-" + std::to_string(runs + 1) + ".txt");
    const CommandResult r = WithShim(script, {{"PW_FAULT_MATCH", match}, {"PW_FAULT_CALLS", calls},
                                              {"PW_FAULT_LOG", log.string()}});
    EXPECT_EQ(r.exitCode, 0) << r.output;
    std::vector<std::string> lines;
    std::ifstream in(log);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  Folder Look() const {
    Folder f;
    engine::Engine e({Data(), Data(), 1});
    e.log.SetCapture(true);
    SaveValue record(e);
    const SavesXMLLogic::ReadResult read = SavesXMLLogic::LoadSave(e, record.Fields());
    f.loaded = read.outcome == SavesXMLLogic::Outcome::Loaded;
    f.coins = record.coins;
    for (int32_t v : record.saveInt[0].Items()) f.solved += v == SaveValue::kWordSolved;
    f.standIn = LocalAds::RewardsRecorded(e.files);
    f.ledger = Read(Data() / std::string(VideoRewards::kFileName).substr(1));
    return f;
  }

  // The rewards the ledger counts as handed to the game, and whether it holds
  // a payment still to be decided.
  static long long LedgerReported(const Folder& f) {
    std::istringstream in(f.ledger);
    std::string key;
    long long n = -1;
    in >> key >> n;
    return key == "reported" ? n : 0;
  }

  // Two clean starts after an attack: the first settles, the second must change nothing.
  Folder Settled() {
    const CommandResult first = Game(kCleanStart);
    EXPECT_EQ(first.exitCode, 0) << first.output;
    const Folder once = Look();
    const CommandResult second = Game(kCleanStart);
    EXPECT_EQ(second.exitCode, 0) << second.output;
    const Folder twice = Look();
    EXPECT_EQ(twice.coins, once.coins) << "a second start paid again";
    EXPECT_EQ(twice.ledger, once.ledger);
    return twice;
  }

  // The oracle of every reward attack, after the clean starts: the coins are
  // 100 plus 20 for each reward the ledger counts as handed over, and the
  // stand-in's record is that count, or one more when the attack ended the
  // run between the stand-in counting a reward and handing it over.
  void ExpectRewardsTrue(const Folder& f, bool mayLeadByOne, const std::string& at) {
    const long long handed = LedgerReported(f);
    EXPECT_TRUE(f.loaded) << at;
    EXPECT_EQ(f.coins, 100 + AdMAnager::kVideoReward * handed) << at << "\nledger:\n" << f.ledger;
    // Settled: nothing left to decide. No ledger at all is one that never counted a reward.
    if (!(handed == 0 && f.ledger.empty())) {
      EXPECT_EQ(f.ledger, "reported " + std::to_string(handed) + "\npaid " + std::to_string(handed) + "\n") << at;
    }
    if (mayLeadByOne) {
      EXPECT_TRUE(f.standIn == handed || f.standIn == handed + 1) << at << ": stand-in " << f.standIn;
    } else {
      EXPECT_EQ(f.standIn, handed) << at;
    }
  }

  // The words the game deals first and second with this seed, found by dumps of runs without faults.
  std::pair<std::string, std::string> FirstTwoWords() {
    auto wordIn = [&](const std::string& script) {
      std::error_code ec;
      fs::remove_all(Data(), ec);
      const fs::path dump = work.Path() / "words.json";
      const CommandResult r = Game(script + "dump " + dump.string() + "\n");
      EXPECT_EQ(r.exitCode, 0) << r.output;
      std::ifstream in(dump);
      const nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
      for (const auto& obj : j["objects"]) {
        if (obj["components"].contains("CreateButtonWithText")) {
          std::string w = obj["components"]["CreateButtonWithText"]["word"];
          for (char& c : w) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
          return w;
        }
      }
      return std::string();
    };
    const std::string first = wordIn("wait 3\n");
    const std::string second = wordIn(Solve(first));
    std::error_code ec;
    fs::remove_all(Data(), ec);
    return {first, second};
  }
  static std::string Solve(const std::string& word) {
    return "wait 3\ntype \"" + word + "\"\nwait 0.6\nkey Enter\nwait 1\n";
  }

  testing_support::TempDir work;
  int runs = 0;
};

struct StraceAttack {
  std::string name;
  std::string inject;  // strace's -e inject= argument
  bool kills;
};

void PrintTo(const StraceAttack& a, std::ostream* os) { *os << a.name; }

// Every second rename failing from the 1st to the 8th on, one rename failing,
// and a kill at each rename and each fsync of a run that watches one video
// (it makes 7 renames and 14 fsyncs; the tables reach past them).
std::vector<StraceAttack> VideoAttacks() {
  std::vector<StraceAttack> attacks;
  for (int from = 1; from <= 8; ++from) {
    attacks.push_back({"RenameFailsFrom" + std::to_string(from) + "EverySecond",
                       "rename:error=EIO:when=" + std::to_string(from) + "+2", false});
    attacks.push_back({"RenameFails" + std::to_string(from), "rename:error=EIO:when=" + std::to_string(from), false});
  }
  for (int at = 1; at <= 8; ++at) {
    attacks.push_back({"KilledAtRename" + std::to_string(at), "rename:signal=KILL:when=" + std::to_string(at), true});
  }
  for (int at = 1; at <= 16; ++at) {
    attacks.push_back({"KilledAtFsync" + std::to_string(at), "fsync:signal=KILL:when=" + std::to_string(at), true});
  }
  return attacks;
}

class VideoUnderAttack : public StorageAttackTest, public ::testing::WithParamInterface<StraceAttack> {};

}  // namespace

TEST_P(VideoUnderAttack, PaysEachRewardHandedOverExactlyOnce) {
  const StraceAttack& attack = GetParam();
  const std::string call = attack.inject.substr(0, attack.inject.find(':'));
  // The sanitizer build's leak check cannot run under a tracer; everything else of it does.
  const CommandResult r = Game(kWatchVideo, {kEnv, "ASAN_OPTIONS=detect_leaks=0", kStrace, "-f", "-qq", "-e",
                                             "trace=" + call, "-e", "inject=" + attack.inject});
  if (!attack.kills) {
    EXPECT_EQ(r.exitCode, 0) << r.output;
  }
  const Folder f = Settled();
  ExpectRewardsTrue(f, attack.kills, attack.name + "\n" + r.output);
}

INSTANTIATE_TEST_SUITE_P(Attacks, VideoUnderAttack, ::testing::ValuesIn(VideoAttacks()),
                         [](const auto& p) { return p.param.name; });

// The save cannot be reached from the moment the video pays until the run
// ends (its folder is away, or every access fails): the payment is held, the
// ledger must not take the unreadable save for one that holds it, and the
// next start pays the video once.
struct AwaySave {
  const char* name;
  bool linked;  // the save is a link into a folder elsewhere, as for a synced folder
  int error;
};

void PrintTo(const AwaySave& a, std::ostream* os) { *os << a.name; }

class SaveAwayDuringAVideo : public StorageAttackTest, public ::testing::WithParamInterface<AwaySave> {};

TEST_P(SaveAwayDuringAVideo, ThePaymentIsNeitherLostNorDoubled) {
  const AwaySave& c = GetParam();
  // A player whose save is there (through its link, when linked) and readable.
  auto prepare = [&] {
    std::error_code ec;
    fs::remove_all(Data(), ec);
    fs::remove_all(work.Path() / "sync", ec);
    fs::create_directories(Data());
    if (c.linked) {
      fs::create_directories(work.Path() / "sync");
      {
        engine::Engine e({work.Path() / "sync", work.Path() / "sync", 1});
        e.log.SetCapture(true);
        SaveValue(e).ValueSave();
      }
      fs::create_symlink(work.Path() / "sync" / "save.lexsav", Data() / "save.lexsav");
    }
    const CommandResult r = Game(kCleanStart);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    ASSERT_TRUE(Look().loaded);
  };
  prepare();
  // Where the video's reward falls among the save's accesses.
  int saveCalls = 0, before = -1;
  for (const std::string& line : CallsOf(kWatchVideo, "/", "open,create,rename")) {
    if (line.find("localads.rewards") != std::string::npos && before < 0) before = saveCalls;
    saveCalls += line.find("save.lexsav") != std::string::npos;
  }
  ASSERT_GT(before, 0) << "no reward in the run";
  prepare();
  const CommandResult away = WithShim(kWatchVideo, {{"PW_FAULT_MATCH", "save.lexsav"},
                                                    {"PW_FAULT_CALLS", "open,create,rename"},
                                                    {"PW_FAULT_AT", std::to_string(before + 1)},
                                                    {"PW_FAULT_COUNT", "0"},
                                                    {"PW_FAULT_ERRNO", std::to_string(c.error)}});
  EXPECT_EQ(away.exitCode, 0) << away.output;
  const Folder f = Settled();
  ExpectRewardsTrue(f, false, away.output);
  EXPECT_EQ(f.coins, 120) << away.output;
}

INSTANTIATE_TEST_SUITE_P(Saves, SaveAwayDuringAVideo,
                         ::testing::Values(AwaySave{"EveryAccessFails", false, EIO},
                                           AwaySave{"LinkedFolderAway", true, ENOENT}),
                         [](const auto& p) { return std::string(p.param.name); });

// One open of the save fails, at each point of a run that solves two words:
// the file the game itself wrote is read again at the next action, so the
// disk ends with both words and their coins, as in a run without the fault.
TEST_F(StorageAttackTest, OneFailedReadOfTheSaveLosesNothingThatFollows) {
  const auto [first, second] = FirstTwoWords();
  ASSERT_FALSE(first.empty());
  ASSERT_FALSE(second.empty());
  const std::string script = Solve(first) + "type \"" + second + "\"\nwait 0.6\nkey Enter\nwait 1\n";
  const size_t opens = CallsOf(script, "save.lexsav", "open").size();
  const Folder clean = Look();
  ASSERT_EQ(clean.solved, 2) << "the script solves two words";
  ASSERT_GT(opens, 4u);
  for (size_t at = 2; at <= opens; at += 2) {
    std::error_code ec;
    fs::remove_all(Data(), ec);
    const CommandResult r = WithShim(script, {{"PW_FAULT_MATCH", "save.lexsav"},
                                              {"PW_FAULT_CALLS", "open"},
                                              {"PW_FAULT_AT", std::to_string(at)}});
    EXPECT_EQ(r.exitCode, 0) << r.output;
    const Folder f = Look();
    EXPECT_EQ(f.solved, 2) << "open " << at << " of " << opens << " failed\n" << r.output;
    EXPECT_EQ(f.coins, clean.coins) << "open " << at << " of " << opens << " failed";
  }
}

// The last write of the save meets a full disk, and the game then ends: the
// held progress is written as the game quits; when the disk stays full, the
// log says so plainly.
TEST_F(StorageAttackTest, TheLastWriteHeldByAFullDiskIsRetriedAtQuit) {
  const std::string first = FirstTwoWords().first;
  ASSERT_FALSE(first.empty());
  const std::string script = Solve(first);
  const size_t creates = CallsOf(script, "save.lexsav", "create").size();
  const Folder clean = Look();
  ASSERT_EQ(clean.solved, 1);
  for (const bool stays : {false, true}) {
    std::error_code ec;
    fs::remove_all(Data(), ec);
    const CommandResult r = WithShim(script, {{"PW_FAULT_MATCH", "save.lexsav"},
                                              {"PW_FAULT_CALLS", "create"},
                                              {"PW_FAULT_AT", std::to_string(creates)},
                                              {"PW_FAULT_COUNT", stays ? "0" : "1"},
                                              {"PW_FAULT_ERRNO", std::to_string(ENOSPC)}});
    EXPECT_EQ(r.exitCode, 0) << r.output;
    const Folder f = Look();
    const bool lostLine = r.output.find("could not be written before the game ended") != std::string::npos;
    if (stays) {
      EXPECT_EQ(f.solved, 0);
      EXPECT_TRUE(lostLine) << r.output;
    } else {
      EXPECT_EQ(f.solved, 1) << r.output;
      EXPECT_EQ(f.coins, clean.coins);
      EXPECT_FALSE(lostLine) << r.output;
    }
  }
}
