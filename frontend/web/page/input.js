// Input: taps and drags from the pointer (mouse, pen or touch), the wheel, the hardware keyboard
// as in the window, and the browser's back button or gesture as the game's
// back key. The page never scrolls, zooms, selects text or pulls to refresh.
'use strict';
(function () {
  const host = window.photowordsHost;
  const canvas = document.getElementById('game');
  // How far, in canvas units, a finger may slide between press and release and
  // still tap (frontend::TapTracker::kSlop in the window).
  const SLOP = 40;
  let press = null;  // { id, x, y } of the pointer that is down

  function game() { return window.Module && Module.calledRun ? Module : null; }
  function wake() { if (host.wake) host.wake(); }

  // The held pointer's own motion goes to the game too, for dragging a list:
  // 0 down, 1 moved, 2 up, 3 cancelled.
  function pointer(phase, e) {
    const m = game();
    const p = host.toCanvas(e.clientX, e.clientY, true);
    if (!m || !p) return;
    m._pw_pointer(phase, p.x, p.y);
    wake();
  }
  function cancel() {
    if (!press) return;
    press = null;
    const m = game();
    if (m) {
      m._pw_pointer(3, 0, 0);
      wake();
    }
  }

  canvas.addEventListener('pointerdown', (e) => {
    if (!e.isPrimary || (e.pointerType === 'mouse' && e.button !== 0)) return;
    const p = host.toCanvas(e.clientX, e.clientY);
    press = p ? { id: e.pointerId, x: p.x, y: p.y } : null;
    e.preventDefault();
    if (!press) return;
    // Moves and the release come here even when the finger slides off the canvas.
    if (canvas.setPointerCapture) {
      try { canvas.setPointerCapture(e.pointerId); } catch (err) { /* the pointer is already gone */ }
    }
    pointer(0, e);
  });
  canvas.addEventListener('pointermove', (e) => {
    if (!press || e.pointerId !== press.id) return;
    pointer(1, e);
  });
  canvas.addEventListener('pointerup', (e) => {
    if (host.unlockSound) host.unlockSound();
    if (!press || e.pointerId !== press.id) return;
    const start = press;
    press = null;
    pointer(2, e);
    const p = host.toCanvas(e.clientX, e.clientY);
    e.preventDefault();
    if (!p || Math.hypot(p.x - start.x, p.y - start.y) > SLOP) return;
    const m = game();
    if (!m) return;
    m._pw_tap(start.x, start.y);
    wake();
  });
  canvas.addEventListener('pointercancel', cancel);
  window.addEventListener('blur', cancel);

  // The wheel or a touchpad's two-finger pan scrolls what lies under the pointer.
  const LINE = 40;  // CSS pixels a line of a line-based wheel moves
  canvas.addEventListener('wheel', (e) => {
    if (e.ctrlKey) return;  // a pinch on a touchpad: stopped below
    e.preventDefault();
    const m = game();
    const p = host.toCanvas(e.clientX, e.clientY);
    if (!m || !p) return;
    const pixels = e.deltaMode === 1 ? e.deltaY * LINE : e.deltaMode === 2 ? e.deltaY * window.innerHeight : e.deltaY;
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
    const m = game();
    if (e.ctrlKey || e.metaKey || e.altKey) return;  // the browser's own shortcuts
    if (e.key === 'Escape') {
      e.preventDefault();
      if (m && !e.repeat) m._pw_back();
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
      const bytes = Module.lengthBytesUTF8(e.key) + 1;
      const ptr = Module._malloc(bytes);
      Module.stringToUTF8(e.key, ptr, bytes);
      m._pw_text(ptr);
      Module._free(ptr);
    } else {
      return;
    }
    wake();
  });

  // The browser's back button or gesture: the page keeps an entry of its own
  // on top of the history, so going back lands on the page itself, which
  // passes it to the game as the back key and puts the entry back.
  const GAME_STATE = { photowords: 'game' };
  if (!history.state || history.state.photowords !== 'game') history.pushState(GAME_STATE, '');
  window.addEventListener('popstate', (e) => {
    if (e.state && e.state.photowords === 'game') return;
    history.pushState(GAME_STATE, '');
    const m = game();
    if (m) {
      m._pw_back();
      wake();
    }
  });
})();
