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
  double step = 0;
  if (away || wake.resumed) {
    // The time away is not game time.
    step = kFrameSeconds;
    mustDraw = true;
  } else if (slept && wake.woken) {
    // Input, a redraw or posted work ended the rest early: the frame handles
    // it at once. Counting the sleep would let a screen that counts time see
    // seconds pass in this one frame.
    step = std::min(elapsed, kFrameSeconds);
  } else if (slept) {
    // Woken when the routine it waited for is due: the sleep is game time,
    // up to that routine and no further.
    step = std::min(elapsed, std::max(kFrameSeconds, restAllowance));
  } else {
    step = std::min(elapsed, kMaxFrameStep);
  }
  away = false;
  slept = false;
  ran = true;
  if (wake.redraw) mustDraw = true;
  return {true, static_cast<float>(step)};
}

FrameWake FramePacer::End(const FrameOutcome& outcome) {
  FrameWake out;
  if (!ran) return out;  // hidden: until it comes back
  ran = false;
  out.draw = outcome.drawnChanged || mustDraw;
  mustDraw = false;
  if (outcome.atRest) {
    slept = true;
    restAllowance = std::isfinite(outcome.nextWakeIn) ? std::max(0.0, outcome.nextWakeIn) : 0;
    out.at = std::isfinite(outcome.nextWakeIn) ? outcome.now + std::max(0.0, outcome.nextWakeIn) : kNever;
  } else {
    out.animate = true;
    out.at = frameStart + kFrameSeconds;
  }
  return out;
}

}  // namespace draw
