// The windowed frame loop on the headless front end: at rest it sleeps instead
// of running frames, draws nothing, and a routine due during the sleep wakes
// it at its due time; game time keeps the wall clock however the sleep ends.
#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include <draw/FramePacing.h>
#include <frontend/SdlFrontend.h>

#include "EngineFixture.h"
#include "HeadlessFrontend.h"
#include "GameLoop.h"
#include "ads/LocalAds.h"

using namespace engine;
using testing_support::EngineFixture;

namespace {

using Clock = std::chrono::steady_clock;

class Dimmer : public Component {
 public:
  float wait = 0.3f;
  double resumedAt = -1;  // game time
  double startedAt = -1;
  Clock::time_point wallStarted, wallResumed;
  void Start() override {
    startedAt = GetEngine().time.time;
    wallStarted = Clock::now();
    StartRoutine(Run());
  }
  Routine Run() {
    co_await WaitForSeconds(wait);
    resumedAt = GetEngine().time.time;
    wallResumed = Clock::now();
    GetComponent<Image>()->color.a = 0.5f;
  }
};

class WindowLoopTest : public EngineFixture {
 protected:
  void SetUp() override {
    ASSERT_TRUE(StartHeadless(front, E()));
    panel = E().CreateObject("Panel", nullptr, RectTransform::At({0.5f, 0.5f}, {0, 0}, {400, 200}));
    panel->AddComponent<Image>()->color = Color::Bytes(0x20, 0x40, 0x60);
  }
  void Run(double seconds) {
    app::PlayInWindow(E(), front,
                      {std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(seconds))});
  }
  // A tap in the middle of the 540 x 960 window, from another thread while the loop runs.
  static std::thread TapTheMiddleAfter(std::chrono::milliseconds delay) {
    return std::thread([delay] {
      std::this_thread::sleep_for(delay);
      for (Uint32 type : {Uint32{SDL_MOUSEBUTTONDOWN}, Uint32{SDL_MOUSEBUTTONUP}}) {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = 270;
        e.button.y = 480;
        SDL_PushEvent(&e);
      }
    });
  }
  frontend::SdlFrontend front;
  Object* panel = nullptr;
};

TEST_F(WindowLoopTest, AtRestItSleepsAndDrawsNothing) {
  Run(0.1);
  ASSERT_TRUE(E().AtRest());
  const long long frames = E().time.frameCount;
  const long long drawn = front.Stats().framesDrawn;
  Run(0.5);
  EXPECT_EQ(front.Stats().framesDrawn, drawn) << "nothing changed, nothing drawn";
  EXPECT_LE(E().time.frameCount - frames, 3) << "half a second at rest is a sleep, not 30 frames or a spin";
}

TEST_F(WindowLoopTest, ARoutineDueDuringTheSleepWakesTheLoopAtItsDueTime) {
  auto* dimmer = panel->AddComponent<Dimmer>();
  Run(0.1);  // the first frame starts the routine; the canvas is drawn once
  const long long drawn = front.Stats().framesDrawn;
  const long long frames = E().time.frameCount;
  Run(1.0);
  ASSERT_GE(dimmer->resumedAt, 0) << "the routine ran";
  EXPECT_NEAR(dimmer->resumedAt - dimmer->startedAt, dimmer->wait, 0.02) << "in game time";
  // The sleep counts as game time up to the due time, so the routine also
  // resumes when it is due on the clock: not after 0.1 s steps of game time
  // spread over several sleeps.
  const double wall = std::chrono::duration<double>(dimmer->wallResumed - dimmer->wallStarted).count();
  EXPECT_GE(wall, dimmer->wait - 0.02);
  EXPECT_LE(wall, dimmer->wait + 0.15);
  EXPECT_EQ(front.Stats().framesDrawn, drawn + 1) << "the dimmed panel, once";
  EXPECT_LE(E().time.frameCount - frames, 6);
}

// A tap arriving while the loop sleeps wakes it; the frame that handles the
// tap draws its change, and the loop goes back to sleep.
TEST_F(WindowLoopTest, ATapDuringTheSleepIsHandledAndDrawn) {
  int clicks = 0;
  panel->AddComponent<Button>()->AddListener([&] {
    ++clicks;
    panel->GetComponent<Image>()->color.r = 0.9f;
  });
  Run(0.1);
  ASSERT_TRUE(E().AtRest());
  const long long drawn = front.Stats().framesDrawn;
  const long long frames = E().time.frameCount;
  std::thread tapper = TapTheMiddleAfter(std::chrono::milliseconds(150));
  Run(0.6);
  tapper.join();
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(front.Stats().framesDrawn, drawn + 1) << "the new colour, once";
  EXPECT_LE(E().time.frameCount - frames, 8) << "then back to sleep";
  EXPECT_TRUE(E().AtRest());
}

// Taps every 0.4 s end every sleep early; the time slept is still game time,
// so a 2 s routine resumes when the wall clock says, while each tap's frame
// steps no more than one frame slot.
TEST_F(WindowLoopTest, GameTimeKeepsTheWallClockWhileThePlayerTaps) {
  std::vector<float> tapSteps;
  panel->AddComponent<Button>()->AddListener([&] { tapSteps.push_back(E().time.deltaTime); });
  Run(0.1);
  ASSERT_TRUE(E().AtRest());
  // Started in the loop's first frame, so all of its wait is under one loop.
  auto* dimmer = panel->AddComponent<Dimmer>();
  dimmer->wait = 2;
  std::thread tapper([] {
    for (int i = 1; i <= 6; ++i) {
      TapTheMiddleAfter(std::chrono::milliseconds(400)).join();
    }
  });
  Run(2.6);
  tapper.join();
  ASSERT_GE(tapSteps.size(), 5u) << "the taps were handled";
  for (float step : tapSteps) EXPECT_LE(step, draw::kFrameSeconds + 1e-6) << "a tap's frame steps one slot at most";
  ASSERT_GE(dimmer->resumedAt, 0) << "the taps held the routine back";
  const double wall = std::chrono::duration<double>(dimmer->wallResumed - dimmer->wallStarted).count();
  EXPECT_GE(wall, dimmer->wait - 0.02);
  EXPECT_LE(wall, dimmer->wait + 0.1) << "resumed within 2.1 s of the wall clock";
  EXPECT_NEAR(dimmer->resumedAt - dimmer->startedAt, wall, 0.05) << "game time is the wall clock";
}

// A rewarded video closed early, then opened again by a tap after 8 s at
// rest: the tap's frame takes the 8 s as game time, but the video counts from
// the frame after it opened, so it does not pay before it has played.
TEST_F(WindowLoopTest, AVideoOpenedByATapAfterARestDoesNotPayBeforeItHasPlayed) {
  auto sdkOwner = std::make_unique<LocalAds>(E(), LocalAds::Fill::Always);
  LocalAds& sdk = *sdkOwner;
  E().ads.Install(std::move(sdkOwner));
  auto& video = sdk.RewardBasedVideo();
  int rewards = 0, closes = 0;
  video.OnAdRewarded.Add([&](auto&, const engine::Reward&) { ++rewards; });
  video.OnAdClosed.Add([&](auto&, const auto&) { ++closes; });
  panel->AddComponent<Button>()->AddListener([&] { video.Show(); });
  auto loaded = [&] {
    video.LoadAd({}, "unit");
    Run(LocalAds::kLoadDelay + 0.3);
    return video.IsLoaded();
  };
  ASSERT_TRUE(loaded());
  video.Show();
  Run(1.0);
  ASSERT_TRUE(sdk.FullScreenShown());
  E().input.PushBackKey();  // closed early
  Run(0.2);
  ASSERT_EQ(closes, 1);
  ASSERT_EQ(rewards, 0);
  ASSERT_TRUE(loaded());
  ASSERT_TRUE(E().AtRest());

  std::thread tapper = TapTheMiddleAfter(std::chrono::milliseconds(8000));
  Run(8.3);
  tapper.join();
  ASSERT_TRUE(sdk.FullScreenShown()) << "the tap opened the video";
  EXPECT_EQ(rewards, 0) << "paid for a video that has not played";
  auto* screen = E().KeptRoot()->FindPath("AdVideo")->GetComponent<LocalAdScreen>();
  EXPECT_LT(screen->elapsed, 0.4f) << "the video counted the rest before it";
}

// Work posted from another thread (an advertising SDK's callback) while the
// loop sleeps wakes it: the work runs at once, not at the next input.
TEST_F(WindowLoopTest, WorkPostedFromAnotherThreadWakesTheSleepingLoop) {
  Run(0.1);
  ASSERT_TRUE(E().AtRest());
  Clock::time_point posted, ran;
  bool done = false;
  std::thread sdk([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    posted = Clock::now();
    E().mainThread.Post([&] {
      ran = Clock::now();
      done = true;
      panel->GetComponent<Image>()->color.g = 0.9f;
    });
  });
  const long long drawn = front.Stats().framesDrawn;
  Run(1.0);
  sdk.join();
  ASSERT_TRUE(done) << "the work waited for an event that never came";
  EXPECT_LE(std::chrono::duration<double>(ran - posted).count(), 0.25);
  EXPECT_EQ(front.Stats().framesDrawn, drawn + 1);
}

TEST_F(WindowLoopTest, WorkThatDrawsNothingIsPacedNotSpun) {
  struct Busy : Component {
    void Start() override { StartRoutine(Run()); }
    Routine Run() {
      for (;;) co_await NextFrame{};
    }
  };
  panel->AddComponent<Busy>();
  Run(0.1);
  const long long frames = E().time.frameCount;
  Run(0.5);
  EXPECT_FALSE(E().AtRest());
  EXPECT_LE(E().time.frameCount - frames, 40) << "about one frame per 1/60 s slot";
  EXPECT_GE(E().time.frameCount - frames, 5) << "and the frames do run";
}

}  // namespace
