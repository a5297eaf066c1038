// The ad manager in the real play scene, on the advertising SDK's test double:
// requests at scene start, the video button, the 20-coin reward, interstitials
// at the 9th word, the banner's life, and managers across scenes.
#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <sys/resource.h>

#include <engine/Unicode.h>
#include <settings/BuildSettings.h>

#include "FakeAds.h"
#include "PlayHarness.h"
#include "ads/AdMAnager.h"
#include "progress/SaveDecoder.h"
#include "progress/SavesXMLLogic.h"

using engine::Object;
using testing_support::AdLoad;
using testing_support::FakeAds;

namespace {

constexpr const char* kVideoMissing = "Видеовознаграждение не доступно!";
constexpr const char* kInterstitialMissing = "Межстраничная реклама не загружена!";

}  // namespace

class AdManagerTest : public PlayHarness {
 protected:
  FakeAds& fake = testing_support::InstallFakeAds(E());

  AdMAnager* Manager() { return Root()->FindPath("PlayController")->GetComponent<AdMAnager>(); }
  Object* VideoButton() { return Root()->FindPath("BottomBar/ADSButton"); }
  bool VideoButtonShown() { return VideoButton()->ActiveInHierarchy(); }
  // The counter's figure once the paid coins have landed.
  std::u16string CoinsLabel() {
    SettleCounter();
    return Logic()->coinsText->text;
  }
  std::u16string Decimal(int v) { return engine::Utf8ToUtf16(std::to_string(v)); }
  // The save file's bytes as they are on disk (a read through the game may see a held write).
  std::string OnDiskBytes() {
    std::ifstream in(SavesXMLLogic::Path(E().files), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Opens the level with a video that is ready, and waits until its button shows.
  void OpenWithVideoButton(int level = 1) {
    Open(level);
    RunSeconds(AdMAnager::kVideoButtonDelay);
    ASSERT_TRUE(VideoButtonShown());
  }
  // The process ends without running another frame (nothing it queued runs)
  // and the game starts again on the same data folder, on the play scene.
  FakeAds& KillAndRestart() {
    eng.reset();
    eng = std::make_unique<engine::Engine>(
        engine::EngineConfig{dataDir.Path() / "data", testing_support::FixturesDir() / "resources", 12345});
    eng->log.SetCapture(true);
    FakeAds& restarted = testing_support::InstallFakeAds(E());
    scenes::RegisterScenes(E(), scenekit::GameAssets{std::filesystem::path(PW_ASSETS_DIR)});
    E().scenes.LoadScene(scenes::kPlayScene);
    RunFrames(2);
    return restarted;
  }
};

TEST_F(AdManagerTest, TheSceneStartMakesTheBannerInterstitialsAndVideoRequestWithTheBuildSettings) {
  Open(1);
  ASSERT_EQ(fake.banners.size(), 1u);
  const auto& banner = *fake.banners[0];
  EXPECT_EQ(banner.unitId, settings::kAdBannerId);
  EXPECT_EQ(banner.size.widthDp, engine::AdSize::Banner().widthDp);
  EXPECT_EQ(banner.size.heightDp, engine::AdSize::Banner().heightDp);
  EXPECT_EQ(banner.position, engine::AdPosition::Bottom);
  EXPECT_EQ(banner.loads, 1);
  EXPECT_TRUE(banner.visible);

  // One from the word controller's start, one from the manager's own.
  ASSERT_EQ(fake.interstitials.size(), 2u);
  for (const auto& i : fake.interstitials) {
    EXPECT_EQ(i->unitId, settings::kAdInterstitialId);
    EXPECT_EQ(i->loads, 1);
  }
  EXPECT_EQ(fake.video.loadUnits, std::vector<std::string>{settings::kAdRewardedId});
  EXPECT_EQ(Manager()->videoAd, &fake.video);
  EXPECT_EQ(Manager()->mainlogic.Get(), Logic());
  EXPECT_EQ(AdMAnager::instance.Get(), Manager());
  for (size_t n : {fake.video.OnAdLoaded.HandlerCount(), fake.video.OnAdFailedToLoad.HandlerCount(),
                   fake.video.OnAdOpening.HandlerCount(), fake.video.OnAdStarted.HandlerCount(),
                   fake.video.OnAdRewarded.HandlerCount(), fake.video.OnAdClosed.HandlerCount(),
                   fake.video.OnAdLeavingApplication.HandlerCount()}) {
    EXPECT_EQ(n, 1u);
  }
}

TEST_F(AdManagerTest, TheVideoButtonShowsThirtySecondsAfterAVideoIsReadyWithItsClip) {
  fake.video.mode = AdLoad::Pending;
  Open(1, 0, {}, false);
  RunSeconds(40);
  EXPECT_FALSE(VideoButtonShown()) << "nothing is ready yet";
  fake.video.CompleteLoad();
  RunFrames(1);
  EXPECT_TRUE(E().log.Contains("HandleRewardBasedVideoLoaded event received"));
  RunSeconds(AdMAnager::kVideoButtonDelay - 0.1);
  EXPECT_FALSE(VideoButtonShown());
  RunSeconds(0.15);
  ASSERT_TRUE(VideoButtonShown());
  RunFrames(1);
  EXPECT_LT(VideoButton()->LocalScale().x, 1) << "ADSButton_start pops the button in";
  RunSeconds(0.3);
  EXPECT_EQ(VideoButton()->LocalScale().x, 1);
  EXPECT_GE(VideoButton()->CanvasRect().w, 126);
  EXPECT_GE(VideoButton()->CanvasRect().h, 126);
}

TEST_F(AdManagerTest, AVideoWatchedToTheEndPaysExactlyTwentyWhateverTheSdkReports) {
  OpenWithVideoButton();
  const int before = Coins();
  ASSERT_TRUE(Tap(VideoButton()));
  EXPECT_EQ(fake.video.shows, 1);
  fake.video.WatchToTheEnd("gems", 7.5);
  RunFrames(1);

  EXPECT_EQ(Coins(), before + 20);
  EXPECT_EQ(CoinsLabel(), Decimal(before + 20));
  EXPECT_FALSE(VideoButtonShown());
  for (const char* line : {"HandleRewardBasedVideoOpened event received", "HandleRewardBasedVideoStarted event received",
                           "HandleRewardBasedVideoRewarded event received for 7.5 gems",
                           "HandleRewardBasedVideoClosed event received"}) {
    EXPECT_EQ(E().log.Count(line), 1) << line;
  }
  EXPECT_EQ(fake.video.loadUnits.size(), 2u) << "the next video is requested once this one closed";

  // The next video is ready at once: its button is back 30 s later, and a second reward pays again.
  RunSeconds(AdMAnager::kVideoButtonDelay + 0.1);
  ASSERT_TRUE(VideoButtonShown());
  ASSERT_TRUE(Tap(VideoButton()));
  fake.video.WatchToTheEnd("coins", 20);
  RunFrames(1);
  EXPECT_EQ(Coins(), before + 40);
  EXPECT_TRUE(E().log.Contains("HandleRewardBasedVideoRewarded event received for 20 coins"));
}

// The button offers a ready video: once that video closes, watched or not,
// it is gone until the next one is ready, so a tap on it can never pay.
TEST_F(AdManagerTest, AVideoClosedEarlyPaysNothingAndTheButtonWaitsForTheNextVideo) {
  OpenWithVideoButton();
  const int before = Coins();
  ASSERT_TRUE(Tap(VideoButton()));
  fake.video.CloseEarly();
  RunSeconds(1);
  EXPECT_EQ(Coins(), before);
  EXPECT_EQ(CoinsLabel(), Decimal(before));
  EXPECT_FALSE(VideoButtonShown());
  EXPECT_FALSE(Tap(VideoButton())) << "nothing to tap";
  EXPECT_EQ(Coins(), before);
  EXPECT_EQ(fake.video.loadUnits.size(), 2u);
  RunSeconds(AdMAnager::kVideoButtonDelay);
  EXPECT_TRUE(VideoButtonShown()) << "the next video is ready";
}

TEST_F(AdManagerTest, TheVideoButtonWithNothingLoadedOnlyLogs) {
  OpenWithVideoButton();
  fake.video.loaded = false;  // the ready video expired
  const int before = Coins();
  E().log.Clear();
  ASSERT_TRUE(Tap(VideoButton()));
  RunFrames(1);
  EXPECT_EQ(E().log.Count(kVideoMissing), 1);
  EXPECT_EQ(fake.video.shows, 0);
  EXPECT_EQ(Coins(), before);
  EXPECT_TRUE(VideoButtonShown());
}

TEST_F(AdManagerTest, AVideoThatFailsToLoadKeepsTheButtonHiddenAndIsNotRetriedUntilTheNextPlayScene) {
  fake.video.mode = AdLoad::Fail;
  Open(1);
  EXPECT_TRUE(E().log.Contains(std::string("HandleRewardBasedVideoFailedToLoad event received with message: ") +
                               FakeAds::kFailMessage));
  RunSeconds(2 * AdMAnager::kVideoButtonDelay);
  EXPECT_FALSE(VideoButtonShown());
  EXPECT_EQ(fake.video.loadUnits.size(), 1u);

  ReopenWithSolved({});
  EXPECT_EQ(fake.video.loadUnits.size(), 2u);
}

TEST_F(AdManagerTest, NoCoinsWithoutARewardedEvent) {
  OpenWithVideoButton();
  const int before = Coins();
  ASSERT_TRUE(Tap(VideoButton()));
  fake.video.RaiseOpening();
  fake.video.RaiseStarted();
  fake.video.RaiseLeavingApplication();
  RunSeconds(1);
  EXPECT_TRUE(E().log.Contains("HandleRewardBasedVideoLeftApplication event received"));
  EXPECT_EQ(Coins(), before);
}

struct InterstitialCase {
  const char* name;
  AdLoad loads;
  int shows;          // shows of the interstitial loaded before the 9th word
  int missingLines;   // "not loaded" log lines
};

class InterstitialAtTheNinthWord : public AdManagerTest, public ::testing::WithParamInterface<InterstitialCase> {};

TEST_P(InterstitialAtTheNinthWord, ShowsWhenLoadedElseLogsAndPlayGoesOn) {
  const InterstitialCase& c = GetParam();
  fake.interstitialLoads = c.loads;
  Open(2);  // 12 words
  ReopenWithSolved({0, 1, 2, 3, 4, 5, 6});
  ASSERT_EQ(Logic()->CountGuess(), 7);
  const size_t made = fake.interstitials.size();
  SolveCurrent();
  ASSERT_EQ(Logic()->CountGuess(), 8);
  EXPECT_EQ(fake.interstitials.size(), made) << "nothing at the 8th word";
  Dismiss("LevelComletedPanel/Card/NextButton");

  auto due = fake.interstitials.back();
  SolveCurrent();
  ASSERT_EQ(Logic()->CountGuess(), 9);
  EXPECT_EQ(due->shows, c.shows);
  EXPECT_EQ(E().log.Count(kInterstitialMissing), c.missingLines);
  ASSERT_EQ(fake.interstitials.size(), made + 1) << "a new interstitial follows every show";
  EXPECT_EQ(fake.interstitials.back()->loads, 1);

  // The 10th word plays as usual.
  Dismiss("LevelComletedPanel/Card/NextButton");
  SolveCurrent();
  EXPECT_EQ(Logic()->CountGuess(), 10);
  EXPECT_EQ(fake.interstitials.size(), made + 1);
}

INSTANTIATE_TEST_SUITE_P(Loads, InterstitialAtTheNinthWord,
                         ::testing::Values(InterstitialCase{"Loaded", AdLoad::Succeed, 1, 0},
                                           InterstitialCase{"NotLoaded", AdLoad::Pending, 0, 1}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(AdManagerTest, TheBannerIsHiddenWheneverThePlaySceneIsLeft) {
  struct Leave {
    const char* how;
    std::function<void()> act;
  };
  const Leave ways[] = {{"scene change", [&] { E().scenes.LoadScene(scenes::kLevelSelectScene); }},
                        {"back key", [&] { E().input.PushBackKey(); }}};
  Open(1);
  for (const Leave& way : ways) {
    SCOPED_TRACE(way.how);
    E().scenes.LoadScene(scenes::kPlayScene);
    RunFrames(2);
    auto banner = fake.banners.back();
    ASSERT_TRUE(banner->visible);
    way.act();
    RunFrames(2);
    EXPECT_EQ(E().scenes.ActiveSceneIndex(), scenes::kLevelSelectScene);
    EXPECT_FALSE(banner->visible);
    for (const auto& b : fake.banners) EXPECT_FALSE(b->visible);
  }
  // Hiding through the last manager once its scene closed is safe and leaves it hidden.
  EXPECT_EQ(AdMAnager::instance.Get(), nullptr);
  AdMAnager::instance.HideBanner();
  EXPECT_FALSE(fake.banners.back()->visible);
  EXPECT_EQ(fake.banners.size(), 3u) << "each play scene made its own banner";
}

TEST_F(AdManagerTest, HideBannerBeforeAnyManagerDoesNothing) {
  // No play scene has opened on this engine: the last test's manager is gone with its engine.
  EXPECT_EQ(AdMAnager::instance.Get(), nullptr);
  AdMAnager::instance.HideBanner();
  EXPECT_TRUE(fake.banners.empty());
}

TEST_F(AdManagerTest, LeavingAndComingBackAttachesTheHandlersOnceToTheNewManager) {
  Open(1);
  EXPECT_EQ(fake.video.HandlerCount(), AdMAnager::kHandlerCount);
  E().scenes.LoadScene(scenes::kLevelSelectScene);
  RunFrames(2);
  EXPECT_EQ(fake.video.HandlerCount(), 0u) << "a closed scene's manager leaves the shared video object";
  ReopenWithSolved({});
  EXPECT_EQ(fake.video.HandlerCount(), AdMAnager::kHandlerCount);
  EXPECT_NE(AdMAnager::instance.Get(), nullptr);
  EXPECT_EQ(AdMAnager::instance.Get(), Manager());

  const int before = Coins();
  fake.video.RaiseRewarded("coins", 1);
  RunFrames(1);
  EXPECT_EQ(Coins(), before + 20) << "one live manager, one payment";
}

TEST_F(AdManagerTest, ASecondManagerInTheSceneTakesNoPart) {
  Open(1);
  AdMAnager* first = Manager();
  const size_t interstitials = fake.interstitials.size();
  const size_t loads = fake.video.loadUnits.size();
  auto* second = Root()->AddChild("Extra")->AddComponent<AdMAnager>();
  RunFrames(2);
  EXPECT_TRUE(second->Removed());
  EXPECT_FALSE(second->Subscribed());
  EXPECT_EQ(AdMAnager::instance.Get(), first);
  EXPECT_EQ(fake.video.HandlerCount(), AdMAnager::kHandlerCount);
  EXPECT_EQ(fake.interstitials.size(), interstitials);
  EXPECT_EQ(fake.video.loadUnits.size(), loads);
  second->RequestBanner();
  EXPECT_EQ(fake.banners.size(), 1u);
}

TEST_F(AdManagerTest, ARewardIsPaidOnceWhetherItsSceneIsOpenClosingOrGone) {
  OpenWithVideoButton();
  const int before = Coins();
  // Delivered at the start of the frame whose end closes the scene.
  fake.video.RaiseRewarded("coins", 3);
  E().scenes.LoadScene(scenes::kLevelSelectScene);
  RunFrames(1);
  EXPECT_EQ(Coins(), before + 20);
  // Reported once the manager is gone (the level ended under the video): still paid, once.
  fake.video.RaiseRewarded("coins", 3);
  fake.video.RaiseClosed();
  RunFrames(2);
  EXPECT_EQ(E().scenes.ActiveSceneIndex(), scenes::kLevelSelectScene);
  EXPECT_EQ(Coins(), before + 40);
  EXPECT_EQ(SaveDecoder::Decode(OnDiskBytes()).data.coins, before + 40) << "saved, not only held";
  ReopenWithSolved({});
  RunFrames(2);
  EXPECT_EQ(Coins(), before + 40);
  EXPECT_EQ(CoinsLabel(), Decimal(before + 40));
}

// While the video covers the screen, the keyboard reaches nothing under it:
// typing the level's last word and pressing Enter neither solves it nor ends
// the level, so the video's reward finds its scene and is paid.
TEST_F(AdManagerTest, TheKeyboardDoesNothingUnderAPlayingVideo) {
  Open(1);
  ReopenWithSolved({0, 1, 2, 3});
  RunSeconds(AdMAnager::kVideoButtonDelay);
  ASSERT_TRUE(VideoButtonShown());
  const std::u16string last = Word();
  const int before = Coins();
  ASSERT_TRUE(Tap(VideoButton()));
  ASSERT_TRUE(fake.FullScreenShown());
  E().input.PushText(last);
  RunFrames(1);
  EXPECT_EQ(Translation::lettersinWord, 0) << "no letter was placed";
  E().input.PushKey(engine::Key::Backspace);
  E().input.PushKey(engine::Key::Enter);
  RunFrames(2);
  EXPECT_EQ(Logic()->CountGuess(), 4);
  EXPECT_EQ(E().scenes.ActiveSceneIndex(), scenes::kPlayScene);

  fake.video.WatchToTheEnd("coins", 5);
  RunFrames(1);
  EXPECT_EQ(Coins(), before + 20);
  EXPECT_EQ(CoinsLabel(), Decimal(before + 20));
  // Once the video is gone the keyboard plays again.
  E().input.PushText(last);
  RunFrames(2);
  EXPECT_EQ(Logic()->CountGuess(), 5);
}

// A reward is on disk from the moment the SDK reports it: a kill before the
// frame that would pay it loses nothing, and no restart pays it again.
TEST_F(AdManagerTest, ARewardReportedJustBeforeAKillIsPaidOnceAtTheNextStart) {
  OpenWithVideoButton();
  const int before = Coins();
  ASSERT_TRUE(Tap(VideoButton()));
  fake.video.RaiseOpening();
  fake.video.RaiseRewarded("coins", 5);
  EXPECT_EQ(Coins(), before) << "not paid before the next frame";
  KillAndRestart();
  EXPECT_EQ(Coins(), before + 20);
  EXPECT_EQ(CoinsLabel(), Decimal(before + 20));
  for (int restart = 0; restart < 2; ++restart) {
    KillAndRestart();
    EXPECT_EQ(Coins(), before + 20) << "restart " << restart;
  }
  // Paid, then killed: the next start pays nothing more.
  FakeAds& now = KillAndRestart();
  RunSeconds(AdMAnager::kVideoButtonDelay + 1);  // and its pop-in clip
  ASSERT_TRUE(Tap(VideoButton()));
  now.video.WatchToTheEnd("coins", 5);
  RunFrames(1);
  EXPECT_EQ(Coins(), before + 40);
  KillAndRestart();
  EXPECT_EQ(Coins(), before + 40);
}

TEST_F(AdManagerTest, AFailedSaveWhileGrantingIsLoggedAndTheGameGoesOn) {
  OpenWithVideoButton();
  const int before = Coins();
  ASSERT_TRUE(Tap(VideoButton()));
  fake.video.WatchToTheEnd("coins", 5);

  // No file may grow past a few bytes while the reward is granted.
  struct rlimit old {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  auto* previous = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit tiny = old;
  tiny.rlim_cur = 8;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tiny), 0);
  RunFrames(1);
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, previous);

  EXPECT_TRUE(E().log.ContainsError(SavesXMLLogic::kNotFound));
  // The refused write is held in memory: the reward is not lost, the label
  // shows it, and the disk keeps the last whole save until a write lands.
  EXPECT_EQ(Coins(), before + 20) << "the coins are held, not lost";
  EXPECT_EQ(CoinsLabel(), Decimal(before + 20));
  EXPECT_EQ(SaveDecoder::Decode(OnDiskBytes()).data.coins, before);
  SolveCurrent();
  EXPECT_EQ(Logic()->CountGuess(), 1) << "play goes on";
  EXPECT_EQ(SaveDecoder::Decode(OnDiskBytes()).data.coins, Coins()) << "everything held lands with the next write";
}
