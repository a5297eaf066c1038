// Registers the service worker that keeps the game for offline starts, once
// the game's first frame is up (its install then takes no bandwidth from the
// start) and the files the browser loaded for the page are kept: the worker
// finds them and what the page fetched in its cache, and fetches only the rest.
import { host } from './host.js';

if ('serviceWorker' in navigator) {
  window.photowords.ready
    .then(() => {
      const build = JSON.parse(document.getElementById('build').textContent);
      // The page itself under its folder's name, as the worker serves it.
      return host.keepLoaded((build.loaded || []).map((name) => (name === './' ? [location.href, name] : [name, name])));
    })
    .catch((error) => console.warn('Offline: cannot keep the page\'s files: ' + error))
    .then(() => navigator.serviceWorker.register('sw.js'))
    .then((registration) => {
      // A page started from the kept copy asks at once whether a new build is
      // out (the browser's own check may wait); without a network it stays as it is.
      if (navigator.serviceWorker.controller) registration.update().catch(() => {});
    })
    .catch((error) => {
      console.warn('Offline: the service worker did not install: ' + error);
    });
}
