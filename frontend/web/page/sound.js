// The game's sounds through WebAudio. Browsers keep audio off until the
// player first touches the page: the first tap starts it, and sounds the game
// plays before then are not heard. The game only plays sounds while its sound
// switch is on, and its buzzes (a wrong row, a solved word) come with them.
import { host } from './host.js';

const buffers = new Map();  // address → Promise of an AudioBuffer, or null when it cannot be decoded
let context = null;
let unlocked = false;

function audioContext() {
  if (context) return context;
  const AC = window.AudioContext || window.webkitAudioContext;
  if (!AC) return null;
  try {
    context = new AC();
  } catch (e) {
    console.warn('Sound: no audio in this browser (' + e + '); the game runs silent');
  }
  return context;
}

function load(url) {
  let b = buffers.get(url);
  if (b) return b;
  b = host.siteBlob(url)
    .then((blob) => blob.arrayBuffer())
    .then((bytes) => new Promise((resolve, reject) => {
      // Older browsers answer through the callbacks only, newer ones through the promise too.
      const decoding = context.decodeAudioData(bytes, resolve, reject);
      if (decoding && typeof decoding.catch === 'function') decoding.catch(reject);
    }))
    .catch((e) => {
      console.warn("Sound: cannot load '" + url + "': " + (e && e.message ? e.message : e));
      return null;
    });
  buffers.set(url, b);
  return b;
}

// Called from the player's taps and keys, the gestures that let a page
// start audio; until one of them has, the context is not even made (the
// browser would refuse it and say so).
host.unlockSound = function () {
  const c = audioContext();
  if (!c) return;
  unlocked = true;
  if (c.state !== 'running' && !document.hidden) c.resume().catch(() => {});
};

host.playSound = function (url, volume, vibrateMs) {
  const activated = !navigator.userActivation || navigator.userActivation.hasBeenActive;
  if (vibrateMs > 0 && activated && typeof navigator.vibrate === 'function') {
    try { navigator.vibrate(vibrateMs); } catch (e) { /* a device without a motor */ }
  }
  if (!unlocked || !context || document.hidden) return;
  load(url).then((buffer) => {
    if (!buffer || context.state !== 'running') return;
    const source = context.createBufferSource();
    source.buffer = buffer;
    const gain = context.createGain();
    gain.gain.value = volume;
    source.connect(gain).connect(context.destination);
    source.start();
    host.counts.sounds += 1;
  });
};

document.addEventListener('visibilitychange', () => {
  if (!context || !unlocked) return;
  if (document.hidden) context.suspend().catch(() => {});
  else context.resume().catch(() => {});
});
