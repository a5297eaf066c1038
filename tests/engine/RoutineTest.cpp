// Timed routines: resume times at a fixed frame rate, ownership, stopping.
#include <gtest/gtest.h>

#include <vector>

#include "EngineFixture.h"

using namespace engine;
using testing_support::EngineFixture;

namespace {

class Stepper : public Component {
 public:
  float wait = 0.07f;
  int steps = 3;
  std::vector<long long> resumedAt;  // frame numbers
  std::vector<double> timeAt;
  bool finished = false;
  void Start() override { StartRoutine(Run()); }
  Routine Run() {
    for (int i = 0; i < steps; ++i) {
      co_await WaitForSeconds(wait);
      resumedAt.push_back(GetEngine().time.frameCount);
      timeAt.push_back(GetEngine().time.time);
    }
    finished = true;
  }
};

}  // namespace

class RoutineTest : public EngineFixture {};

struct WaitCase {
  float wait;
  int steps;
};

class RoutineWaitTest : public RoutineTest, public ::testing::WithParamInterface<WaitCase> {};

// Step k is due k waits after the routine started, and resumes on the first
// frame whose time reaches that: never earlier, never a frame later, and
// never in the frame where it began to wait.
TEST_P(RoutineWaitTest, ResumesOnTheFirstFrameAtOrAfterEachDueTime) {
  auto* s = E().CreateObject("s")->AddComponent<Stepper>();
  s->wait = GetParam().wait;
  s->steps = GetParam().steps;
  RunSeconds(GetParam().wait * GetParam().steps + 1.0);
  ASSERT_EQ(s->resumedAt.size(), static_cast<size_t>(GetParam().steps));
  EXPECT_TRUE(s->finished);
  const double start = kStep;  // Start runs in frame 1, where the routine first waits
  double previous = start;
  for (size_t i = 0; i < s->timeAt.size(); ++i) {
    double due = start + GetParam().wait * static_cast<double>(i + 1);
    EXPECT_GE(s->timeAt[i] + 1e-6, due) << "step " << i << " resumed early";
    double frameBefore = s->timeAt[i] - kStep;
    bool frameBeforeWasEarly = frameBefore < due - 1e-6;
    bool frameBeforeWasTheWaitingOne = frameBefore <= previous + 1e-6;
    EXPECT_TRUE(frameBeforeWasEarly || frameBeforeWasTheWaitingOne)
        << "step " << i << " missed the first frame at its due time";
    previous = s->timeAt[i];
  }
  EXPECT_EQ(E().RoutineCount(), 0u) << "a finished routine is dropped";
}

INSTANTIATE_TEST_SUITE_P(Waits, RoutineWaitTest,
                         ::testing::Values(WaitCase{0.07f, 10}, WaitCase{0.1f, 5}, WaitCase{1.0f, 2},
                                           WaitCase{0.0f, 3}, WaitCase{0.016f, 4}));

TEST_F(RoutineTest, WaitsAddUpWithoutDriftingAFramePerStep) {
  // Due at 1/60 + k * 0.07 s: frames 6, 10, 14, 18 (not every fifth frame).
  auto* s = E().CreateObject("s")->AddComponent<Stepper>();
  s->steps = 4;
  RunFrames(30);
  EXPECT_EQ(s->resumedAt, (std::vector<long long>{6, 10, 14, 18}));
}

TEST_F(RoutineTest, EndsWhenItsOwnerIsDestroyedMidWait) {
  Object* o = E().CreateObject("o");
  auto* s = o->AddComponent<Stepper>();
  s->steps = 100;
  RunFrames(12);
  ASSERT_EQ(s->resumedAt.size(), 2u);
  E().Destroy(o);
  RunFrames(60);
  EXPECT_EQ(E().RoutineCount(), 0u);
  EXPECT_TRUE(E().log.Texts(LogLevel::Error).empty());
}

namespace {

class SelfStopper : public Component {
 public:
  int ticks = 0;
  void Start() override { StartRoutine(Run()); }
  Routine Run() {
    for (;;) {
      co_await NextFrame{};
      if (++ticks == 3) StopAllRoutines();
    }
  }
};

// Destroys its own object from inside its routine.
class SelfDestroyer : public Component {
 public:
  void Start() override { StartRoutine(Run()); }
  Routine Run() {
    co_await WaitForSeconds(0.05f);
    GetEngine().Destroy(GameObject());
    co_await WaitForSeconds(0.05f);
    GetEngine().log.Error("resumed after its owner was destroyed");
  }
};

}  // namespace

TEST_F(RoutineTest, ARoutineMayStopOrDestroyItsOwnOwner) {
  auto* stopper = E().CreateObject("stopper")->AddComponent<SelfStopper>();
  E().CreateObject("destroyer")->AddComponent<SelfDestroyer>();
  RunFrames(30);
  EXPECT_EQ(stopper->ticks, 3);
  EXPECT_EQ(E().RoutineCount(), 0u);
  EXPECT_FALSE(E().log.ContainsError("resumed after"));
  EXPECT_EQ(E().Find("destroyer"), nullptr);
}
