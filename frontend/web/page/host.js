// The page's side of the game: window.photowordsHost is what the wasm module
// calls (each part of the page adds its own functions: canvas.js draws and
// measures, sound.js plays, loop.js wakes the frame loop), and
// window.photowords is what tests and the page's other parts use.
'use strict';
(function () {
  const host = {};
  window.photowordsHost = host;

  // Shows a message in place of the game, for a browser or a start that
  // cannot run it: on the splash, in place of its progress bar.
  host.fail = function (text) {
    const box = document.getElementById('message');
    box.textContent = text;
    box.hidden = false;
    document.getElementById('bar').hidden = true;
    document.getElementById('splash').classList.remove('gone');
    const canvas = document.getElementById('game');
    if (canvas) canvas.hidden = true;
  };

  // The splash's progress bar: the share of the bytes the first frame needs
  // that have arrived.
  host.progress = function (share) {
    const bar = document.getElementById('bar');
    const percent = Math.max(0, Math.min(100, Math.round(share * 100)));
    if (bar.getAttribute('aria-valuenow') === String(percent)) return;
    bar.setAttribute('aria-valuenow', percent);
    bar.firstElementChild.style.width = percent + '%';
  };

  // The game's first frame is on the canvas: it takes the splash's place in
  // the same paint (the splash fades over it, in the same colour).
  let shown = false;
  host.firstFrame = function () {
    if (shown) return;
    shown = true;
    document.getElementById('game').style.visibility = 'visible';
    const splash = document.getElementById('splash');
    if (!document.getElementById('message').hidden) return;
    splash.classList.add('gone');
    // Gone for good once faded (a hidden page runs no transition: the timer sees to it).
    const away = () => { if (splash.classList.contains('gone')) splash.hidden = true; };
    splash.addEventListener('transitionend', away, { once: true });
    setTimeout(away, 400);
  };

  // Only web addresses leave the page, in a tab of their own.
  host.openAddress = function (url) {
    if (!/^https?:\/\//.test(url)) {
      console.warn('Browser: refused to open ' + url);
      return;
    }
    window.open(url, '_blank', 'noopener');
  };

  // Engine frames run, frames drawn and sounds heard since the page opened.
  host.counts = { frames: 0, draws: 0, sounds: 0 };

  let readyResolve;
  const ready = new Promise((resolve) => { readyResolve = resolve; });
  host.started = function () { readyResolve(); };

  window.photowords = {
    // Resolves once the game's first frame has run.
    ready,
    // The scene as the desktop's `dump` script command writes it, plus
    // `canvas`: the canvas size in canvas units (the <canvas> element shows
    // all of it, so a point maps linearly onto its bounding box).
    dump() {
      if (!window.Module || typeof Module._pw_dump !== 'function') return null;
      return JSON.parse(Module.UTF8ToString(Module._pw_dump()));
    },
    // { frames, draws, sounds }: engine frames run, frames drawn (none of
    // either at rest) and sounds started so far.
    counts() {
      return Object.assign({}, host.counts);
    },
  };
})();
