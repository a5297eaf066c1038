// Frame pacing: the rules for the step and the sleep.
#include "draw/FramePacing.h"

#include <algorithm>
#include <cmath>

namespace draw {

FrameStep FramePacer::Begin(const WakeReason& wake) {
  if (wake.hidden) {
    away = true;
    ran = false;
    return {};
  }
  const double elapsed = started ? std::max(0.0, wake.now - last) : kFrameSeconds;
  started = true;
  last = wake.now;
  frameStart = wake.now;
  FrameStep out{true, 0, 0};
  if (away || wake.resumed) {
    // The time away is not game time.
    out.dt = static_cast<float>(kFrameSeconds);
    mustDraw = true;
  } else if (slept) {
    // The sleep is game time however it ended, so taps cannot hold back a
    // routine; but only the clock moves through it, and the frame itself
    // steps one slot at most, so a screen that counts frame time (a video's
    // countdown) never sees the sleep pass in one frame.
    const double step = std::min(elapsed, kFrameSeconds);
    out.dt = static_cast<float>(step);
    out.rest = elapsed - step;
  } else {
    out.dt = static_cast<float>(std::min(elapsed, kMaxFrameStep));
  }
  away = false;
  slept = false;
  ran = true;
  if (wake.redraw) mustDraw = true;
  return out;
}

FrameWake FramePacer::End(const FrameOutcome& outcome) {
  FrameWake out;
  if (!ran) return out;  // hidden: until it comes back
  ran = false;
  out.draw = outcome.drawnChanged || mustDraw;
  mustDraw = false;
  if (outcome.atRest) {
    slept = true;
    out.at = std::isfinite(outcome.nextWakeIn) ? outcome.now + std::max(0.0, outcome.nextWakeIn) : kNever;
  } else {
    out.animate = true;
    out.at = frameStart + kFrameSeconds;
  }
  return out;
}

}  // namespace draw
