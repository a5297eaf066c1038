// Tests of the advert service: video events through the main-thread queue, handler lists, the SDK that never fills.
#include <gtest/gtest.h>

#include <thread>

#include "EngineFixture.h"
#include "FakeAds.h"

namespace {

using testing_support::AdLoad;
using testing_support::FakeAds;

// Events raised on the fake's video wait in the engine's main-thread queue until RunFrames
// delivers them, so a test raises first, runs a frame and then looks at what its handlers
// recorded.
class AdsTest : public testing_support::EngineFixture {
 protected:
  // Initialised while the fixture is constructed, after its EngineFixture base, so the fake is in
  // place before a test body adds handlers.
  FakeAds& fake = testing_support::InstallFakeAds(E());
};

TEST_F(AdsTest, AnEventRaisedOnAnotherThreadReachesItsHandlerOnTheFrameThreadAtTheNextFrame) {
  std::vector<std::pair<std::thread::id, engine::Reward>> seen;
  fake.video.OnAdRewarded.Add([&](engine::RewardBasedVideoAd& sender, const engine::Reward& r) {
    // The sender must be the raising object itself, not a copy, so a handler can act on it.
    EXPECT_EQ(&sender, &fake.video);
    seen.emplace_back(std::this_thread::get_id(), r);
  });
  std::thread sdkThread([&] { fake.video.RaiseRewarded("coins", 2.5); });
  // Joining first makes the raise complete before the checks, and leaves no other thread running
  // while seen is read.
  sdkThread.join();
  EXPECT_TRUE(seen.empty()) << "the handler never runs on the thread that raised the event";
  EXPECT_EQ(E().mainThread.PendingCount(), 1u);

  RunFrames(1);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].first, std::this_thread::get_id());
  EXPECT_EQ(seen[0].second.Type, "coins");
  EXPECT_EQ(seen[0].second.Amount, 2.5);
  RunFrames(1);
  EXPECT_EQ(seen.size(), 1u) << "delivered once";
}

TEST_F(AdsTest, EventsFromManyThreadsAreAllDeliveredInOneFrame) {
  // A plain int is enough although four threads raise events, because the handlers run on the
  // frame thread alone.
  int loaded = 0;
  std::vector<std::string> failures;
  fake.video.OnAdLoaded.Add([&](auto&, const engine::AdEventArgs&) { ++loaded; });
  fake.video.OnAdFailedToLoad.Add(
      [&](auto&, const engine::AdFailedToLoadEventArgs& a) { failures.push_back(a.Message); });
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    // t is captured by value because the loop goes on changing it while the threads run. Threads 1
    // and 3 raise 2 x 50 = 100 loads, threads 0 and 2 raise 100 failures.
    threads.emplace_back([&, t] {
      for (int i = 0; i < 50; ++i) {
        if (t % 2) {
          fake.video.RaiseLoaded();
        } else {
          fake.video.RaiseFailedToLoad("timeout");
        }
      }
    });
  }
  // All 200 events must be queued before the single frame below, or the counts would depend on
  // timing.
  for (auto& th : threads) th.join();
  RunFrames(1);
  EXPECT_EQ(loaded, 100);
  ASSERT_EQ(failures.size(), 100u);
  EXPECT_EQ(failures.front(), "timeout");
}

TEST_F(AdsTest, HandlersAreAddedAndRemovedOneByOne) {
  std::vector<std::string> calls;
  auto a = fake.video.OnAdClosed.Add([&](auto&, const engine::AdEventArgs&) { calls.push_back("a"); });
  auto b = fake.video.OnAdClosed.Add([&](auto&, const engine::AdEventArgs&) { calls.push_back("b"); });
  EXPECT_EQ(fake.video.OnAdClosed.HandlerCount(), 2u);
  // Raised while both handlers are listed, with one removed before the frame. That only "b" is
  // called shows that the list is read at delivery, not at the raise.
  fake.video.RaiseClosed();
  EXPECT_TRUE(fake.video.OnAdClosed.Remove(a));
  RunFrames(1);
  EXPECT_EQ(calls, std::vector<std::string>{"b"}) << "a handler removed before delivery does not see the event";
  EXPECT_FALSE(fake.video.OnAdClosed.Remove(a)) << "removing twice finds nothing";
  EXPECT_TRUE(fake.video.OnAdClosed.Remove(b));
  EXPECT_EQ(fake.video.OnAdClosed.HandlerCount(), 0u);
  fake.video.RaiseClosed();
  RunFrames(1);
  EXPECT_EQ(calls.size(), 1u);
}

TEST_F(AdsTest, AHandlerThatRemovesAnotherDuringDeliveryStopsIt) {
  std::vector<std::string> calls;
  // Captured by reference, since the first handler is added before the second one's id exists. The
  // id is filled in before the frame that delivers the event.
  engine::AdEvent<engine::AdEventArgs>::Id second = 0;
  fake.video.OnAdOpening.Add([&](auto& sender, const engine::AdEventArgs&) {
    calls.push_back("first");
    // This changes the handler list while it is being walked. Handlers are called in the order
    // they were added, so the second is still to come at this point.
    sender.OnAdOpening.Remove(second);
  });
  second = fake.video.OnAdOpening.Add([&](auto&, const engine::AdEventArgs&) { calls.push_back("second"); });
  fake.video.RaiseOpening();
  RunFrames(1);
  EXPECT_EQ(calls, std::vector<std::string>{"first"});
}

TEST(NoAdSdk, ShowsNothingAndNeverLoads) {
  testing_support::TempDir dir;
  // Built without the fixture and its fake, so Sdk() returns what the engine uses when no advert
  // SDK has been installed.
  engine::Engine e({dir.Path(), dir.Path(), 1});
  engine::AdSdk& sdk = e.ads.Sdk();
  EXPECT_EQ(&sdk.RewardBasedVideo(), &sdk.RewardBasedVideo()) << "one video object for the process";
  int events = 0;
  sdk.RewardBasedVideo().OnAdLoaded.Add([&](auto&, const engine::AdEventArgs&) { ++events; });
  sdk.RewardBasedVideo().OnAdFailedToLoad.Add([&](auto&, const engine::AdFailedToLoadEventArgs&) { ++events; });
  auto interstitial = sdk.MakeInterstitial("unit");
  // The loads are real requests with handlers already listening, so the silence checked below is
  // not just a lack of anything asked.
  interstitial->LoadAd({});
  sdk.RewardBasedVideo().LoadAd({}, "unit");
  auto banner = sdk.MakeBanner("unit", engine::AdSize::Banner(), engine::AdPosition::Bottom);
  banner->LoadAd({});
  banner->Show();
  // 600 frames of 1/60 s make 10 s of game time, which gives a delayed answer the chance to show
  // up.
  for (int i = 0; i < 600; ++i) e.Frame(1.0f / 60);
  EXPECT_FALSE(interstitial->IsLoaded());
  EXPECT_FALSE(sdk.RewardBasedVideo().IsLoaded());
  EXPECT_EQ(events, 0);
  EXPECT_EQ(e.KeptRoot()->ChildCount(), 0u) << "no views at all";
}

}  // namespace
