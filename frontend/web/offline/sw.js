// The game's service worker: it keeps the game for starts without network in
// a cache named after this build. On a first visit the page has kept what it
// fetched before the worker is installed, so the install fetches only what is
// still missing: the rest of the shell, the pack's archives of sounds and
// thumbnails and those of the first levels; the page keeps later levels'
// archives as the player comes near them. A file that fails is tried again on
// its own; an install that still fails keeps what it fetched, and the next
// one fetches only the rest. A new build installs its own cache beside the
// old one, with the levels the old one had, takes over once no page of the
// old build is open or when a page's update mark asks, and then removes
// every older cache, so a page never
// mixes files of two builds.
'use strict';

const VERSION = '@VERSION@';
const CACHE = 'photowords-' + VERSION;
const PREFIX = 'photowords-';
// The files a first visit keeps, relative to this worker.
const FILES = @FILES@;
// Every archive of the levels' photos: [first level, last level, name].
const LEVELS = @LEVELS@;
const RETRIES = 3;
const RETRY_MS = 1000;

const wait = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

async function keep(cache, name) {
  if (await cache.match(name)) return;
  for (let attempt = 0; ; attempt++) {
    let failure;
    try {
      const response = await fetch(name, { cache: 'no-cache' });
      if (response.ok) return cache.put(name, response);
      failure = new Error(name + ': ' + response.status);
      if (response.status < 500 && response.status !== 408 && response.status !== 429) throw failure;
    } catch (e) {
      failure = e;
    }
    if (attempt >= RETRIES) throw failure;
    await wait(RETRY_MS * (attempt + 1));
  }
}

// The levels an older build's cache holds photos of.
async function levelsKeptBefore() {
  const levels = new Set();
  for (const name of await caches.keys()) {
    if (!name.startsWith(PREFIX) || name === CACHE) continue;
    for (const request of await (await caches.open(name)).keys()) {
      const m = /\/pack\/levels-(\d+)-(\d+)\.tar$/.exec(new URL(request.url).pathname);
      if (m) for (let n = Number(m[1]); n <= Number(m[2]); n++) levels.add(n);
    }
  }
  return levels;
}

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    const names = new Set(FILES);
    const before = await levelsKeptBefore();
    for (const [first, last, name] of LEVELS) {
      for (let n = first; n <= last; n++) if (before.has(n)) names.add(name);
    }
    const results = await Promise.allSettled([...names].map((name) => keep(cache, name)));
    const failed = results.filter((r) => r.status === 'rejected');
    if (failed.length) throw new Error(failed.length + ' files not kept: ' + failed[0].reason);
  })());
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
