// The site's files as the page gets them. Pictures and sounds come in a few
// archives (plain tar) unpacked in memory: the interface's, the sounds, the
// levels' thumbnails, and the levels' photos by a few levels each. Whatever
// the network gives the page is kept in this build's offline cache as it
// arrives, so the service worker, installed after the first frame, never
// fetches it again; the archives of the levels just ahead of the one played
// are kept too, so every level the player reaches also plays offline. A fetch
// that fails is tried again a few times before it counts as failed.
import { host } from './host.js';

const build = JSON.parse(document.getElementById('build').textContent);
const CACHE = 'photowords-' + build.version;
// Levels past the one played whose photos are kept ahead of the player.
const AHEAD = 2;
const RETRIES = 3;
const RETRY_MS = 600;

const cache = window.caches ? caches.open(CACHE).catch(() => null) : Promise.resolve(null);

// Bytes of what the first frame needs, as they arrive: the splash's bar.
const sizes = build.sizes || {};
const total = Object.values(sizes).reduce((a, b) => a + b, 0) || 1;
const arrived = new Map();
function count(name, bytes) {
  if (!(name in sizes)) return;
  arrived.set(name, Math.min(sizes[name], bytes));
  let sum = 0;
  for (const b of arrived.values()) sum += b;
  host.progress(sum / total);
}
host.countArrived = count;

const transient = (status) => status === 408 || status === 429 || status >= 500;
const wait = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// The file from the network (or the worker), tried again on a network error
// or a server's passing failure; counted for the progress bar as its bytes
// come. Resolves to a Response whose body is still to read.
async function fetchTried(name) {
  for (let attempt = 0; ; attempt++) {
    try {
      const response = await fetch(name);
      if (response.ok || !transient(response.status) || attempt >= RETRIES) return response;
    } catch (e) {
      if (attempt >= RETRIES) throw e;
    }
    await wait(RETRY_MS * (attempt + 1));
  }
}

// A response whose body is counted as it is read.
function counted(name, response) {
  if (!(name in sizes) || !response.body || !window.TransformStream) return response;
  let bytes = 0;
  const counter = new TransformStream({
    transform(chunk, controller) {
      bytes += chunk.byteLength;
      count(name, bytes);
      controller.enqueue(chunk);
    },
  });
  return new Response(response.body.pipeThrough(counter), { status: response.status, headers: response.headers });
}

// The file for the page: from this build's cache when kept, else from the
// network, then kept. A page the worker serves gets its files through it;
// one it does not (a first visit) keeps what it fetched itself.
host.siteFetch = async function (name) {
  const c = await cache;
  const hit = c && await c.match(name).catch(() => null);
  if (hit) {
    count(name, sizes[name] || 0);
    return hit;
  }
  const response = await fetchTried(name);
  if (!response.ok) throw new Error('HTTP ' + response.status);
  if (c) c.put(name, response.clone()).catch((e) => console.warn('Offline: cannot keep ' + name + ': ' + e));
  return counted(name, response);
};

// Files the browser loaded by itself (the page, its scripts, the icons and
// the manifest), kept from its HTTP cache once the first frame is up: the
// worker then finds them kept and asks for none of them again.
// Takes [address loaded, name kept] pairs.
host.keepLoaded = async function (pairs) {
  const c = await cache;
  if (!c || navigator.serviceWorker && navigator.serviceWorker.controller) return;
  await Promise.all(pairs.map(async ([address, name]) => {
    if (await c.match(name)) return;
    const response = await fetch(address, { cache: 'force-cache' }).catch(() => null);
    if (response && response.ok) await c.put(name, response).catch(() => {});
  }));
};

// --- The archives.

// A tar's regular files by name, as Blobs.
function untar(buffer) {
  const bytes = new Uint8Array(buffer);
  const decoder = new TextDecoder();
  const field = (at, length) => {
    let end = at;
    while (end < at + length && bytes[end] !== 0) end++;
    return decoder.decode(bytes.subarray(at, end));
  };
  const files = new Map();
  for (let at = 0; at + 512 <= bytes.length;) {
    const name = field(at, 100);
    if (name === '') break;  // the empty blocks that end it
    const size = parseInt(field(at + 124, 12).trim(), 8);
    const type = bytes[at + 156];
    const prefix = field(at + 345, 155);
    const start = at + 512;
    if (!(size >= 0) || start + size > bytes.length) throw new Error('the archive is damaged or cut short');
    if (type === 0x30 || type === 0) files.set(prefix ? prefix + '/' + name : name, new Blob([bytes.subarray(start, start + size)]));
    at = start + Math.ceil(size / 512) * 512;
  }
  return files;
}

// The archive a file travels in, or null.
function archiveOf(path) {
  if (path.startsWith('assets/images/')) return 'pack/interface.tar';
  if (path.startsWith('assets/sounds/')) return 'pack/sounds.tar';
  const m = /^levels\/Level_(\d+)\/image\/([^/]+)$/.exec(path);
  if (!m) return null;
  if (m[2].replace(/\.[^.]*$/, '') === '1') return 'pack/thumbnails.tar';
  const group = levelArchive(Number(m[1]));
  return group ? group[2] : null;
}
function levelArchive(level) {
  return (build.levels || []).find(([first, last]) => level >= first && level <= last) || null;
}

const archives = new Map();  // name → Promise of its files (a Map), or of null when it cannot be had
function archive(name) {
  let a = archives.get(name);
  if (!a) {
    a = host.siteFetch(name)
      .then((r) => r.arrayBuffer())
      .then(untar)
      .catch((e) => {
        console.warn('Files: cannot unpack ' + name + ' (' + e.message + '); its files are asked for one by one');
        archives.delete(name);  // asked for again next time
        return null;
      });
    archives.set(name, a);
  }
  return a;
}

// Photos of the level played and of the next few: kept ahead of the player.
function keepAhead(level) {
  for (let n = level; n <= level + AHEAD; n++) {
    const group = levelArchive(n);
    if (group) archive(group[2]);
  }
}

// A picture's or a sound's bytes: from its archive, or on its own when the
// archive lacks it or cannot be had. Rejects with the reason it cannot.
host.siteBlob = async function (path) {
  const name = archiveOf(path);
  const m = /^levels\/Level_(\d+)\/image\//.exec(path);
  if (m && name !== 'pack/thumbnails.tar') keepAhead(Number(m[1]));
  if (name) {
    const files = await archive(name);
    const blob = files && files.get(path);
    if (blob) return blob;
  }
  const response = await fetchTried(path);
  if (!response.ok) throw new Error('HTTP ' + response.status);
  return response.blob();
};

// Starts unpacking the archives the first frame needs.
host.preloadArchive = archive;
