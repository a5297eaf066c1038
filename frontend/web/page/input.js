// Input: taps and drags from the pointer (mouse, pen or touch), the wheel, the hardware keyboard
// as in the window, and the browser's back button or gesture as the game's
// back key. The page never scrolls, zooms, selects text or pulls to refresh.
import { TAP_SLOP } from './constants.js';
import { host } from './host.js';

const canvas = document.getElementById('game');
let press = null;  // { id, x, y } of the pointer that is down

function wake() { if (host.wake) host.wake(); }

// The held pointer's own motion goes to the game too, for dragging a list:
// 0 down, 1 moved, 2 up, 3 cancelled.
function pointer(phase, e) {
  const m = host.module;
  const p = host.toCanvas(e.clientX, e.clientY, true);
  if (!m || !p) return;
  m._pw_pointer(phase, p.x, p.y);
  wake();
}
function cancel() {
  if (!press) return;
  press = null;
  const m = host.module;
  if (!m) return;
  m._pw_pointer(3, 0, 0);
  wake();
}

canvas.addEventListener('pointerdown', (e) => {
  if (!e.isPrimary || (e.pointerType === 'mouse' && e.button !== 0)) return;
  const p = host.toCanvas(e.clientX, e.clientY);
  press = p ? { id: e.pointerId, x: p.x, y: p.y } : null;
  e.preventDefault();
  if (!press) return;
  // Moves and the release come here even when the finger slides off the canvas.
  try { canvas.setPointerCapture(e.pointerId); } catch (err) { /* the pointer is already gone */ }
  pointer(0, e);
});
canvas.addEventListener('pointermove', (e) => {
  if (press && e.pointerId === press.id) pointer(1, e);
});
canvas.addEventListener('pointerup', (e) => {
  if (host.unlockSound) host.unlockSound();
  if (!press || e.pointerId !== press.id) return;
  const start = press;
  press = null;
  pointer(2, e);
  const p = host.toCanvas(e.clientX, e.clientY);
  e.preventDefault();
  if (!p || Math.hypot(p.x - start.x, p.y - start.y) > TAP_SLOP) return;
  const m = host.module;
  if (!m) return;
  m._pw_tap(start.x, start.y);
  wake();
});
canvas.addEventListener('pointercancel', cancel);
window.addEventListener('blur', cancel);

// The wheel or a touchpad's two-finger pan scrolls what lies under the pointer.
const LINE_PX = 40;  // CSS pixels a line of a line-based wheel moves
canvas.addEventListener('wheel', (e) => {
  if (e.ctrlKey) return;  // a pinch on a touchpad: stopped below
  e.preventDefault();
  const m = host.module;
  const p = host.toCanvas(e.clientX, e.clientY);
  if (!m || !p) return;
  const pixels = e.deltaMode === 1 ? e.deltaY * LINE_PX : e.deltaMode === 2 ? e.deltaY * window.innerHeight : e.deltaY;
  if (pixels === 0) return;
  m._pw_wheel(p.x, p.y, pixels * host.canvasPerPixel());
  wake();
}, { passive: false });

// No page gestures on the game: scrolling, pinch zoom, double-tap zoom, the
// context menu, dragging a picture out.
const stop = (e) => { if (e.cancelable) e.preventDefault(); };
for (const type of ['touchstart', 'touchmove', 'touchend', 'gesturestart', 'gesturechange', 'dblclick', 'contextmenu',
                    'selectstart', 'dragstart']) {
  document.addEventListener(type, stop, { passive: false });
}
document.addEventListener('wheel', (e) => { if (e.ctrlKey) stop(e); }, { passive: false });

// The keys that move a list (the game's own codes for them).
const SCROLL_KEYS = { ArrowUp: 3, ArrowDown: 4, PageUp: 5, PageDown: 6, Home: 7, End: 8 };

window.addEventListener('keydown', (e) => {
  if (host.unlockSound) host.unlockSound();
  const m = host.module;
  if (e.ctrlKey || e.metaKey || e.altKey) return;  // the browser's own shortcuts
  // While an input method composes, its keys are its own: taken as typed
  // letters they would reach the game twice or half-composed.
  if (e.isComposing || e.keyCode === 229) return;
  if (e.key === 'Escape') {
    e.preventDefault();
    if (!e.repeat) back();
    return;
  } else if (e.key === 'Backspace') {
    e.preventDefault();
    if (m) m._pw_key(1);
  } else if (e.key === 'Enter') {
    e.preventDefault();
    if (m && !e.repeat) m._pw_key(2);
  } else if (SCROLL_KEYS[e.key]) {
    e.preventDefault();
    if (m) m._pw_key(SCROLL_KEYS[e.key]);
  } else if ([...e.key].length === 1) {
    // The text the layout made (dead keys compose before this), not the key code.
    e.preventDefault();
    if (!m) return;
    const bytes = m.lengthBytesUTF8(e.key) + 1;
    const ptr = m._malloc(bytes);
    m.stringToUTF8(e.key, ptr, bytes);
    m._pw_text(ptr);
    m._free(ptr);
  } else {
    return;
  }
  wake();
});

// The browser's back button or gesture. The page keeps an entry of its own
// on top of the history, so going back lands on the page itself, which
// passes it to the game as the back key and, once the game has handled it,
// puts the entry back. Where the back key ends the game (the home screen),
// the page instead goes back past its own entries, as a page is left; an
// installed app, which opens at the game, closes on it.
const GAME_STATE = { photowords: 'game' };
// How long a page that went back and is still here waits before it takes
// it that there was nothing to go back to.
const LEAVE_WAIT_MS = 1000;
let fromHistory = false;  // a back key from the history waits for the game
let leaving = false;
let rearm = false;        // the page stayed after leaving: its entry goes back with the next input

function pushEntry() {
  if (!history.state || history.state.photowords !== 'game') history.pushState(GAME_STATE, '');
}
pushEntry();

function back() {
  const m = host.module;
  if (!m) return false;
  m._pw_back();
  wake();
  return true;
}

window.addEventListener('popstate', (e) => {
  if (leaving || (e.state && e.state.photowords === 'game')) return;
  rearm = false;
  fromHistory = true;
  if (!back()) {
    fromHistory = false;
    pushEntry();
  }
});

host.backHandled = function (quit) {
  const entryTaken = fromHistory;
  fromHistory = false;
  if (!quit) {
    if (entryTaken) pushEntry();
    return;
  }
  // From the page's own entry one step back leaves; from the game's, two.
  leaving = true;
  history.go(entryTaken ? -1 : -2);
  setTimeout(() => {
    leaving = false;
    if (host.module) host.module._pw_stay();
    rearm = true;
  }, LEAVE_WAIT_MS);
};

// The player goes on after a leave that found nothing to go back to: the
// back button is the game's back key again.
for (const type of ['pointerdown', 'keydown']) {
  window.addEventListener(type, () => {
    if (!rearm) return;
    rearm = false;
    pushEntry();
  }, { capture: true });
}
