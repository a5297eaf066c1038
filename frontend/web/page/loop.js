// The frame loop. The module says after each frame when the next one is due:
// while anything moves, at the next animation frame; at rest, when its next
// timed routine is due, or never until input arrives. Nothing runs while the
// page is hidden, and the time away is not game time.
'use strict';
(function () {
  const host = window.photowordsHost;
  let animation = 0;  // a requested animation frame
  let timer = 0;      // a timeout for the next due routine
  let running = false;

  function frame(now) {
    animation = 0;
    if (document.hidden) return;
    host.counts.frames += 1;
    const next = Module._pw_frame(now / 1000);
    schedule(next);
  }

  function schedule(next) {
    if (animation || document.hidden) return;
    if (next < 0) {
      animation = requestAnimationFrame(frame);
    } else if (Number.isFinite(next)) {
      clearTimeout(timer);
      timer = setTimeout(() => { timer = 0; wake(); }, next * 1000);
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
    wake();
  };

  document.addEventListener('visibilitychange', () => {
    if (!running) return;
    if (document.hidden) {
      if (animation) cancelAnimationFrame(animation);
      clearTimeout(timer);
      animation = 0;
      timer = 0;
    } else {
      Module._pw_resume(performance.now() / 1000);
      wake();
    }
  });
})();
