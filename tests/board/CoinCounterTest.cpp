// The coin counter's motion through the real play scene: every payment (a
// solved word, a watched video) flies coins from where they were earned to
// the counter, which counts up; every spend (a reveal, a removal) counts it
// down. Each ends on the saved balance, with the coin sound only when the
// sound is on and the motion either way.
#include <gtest/gtest.h>

#include <algorithm>

#include <engine/Unicode.h>

#include "FakeAds.h"
#include "PlayHarness.h"
#include "ads/AdMAnager.h"
#include "board/CoinCounter.h"
#include "hints/HintLogic.h"

using engine::Object;

class CoinMotionTest;

namespace {

enum class Motion { Pay, Spend };

struct CoinCase {
  const char* name;
  int level;
  Motion motion;
  int change;  // the balance's change
  // Takes the action; returns where the coins should leave from (null for a spend).
  std::function<Object*(CoinMotionTest&)> act;
};

}  // namespace

class CoinMotionTest : public PlayHarness, public ::testing::WithParamInterface<std::tuple<CoinCase, bool>> {
 public:
  testing_support::FakeAds& fake = testing_support::InstallFakeAds(E());
  CoinCounter* Counter() { return Root()->FindPath("TopBar/Coins")->GetComponent<CoinCounter>(); }
  int Label() { return std::stoi(engine::Utf16ToUtf8(Logic()->coinsText->text)); }
  size_t InFlight() { return Root()->FindPath("CoinFlight")->ChildCount(); }
  int CoinSounds() { return static_cast<int>(std::count(E().audio.played.begin(), E().audio.played.end(), "coin")); }
  HintLogic* Hints() { return Root()->FindPath("PlayController")->GetComponent<HintLogic>(); }

  // The actions, each returning where its coins leave from.
  static Object* SolveAWord(CoinMotionTest& h) {
    h.SolveCurrent();
    return h.Root()->FindPath("LevelComletedPanel/Card/Paid");
  }
  static Object* WatchAVideo(CoinMotionTest& h) {
    Object* button = h.Root()->FindPath("BottomBar/ADSButton");
    EXPECT_TRUE(h.Tap(button));
    h.fake.video.WatchToTheEnd("coins", 20);
    h.RunFrames(1);
    return button;
  }
  static Object* Reveal(CoinMotionTest& h) {
    h.Hints()->SmallHint(false);
    return nullptr;
  }
  static Object* Removal(CoinMotionTest& h) {
    h.Hints()->BgHint();
    return nullptr;
  }
};


TEST_P(CoinMotionTest, TheCounterEndsOnTheSavedBalanceAfterItsMotion) {
  const auto& [c, sound] = GetParam();
  Open(c.level, 0, [sound = sound](SaveValue& s) {
    s.coins = 1000;
    s.sound = sound;
  });
  RunSeconds(AdMAnager::kVideoButtonDelay);  // the video offer is up
  ASSERT_EQ(Label(), 1000);
  const int sounds = CoinSounds();
  Object* from = c.act(*this);
  const int balance = Coins();
  ASSERT_EQ(balance, 1000 + c.change) << "what the action pays or costs";
  if (c.motion == Motion::Pay) {
    ASSERT_NE(from, nullptr);
  }

  // Frame by frame: the figure moves one way only, and for a payment coins
  // leave from `from` and come down on the counter.
  const engine::Rect landing = Root()->FindPath("TopBar/Coins/CoinIcon")->CanvasRect();
  const engine::Vec2 start = from ? from->CanvasRect().Center() : engine::Vec2{};
  std::vector<int> shown{Label()};
  size_t mostInFlight = 0;
  int echoFrames = 0;  // frames in which the copy of the counter over the dialogs showed the figure
  float nearestStart = 1e9f;
  float nearestLanding = 1e9f;
  for (int f = 0; f < 90; ++f) {
    RunFrames(1);
    shown.push_back(Label());
    mostInFlight = std::max(mostInFlight, Counter()->Flying());
    if (Object* echo = Counter()->Echo()) {
      const engine::Rect a = echo->CanvasRect(), b = Root()->FindPath("TopBar/Coins")->CanvasRect();
      const bool same = a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h &&
                        echo->FindPath("CoinsText")->GetComponent<engine::Text>()->text == Logic()->coinsText->text;
      EXPECT_TRUE(same) << "frame " << f << ": the copy stands on the counter and shows its figure";
      echoFrames += same ? 1 : 0;
    }
    for (size_t k = 0; k < Root()->FindPath("CoinFlight")->ChildCount(); ++k) {
      Object* coin = Root()->FindPath("CoinFlight")->GetChild(k);
      if (!coin->ActiveSelf()) continue;
      const engine::Vec2 p = coin->CanvasRect().Center();
      nearestStart = std::min(nearestStart, std::hypot(p.x - start.x, p.y - start.y));
      nearestLanding = std::min(nearestLanding, std::hypot(p.x - landing.Center().x, p.y - landing.Center().y));
    }
  }
  EXPECT_EQ(shown.back(), balance) << "the counter ends on the saved balance";
  EXPECT_EQ(Counter()->Shown(), balance);
  EXPECT_EQ(InFlight(), 0u) << "every coin landed and is gone, and the copy of the counter with them";
  EXPECT_EQ(Counter()->Echo(), nullptr);
  if (c.motion == Motion::Pay) {
    EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end())) << "a payment counts up";
    EXPECT_GT(std::count_if(shown.begin(), shown.end(), [&](int v) { return v > 1000 && v < balance; }), 0)
        << "through the figures between";
    EXPECT_EQ(mostInFlight, static_cast<size_t>(CoinCounter::kFlyingCoins)) << "the coins fly, sound or not";
    EXPECT_LT(nearestStart, 60) << "from where they were earned";
    EXPECT_LT(nearestLanding, 60) << "to the counter";
    EXPECT_EQ(CoinSounds(), sounds + (sound ? 1 : 0)) << "one coin sound, by the sound switch";
    EXPECT_GT(echoFrames, 30) << "the count is seen above whatever covers the counter";
  } else {
    EXPECT_TRUE(std::is_sorted(shown.rbegin(), shown.rend())) << "a spend counts down";
    EXPECT_GT(std::count_if(shown.begin(), shown.end(), [&](int v) { return v < 1000 && v > balance; }), 0);
    EXPECT_EQ(mostInFlight, 0u);
    EXPECT_EQ(echoFrames, 0);
    EXPECT_EQ(CoinSounds(), sounds);
  }
}


INSTANTIATE_TEST_SUITE_P(
    Coins, CoinMotionTest,
    ::testing::Combine(
        ::testing::Values(CoinCase{"WordOnLevel2", 1, Motion::Pay, Translation::m_points[1], CoinMotionTest::SolveAWord},
                          CoinCase{"WordOnLevel11", 10, Motion::Pay, Translation::m_points[10], CoinMotionTest::SolveAWord},
                          CoinCase{"Video", 1, Motion::Pay, AdMAnager::kVideoReward, CoinMotionTest::WatchAVideo},
                          CoinCase{"Reveal", 1, Motion::Spend, -Translation::smallcoi[0], CoinMotionTest::Reveal},
                          CoinCase{"Removal", 1, Motion::Spend, -Translation::bigcoi[0], CoinMotionTest::Removal}),
        ::testing::Bool()),
    [](const auto& p) { return std::string(std::get<0>(p.param).name) + (std::get<1>(p.param) ? "SoundOn" : "SoundOff"); });

// One motion cut short by the next: the figure heads for the latest balance
// from wherever it stood, and ends on it.
TEST_F(CoinMotionTest, AMotionCutShortByTheNextEndsOnTheLatestBalance) {
  Open(1, 0, [](SaveValue& s) { s.coins = 1000; });
  SolveAWord(*this);
  RunSeconds(CoinCounter::kPaySeconds / 2);  // coins in the air
  ASSERT_GT(Counter()->Flying(), 0u);
  ASSERT_TRUE(TapPath("LevelComletedPanel/Card/NextButton"));
  RunFrames(1);
  const int paidSoFar = Label();
  Removal(*this);
  EXPECT_EQ(InFlight(), 0u) << "the spend takes over from the coins still flying";
  RunSeconds(CoinCounter::kSpendSeconds / 2);
  EXPECT_LT(Label(), paidSoFar) << "counting down from where the figure stood";
  EXPECT_GT(Label(), Coins());
  // A payment while the spend still counts down.
  SolveCurrent();
  SettleCounter();
  EXPECT_EQ(Coins(), 1000 + 2 * Translation::m_points[1] - Translation::bigcoi[0]);
  EXPECT_EQ(Label(), Coins());
  EXPECT_EQ(InFlight(), 0u);
}
