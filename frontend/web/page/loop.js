// The frame loop, paced by the module's shared step (draw::FramePacer): it
// says after each frame when the next one is due: while anything moves, at
// the next animation frame; at rest, when its next timed routine is due, or
// never until input arrives. Nothing runs while the page is hidden, and the
// time away is not game time.
import { host } from './host.js';

let animation = 0;  // a requested animation frame
let timer = 0;      // a timeout for the next due routine
let running = false;

function frame(now) {
  animation = 0;
  if (document.hidden) return;
  host.counts.frames += 1;
  schedule(host.module._pw_frame(now / 1000));
}

function schedule(next) {
  if (animation || document.hidden) return;
  if (next < 0) {
    animation = requestAnimationFrame(frame);
  } else if (Number.isFinite(next)) {
    clearTimeout(timer);
    // The due routine's frame, drawn in step with the screen.
    timer = setTimeout(() => {
      timer = 0;
      if (!animation && !document.hidden) animation = requestAnimationFrame(frame);
    }, next * 1000);
  }
}

// A frame as soon as the browser draws one: input, posted work, a resize.
function wake() {
  if (!running || animation || document.hidden) return;
  clearTimeout(timer);
  timer = 0;
  animation = requestAnimationFrame(frame);
}
host.wake = wake;

host.startLoop = function () {
  running = true;
  animation = requestAnimationFrame(frame);
};

document.addEventListener('visibilitychange', () => {
  if (!running) return;
  if (document.hidden) {
    if (animation) cancelAnimationFrame(animation);
    clearTimeout(timer);
    animation = 0;
    timer = 0;
  } else {
    host.module._pw_resume();
    wake();
  }
});

// Leaving or hiding the page: held writes get one more try to be kept.
const retryHeld = () => { if (host.module && host.module._pw_hidden) host.module._pw_hidden(); };
window.addEventListener('pagehide', retryHeld);
document.addEventListener('visibilitychange', () => { if (document.hidden) retryHeld(); });
