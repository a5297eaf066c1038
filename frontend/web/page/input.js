// Input: taps from the pointer (mouse, pen or touch), the hardware keyboard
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

  canvas.addEventListener('pointerdown', (e) => {
    if (!e.isPrimary || (e.pointerType === 'mouse' && e.button !== 0)) return;
    const p = host.toCanvas(e.clientX, e.clientY);
    press = p ? { id: e.pointerId, x: p.x, y: p.y } : null;
    e.preventDefault();
  });
  canvas.addEventListener('pointerup', (e) => {
    if (host.unlockSound) host.unlockSound();
    if (!press || e.pointerId !== press.id) return;
    const start = press;
    press = null;
    const p = host.toCanvas(e.clientX, e.clientY);
    e.preventDefault();
    if (!p || Math.hypot(p.x - start.x, p.y - start.y) > SLOP) return;
    const m = game();
    if (!m) return;
    m._pw_tap(start.x, start.y);
    wake();
  });
  canvas.addEventListener('pointercancel', () => { press = null; });
  window.addEventListener('blur', () => { press = null; });

  // No page gestures on the game: scrolling, pinch zoom, double-tap zoom, the
  // context menu, dragging a picture out.
  const stop = (e) => { if (e.cancelable) e.preventDefault(); };
  for (const type of ['touchstart', 'touchmove', 'touchend', 'gesturestart', 'gesturechange', 'dblclick', 'contextmenu',
                      'selectstart', 'dragstart']) {
    document.addEventListener(type, stop, { passive: false });
  }
  document.addEventListener('wheel', (e) => { if (e.ctrlKey) stop(e); }, { passive: false });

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
