// The game's service worker: on the first visit it keeps every file the game
// can load (the page, the glue and the wasm, fonts, sounds, pictures and the
// level pack) in a cache named after this build, so that later starts need no
// network. A new build installs its own cache beside the old one; it takes over
// once no page of the old build is open, or when a page's update mark asks,
// and then removes every older cache, so a page never mixes files of two builds.
'use strict';

const VERSION = '@VERSION@';
const CACHE = 'photowords-' + VERSION;
const PREFIX = 'photowords-';
// Every file of the site, relative to this worker.
const FILES = @FILES@;
// Pictures whose WebP twin is smaller at the same pixels: the twin is kept and
// served under the picture's own name (browsers tell the format from the bytes).
const SMALLER = @SMALLER@;

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => Promise.all(FILES.map(async (name) => {
    const response = await fetch(SMALLER[name] || name, { cache: 'no-cache' });
    if (!response.ok) throw new Error(name + ': ' + response.status);
    await cache.put(name, response);
  }))));
});

// The page's update mark: the waiting build takes over at once, and the page starts again on it.
self.addEventListener('message', (event) => {
  if (event.data && event.data.photowords === 'take-over') self.skipWaiting();
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys()) {
      if (name.startsWith(PREFIX) && name !== CACHE) await caches.delete(name);
    }
    await self.clients.claim();
  })());
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  // The page's address carries its options in the query; the files do not
  // (and a match that ignores the query reads the whole cache).
  const page = request.mode === 'navigate';
  event.respondWith(caches.open(CACHE)
    .then((cache) => cache.match(page ? './' : request))
    .then((hit) => hit || fetch(request)));
});
