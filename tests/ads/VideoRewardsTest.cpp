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

constexpr int kSavedCoins = 300;

}  // namespace

TEST_P(LedgerAfterAKill, PaysWhatTheSaveDoesNotHoldAndNothingTwice) {
  const LedgerCase& c = GetParam();
  const fs::path data = dir.Path() / "data";
  {
    Start first(data);
    SaveValue s(first.engine);
    s.coins = kSavedCoins;
    s.ValueSave();
  }
  std::string text = c.ledger;
  const std::string save = Read(data / "save.lexsav");
  for (size_t at; (at = text.find("SAVE")) != std::string::npos;) text.replace(at, 4, VideoRewards::Digest(save));
  const fs::path ledger = data / std::string(VideoRewards::kFileName).substr(1);
  std::ofstream(ledger, std::ios::binary) << text;

  Start next(data);
  next.ledger->Settle();
  EXPECT_EQ(next.Coins(), kSavedCoins + c.paid);
  EXPECT_EQ(next.engine.log.ContainsError("reward ledger"), c.damaged);
  EXPECT_EQ(next.ledger->Paid(), next.ledger->Reported());
  // A damaged ledger is kept aside, bytes and all, before anything replaces it.
  const std::vector<std::string> copies = SavesXMLLogic::KeptCopies(ledger.string());
  ASSERT_EQ(copies.size(), c.damaged ? 1u : 0u);
  if (c.damaged) {
    EXPECT_EQ(Read(copies[0]), text);
  }
  for (int again = 0; again < 2; ++again) {
    Start later(data);
    later.ledger->Settle();
    EXPECT_EQ(later.Coins(), kSavedCoins + c.paid) << "start " << again;
    EXPECT_FALSE(later.engine.log.ContainsError("reward ledger")) << "start " << again;
    // The next video is counted and paid from where the ledger stands, without wrapping.
    if (again == 1) {
      later.ads.video.RaiseRewarded("coins", 5);
      later.engine.Frame(1.0f / 60);
      const long long expected = std::min<long long>(INT32_MAX, kSavedCoins + c.paid + 20LL);
      EXPECT_EQ(later.Coins(), c.paid > INT32_MAX - kSavedCoins - 20 ? INT32_MAX : expected);
      EXPECT_GE(later.ledger->Reported(), 1);
      EXPECT_EQ(later.ledger->Paid(), later.ledger->Reported());
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Ledgers, LedgerAfterAKill,
    ::testing::Values(LedgerCase{"CountedNeverPaid", "reported 2\npaid 0\n", 40, false},
                      LedgerCase{"KilledBeforeTheSaveChanged", "reported 3\npaid 1\nholds 3 0123456789abcdef\n", 40,
                                 false},
                      LedgerCase{"KilledAfterTheSaveWasWritten", "reported 3\npaid 1\nholds 3 SAVE\n", 0, false},
                      LedgerCase{"PaidBeforeThatAndOneMore", "reported 4\npaid 1\nholds 3 SAVE\n", 20, false},
                      LedgerCase{"AllPaid", "reported 3\npaid 3\n", 0, false},
                      // An older version noted the save before the payment.
                      LedgerCase{"OlderKilledBeforeTheSaveChanged", "reported 3\npaid 1\npaying 3 SAVE\n", 40, false},
                      LedgerCase{"OlderKilledAfterTheSaveWasWritten",
                                 "reported 3\npaid 1\npaying 3 0123456789abcdef\n", 0, false},
                      // It could not read the save then: nothing proves the payment.
                      LedgerCase{"OlderWithoutASave", "reported 1\npaid 0\npaying 1 none\n", 20, false},
                      // At the top of the range: checked before any sum.
                      LedgerCase{"CountsAtTheTop", "reported 9223372036854775807\npaid 0\n", INT32_MAX - kSavedCoins,
                                 false},
                      LedgerCase{"Damaged", "reported two\n", 0, true},
                      LedgerCase{"PaidMoreThanReported", "reported 1\npaid 2\n", 0, true},
                      LedgerCase{"Negative", "reported -3\npaid -5\n", 0, true},
                      LedgerCase{"Truncated", "reported 3\npaid 1\nholds 3 01234", 0, true},
                      LedgerCase{"BeyondTheRange", "reported 9223372036854775808\npaid 0\n", 0, true},
                      LedgerCase{"RandomBytes", std::string("\x9c\x00\xffreported\x01 7\n", 15), 0, true}),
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
    EXPECT_EQ(Read(data / std::string(VideoRewards::kFileName).substr(1)), "reported 1\npaid 0\n")
        << "the save with the payment never reached the disk";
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

// A ledger that cannot be written holds the payment with the save: the save
// never reaches the disk with coins no note on disk recognises, and the
// storage notice has the fault to show.
TEST(VideoRewards, ALedgerThatCannotBeWrittenHoldsThePaymentAndShowsTheFault) {
  testing_support::TempDir dir;
  const fs::path data = dir.Path() / "data";
  fs::create_directories(data / std::string(VideoRewards::kFileName).substr(1));  // a folder where the ledger goes
  Start game(data);
  SaveValue(game.engine).ValueSave();
  const std::string save = SavesXMLLogic::Path(game.engine.files);
  ASSERT_FALSE(game.engine.files.Fault()) << "a save without a payment is written as usual";
  game.ads.video.RaiseRewarded("coins", 5);
  game.engine.Frame(1.0f / 60);
  EXPECT_EQ(game.Coins(), 120) << "held in memory";
  const std::optional<engine::StorageFault> fault = game.engine.files.Fault();
  ASSERT_TRUE(fault);
  EXPECT_EQ(fault->path, save);
  EXPECT_NE(fault->cause.find("reward ledger"), std::string::npos) << fault->cause;
  EXPECT_TRUE(game.engine.log.ContainsError("reward ledger"));
  Start next(data);
  EXPECT_EQ(next.Coins(), 100) << "the disk never had the payment";
}
