// End-to-end tests of the browser build in headless Chromium on a phone
// viewport with touch, each from a fresh profile, on the site served on
// 127.0.0.1: a first start played through, a reload, the save read back and
// decoded by the desktop's save tool, an offline start through the service
// worker, a second tab refused; then bad input (missing and broken pictures,
// sounds and fonts), storage that is full, blocked or cleared mid-play,
// records no game writes, and a reward kept before the frame that pays it.
// Any uncaught error or console error fails the run.
//   node e2e.mjs SITE_DIR SAVE_TOOL OUTPUT_DIR      (PW_UPDATE_GOLDEN=1 rewrites the goldens)
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import * as lib from './lib.mjs';

const HERE = path.dirname(fileURLToPath(import.meta.url));
const GOLDEN = path.join(HERE, '..', 'fixtures', 'golden', 'web');
const [siteDir, saveTool, outDir] = process.argv.slice(2).map((p) => p && path.resolve(p));
if (!siteDir || !saveTool || !outDir) {
  console.error('usage: node e2e.mjs SITE_DIR SAVE_TOOL OUTPUT_DIR');
  process.exit(2);
}
fs.mkdirSync(outDir, { recursive: true });
const UPDATE = process.env.PW_UPDATE_GOLDEN === '1';
// Time the video button waits after its video is ready, the video's length and the advert loads, with a margin.
const VIDEO_BUTTON_MS = 45000;
const VIDEO_MS = 12000;

const failures = [];

// --- What a test sees of the game.

const active = (d, p) => lib.objectAt(d, p);
const textOf = (d, p) => (active(d, p) || {}).text;
const scene = (d) => d.scene.index;
function wordState(d) {
  const board = active(d, 'PlayController').components.CreateButtonWithText;
  return { word: board.word, index: board.saveInt, words: board.textingame };
}
const coins = (d) => Number(textOf(d, 'TopBar/Coins/CoinsText'));

// Waits until the game rests: two dumps 300 ms apart show the same frame count.
async function settle(page) {
  let before = await lib.dump(page);
  for (let i = 0; i < 100; i++) {
    await new Promise((resolve) => setTimeout(resolve, 300));
    const now = await lib.dump(page);
    if (now.frame === before.frame) return now;
    before = now;
  }
  throw new Error('the game never came to rest');
}

async function screenshot(page, name, { game = true } = {}) {
  if (game) await settle(page);
  // Pictures arrive after their first frame and are drawn when decoded.
  await page.waitForNetworkIdle({ idleTime: 300, timeout: 15000 });
  await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
  await new Promise((resolve) => setTimeout(resolve, 200));
  const shot = await page.screenshot({ type: 'png', captureBeyondViewport: false });
  const golden = path.join(GOLDEN, `${name}.png`);
  if (UPDATE || !fs.existsSync(golden)) {
    fs.mkdirSync(GOLDEN, { recursive: true });
    fs.writeFileSync(golden, shot);
    if (!UPDATE) failures.push(`${name}: no golden picture; wrote ${golden} (look at it, then rerun)`);
    return;
  }
  const result = lib.comparePng(shot, fs.readFileSync(golden));
  if (!result.ok) {
    fs.writeFileSync(path.join(outDir, `${name}.png`), shot);
    if (result.diff) fs.writeFileSync(path.join(outDir, `${name}.diff.png`), result.diff);
    failures.push(`${name}: differs from its golden picture (${result.reason || `${result.differing} pixels, ` +
      `${(100 * result.share).toFixed(2)} %, over ${lib.CHANNEL_TOLERANCE} on a channel`}); see ${outDir}`);
  }
}

// Spells the current word with touch taps on the tiles; returns the word.
async function solveCurrentWord(page) {
  // The photo intro holds a blocker over the board that swallows taps until it ends.
  const { word } = wordState(await lib.until(page, (d) => !active(d, 'TouchBlocker') && d, "the photo intro's touch blocker gone"));
  for (const letter of word.replace(/ /g, '')) {
    const d = await lib.dump(page);
    const tile = d.objects.find((o) => /^TilePool\/Buttontext\[\d+\]$/.test(o.path) && o.components.PrefabComponents &&
      o.components.PrefabComponents.letter === letter && !o.components.PrefabComponents.click && o.scale[0] > 0);
    assert.ok(tile, `no free tile '${letter}' for ${word}`);
    const placed = (n) => {
      const t = n.objects.find((o) => o.path === tile.path);
      return !t || t.components.PrefabComponents.click;
    };
    // One tap a letter: a tap the game loses fails the test.
    await lib.tapObject(page, d, tile);
    await lib.until(page, placed, `tile ${letter} placed`).catch(async (error) => {
      await page.screenshot({ path: path.join(outDir, 'tile-not-placed.png') });
      const n = await lib.dump(page);
      const blockers = n.objects.filter((o) => o.components && o.components.Image && o.components.Image.raycastTarget &&
        o.rect[2] >= 1000).map((o) => o.path);
      throw new Error(`${error.message}; full-screen tap takers: ${blockers.join(', ')}; time ${n.time}`);
    });
  }
  return word;
}

async function closeWordSolved(page) {
  await lib.until(page, (d) => active(d, 'LevelComletedPanel/Card/NextButton'), 'the word-solved dialog');
  await settle(page);
  await lib.tapPath(page, 'LevelComletedPanel/Card/NextButton');
  await lib.until(page, (d) => !active(d, 'LevelComletedPanel/Card/NextButton'), 'the dialog closed');
}

// From the language menu of a first start to the first level, its rules dialog closed.
async function firstStartToLevel(page, shots) {
  await lib.until(page, (d) => scene(d) === 0 && textOf(d, 'LanguageList/LanguageButton[0]/Text'), 'the language menu');
  if (shots) await screenshot(page, 'language-menu');
  await lib.tapText(page, 'English');
  await lib.until(page, (d) => scene(d) === 1 && active(d, 'PlayButton'), 'the home screen');
  if (shots) await screenshot(page, 'home');
  return toLevel(page, shots);
}

async function toLevel(page, shots) {
  await lib.tapPath(page, 'PlayButton');
  await lib.until(page, (d) => scene(d) === 2 && active(d, 'LevelGrid/LevelCell[0]'), 'the level select');
  if (shots) await screenshot(page, 'level-select');
  await lib.tapPath(page, 'LevelGrid/LevelCell[0]');
  await lib.until(page, (d) => scene(d) === 3, 'the play scene');
  // The rules follow the photo intro on a timer, with frames at rest between;
  // a level the player has played before opens without them.
  const end = Date.now() + 6000;
  let d = await settle(page);
  while (!active(d, 'ReglasPanel/Card/OkButton') && Date.now() < end) {
    await new Promise((resolve) => setTimeout(resolve, 200));
    d = await lib.dump(page);
  }
  if (active(d, 'ReglasPanel/Card/OkButton')) {
    await lib.tapPath(page, 'ReglasPanel/Card/OkButton');
    await lib.until(page, (n) => !active(n, 'ReglasPanel/Card/OkButton'), 'the rules closed');
  }
  return settle(page);
}

// The files the page keeps in IndexedDB, as base64 by name.
const keptFiles = (page) => page.evaluate(() => new Promise((resolve, reject) => {
  const open = indexedDB.open('photowords');
  open.onerror = () => reject(open.error);
  open.onsuccess = () => {
    const db = open.result;
    if (!db.objectStoreNames.contains('files')) { db.close(); resolve({}); return; }
    const tx = db.transaction('files', 'readonly');
    const keys = tx.objectStore('files').getAllKeys();
    const values = tx.objectStore('files').getAll();
    tx.oncomplete = () => {
      const out = {};
      keys.result.forEach((k, i) => {
        let s = '';
        for (const b of new Uint8Array(values.result[i])) s += String.fromCharCode(b);
        out[k] = btoa(s);
      });
      db.close();
      resolve(out);
    };
  };
}));

function decodeSave(base64, name) {
  const file = path.join(outDir, name);
  fs.writeFileSync(file, Buffer.from(base64, 'base64'));
  return JSON.parse(execFileSync(saveTool, ['show', file], { encoding: 'utf8' }));
}

async function noticeText(page) {
  const d = await lib.dump(page);
  return textOf(d, 'StorageNotice/Strip/Message');
}

// Problems the page reported, less the failed loads of files a test took away on purpose.
function check(problems, missing = []) {
  const left = problems.filter((p) => !(p.startsWith('console error: Failed to load resource') &&
    missing.some((m) => p.endsWith(' ' + m))));
  assert.deepEqual(left, [], 'uncaught or console errors');
}

// Breaks a picture whatever format it is served in (the site may carry a WebP twin).
function breakPicture(faults, png, how) {
  faults[png] = how;
  faults[png.replace(/\.png$/, '.webp')] = how;
}

const NOTICE_FULL = 'Progress cannot be saved: storage is full';
const NOTICE_UNREADABLE = 'Progress cannot be saved: the save file cannot be read';

// Chromium applies a quota override only to storage not yet used, so a full
// store is made the way browsers report one: each write transaction, while
// the page's `full` is set, aborts with a QuotaExceededError.
const fullWhenAsked = (page) => page.evaluateOnNewDocument(() => {
  const transaction = IDBDatabase.prototype.transaction;
  IDBDatabase.prototype.transaction = function (stores, mode, options) {
    const tx = transaction.call(this, stores, mode, options);
    if (mode === 'readwrite' && window.full) {
      Object.defineProperty(tx, 'error', { get: () => new DOMException('the quota is used up', 'QuotaExceededError') });
      tx.commit = () => tx.abort();
      queueMicrotask(() => { try { tx.abort(); } catch (e) { /* aborted at its commit */ } });
    }
    return tx;
  };
});

// --- The tests.

async function playedThroughKeptAndOffline() {
  const site = await lib.serveSite(siteDir);
  const browser = await lib.launch();
  const problems = [];
  try {
    const page = await lib.phonePage(browser, problems);
    await lib.openGame(page, site.url + '?seed=1');
    let d = await firstStartToLevel(page, true);
    await screenshot(page, 'play');
    const start = coins(d);

    // The store link opens a tab of its own and leaves the game where it is.
    // (Checked on the home screen after the reload below.)

    const solved = [];
    for (let i = 0; i < 2; i++) {
      solved.push(await solveCurrentWord(page));
      await closeWordSolved(page);
    }
    d = await lib.dump(page);
    const afterWords = coins(d);
    assert.ok(afterWords > start, `solving pays coins (${start} -> ${afterWords})`);

    await lib.tapPath(page, 'BottomBar/HintButton');
    await lib.until(page, (n) => active(n, 'HintPanel/Card/Offer0'), 'the hint dialog');
    await settle(page);
    await screenshot(page, 'hint-dialog');
    await lib.tapPath(page, 'HintPanel/Card/Offer0');
    d = await lib.until(page, (n) => coins(n) === afterWords - 50 && n, 'a revealed letter paid with 50 coins');

    await lib.until(page, (n) => active(n, 'BottomBar/ADSButton'), 'the video button', VIDEO_BUTTON_MS);
    await settle(page);
    await lib.tapPath(page, 'BottomBar/ADSButton');
    await lib.until(page, (n) => !active(n, 'AdVideo') && coins(n) === afterWords - 50 + 20, 'the video paid 20 coins', VIDEO_MS);
    const expected = afterWords - 50 + 20;
    await screenshot(page, 'play-after-video');

    // The reload keeps everything: the stored language goes straight to the home screen.
    await page.reload({ waitUntil: 'load' });
    await lib.waitForGame(page);
    await lib.until(page, (n) => scene(n) === 1 && active(n, 'PlayButton'), 'the home screen after the reload');
    const pages = browser.pages().then((p) => p.length);
    const opened = new Promise((resolve) => browser.once('targetcreated', resolve));
    await lib.tapPath(page, 'OurGamesButton');
    const target = await Promise.race([opened, new Promise((r) => setTimeout(() => r(null), 5000))]);
    assert.ok(target, 'the store link opens a new tab');
    assert.equal((await lib.dump(page)).scene.index, 1, 'the game stays on its home screen');
    const tab = await target.page().catch(() => null);
    if (tab) await tab.close();
    assert.ok(await pages >= 1);
    d = await toLevel(page, false);
    assert.equal(coins(d), expected, 'coins kept over the reload');
    const state = wordState(d);
    assert.ok(!solved.includes(state.word), 'the level goes on after the solved words');

    // The save, read out of the page and decoded by the desktop's tool.
    const files = await keptFiles(page);
    assert.ok(files['save.lexsav'], `the page keeps save.lexsav (it keeps ${Object.keys(files)})`);
    const record = decodeSave(files['save.lexsav'], 'kept.lexsav');
    assert.equal(record.coins, expected, 'the kept save holds the coins');
    assert.equal(record.lanindex, 0);
    const solvedSaved = solved.map((w) => state.words.indexOf(w));
    for (const k of solvedSaved) assert.equal(record.saveInt[0][k], 0, `word ${k} solved in the kept save`);

    // Offline: the service worker serves every file once it has kept them.
    await lib.poll(page, async () => {
      const reg = await navigator.serviceWorker.getRegistration();
      return !!(reg && reg.active && reg.active.state === 'activated' && navigator.serviceWorker.controller);
    }, 'the service worker', 30000);
    await site.close();
    await page.reload({ waitUntil: 'load' });
    await lib.waitForGame(page);
    d = await lib.until(page, (n) => scene(n) === 1 && active(n, 'PlayButton') && n, 'the home screen offline');
    await screenshot(page, 'home-offline');
    d = await toLevel(page, false);
    assert.equal(coins(d), expected, 'offline, the coins are there');

    // A second tab of the game does not start on the same save, and says why.
    const second = await lib.phonePage(browser, problems);
    await second.goto(site.url, { waitUntil: 'load' });
    const refusal = await lib.poll(second, () => {
      const box = document.getElementById('message');
      return box && !box.hidden && box.textContent;
    }, 'the second tab refused');
    assert.match(refusal, /already open in another tab/);
    assert.equal(await second.evaluate(() => !!(window.photowords && window.photowords.running())), false, 'the second tab never starts the game');
    await screenshot(second, 'second-tab', { game: false });
    const keptBefore = (await keptFiles(second))['save.lexsav'];
    assert.equal(keptBefore, (await keptFiles(page))['save.lexsav']);
    // Once the first tab goes, the second one plays.
    await page.close();
    await lib.waitForGame(second);
    await lib.until(second, (n) => scene(n) === 1, 'the second tab playing once the first closed');
    check(problems);
  } finally {
    await browser.close();
    await site.close().catch(() => {});
  }
}

async function badFilesAreLoggedAndDrawnWithout() {
  const faults = {};
  breakPicture(faults, 'levels/Level_0/image/1.png', 'missing');
  breakPicture(faults, 'levels/Level_0/image/2.png', 'broken');
  breakPicture(faults, 'assets/images/hint.png', 'broken');
  faults['assets/sounds/click.wav'] = 'missing';
  faults['assets/sounds/win.wav'] = 'broken';
  faults['assets/fonts/DejaVuSans-Bold.woff2'] = 'broken';
  const site = await lib.serveSite(siteDir, { faults });
  const browser = await lib.launch();
  const problems = [];
  const logged = [];
  try {
    const page = await lib.phonePage(browser, problems);
    page.on('console', (m) => logged.push(m.text()));
    await lib.openGame(page, site.url + '?seed=1');
    await firstStartToLevel(page, false);
    await solveCurrentWord(page);  // clicks and the win sound
    await closeWordSolved(page);
    await screenshot(page, 'bad-files');
    const told = (needle) => logged.some((line) => line.includes(needle));
    for (const [what, needle] of [
      ['a missing photo', "Pictures: cannot draw 'levels/Level_0/image/1.png': HTTP 404"],
      ['a broken photo', "Pictures: cannot draw 'levels/Level_0/image/2.png'"],
      ['a broken icon', "Pictures: cannot draw 'assets/images/hint.png'"],
      ['a missing sound', "Sound: cannot load 'assets/sounds/click.wav'"],
      ['a broken sound', "Sound: cannot load 'assets/sounds/win.wav'"],
      ['a broken font', 'Fonts: cannot load assets/fonts/DejaVuSans-Bold.woff2'],
    ]) {
      if (!told(needle)) {
        failures.push(`bad files: ${what} is not logged (no line with "${needle}"; logged: ${JSON.stringify(logged.filter((l) => /Pictures|Sound|Fonts/.test(l)))})`);
      }
    }
    check(problems, Object.keys(faults).map((f) => site.url + f));
  } finally {
    await browser.close();
    await site.close();
  }
}

async function fullOrBlockedStorageShowsTheNoticeAndLosesNothing() {
  const site = await lib.serveSite(siteDir);
  const browser = await lib.launch();
  const problems = [];
  try {
    let page = await lib.phonePage(browser, problems, { before: fullWhenAsked });
    await lib.openGame(page, site.url + '?seed=1');
    let d = await firstStartToLevel(page, false);
    const words = wordState(d).words;
    const first = await solveCurrentWord(page);
    await closeWordSolved(page);

    // Full: the write lands in memory only, and the notice says so.
    await page.evaluate(() => { window.full = true; });
    const second = await solveCurrentWord(page);
    await lib.until(page, (n) => textOf(n, 'StorageNotice/Strip/Message') === NOTICE_FULL, 'the storage notice');
    await closeWordSolved(page);
    await screenshot(page, 'storage-full');
    let record = decodeSave((await keptFiles(page))['save.lexsav'], 'full.lexsav');
    assert.equal(record.saveInt[0][words.indexOf(second)], -1, 'the word solved while full is not kept yet');
    d = await lib.dump(page);
    const inMemory = coins(d);

    // Room again: the next write keeps everything held, and the notice goes.
    await page.evaluate(() => { window.full = false; });
    const third = await solveCurrentWord(page);
    await lib.until(page, (n) => !active(n, 'StorageNotice/Strip') && n, 'the notice gone');
    await closeWordSolved(page);
    const expected = coins(await lib.dump(page));
    assert.ok(expected > inMemory);
    record = decodeSave((await keptFiles(page))['save.lexsav'], 'room.lexsav');
    for (const w of [first, second, third]) assert.equal(record.saveInt[0][words.indexOf(w)], 0, `${w} kept`);
    assert.equal(record.coins, expected);
    const keptBytes = (await keptFiles(page))['save.lexsav'];
    await page.close();

    // Blocked: the kept save cannot be read, so nothing is written over it.
    page = await lib.phonePage(browser, problems, {
      before: (p) => p.evaluateOnNewDocument(() => {
        IDBFactory.prototype.open = function () { throw new DOMException('storage is blocked', 'SecurityError'); };
      }),
    });
    await lib.openGame(page, site.url + '?seed=1');
    await lib.until(page, (n) => scene(n) === 0 && textOf(n, 'StorageNotice/Strip/Message') === NOTICE_UNREADABLE,
      'the notice on a blocked storage');
    await screenshot(page, 'storage-blocked');
    await lib.tapText(page, 'English');
    await lib.until(page, (n) => scene(n) === 1, 'the home screen, playing in memory');
    await page.close();
    page = await lib.phonePage(browser, problems);
    await lib.openGame(page, site.url + '?seed=1');
    assert.equal((await keptFiles(page))['save.lexsav'], keptBytes, 'the kept save is as it was');
    d = await lib.until(page, (n) => scene(n) === 1 && n, 'the home screen from the kept save');
    d = await toLevel(page, false);
    assert.equal(coins(d), expected, 'nothing lost');
    check(problems);
  } finally {
    await browser.close();
    await site.close();
  }
}

// A damaged save in IndexedDB is kept aside as on the desktop, and lands there with the new save.
async function aDamagedSaveIsKeptAside() {
  const site = await lib.serveSite(siteDir);
  const browser = await lib.launch();
  const problems = [];
  const damaged = 'these bytes are no save file';
  try {
    let page = await lib.phonePage(browser, problems);
    await lib.openGame(page, site.url + '?seed=1');
    await lib.until(page, (d) => scene(d) === 0 && textOf(d, 'LanguageList/LanguageButton[0]/Text'), 'the language menu');
    await page.evaluate((text) => new Promise((resolve, reject) => {
      const open = indexedDB.open('photowords');
      open.onsuccess = () => {
        const tx = open.result.transaction('files', 'readwrite');
        tx.objectStore('files').put(new TextEncoder().encode(text), 'save.lexsav');
        tx.oncomplete = () => { open.result.close(); resolve(); };
        tx.onabort = () => reject(tx.error);
      };
      open.onerror = () => reject(open.error);
    }), damaged);
    await page.close();

    page = await lib.phonePage(browser, problems);
    await lib.openGame(page, site.url + '?seed=1');
    await lib.until(page, (d) => scene(d) === 0 && textOf(d, 'LanguageList/LanguageButton[0]/Text'), 'a fresh start');
    await lib.tapText(page, 'English');
    await lib.until(page, (d) => scene(d) === 1, 'the home screen');
    const files = await lib.poll(page, async () => {
      const names = await new Promise((resolve) => {
        const open = indexedDB.open('photowords');
        open.onsuccess = () => {
          const keys = open.result.transaction('files', 'readonly').objectStore('files').getAllKeys();
          keys.onsuccess = () => { open.result.close(); resolve(keys.result); };
        };
      });
      return names.length >= 2 && names;
    }, 'the kept copy in IndexedDB');
    const kept = await keptFiles(page);
    const copies = files.filter((n) => /^save\.lexsav\.unreadable-\d{8}T\d{6}Z-001$/.test(n));
    assert.equal(copies.length, 1, `one kept copy (files: ${files})`);
    assert.equal(Buffer.from(kept[copies[0]], 'base64').toString('utf8'), damaged, 'the copy holds the damaged bytes');
    assert.equal(decodeSave(kept['save.lexsav'], 'after-damaged.lexsav').lanindex, 0, 'a new save beside it');
    check(problems);
  } finally {
    await browser.close();
    await site.close();
  }
}

// A new build: its own cache beside the old one, in use once no page of the old build is open, the old cache gone.
async function aNewBuildReplacesTheOldCache() {
  const site = await lib.serveSite(siteDir);
  const browser = await lib.launch();
  const problems = [];
  const cachesOf = (page) => page.evaluate(() => caches.keys());
  const controlled = (page) => lib.poll(page, () => !!navigator.serviceWorker.controller, 'a page the worker serves', 30000);
  const buildOf = (page) => page.evaluate(() => (document.querySelector('meta[name="build"]') || {}).content || 'first');
  try {
    let page = await lib.phonePage(browser, problems);
    await lib.openGame(page, site.url);
    await controlled(page);
    const [first] = await cachesOf(page);
    assert.match(first, /^photowords-[0-9a-f]{16}$/);
    await page.close();

    // The next build, as make_offline.py would name it from other contents.
    const next = first.replace(/^photowords-/, '') + 'next';
    site.rewrite['sw.js'] = (text) => text.replace(/const VERSION = '[0-9a-f]+'/, `const VERSION = '${next}'`);
    site.rewrite['index.html'] = (text) => text.replace('<head>', '<head>\n<meta name="build" content="next">')
      .replace(/"version":"[0-9a-f]+"/, `"version":"${next}"`);
    let seen = [];
    // The old worker lets go once its last page has gone, which takes a moment after a close.
    for (let attempt = 0; attempt < 20; attempt++) {
      page = await lib.phonePage(browser, problems);
      await page.goto(site.url, { waitUntil: 'load' });
      await lib.waitForGame(page);
      // A page of the old build stays open until its worker has found the new one.
      if (await buildOf(page) !== 'next') {
        await lib.poll(page, async () => {
          const reg = await navigator.serviceWorker.getRegistration();
          return !!(reg && (reg.installing || reg.waiting));
        }, 'the new build found', 10000).catch(() => {});
      }
      seen = [await buildOf(page), ...(await cachesOf(page))];
      if (seen[0] === 'next' && seen.length === 2) break;
      await page.close();
      await new Promise((resolve) => setTimeout(resolve, 1000));
    }
    assert.deepEqual(seen, ['next', `photowords-${next}`],
      `the new build in use, with its cache alone (sw.js asked for ${site.served.get('sw.js')} times)`);
    check(problems);
  } finally {
    await browser.close();
    await site.close();
  }
}


// Pixels of a screenshot: the share near the game's background colour, near black, and near white.
const BACKGROUND = [0x18, 0x24, 0x40];  // scenekit::kBackground
function colours(buf) {
  const { data, width, height } = lib.readPng(buf);
  let ground = 0, black = 0, white = 0;
  for (let i = 0; i < data.length; i += 4) {
    const [r, g, b] = [data[i], data[i + 1], data[i + 2]];
    if (Math.abs(r - BACKGROUND[0]) <= 6 && Math.abs(g - BACKGROUND[1]) <= 6 && Math.abs(b - BACKGROUND[2]) <= 6) ground++;
    else if (r < 12 && g < 12 && b < 12) black++;
    else if (r > 240 && g > 240 && b > 240) white++;
  }
  const n = width * height;
  return { ground: ground / n, black: black / n, white: white / n };
}

const layoutShift = (page) => page.evaluate(() => new Promise((resolve) => {
  let sum = 0;
  new PerformanceObserver((list) => { for (const e of list.getEntries()) sum += e.value; })
    .observe({ type: 'layout-shift', buffered: true });
  setTimeout(() => resolve(sum), 200);
}));

// While the program is on its way the page is the splash in the game's
// colours, its bar part way; the first frame takes its place with no layout
// shift; a program that cannot be loaded is named on the splash.
async function theSplashShowsUntilTheFirstFrame() {
  const problems = [];
  const slow = await lib.serveSite(siteDir, { delay: { 'photowords.wasm': 3000 } });
  const browser = await lib.launch();
  try {
    const page = await lib.phonePage(browser, problems);
    await page.goto(slow.url, { waitUntil: 'domcontentloaded' });
    await lib.poll(page, () => Number(document.getElementById('bar').getAttribute('aria-valuenow')) > 0, 'the bar moving');
    const loading = await page.evaluate(() => ({
      draws: window.photowords.counts().draws,
      bar: Number(document.getElementById('bar').getAttribute('aria-valuenow')),
    }));
    const shot = await page.screenshot({ type: 'png' });
    fs.writeFileSync(path.join(outDir, 'splash.png'), shot);
    assert.equal(loading.draws, 0, 'the screenshot is from before the first game frame');
    assert.ok(loading.bar > 0 && loading.bar < 100, `the bar is part way while the program is on its way (${loading.bar} %)`);
    const c = colours(shot);
    assert.equal(c.black, 0, 'no black on the splash');
    assert.ok(c.ground > 0.9, `the splash is the game's background (${(100 * c.ground).toFixed(1)} % of it)`);
    assert.ok(c.white > 0.002, 'the splash shows the name and the bar');
    await lib.waitForGame(page);
    await lib.poll(page, () => window.photowords.counts().draws > 0 && document.getElementById('splash').hidden, 'the splash gone');
    const game = colours(await page.screenshot({ type: 'png' }));
    assert.equal(game.black, 0, 'no black on the first frame');
    assert.equal(await layoutShift(page), 0, 'no layout shift from the first paint to the game');
    await page.close();
  } finally {
    await slow.close();
  }
  const broken = await lib.serveSite(siteDir, { faults: { 'photowords.wasm': 'missing' } });
  try {
    const page = await lib.phonePage(browser, problems);
    await page.goto(broken.url, { waitUntil: 'load' });
    const told = await lib.poll(page, () => {
      const box = document.getElementById('message');
      return !box.hidden && !document.getElementById('splash').hidden && box.textContent;
    }, 'the splash telling the program could not be loaded');
    assert.match(told, /could not load its program/);
    assert.equal(await page.evaluate(() => document.getElementById('bar').hidden), true, 'the bar gives way to the message');
    const c = colours(await page.screenshot({ type: 'png' }));
    assert.ok(c.black === 0 && c.ground > 0.9, 'the message is on the splash, in the game\u2019s colours');
    check(problems, [broken.url + 'photowords.wasm']);
  } finally {
    await browser.close();
    await broken.close();
  }
}

// After a first visit that only saw the language menu, the game starts and
// plays its first level with no network, its photos drawn; the visit sent
// every file once, and a file the host failed once was asked for again on
// its own, the install going on.
async function anOfflineStartAfterAFirstVisit() {
  const FLAKY = 'pack/thumbnails.tar';
  const site = await lib.serveSite(siteDir, { faults: { [FLAKY]: 'flaky' } });
  const browser = await lib.launch();
  const problems = [];
  try {
    const page = await lib.phonePage(browser, problems);
    await lib.openGame(page, site.url + '?seed=1');
    await lib.poll(page, async () => {
      const reg = await navigator.serviceWorker.getRegistration();
      return !!(reg && reg.active && reg.active.state === 'activated' && navigator.serviceWorker.controller);
    }, 'the service worker', 30000);
    const twice = [...site.sent].filter(([, n]) => n > 1).map(([f]) => f);
    assert.deepEqual(twice, [], 'no file sent twice on a first visit');
    assert.ok([...site.sent.keys()].every((f) => !f.startsWith('levels/')), 'the photos come in archives, not one by one');
    assert.equal(site.served.get(FLAKY), 2, 'the file that failed was asked for again');
    assert.ok([...site.served].every(([f, n]) => f === FLAKY || !f.startsWith('pack/') || n === 1),
      `every other archive asked for once (${JSON.stringify([...site.served].filter(([, n]) => n > 1))})`);
    await site.close();
    await page.reload({ waitUntil: 'load' });
    await lib.waitForGame(page);
    await firstStartToLevel(page, false);
    await screenshot(page, 'play');  // the first start's level, photos and all
    check(problems);
  } finally {
    await browser.close();
    await site.close().catch(() => {});
  }
}

// --- Records the page did not write, lost storage and rewards in flight.

const NOTICE_REFUSED = 'Progress cannot be saved: write access denied';

// Puts records into the site's IndexedDB before the game first starts there,
// from a page of the site that is not the game. Each record is
// { key, text } (stored as a string), { key, bytes } (the text's UTF-8 bytes)
// or { key, zeros } (that many zero bytes, made in the browser). Returns the
// records as storedRecords gives them.
async function plantRecords(browser, site, records) {
  const page = await browser.newPage();
  await page.goto(site.url + 'files.json', { waitUntil: 'load' });
  await page.evaluate((list) => new Promise((resolve, reject) => {
    const open = indexedDB.open('photowords', 1);
    open.onupgradeneeded = () => open.result.createObjectStore('files');
    open.onerror = () => reject(open.error);
    open.onsuccess = () => {
      const tx = open.result.transaction('files', 'readwrite');
      for (const r of list) {
        const value = 'text' in r ? r.text : 'bytes' in r ? new TextEncoder().encode(r.bytes) : new Uint8Array(r.zeros);
        tx.objectStore('files').put(value, r.key);
      }
      tx.oncomplete = () => { open.result.close(); resolve(); };
      tx.onabort = () => reject(tx.error);
    };
  }), records);
  const planted = await storedRecords(page);
  await page.close();
  return planted;
}

// Every record of the store as it is: key (as JSON) -> { type, length, text }.
const storedRecords = (page) => page.evaluate(() => new Promise((resolve, reject) => {
  const open = indexedDB.open('photowords');
  open.onerror = () => reject(open.error);
  open.onsuccess = () => {
    const db = open.result;
    const out = {};
    if (!db.objectStoreNames.contains('files')) { db.close(); resolve(out); return; }
    const cursor = db.transaction('files', 'readonly').objectStore('files').openCursor();
    cursor.onsuccess = () => {
      const c = cursor.result;
      if (!c) { db.close(); resolve(out); return; }
      const v = c.value;
      const bytes = v instanceof ArrayBuffer ? new Uint8Array(v) : ArrayBuffer.isView(v) ? new Uint8Array(v.buffer, v.byteOffset, v.byteLength) : null;
      out[JSON.stringify(c.key)] = {
        type: typeof v === 'string' ? 'string' : bytes ? 'bytes' : typeof v,
        length: bytes ? bytes.length : typeof v === 'string' ? v.length : -1,
        text: typeof v === 'string' ? v : bytes && bytes.length < 4096 ? new TextDecoder().decode(bytes) : undefined,
      };
      c.continue();
    };
    cursor.onerror = () => reject(cursor.error);
  };
}));

// What the module's file system holds at each path: true when something is there.
const inModuleFiles = (page, paths) => page.evaluate((list) => list.map((p) => window.photowords.host.module.FS.analyzePath(p).exists), paths);

// From here on the game's clock runs `factor` times as fast (the video
// button's wait); the engine's own step rules still apply to every frame.
const quickenClock = (page, factor) => page.evaluate((k) => {
  const module = window.photowords.host.module;
  const frame = module._pw_frame;
  let from = null;
  module._pw_frame = (now, woken) => {
    if (from === null) from = now;
    const next = frame(from + (now - from) * k, woken);
    return next > 0 && Number.isFinite(next) ? next / k : next;
  };
}, factor);

// No engine frame runs after the one in which the stand-in advert counted its
// reward: the tab as it is when it is closed right after a video, before the
// frame that pays it.
const freezeAfterReward = (page) => page.evaluate(() => {
  const module = window.photowords.host.module;
  const record = '/data/localads.rewards';
  const read = () => (module.FS.analyzePath(record).exists ? new TextDecoder().decode(module.FS.readFile(record)) : '');
  const before = read();
  const frame = module._pw_frame;
  module._pw_frame = (now, woken) => {
    const next = frame(now, woken);
    if (read() === before) return next;
    window.frozenAfter = read();
    module._pw_frame = () => Infinity;
    return Infinity;
  };
});

async function watchVideoThenFreeze(page) {
  await quickenClock(page, 10);
  await lib.until(page, (n) => active(n, 'BottomBar/ADSButton'), 'the video button', VIDEO_BUTTON_MS);
  await settle(page);
  await freezeAfterReward(page);
  await lib.tapPath(page, 'BottomBar/ADSButton');
  await lib.poll(page, () => window.frozenAfter, 'the reward counted', VIDEO_MS);
}

const savedCoins = async (page, name) => decodeSave((await keptFiles(page))['save.lexsav'], name).coins;

// The reward's ledger and the stand-in's record reach IndexedDB in the frame
// of the reward, before the frame that pays it; a keep that failed is sent
// again as the tab closes. Either way the reopened game pays the reward.
async function aRewardIsKeptBeforeItIsPaid() {
  const site = await lib.serveSite(siteDir);
  const browser = await lib.launch();
  const problems = [];
  try {
    let page = await lib.phonePage(browser, problems, { before: fullWhenAsked });
    await lib.openGame(page, site.url + '?seed=1');
    const start = coins(await firstStartToLevel(page, false));
    for (const [round, full] of [[1, false], [2, true]]) {
      if (full) await page.evaluate(() => { window.full = true; });
      await watchVideoThenFreeze(page);
      const records = await storedRecords(page);
      const ledger = (records['"rewards.ledger"'] || {}).text || '';
      const counted = (records['"localads.rewards"'] || {}).text || '';
      const keptNow = full ? round - 1 : round;
      assert.match(ledger, new RegExp(`^reported ${keptNow}$`, 'm'), `round ${round}: the ledger in IndexedDB (it holds ${Object.keys(records)})`);
      assert.equal(counted.trim(), String(keptNow), `round ${round}: the stand-in's record in IndexedDB`);
      assert.equal(await savedCoins(page, `reward-${round}.lexsav`), start + 20 * (round - 1), `round ${round}: not paid before the tab closes`);
      if (full) await page.evaluate(() => { window.full = false; });
      await page.close();

      page = await lib.phonePage(browser, problems, { before: fullWhenAsked });
      await lib.openGame(page, site.url + '?seed=1');
      await lib.until(page, (n) => scene(n) === 1 && active(n, 'PlayButton'), `round ${round}: the home screen again`);
      const d = await toLevel(page, false);
      assert.equal(coins(d), start + 20 * round, `round ${round}: the reward paid after the tab was closed`);
      assert.equal(await savedCoins(page, `paid-${round}.lexsav`), start + 20 * round, `round ${round}: and kept`);
    }
    check(problems);
  } finally {
    await browser.close();
    await site.close();
  }
}

// Records no game writes (a string value, names with folders or "..", a key
// that is no text) are left as they are, untouched and unread, and logged; a
// save record that is not bytes, or larger than any save, is a save that
// cannot be read: nothing is written over it, and the notice says so.
async function recordsNoGameWritesAreLeftAlone() {
  const site = await lib.serveSite(siteDir);
  const cases = [
    {
      name: 'foreign names beside a fresh start',
      records: [{ key: 'sub/file', bytes: 'in a folder' }, { key: '../site/evil.txt', bytes: 'outside' },
        { key: 'localads.rewards', text: '5' }, { key: '', bytes: 'no name' }, { key: 7, bytes: 'a number for a name' }],
      unsaved: false,
    },
    { name: 'a save that is a string', records: [{ key: 'save.lexsav', text: 'a string, not the bytes of a save' }], unsaved: true },
    { name: 'a save far over the bound', records: [{ key: 'save.lexsav', zeros: 300e6 }], unsaved: true },
  ];
  for (const c of cases) {
    const browser = await lib.launch();
    const problems = [];
    const logged = [];
    try {
      const before = await plantRecords(browser, site, c.records);
      const page = await lib.phonePage(browser, problems);
      page.on('console', (m) => logged.push(m.text()));
      await lib.openGame(page, site.url + '?seed=1');
      await lib.until(page, (d) => scene(d) === 0 && textOf(d, 'LanguageList/LanguageButton[0]/Text'), `${c.name}: the language menu`);
      assert.equal(await noticeText(page), c.unsaved ? NOTICE_UNREADABLE : undefined, `${c.name}: the notice`);
      await lib.tapText(page, 'English');
      await lib.until(page, (d) => scene(d) === 1, `${c.name}: the home screen`);
      let after = await storedRecords(page);
      for (let i = 0; i < 100 && !c.unsaved && !after['"save.lexsav"']; i++) {
        await new Promise((resolve) => setTimeout(resolve, 100));
        after = await storedRecords(page);
      }
      for (const r of c.records) {
        const key = JSON.stringify(r.key);
        assert.deepEqual(after[key], before[key], `${c.name}: the record ${key} is as it was planted`);
        if (!logged.some((line) => line.includes(key))) failures.push(`${c.name}: nothing logged about ${key} (logged ${JSON.stringify(logged)})`);
      }
      if (!c.unsaved) assert.equal(decodeSave((await keptFiles(page))['save.lexsav'], 'beside-foreign.lexsav').lanindex, 0);
      assert.deepEqual(await inModuleFiles(page, ['/site/evil.txt', '/data/sub', '/data/localads.rewards', '/data/save.lexsav']),
        [false, false, false, !c.unsaved], `${c.name}: what the module's files hold`);
      check(problems);
    } finally {
      await browser.close();
    }
  }
  await site.close();
}

// The site's data cleared mid-play: the next write opens the store again and
// keeps everything; while it cannot be opened, the notice says so.
async function clearedStorageIsOpenedAgain() {
  const site = await lib.serveSite(siteDir);
  const browser = await lib.launch();
  const problems = [];
  try {
    const page = await lib.phonePage(browser, problems);
    await lib.openGame(page, site.url + '?seed=1');
    const words = wordState(await firstStartToLevel(page, false)).words;
    const solved = [await solveCurrentWord(page)];
    await closeWordSolved(page);
    const cdp = await page.createCDPSession();
    const clear = () => cdp.send('Storage.clearDataForOrigin', { origin: new URL(site.url).origin, storageTypes: 'indexeddb' });
    const keptSolved = async () => {
      const kept = (await keptFiles(page))['save.lexsav'];
      const record = kept && decodeSave(kept, 'cleared.lexsav');
      return record && solved.every((w) => record.saveInt[0][words.indexOf(w)] === 0) && record;
    };

    await clear();
    solved.push(await solveCurrentWord(page));
    await closeWordSolved(page);
    let record = null;
    for (let i = 0; i < 100 && !record; i++) {
      await new Promise((resolve) => setTimeout(resolve, 100));
      record = await keptSolved();
    }
    assert.ok(record, 'every solved word kept after the clear');
    assert.equal(await noticeText(page), undefined, 'no notice once the store is open again');

    // Cleared again, and the store cannot be opened for a while.
    await clear();
    await page.evaluate(() => {
      window.openStore = IDBFactory.prototype.open;
      IDBFactory.prototype.open = function () { throw new DOMException('storage is blocked', 'SecurityError'); };
    });
    solved.push(await solveCurrentWord(page));
    await lib.until(page, (n) => textOf(n, 'StorageNotice/Strip/Message') === NOTICE_REFUSED, 'the notice while the store cannot open');
    await closeWordSolved(page);
    await page.evaluate(() => { IDBFactory.prototype.open = window.openStore; });
    solved.push(await solveCurrentWord(page));
    await lib.until(page, (n) => !active(n, 'StorageNotice/Strip') && n, 'the notice gone once the store opens');
    await closeWordSolved(page);
    record = await keptSolved();
    assert.ok(record, 'every solved word kept once the store opened');
    assert.equal(record.coins, coins(await lib.dump(page)));
    check(problems);
  } finally {
    await browser.close();
    await site.close();
  }
}

const TESTS = [
  ['the splash in the game\'s colours until the first frame, and what failed', theSplashShowsUntilTheFirstFrame],
  ['an offline start after a first visit plays the first level', anOfflineStartAfterAFirstVisit],
  ['a first start played through, kept over a reload, decoded, offline, a second tab refused', playedThroughKeptAndOffline],
  ['missing and broken pictures, sounds and fonts are logged and drawn without', badFilesAreLoggedAndDrawnWithout],
  ['a full or blocked storage shows the notice and loses nothing', fullOrBlockedStorageShowsTheNoticeAndLosesNothing],
  ['a damaged save is kept aside as on the desktop', aDamagedSaveIsKeptAside],
  ['a new build replaces the old cache cleanly', aNewBuildReplacesTheOldCache],
  ['a reward is in the browser storage before it is paid', aRewardIsKeptBeforeItIsPaid],
  ['records no game writes are left alone', recordsNoGameWritesAreLeftAlone],
  ['a cleared storage is opened again', clearedStorageIsOpenedAgain],
];

// PW_WEB_TESTS=word runs only the tests whose names hold the word.
const only = process.env.PW_WEB_TESTS;
let passed = 0;
let failed = 0;
for (const [name, run] of TESTS.filter(([n]) => !only || n.includes(only))) {
  const began = Date.now();
  const before = failures.length;
  try {
    await run();
    const ok = failures.length === before;
    if (ok) passed += 1;
    else failed += 1;
    console.log(`${ok ? 'ok  ' : 'FAIL'} ${name} (${((Date.now() - began) / 1000).toFixed(1)} s)`);
  } catch (error) {
    failed += 1;
    failures.push(`${name}: ${error.stack || error}`);
    console.log(`FAIL ${name}`);
  }
}
console.log(`browser tests: ${passed} passed, ${failed} failed`);
if (failures.length) {
  console.error(failures.join('\n\n'));
  process.exit(1);
}
