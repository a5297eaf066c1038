// Registers the service worker that keeps the game for offline starts, and
// offers a new build once it waits: a new build's worker installs beside the
// running one and would wait until every page of the old build closed, so an
// installed app left running would keep the old build for good. The home
// screen shows the update mark (host.js); its tap lets the new worker take
// over, and the page starts again on the new build.
import { host } from './host.js';

// How often a page that stays open asks for a new build, beside the browser's own checks on navigation.
const CHECK_MS = 60 * 60 * 1000;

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
  window.addEventListener('load', () => {
    navigator.serviceWorker.register('sw.js').then((registration) => {
      offer(registration.waiting);
      registration.addEventListener('updatefound', () => {
        const worker = registration.installing;
        if (!worker) return;
        worker.addEventListener('statechange', () => { if (worker.state === 'installed') offer(worker); });
      });
      const check = () => registration.update().catch(() => {});
      setInterval(check, CHECK_MS);
      document.addEventListener('visibilitychange', () => { if (!document.hidden) check(); });
    }).catch((error) => {
      console.warn('Offline: the service worker did not install: ' + error);
    });
  });
}
