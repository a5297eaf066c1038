// The page's side of the game: `host` is what the wasm module calls (each
// part of the page adds its own functions: canvas.js draws and measures,
// sound.js plays, loop.js wakes the frame loop); boot.js hands it to the
// module it makes, and puts the module in `host.module` once the game runs.
// window.photowords is what tests and benchmarks see of the game.

export const host = {
  // The running module (its exports, pw_*), once main has run; null before.
  module: null,
};

// Shows a message in place of the game, for a browser or a start that
// cannot run it: on the splash, in place of its progress bar.
host.fail = function (text) {
  const box = document.getElementById('message');
  box.textContent = text;
  box.hidden = false;
  document.getElementById('bar').hidden = true;
  const splash = document.getElementById('splash');
  splash.classList.remove('gone');
  splash.hidden = false;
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

// The engine lets only web and store addresses through; they leave the page in a tab of their own.
host.openAddress = function (url) {
  window.open(url, '_blank', 'noopener');
};

// Engine frames run, frames drawn and sounds heard since the page opened.
host.counts = { frames: 0, draws: 0, sounds: 0 };

// The game's log, as the desktop writes it to its standard error: every line
// is kept here (the latest LOG_LINES), and only warnings and errors also go
// to the browser's console, which a player's device shows to no one else.
const LOG_LINES = 500;
const logLines = [];
host.log = function (line) {
  if (logLines.length >= LOG_LINES) logLines.splice(0, logLines.length - LOG_LINES + 1);
  logLines.push(line);
};

// The update mark, shown on the home screen while a new build waits; its tap
// starts the page again on it. A square of MARK canvas units at the home
// screen's top-left corner, clear of the safe area.
const MARK = { x: 40, y: 40, size: 157 };
let update = null;  // what the mark's tap does, while a new build waits
host.offerUpdate = function (restart) {
  update = restart;
  host.placeUpdateMark();
};
host.placeUpdateMark = function () {
  const mark = document.getElementById('update');
  const canvas = document.getElementById('game');
  const m = host.module;
  const show = update !== null && m !== null && m._pw_on_home() !== 0 && canvas && !canvas.hidden;
  if (!mark) return;
  mark.hidden = !show;
  if (!show) return;
  const box = canvas.getBoundingClientRect();
  const k = box.width / m._pw_canvas_width();
  mark.style.left = box.left + (MARK.x + m._pw_safe_inset(3)) * k + 'px';
  mark.style.top = box.top + (MARK.y + m._pw_safe_inset(0)) * k + 'px';
  mark.style.width = mark.style.height = MARK.size * k + 'px';
  mark.style.fontSize = MARK.size * k * 0.62 + 'px';
};
const updateMark = document.getElementById('update');
if (updateMark) {
  // On its release: the page takes the touch events' defaults, clicks among them.
  updateMark.addEventListener('pointerup', (e) => {
    if (!update || !e.isPrimary) return;
    const restart = update;
    update = null;
    updateMark.disabled = true;
    restart();
  });
}

let readyResolve;
const ready = new Promise((resolve) => { readyResolve = resolve; });
host.started = function (module) {
  host.module = module;
  readyResolve();
};

window.photowords = {
  // Resolves once the game's first frame has run.
  ready,
  // True once the game runs (its first scene is built).
  running() {
    return host.module !== null;
  },
  // The scene as the desktop's `dump` script command writes it, plus
  // `canvas`: the canvas size in canvas units (the <canvas> element shows
  // all of it, so a point maps linearly onto its bounding box).
  dump() {
    const m = host.module;
    if (!m) return null;
    return JSON.parse(m.UTF8ToString(m._pw_dump()));
  },
  // { frames, draws, sounds }: engine frames run, frames drawn (none of
  // either at rest) and sounds started so far.
  counts() {
    return Object.assign({}, host.counts);
  },
  // The pictures the page holds now: { held: addresses of decoded pictures,
  // copies: their tinted and resampled copies, bytes: of all of them,
  // drawn: the pictures of the frame on the canvas, missing: how many of
  // them are not decoded yet }.
  pictures() {
    return host.pictureMemory();
  },
  // The game's latest log lines, oldest first.
  log() {
    return logLines.slice();
  },
  // The page's host object (benchmarks time its calls and the module's).
  host,
};
