// The pacing of the frame loop, shared by every platform: how much game time
// a frame steps, whether it is drawn, and when the loop wakes for the next
// one. A platform calls Begin when it wakes (an animation frame, a timeout,
// input), runs the engine's frame with the step, then calls End and sleeps
// as told. Only clock readings and flags go in, so it is tested without a
// window or a browser.
#pragma once

#include <limits>

namespace draw {

// The step of a frame that comes at once, the most motion and clips advance
// in the frame after a rest, and the slot a loop that draws nothing waits
// out, so that work which changes nothing drawn never spins.
inline constexpr double kFrameSeconds = 1.0 / 60;
// The longest step of a running game: a stall does not jump it ahead.
inline constexpr double kMaxFrameStep = 0.1;
inline constexpr double kNever = std::numeric_limits<double>::infinity();

struct WakeReason {
  double now = 0;        // seconds on a steady clock
  bool redraw = false;   // something asked to be drawn again, whatever the engine changed
  bool hidden = false;   // in the background: no frame
  bool resumed = false;  // came back from the background since the last step
};

// The game time a frame moves: `rest`, the time slept at rest before it,
// which only the clock sees (routines and timers fall due by it), then `dt`,
// the frame's own step, which motion and clips advance by. Whatever ended the
// sleep (its due time, a tap, posted work), the wall clock is kept; and since
// the frame's input runs after the rest, what it opens starts at the frame's
// time and never sees the sleep.
struct FrameStep {
  bool run = false;  // run an engine frame: Engine::Frame(dt, rest)
  float dt = 0;
  double rest = 0;
};

struct FrameOutcome {
  double now = 0;
  bool atRest = false;           // Engine::AtRest() after the frame
  double nextWakeIn = kNever;    // Engine::NextWakeTime() minus the game time: until the next due routine
  bool drawnChanged = false;     // Engine::DrawnChanged()
};

struct FrameWake {
  bool draw = false;      // draw the frame
  bool animate = false;   // not at rest: another frame as soon as the platform paces one
  // The earliest time for the next step: the end of this frame's slot when
  // animating, the next due routine at rest, kNever when only input can wake it.
  double at = kNever;
};

class FramePacer {
 public:
  FrameStep Begin(const WakeReason& wake);
  FrameWake End(const FrameOutcome& outcome);

 private:
  bool started = false;
  bool away = false;       // hidden, or back from it and not run since
  bool ran = false;        // the last Begin ran a frame
  bool mustDraw = true;    // nothing drawn yet, back from the background, or a redraw asked
  bool slept = false;      // the last End was at rest
  double last = 0;
  double frameStart = 0;
};

}  // namespace draw
