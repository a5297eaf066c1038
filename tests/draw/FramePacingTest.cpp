// The frame pacing step on its own: the game time a frame moves (its rest
// and its own step), whether it is drawn and when the loop wakes, over
// sequences of wakes.
#include <gtest/gtest.h>

#include <vector>

#include <draw/FramePacing.h>

namespace {

using draw::kFrameSeconds;
using draw::kNever;

// One wake of the loop: why it woke, what the engine's frame left, and what
// the pacer must answer.
struct Pass {
  double now;
  bool hidden = false;
  bool resumed = false;
  bool redraw = false;
  bool atRest = false;
  double nextWakeIn = kNever;
  bool drawnChanged = false;
  // Expected.
  bool run = true;
  double dt = 0;
  double rest = 0;
  bool draw = false;
  bool animate = false;
  // An absolute time. An animating pass wakes at now + kFrameSeconds, with no kWork, so the work
  // of a frame does not stretch its slot. A timer wake does include kWork: 3.01 + 27 + 0.002 =
  // 30.012.
  double at = kNever;
};

struct PaceCase {
  const char* name;
  std::vector<Pass> passes;
};

// The engine's frame takes this long, so End sees a later clock than Begin.
constexpr double kWork = 0.002;

const std::vector<PaceCase> kCases = {
    {"AnAnimationStepsTheMeasuredTimeCappedAfterAStall",
     {{.now = 10, .drawnChanged = true, .dt = kFrameSeconds, .draw = true, .animate = true, .at = 10 + kFrameSeconds},
      {.now = 10.02, .drawnChanged = true, .dt = 0.02, .draw = true, .animate = true, .at = 10.02 + kFrameSeconds},
      {.now = 12, .drawnChanged = true, .dt = draw::kMaxFrameStep, .draw = true, .animate = true,
       .at = 12 + kFrameSeconds}}},
    {"AFrameThatChangesNothingDrawnIsNotDrawnAndWaitsOutItsSlot",
     {{.now = 0, .drawnChanged = true, .dt = kFrameSeconds, .draw = true, .animate = true, .at = kFrameSeconds},
      {.now = 0.01, .dt = 0.01, .draw = false, .animate = true, .at = 0.01 + kFrameSeconds}}},
    {"AtRestWithNothingDueOnlyInputWakesIt",
     {{.now = 0, .atRest = true, .dt = kFrameSeconds, .draw = true, .at = kNever},
      {.now = 7, .atRest = true, .dt = kFrameSeconds, .rest = 7 - kFrameSeconds, .at = kNever}}},
    {"ATapAfterARestStepsOneSlotAndTheSleepIsRest",
     // A routine waits 30 s; a tap comes after 3 s. The 3 s are game time
     // for the routine, but the tap's frame steps one slot: a video's
     // countdown must not pass three seconds in it.
     {{.now = 0, .atRest = true, .nextWakeIn = 30, .dt = kFrameSeconds, .draw = true, .at = 30 + kWork},
      {.now = 3, .drawnChanged = true, .dt = kFrameSeconds, .rest = 3 - kFrameSeconds, .draw = true,
       .animate = true, .at = 3 + kFrameSeconds},
      {.now = 3.01, .atRest = true, .nextWakeIn = 27, .dt = 0.01, .at = 3.01 + 27 + kWork}}},
    {"TapsEveryFewTenthsOfASecondKeepTheWallClock",
     // Each tap ends the sleep early; all of it is still game time, so the
     // routine due at 2 s is due by the clock, not held back by the taps.
     {{.now = 0, .atRest = true, .nextWakeIn = 2, .dt = kFrameSeconds, .draw = true, .at = 2 + kWork},
      {.now = 0.4, .atRest = true, .nextWakeIn = 1.6, .dt = kFrameSeconds, .rest = 0.4 - kFrameSeconds,
       .at = 0.4 + 1.6 + kWork},
      {.now = 0.8, .atRest = true, .nextWakeIn = 1.2, .dt = kFrameSeconds, .rest = 0.4 - kFrameSeconds,
       .at = 0.8 + 1.2 + kWork},
      {.now = 1.2, .atRest = true, .nextWakeIn = 0.8, .dt = kFrameSeconds, .rest = 0.4 - kFrameSeconds,
       .at = 1.2 + 0.8 + kWork},
      {.now = 1.6, .atRest = true, .nextWakeIn = 0.4, .dt = kFrameSeconds, .rest = 0.4 - kFrameSeconds,
       .at = 1.6 + 0.4 + kWork},
      {.now = 2.0, .drawnChanged = true, .dt = kFrameSeconds, .rest = 0.4 - kFrameSeconds, .draw = true,
       .animate = true, .at = 2.0 + kFrameSeconds}}},
    {"TheRoutineItWaitedForWakesItWithTheSleepAsGameTime",
     {{.now = 0, .atRest = true, .nextWakeIn = 2, .dt = kFrameSeconds, .draw = true, .at = 2 + kWork},
      {.now = 2.5, .drawnChanged = true, .dt = kFrameSeconds, .rest = 2.5 - kFrameSeconds, .draw = true,
       .animate = true, .at = 2.5 + kFrameSeconds}}},
    {"AWakeBeforeTheDueTimeCountsWhatPassed",
     {{.now = 0, .atRest = true, .nextWakeIn = 2, .dt = kFrameSeconds, .draw = true, .at = 2 + kWork},
      {.now = 0.5, .atRest = true, .nextWakeIn = 1.5, .dt = kFrameSeconds, .rest = 0.5 - kFrameSeconds,
       .at = 0.5 + 1.5 + kWork}}},
    {"ARedrawAskedAtRestIsDrawn",
     {{.now = 0, .atRest = true, .nextWakeIn = 5, .dt = kFrameSeconds, .draw = true, .at = 5 + kWork},
      {.now = 1, .redraw = true, .atRest = true, .nextWakeIn = 5, .dt = kFrameSeconds, .rest = 1 - kFrameSeconds,
       .draw = true, .at = 1 + 5 + kWork}}},
    {"HiddenRunsNothingAndGameTimeDoesNotJumpWhenItComesBack",
     {{.now = 0, .drawnChanged = true, .dt = kFrameSeconds, .draw = true, .animate = true, .at = kFrameSeconds},
      {.now = 0.01, .hidden = true, .run = false, .at = kNever},
      {.now = 90, .hidden = true, .run = false, .at = kNever},
      {.now = 120, .dt = kFrameSeconds, .draw = true, .animate = true, .at = 120 + kFrameSeconds}}},
    {"BackFromTheBackgroundBetweenTwoStepsIsNoJumpEither",
     {{.now = 0, .dt = kFrameSeconds, .draw = true, .animate = true, .at = kFrameSeconds},
      {.now = 40, .resumed = true, .dt = kFrameSeconds, .draw = true, .animate = true, .at = 40 + kFrameSeconds}}},
    {"InputWhileAnimatingStepsTheMeasuredTime",
     {{.now = 0, .drawnChanged = true, .dt = kFrameSeconds, .draw = true, .animate = true, .at = kFrameSeconds},
      {.now = 0.03, .drawnChanged = true, .dt = 0.03, .draw = true, .animate = true,
       .at = 0.03 + kFrameSeconds}}},
};

TEST(FramePacingTest, StepsDrawsAndWakesByTheRules) {
  for (const PaceCase& c : kCases) {
    draw::FramePacer pacer;
    for (size_t i = 0; i < c.passes.size(); ++i) {
      const Pass& p = c.passes[i];
      SCOPED_TRACE(std::string(c.name) + ", pass " + std::to_string(i));
      const draw::FrameStep step = pacer.Begin({p.now, p.redraw, p.hidden, p.resumed});
      EXPECT_EQ(step.run, p.run);
      if (step.run) {
        EXPECT_NEAR(step.dt, p.dt, 1e-6);
        EXPECT_NEAR(step.rest, p.rest, 1e-6);
        EXPECT_LE(step.dt, draw::kMaxFrameStep + 1e-6);
      }
      const draw::FrameWake wake = pacer.End({p.now + kWork, p.atRest, p.nextWakeIn, p.drawnChanged});
      EXPECT_EQ(wake.draw, p.draw);
      EXPECT_EQ(wake.animate, p.animate);
      if (p.at == kNever) {
        EXPECT_EQ(wake.at, kNever);
      } else {
        EXPECT_NEAR(wake.at, p.at, 1e-9);
      }
    }
  }
}

}  // namespace
