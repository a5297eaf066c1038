// Registers the service worker that keeps the game for offline starts.
'use strict';
if ('serviceWorker' in navigator) {
  window.addEventListener('load', () => {
    navigator.serviceWorker.register('sw.js').catch((error) => {
      console.warn('Offline: the service worker did not install: ' + error);
    });
  });
}
