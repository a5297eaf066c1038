// Registers the service worker that keeps the game for offline starts, once
// the game's first frame is up (its install then takes no bandwidth from the
// start) and the files the browser loaded for the page are kept: the worker
// finds them and what the page fetched in its cache, and fetches only the rest.
//
// It also offers a new build once it waits: a new build's worker installs
// beside the running one and would wait until every page of the old build
// closed, so an installed app left running would keep the old build for good.
// The home screen shows the update mark (host.js); its tap lets the new
// worker take over, and the page starts again on the new build.
import { host } from './host.js';

// How often a page that stays open asks for a new build, beside the browser's own checks on navigation.
const CHECK_MS = 60 * 60 * 1000;

// The web app manifest and the page's icon, linked once the game runs, off
// the first frame's path: kept first, so the browser finds them in its cache.
function link(rel, href) {
  let element = document.querySelector('link[rel="' + rel + '"]');
  if (!element) {
    element = document.createElement('link');
    element.rel = rel;
    document.head.appendChild(element);
  }
  element.href = href;
}
function linkAppFiles() {
  link('manifest', 'manifest.webmanifest');
  link('icon', 'icons/icon-192.png');
}

if ('serviceWorker' in navigator) {
  let restarting = false;
  navigator.serviceWorker.addEventListener('controllerchange', () => {
    if (!restarting) return;
    restarting = false;
    location.reload();
  });
  const offer = (worker) => {
    // The first install has no build to replace.
    if (!worker || !navigator.serviceWorker.controller) return;
    host.offerUpdate(() => {
      restarting = true;
      worker.postMessage({ photowords: 'take-over' });
    });
  };
  window.photowords.ready
    .then(() => {
      const build = JSON.parse(document.getElementById('build').textContent);
      // The page itself under its folder's name, as the worker serves it.
      return host.keepLoaded((build.loaded || []).map((name) => (name === './' ? [location.href, name] : [name, name])));
    })
    .catch((error) => console.warn('Offline: cannot keep the page\'s files: ' + error))
    .then(() => {
      linkAppFiles();
      return navigator.serviceWorker.register('sw.js');
    })
    .then((registration) => {
      offer(registration.waiting);
      registration.addEventListener('updatefound', () => {
        const worker = registration.installing;
        if (!worker) return;
        worker.addEventListener('statechange', () => { if (worker.state === 'installed') offer(worker); });
      });
      const check = () => registration.update().catch(() => {});
      // A page started from the kept copy asks at once whether a new build is
      // out (the browser's own check may wait); without a network it stays as it is.
      if (navigator.serviceWorker.controller) check();
      setInterval(check, CHECK_MS);
      document.addEventListener('visibilitychange', () => { if (!document.hidden) check(); });
    })
    .catch((error) => {
      console.warn('Offline: the service worker did not install: ' + error);
    });
} else {
  window.photowords.ready.then(linkAppFiles);
}
