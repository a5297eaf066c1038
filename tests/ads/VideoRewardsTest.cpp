// The reward ledger: a reward is on disk once reported, and is paid into the
// save exactly once, whatever point of a payment a kill interrupted.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <thread>

#include "EngineFixture.h"
#include "FakeAds.h"
#include "ads/VideoRewards.h"
#include "progress/SaveValue.h"
#include "progress/SavesXMLLogic.h"

namespace fs = std::filesystem;

namespace {

std::string Read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// One start of the game on a data folder: its engine, its SDK and its ledger.
struct Start {
  explicit Start(const fs::path& data)
      : engine(engine::EngineConfig{data, testing_support::FixturesDir() / "resources", 1}),
        ads(testing_support::InstallFakeAds(engine)) {
    engine.log.SetCapture(true);
    ledger = VideoRewards::Attach(engine, ads.video);
  }
  int Coins() {
    SaveValue s(engine);
    s.LoadSave();
    return s.coins;
  }
  engine::Engine engine;
  testing_support::FakeAds& ads;
  std::shared_ptr<VideoRewards> ledger;
};

struct LedgerCase {
  const char* name;
  // The ledger a killed run left; SAVE stands for the digest of the save on disk.
  std::string ledger;
  int paid;  // coins the next start pays
  bool damaged;
};

class LedgerAfterAKill : public ::testing::TestWithParam<LedgerCase> {
 protected:
  testing_support::TempDir dir;
};

}  // namespace

TEST_P(LedgerAfterAKill, PaysWhatTheSaveDoesNotHoldAndNothingTwice) {
  const LedgerCase& c = GetParam();
  const fs::path data = dir.Path() / "data";
  {
    Start first(data);
    SaveValue s(first.engine);
    s.coins = 300;
    s.ValueSave();
  }
  std::string text = c.ledger;
  const std::string save = Read(data / "save.lexsav");
  for (size_t at; (at = text.find("SAVE")) != std::string::npos;) text.replace(at, 4, VideoRewards::Digest(save));
  std::ofstream(data / std::string(VideoRewards::kFileName).substr(1)) << text;

  Start next(data);
  next.ledger->Settle();
  EXPECT_EQ(next.Coins(), 300 + c.paid);
  EXPECT_EQ(next.engine.log.ContainsError("reward ledger"), c.damaged);
  EXPECT_EQ(next.ledger->Paid(), next.ledger->Reported());
  for (int again = 0; again < 2; ++again) {
    Start later(data);
    later.ledger->Settle();
    EXPECT_EQ(later.Coins(), 300 + c.paid) << "start " << again;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Ledgers, LedgerAfterAKill,
    ::testing::Values(LedgerCase{"CountedNeverPaid", "reported 2\npaid 0\n", 40, false},
                      LedgerCase{"KilledBeforeTheSaveChanged", "reported 3\npaid 1\npaying 3 SAVE\n", 40, false},
                      LedgerCase{"KilledAfterTheSaveWasWritten", "reported 3\npaid 1\npaying 3 0123456789abcdef\n", 0,
                                 false},
                      LedgerCase{"PaidBeforeThatAndOneMore", "reported 4\npaid 1\npaying 3 0123456789abcdef\n", 20,
                                 false},
                      LedgerCase{"AllPaid", "reported 3\npaid 3\n", 0, false},
                      LedgerCase{"Damaged", "reported two\n", 0, true},
                      LedgerCase{"PaidMoreThanReported", "reported 1\npaid 2\n", 0, true}),
    [](const auto& p) { return std::string(p.param.name); });

// The SDK reports from its own thread: the count is on disk when the report
// returns, before any frame ran; the next frame pays it.
TEST(VideoRewards, AReportFromAnotherThreadIsOnDiskAtOnceAndPaidInTheNextFrame) {
  testing_support::TempDir dir;
  Start game(dir.Path() / "data");
  SaveValue(game.engine).ValueSave();
  std::thread sdk([&] { game.ads.video.RaiseRewarded("coins", 5); });
  sdk.join();
  EXPECT_EQ(Read(dir.Path() / "data" / std::string(VideoRewards::kFileName).substr(1)), "reported 1\npaid 0\n");
  EXPECT_EQ(game.Coins(), 100);
  game.engine.Frame(1.0f / 60);
  EXPECT_EQ(game.Coins(), 120);
  EXPECT_EQ(game.ledger->Paid(), 1);
  EXPECT_EQ(VideoRewards::Attach(game.engine, game.ads.video), game.ledger) << "one ledger per video object";
}

// A payment the disk refused is held in memory with the save: a run that
// ends before it lands loses it, so the next start pays it, and only once.
TEST(VideoRewards, AHeldPaymentLostWithItsRunIsPaidAgainOnce) {
  testing_support::TempDir dir;
  const fs::path data = dir.Path() / "data";
  {
    Start game(data);
    SaveValue(game.engine).ValueSave();
    game.engine.files.KeepUnwritten(SavesXMLLogic::Path(game.engine.files), "test: the disk refuses");
    game.ads.video.RaiseRewarded("coins", 5);
    game.engine.Frame(1.0f / 60);
    EXPECT_EQ(game.Coins(), 120) << "held in memory";
    EXPECT_NE(Read(data / std::string(VideoRewards::kFileName).substr(1)).find("paying 1"), std::string::npos);
  }
  {
    Start game(data);
    game.ledger->Settle();
    EXPECT_EQ(game.Coins(), 120);
  }
  Start last(data);
  last.ledger->Settle();
  EXPECT_EQ(last.Coins(), 120);
}
