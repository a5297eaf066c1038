// The advert stand-in the game ships with: simulated loads, the banner strip,
// the interstitial's delayed close button, and the rewarded video's events.
#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "ads/LocalAds.h"
#include "state/Translation.h"

using engine::Object;

namespace {

class LocalAdsTest : public testing_support::EngineFixture {
 protected:
  // The engine goes first, while events and amount still exist, because the handlers added by
  // Listen capture this fixture. The language index is process-wide, so the value the banner test
  // sets would otherwise leak into the next test.
  ~LocalAdsTest() override {
    eng.reset();
    Translation::languageindex = 0;
  }
  // The reference is taken before the move, since the pointer is empty afterwards and the tests
  // still need the concrete type.
  LocalAds& Install(LocalAds::Fill fill) {
    auto sdk = std::make_unique<LocalAds>(E(), fill);
    LocalAds& ref = *sdk;
    E().ads.Install(std::move(sdk));
    return ref;
  }
  // Records every video event by name, in order.
  void Listen(engine::RewardBasedVideoAd& video) {
    // The generic parameters let one handler fit events with different argument types. The name is
    // copied into the handler, which outlives this call. Failures and rewards have their own
    // handlers because their arguments are checked too.
    auto note = [this](std::string name) {
      return [this, name](auto&, const auto&) { events.push_back(name); };
    };
    video.OnAdLoaded.Add(note("loaded"));
    video.OnAdFailedToLoad.Add([this](auto&, const engine::AdFailedToLoadEventArgs& a) {
      events.push_back("failed: " + a.Message);
    });
    video.OnAdOpening.Add(note("opening"));
    video.OnAdStarted.Add(note("started"));
    video.OnAdRewarded.Add([this](auto&, const engine::Reward& r) {
      events.push_back("rewarded " + r.Type);
      amount = r.Amount;
    });
    video.OnAdClosed.Add(note("closed"));
  }
  Object* Kept(const std::string& path) { return E().KeptRoot()->FindPath(path); }
  // False for a missing object as well as an inactive one; tests that must prove removal compare
  // Kept with nullptr instead.
  bool Shown(const std::string& path) {
    Object* o = Kept(path);
    return o && o->ActiveInHierarchy();
  }
  std::vector<std::string> events;
  double amount = 0;
};

// The two checks fall 0.1 s before the delay ends and 0.05 s after it. Two video requests must
// still give a single "loaded" event.
TEST_F(LocalAdsTest, LoadsCompleteAfterTheSimulatedDelay) {
  LocalAds& sdk = Install(LocalAds::Fill::Always);
  auto& video = sdk.RewardBasedVideo();
  Listen(video);
  auto interstitial = sdk.MakeInterstitial("unit");
  interstitial->LoadAd({});
  video.LoadAd({}, "unit");
  video.LoadAd({}, "unit");  // a second request while loading adds nothing
  RunSeconds(LocalAds::kLoadDelay - 0.1);
  EXPECT_FALSE(interstitial->IsLoaded());
  EXPECT_FALSE(video.IsLoaded());
  EXPECT_TRUE(events.empty());
  RunSeconds(0.15);
  EXPECT_TRUE(interstitial->IsLoaded());
  EXPECT_TRUE(video.IsLoaded());
  RunFrames(1);
  EXPECT_EQ(events, std::vector<std::string>{"loaded"});
}

TEST_F(LocalAdsTest, WithoutFillNothingLoadsAndTheVideoSaysWhy) {
  LocalAds& sdk = Install(LocalAds::Fill::Never);
  auto& video = sdk.RewardBasedVideo();
  Listen(video);
  auto interstitial = sdk.MakeInterstitial("unit");
  interstitial->LoadAd({});
  auto banner = sdk.MakeBanner("unit", engine::AdSize::Banner(), engine::AdPosition::Bottom);
  banner->LoadAd({});
  banner->Show();
  video.LoadAd({}, "unit");
  RunSeconds(10);
  EXPECT_FALSE(interstitial->IsLoaded());
  EXPECT_FALSE(video.IsLoaded());
  EXPECT_EQ(events, std::vector<std::string>{std::string("failed: ") + LocalAds::kNoFillMessage});
  // Showing an advert that never loaded must do nothing: after both calls, and the banner's
  // earlier Show, the kept root has no children.
  interstitial->Show();
  video.Show();
  RunFrames(1);
  EXPECT_EQ(E().KeptRoot()->ChildCount(), 0u);
}

TEST_F(LocalAdsTest, TheBannerIsAStripAtTheBottomInTheCurrentLanguageUntilHiddenOrDropped) {
  // Index 5 is Deutsch in the language table, hence the "Anzeige" mark expected below.
  Translation::languageindex = 5;
  LocalAds& sdk = Install(LocalAds::Fill::Always);
  auto banner = sdk.MakeBanner("unit", engine::AdSize::Banner(), engine::AdPosition::Bottom);
  banner->LoadAd({});
  banner->Show();
  RunFrames(1);
  EXPECT_FALSE(Shown("AdBanner")) << "nothing until it has loaded";
  RunSeconds(LocalAds::kLoadDelay);
  // Show is not called again here: the call made before loading finished is remembered and takes
  // effect once the banner is ready.
  ASSERT_TRUE(Shown("AdBanner"));
  E().EnsureLayout();
  engine::Rect r = Kept("AdBanner")->CanvasRect();
  EXPECT_EQ(r.x, 0);
  EXPECT_EQ(r.w, engine::kCanvasWidth);
  EXPECT_EQ(r.y + r.h, engine::kCanvasHeight);
  EXPECT_EQ(r.h, 132);
  EXPECT_EQ(Kept("AdBanner/AdMark/Text")->GetComponent<engine::Text>()->text, u"Anzeige");
  EXPECT_NE(Kept("AdBanner/Text")->GetComponent<engine::Text>()->text.find(u"Photo Words"), std::u16string::npos);

  // Hide and Show act at once, without a frame or a new load between them; dropping the banner is
  // checked after a frame.
  banner->Hide();
  EXPECT_FALSE(Shown("AdBanner"));
  banner->Show();
  EXPECT_TRUE(Shown("AdBanner"));
  banner.reset();
  RunFrames(1);
  EXPECT_EQ(Kept("AdBanner"), nullptr) << "a dropped banner leaves the screen";
}

// A Show before loading must leave nothing behind, not even a pending show. The close button is
// then checked 0.1 s before its delay ends and just over 0.1 s after it.
TEST_F(LocalAdsTest, TheInterstitialIsShownOnceAndClosesOnlyAfterItsDelay) {
  LocalAds& sdk = Install(LocalAds::Fill::Always);
  auto interstitial = sdk.MakeInterstitial("unit");
  interstitial->Show();
  RunFrames(1);
  EXPECT_FALSE(Shown("AdInterstitial")) << "not loaded yet";
  interstitial->LoadAd({});
  RunSeconds(LocalAds::kLoadDelay);
  interstitial->Show();
  EXPECT_FALSE(interstitial->IsLoaded()) << "one advert per interstitial";
  interstitial.reset();  // the game asks for the next one at once; the screen stays
  RunFrames(1);
  ASSERT_TRUE(Shown("AdInterstitial"));
  EXPECT_FALSE(Shown("AdInterstitial/CloseButton"));
  EXPECT_EQ(Kept("AdInterstitial/Wait/Text")->GetComponent<engine::Text>()->text, u"3");
  RunSeconds(LocalAds::kInterstitialCloseDelay - 0.1);
  EXPECT_FALSE(Shown("AdInterstitial/CloseButton"));
  // A tap anywhere on the advert reaches nothing below it.
  EXPECT_FALSE(Tap(Kept("AdInterstitial")));
  RunSeconds(0.2);
  ASSERT_TRUE(Shown("AdInterstitial/CloseButton"));
  EXPECT_GE(Kept("AdInterstitial/CloseButton")->CanvasRect().w, 126);
  EXPECT_TRUE(Tap(Kept("AdInterstitial/CloseButton")));
  RunFrames(1);
  EXPECT_EQ(Kept("AdInterstitial"), nullptr);
}

// A window sleeps while the game is at rest. The countdown changes its label
// once a second, so it keeps the frames running until its close button shows;
// then the open advert waits for a tap without frames.
TEST_F(LocalAdsTest, TheInterstitialCountdownKeepsFramesRunningUntilItsCloseButtonShows) {
  LocalAds& sdk = Install(LocalAds::Fill::Always);
  auto interstitial = sdk.MakeInterstitial("unit");
  interstitial->LoadAd({});
  RunSeconds(LocalAds::kLoadDelay);
  interstitial->Show();
  RunFrames(1);
  ASSERT_TRUE(Shown("AdInterstitial"));
  int frames = 0;
  // The limit of 600 frames ends the loop if the button never appears, so the assertion after it
  // fails instead of the test hanging.
  while (!Shown("AdInterstitial/CloseButton") && frames < 60 * 10) {
    ASSERT_FALSE(E().AtRest()) << "at " << E().time.time << " s a window would sleep and the countdown stop";
    RunFrames(1);
    ++frames;
  }
  ASSERT_TRUE(Shown("AdInterstitial/CloseButton"));
  RunFrames(2);
  EXPECT_TRUE(E().AtRest());
}

// Reads the back key as the game's own handlers do.
class BackReader : public engine::Component {
 public:
  int seen = 0;
  // The bool adds 1 for each frame in which the game's side sees the key, so seen counts presses
  // that no advert took.
  void Update() override { seen += GetEngine().input.GetBackKeyDown(); }
};

// While a full-screen advert is up it takes the back key, and the SDK says it
// covers the game (the keyboard must not reach the board either).
TEST_F(LocalAdsTest, AFullScreenAdvertTakesTheBackKeyAndTheGameGetsItOtherwise) {
  LocalAds& sdk = Install(LocalAds::Fill::Always);
  auto* reader = Root()->AddChild("reader")->AddComponent<BackReader>();
  auto& video = sdk.RewardBasedVideo();
  Listen(video);
  // The frame after the push lets the advert or the reader handle the key before the next check.
  auto back = [&] {
    E().input.PushBackKey();
    RunFrames(1);
  };
  back();
  EXPECT_EQ(reader->seen, 1) << "nothing shown: the key is the game's";
  EXPECT_FALSE(sdk.FullScreenShown());

  auto interstitial = sdk.MakeInterstitial("unit");
  interstitial->LoadAd({});
  video.LoadAd({}, "unit");
  RunSeconds(LocalAds::kLoadDelay + 0.1);
  interstitial->Show();
  RunFrames(1);
  EXPECT_TRUE(sdk.FullScreenShown());
  // During the countdown the key is swallowed without closing anything; after the delay the same
  // key closes the advert as its button would.
  back();
  EXPECT_TRUE(Shown("AdInterstitial")) << "no closing before the close button is there";
  RunSeconds(LocalAds::kInterstitialCloseDelay);
  back();
  EXPECT_EQ(Kept("AdInterstitial"), nullptr);
  EXPECT_FALSE(sdk.FullScreenShown());

  // Drops the "loaded" event so that the list compared below starts with the video's own showing.
  events.clear();
  video.Show();
  RunSeconds(1);
  EXPECT_TRUE(sdk.FullScreenShown());
  back();
  EXPECT_FALSE(sdk.FullScreenShown());
  RunFrames(1);
  EXPECT_EQ(Kept("AdVideo"), nullptr);
  EXPECT_EQ(events, (std::vector<std::string>{"opening", "started", "closed"})) << "closed early: no reward";
  // Three presses went to adverts: one during the countdown, one closing the interstitial and one
  // closing the video. The count therefore still stands at the first press.
  EXPECT_EQ(reader->seen, 1) << "the adverts kept the key from the game";
  back();
  EXPECT_EQ(reader->seen, 2);
}

// A closeAfter that is not negative must be at least 2, because the test has already played 2
// seconds before it waits for the rest: with 3 it waits 1 more second and then taps.
struct VideoCase {
  const char* name;
  float closeAfter;  // seconds into the video the player closes it; < 0: watched to the end
  std::vector<std::string> events;
};

class LocalVideo : public LocalAdsTest, public ::testing::WithParamInterface<VideoCase> {};

TEST_P(LocalVideo, RaisesItsEventsAndRewardsOnlyAWatchedVideo) {
  const VideoCase& c = GetParam();
  LocalAds& sdk = Install(LocalAds::Fill::Always);
  auto& video = sdk.RewardBasedVideo();
  Listen(video);
  video.LoadAd({}, "unit");
  RunSeconds(LocalAds::kLoadDelay + 0.1);
  events.clear();
  video.Show();
  // Showing uses up the loaded video at once, before a frame runs, so a new request is needed for
  // the next one.
  EXPECT_FALSE(video.IsLoaded());
  RunFrames(1);
  ASSERT_TRUE(Shown("AdVideo"));
  auto* slider = Kept("AdVideo/Progress")->GetComponent<engine::Slider>();
  RunSeconds(2);
  EXPECT_EQ(Kept("AdVideo/Countdown")->GetComponent<engine::Text>()->text, u"4");
  // The tolerance absorbs the extra frame run after Show and the rounding of time to whole frames.
  EXPECT_NEAR(slider->Fraction(), 2.0 / LocalAds::kVideoLength, 0.02);
  if (c.closeAfter >= 0) {
    RunSeconds(c.closeAfter - 2);
    ASSERT_TRUE(Tap(Kept("AdVideo/CloseButton")));
  } else {
    RunSeconds(LocalAds::kVideoLength - 2 + 0.1);
  }
  RunFrames(1);
  EXPECT_EQ(Kept("AdVideo"), nullptr);
  EXPECT_EQ(events, c.events);
  // The stand-in's own record counts exactly the rewards it reported.
  EXPECT_EQ(LocalAds::RewardsRecorded(E().files), c.closeAfter < 0 ? 1 : 0);
  if (c.closeAfter < 0) {
    EXPECT_EQ(amount, LocalAds::kRewardAmount);
    EXPECT_NE(amount, 20) << "the game pays its own reward, not the SDK's amount";
  }
  // Runs after both endings, so closing early must leave the video as ready for a new request as
  // watching it through.
  video.LoadAd({}, "unit");
  RunSeconds(LocalAds::kLoadDelay + 0.1);
  EXPECT_TRUE(video.IsLoaded()) << "the next video loads";
}

// A rotation while the video plays: the advert is laid out for the new
// screen, inside its safe area, and plays on to its reward.
TEST_F(LocalAdsTest, AVideoPlayingThroughARotationIsLaidOutAgainAndStillRewards) {
  LocalAds& sdk = Install(LocalAds::Fill::Always);
  auto& video = sdk.RewardBasedVideo();
  Listen(video);
  video.LoadAd({}, "unit");
  RunSeconds(LocalAds::kLoadDelay + 0.1);
  events.clear();
  video.Show();
  RunSeconds(2);
  ASSERT_TRUE(Shown("AdVideo"));
  E().SetScreenSize(1920, 1080);
  E().SetSafeArea({0, 96, 40, 96});
  RunFrames(1);
  ASSERT_TRUE(Shown("AdVideo")) << "the video goes on";
  // The advert itself must stay inside the safe area, while its backdrop is compared with the full
  // 1920 by 1080 screen and so reaches beyond its parent. The half-unit margins allow for layout
  // rounding.
  const engine::Rect safe = E().GetScreen().SafeRect();
  const engine::Rect screen = Kept("AdVideo")->CanvasRect();
  EXPECT_GE(screen.x, safe.x);
  EXPECT_LE(screen.x + screen.w, safe.x + safe.w + 0.5f);
  EXPECT_LE(screen.y + screen.h, safe.y + safe.h + 0.5f);
  EXPECT_EQ(Kept("AdVideo/Backdrop")->CanvasRect(), (engine::Rect{0, 0, 1920, 1080})) << "its backdrop covers the screen";
  const engine::Rect close = Kept("AdVideo/CloseButton")->CanvasRect();
  EXPECT_NEAR(close.w, 140, 0.5f) << "the close control keeps its size";
  EXPECT_LE(close.x + close.w, safe.x + safe.w + 0.5f);
  // The same figure LocalVideo expects after 2 seconds, so the new layout has not restarted the
  // countdown.
  EXPECT_EQ(Kept("AdVideo/Countdown")->GetComponent<engine::Text>()->text, u"4");
  // The wait is the time left from before the rotation plus 0.1 s; a video that began again would
  // not have paid its reward by then.
  RunSeconds(LocalAds::kVideoLength - 2 + 0.1);
  RunFrames(1);
  EXPECT_EQ(events, (std::vector<std::string>{"opening", "started", "rewarded coins", "closed"}));
}

// The two expected lists differ just by the reward, which must come before "closed". GoogleTest
// accepts letters, digits and underscores in these case names, so they contain no spaces.
INSTANTIATE_TEST_SUITE_P(
    Endings, LocalVideo,
    ::testing::Values(VideoCase{"watched", -1, {"opening", "started", "rewarded coins", "closed"}},
                      VideoCase{"closed_early", 3, {"opening", "started", "closed"}}),
    [](const ::testing::TestParamInfo<VideoCase>& p) { return std::string(p.param.name); });

}  // namespace
