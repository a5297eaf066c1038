// The page's own behaviour on a phone viewport with touch, each test from a
// fresh profile: the browser's back button as the game's back key and out of
// the game from the home screen, letters an input method composes, what the
// console is told, the save store's connection when another page or the
// browser takes it, or when it opens too late, and the update a waiting new
// build offers on the home screen. Any uncaught error or console error fails
// the run.
//   node page.mjs SITE_DIR OUTPUT_DIR          (PW_WEB_TESTS=word runs the tests whose names hold it)
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import * as lib from './lib.mjs';

const [siteDir, outDir] = process.argv.slice(2).map((p) => p && path.resolve(p));
if (!siteDir || !outDir) {
  console.error('usage: node page.mjs SITE_DIR OUTPUT_DIR');
  process.exit(2);
}
fs.mkdirSync(outDir, { recursive: true });

const scene = (d) => d.scene.index;
const active = (d, p) => lib.objectAt(d, p);
const textOf = (d, p) => (active(d, p) || {}).text;
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

function check(problems) {
  assert.deepEqual(problems, [], 'uncaught or console errors');
}

// The files the page keeps in IndexedDB, by name.
const keptNames = (page) => page.evaluate(() => new Promise((resolve, reject) => {
  const open = indexedDB.open('photowords');
  open.onerror = () => reject(open.error);
  open.onsuccess = () => {
    const db = open.result;
    if (!db.objectStoreNames.contains('files')) { db.close(); resolve([]); return; }
    const keys = db.transaction('files', 'readonly').objectStore('files').getAllKeys();
    keys.onsuccess = () => { db.close(); resolve(keys.result.map(String)); };
    keys.onerror = () => { db.close(); reject(keys.error); };
  };
}));

// A page of the game, opened from a blank page, so that going back past the game leaves to about:blank.
async function gamePage(browser, problems, url, options) {
  const page = await lib.phonePage(browser, problems, options);
  assert.equal(page.url(), 'about:blank');
  await lib.openGame(page, url);
  return page;
}

async function backButton() {
  const site = await lib.serveSite(siteDir);
  const browser = await lib.launch();
  const problems = [];
  try {
    const page = await gamePage(browser, problems, site.url + '?seed=1');
    const onGame = () => page.url().startsWith(site.url);
    const goBack = () => page.evaluate(() => history.back());

    // The language menu: back does nothing, as designed, and the game stays.
    await lib.until(page, (d) => scene(d) === 0 && textOf(d, 'LanguageList/LanguageButton[0]/Text'), 'the language menu');
    for (let i = 0; i < 2; i++) {
      await goBack();
      await sleep(1500);
      assert.ok(onGame(), `back on the language menu stays in the game (at ${page.url()})`);
      assert.equal(scene(await lib.dump(page)), 0, 'back on the language menu changes nothing');
    }

    // Below the home screen back is the game's back key, as often as pressed.
    await lib.tapText(page, 'English');
    await lib.until(page, (d) => scene(d) === 1 && active(d, 'PlayButton'), 'the home screen');
    for (let i = 0; i < 2; i++) {
      await lib.tapPath(page, 'PlayButton');
      await lib.until(page, (d) => scene(d) === 2 && active(d, 'LevelGrid/LevelCell[0]'), 'the level select');
      await goBack();
      await lib.until(page, (d) => scene(d) === 1 && active(d, 'PlayButton'), 'the home screen, one back later');
      assert.ok(onGame(), `back on the level select stays in the game (at ${page.url()})`);
    }

    // On the home screen back leaves the game, as a page is left.
    await sleep(300);
    await goBack();
    const end = Date.now() + 5000;
    while (onGame() && Date.now() < end) await sleep(100);
    if (onGame()) throw new Error(`back on the home screen leaves the game: still at ${page.url()}, scene ${scene(await lib.dump(page))}`);
    assert.equal(page.url(), 'about:blank', 'back from the home screen goes to the page before the game');
    check(problems);
  } finally {
    await browser.close();
    await site.close();
  }
}

async function composedLetters() {
  const site = await lib.serveSite(siteDir);
  const browser = await lib.launch();
  const problems = [];
  try {
    const page = await gamePage(browser, problems, `${site.url}?scene=3&language=0&level=1&ads=none&seed=1`);
    const d = await lib.until(page, (n) => scene(n) === 3 && !active(n, 'TouchBlocker') &&
      n.objects.some((o) => o.path.startsWith('TilePool/Buttontext')) && n, 'the play scene after its intro');
    const word = active(d, 'PlayController').components.CreateButtonWithText.word.replace(/ /g, '');
    const placed = (n) => n.objects.filter((o) => o.path.startsWith('AcceptAnswer/AnswerRow/') && o.text).length;
    assert.equal(placed(d), 0);
    const type = (key, isComposing) => page.evaluate((k, c) => {
      window.dispatchEvent(new KeyboardEvent('keydown', { key: k, isComposing: c, bubbles: true, cancelable: true }));
    }, key, isComposing);

    // An input method's keys while it composes (a Latin letter among them) reach the game not at all.
    await type(word[0], true);
    await type(word[0].toLowerCase(), true);
    await sleep(800);
    assert.equal(placed(await lib.dump(page)), 0, 'a key of a composition placed a letter');
    // The same letter typed plainly is placed: the game takes typed letters.
    await type(word[0], false);
    await lib.until(page, (n) => placed(n) === 1, 'the typed letter placed');
    await sleep(500);
    assert.equal(placed(await lib.dump(page)), 1, 'one letter for one key');
    check(problems);
  } finally {
    await browser.close();
    await site.close();
  }
}

async function consoleWarningsOnly() {
  const site = await lib.serveSite(siteDir);
  const browser = await lib.launch();
  const problems = [];
  const told = [];
  try {
    const page = await lib.phonePage(browser, problems);
    page.on('console', (m) => told.push({ type: m.type(), text: m.text() }));
    await lib.openGame(page, site.url + '?seed=1');
    await lib.until(page, (d) => scene(d) === 0 && textOf(d, 'LanguageList/LanguageButton[0]/Text'), 'the language menu');
    await lib.tapText(page, 'English');
    await lib.until(page, (d) => scene(d) === 1 && active(d, 'PlayButton'), 'the home screen');
    await lib.tapPath(page, 'PlayButton');
    await lib.until(page, (d) => scene(d) === 2, 'the level select');
    await lib.tapPath(page, 'LevelGrid/LevelCell[0]');
    await lib.until(page, (d) => scene(d) === 3 && !active(d, 'TouchBlocker'), 'the play scene after its intro');
    await sleep(500);
    const chatter = told.filter((m) => !['warning', 'warn', 'error'].includes(m.type));
    assert.deepEqual(chatter, [], 'the console is told only warnings and errors');
    // The game's own lines are in the page's log: the language button's, and the storage layer's.
    const log = await page.evaluate(() => window.photowords.log());
    assert.ok(log.includes('0'), `the language button's line is in the log (${JSON.stringify(log.slice(-20))})`);
    assert.ok(log.some((l) => l.startsWith('Storage: persistent storage')), 'the storage layer writes to the log');
    check(problems);
  } finally {
    await browser.close();
    await site.close();
  }
}

async function storeConnectionLetsGo() {
  const site = await lib.serveSite(siteDir);
  const browser = await lib.launch();
  const problems = [];
  try {
    const page = await gamePage(browser, problems, site.url + '?seed=1');
    await lib.until(page, (d) => scene(d) === 0 && textOf(d, 'LanguageList/LanguageButton[0]/Text'), 'the language menu');

    // Another page (a newer build) upgrades the database: the game's connection lets go rather than block it.
    const upgrade = await page.evaluate(() => new Promise((resolve) => {
      const open = indexedDB.open('photowords', 2);
      const timer = setTimeout(() => resolve('no answer'), 4000);
      open.onblocked = () => { clearTimeout(timer); resolve('blocked'); };
      open.onsuccess = () => { clearTimeout(timer); open.result.close(); resolve('opened'); };
      open.onerror = () => { clearTimeout(timer); resolve('failed: ' + open.error); };
    }));
    assert.equal(upgrade, 'opened', 'an upgrade from another page is not blocked by the game');

    // The browser takes the store away (site data cleared): the next save opens it again and is kept whole.
    const session = await page.createCDPSession();
    await session.send('Storage.clearDataForOrigin', { origin: new URL(site.url).origin, storageTypes: 'indexeddb' });
    await sleep(300);
    await lib.tapText(page, 'English');
    await lib.until(page, (d) => scene(d) === 1, 'the home screen');
    const names = await lib.poll(page, () => new Promise((resolve) => {
      const open = indexedDB.open('photowords');
      open.onsuccess = () => {
        const db = open.result;
        if (!db.objectStoreNames.contains('files')) { db.close(); resolve(null); return; }
        const keys = db.transaction('files', 'readonly').objectStore('files').getAllKeys();
        keys.onsuccess = () => { db.close(); resolve(keys.result.includes('save.lexsav') && keys.result); };
      };
      open.onerror = () => resolve(null);
    }), 'the save kept in the store opened again', 8000).catch(async (error) => {
      throw new Error(`${error.message}; kept: ${await keptNames(page).catch(() => '?')}; notice: ` +
        `${textOf(await lib.dump(page), 'StorageNotice/Strip/Message')}`);
    });
    assert.ok(names.includes('save.lexsav'));
    assert.equal(textOf(await lib.dump(page), 'StorageNotice/Strip/Message'), undefined, 'no storage notice');
    check(problems);
  } finally {
    await browser.close();
    await site.close();
  }
}

// A store that answers after the game gave up on it (5 s): the late connection is closed, not kept open.
async function lateStoreIsClosed() {
  const site = await lib.serveSite(siteDir);
  const browser = await lib.launch();
  const problems = [];
  try {
    const page = await gamePage(browser, problems, site.url + '?seed=1', {
      before: (p) => p.evaluateOnNewDocument(() => {
        window.late = { answered: false, closed: false };
        const open = IDBFactory.prototype.open;
        IDBFactory.prototype.open = function (...args) {
          const request = open.apply(this, args);
          if (window.late.asked) return request;
          window.late.asked = true;
          // The success event reaches the page's handler 6 s late.
          let handler = null;
          Object.defineProperty(request, 'onsuccess', { configurable: true, get: () => handler, set: (f) => { handler = f; } });
          request.addEventListener('success', (event) => {
            event.stopImmediatePropagation();
            const db = request.result;
            const close = db.close.bind(db);
            db.close = () => { window.late.closed = true; close(); };
            setTimeout(() => { window.late.answered = true; if (handler) handler.call(request, event); }, 6000);
          });
          return request;
        };
      }),
    });
    await lib.until(page, (d) => scene(d) === 0 && textOf(d, 'StorageNotice/Strip/Message'), 'the notice of a store that did not open');
    await lib.poll(page, () => window.late.answered, 'the late answer', 10000);
    await sleep(200);
    assert.equal(await page.evaluate(() => window.late.closed), true, 'the late connection is closed');
    check(problems);
  } finally {
    await browser.close();
    await site.close();
  }
}

// Pictures not drawn for a while are let go, and come back when drawn again.
async function picturesLetGoAndComeBack() {
  const site = await lib.serveSite(siteDir);
  const browser = await lib.launch();
  const problems = [];
  try {
    const page = await gamePage(browser, problems, `${site.url}?scene=2&language=0&ads=none&seed=1`);
    const memory = () => page.evaluate(() => window.photowords.pictures());
    const photos = (m) => m.held.filter((u) => u.startsWith('levels/Level_0/image/'));
    const openLevel = async () => {
      await lib.until(page, (d) => scene(d) === 2 && active(d, 'LevelGrid/LevelCell[0]'), 'the level select');
      await lib.tapPath(page, 'LevelGrid/LevelCell[0]');
      await lib.until(page, (d) => scene(d) === 3 && !active(d, 'TouchBlocker'), 'the level after its intro');
      return lib.poll(page, () => {
        const m = window.photowords.pictures();
        return m.missing === 0 && m;
      }, 'every picture of the level drawn');
    };
    const opened = await openLevel();
    const first = photos(opened);
    assert.ok(first.length >= 4, `the level's photos are held while drawn (${first.length})`);

    // Off the screen (the level select, which may show one of them), they go within the page's keeping time.
    await page.keyboard.press('Escape');
    await lib.until(page, (d) => scene(d) === 2, 'the level select again');
    const gone = await lib.poll(page, (names) => {
      const m = window.photowords.pictures();
      return names.every((n) => !m.held.includes(n) || m.drawn.includes(n)) && m;
    }, "the level's photos let go", 20000, first).catch(async (error) => {
      const m = await memory();
      throw new Error(`${error.message}: still held ${photos(m).filter((n) => !m.drawn.includes(n))}`);
    });
    assert.ok(photos(gone).length <= first.length - 4, `most photos let go (${photos(gone).length} of ${first.length} held)`);
    assert.ok(gone.bytes < opened.bytes, `less picture memory off the level (${gone.bytes} < ${opened.bytes} bytes)`);

    // Drawn again, they are decoded again and drawn.
    const again = photos(await openLevel());
    assert.deepEqual([...again].sort(), [...first].sort(), 'the same photos back');
    check(problems);
  } finally {
    await browser.close();
    await site.close();
  }
}

// A new build waiting: the home screen offers it with the update mark, whose tap starts the page on it.
async function updateMarkRestartsIntoTheNewBuild() {
  const site = await lib.serveSite(siteDir);
  const browser = await lib.launch();
  const problems = [];
  const buildOf = (page) => page.evaluate(() => (document.querySelector('meta[name="build"]') || {}).content || 'first');
  const markShown = (page) => page.evaluate(() => {
    const mark = document.getElementById('update');
    if (!mark || mark.hidden) return null;
    const r = mark.getBoundingClientRect();
    return { x: r.left + r.width / 2, y: r.top + r.height / 2, width: r.width, canvas: document.getElementById('game').getBoundingClientRect().width };
  });
  try {
    const page = await gamePage(browser, problems, site.url + '?seed=1');
    await lib.poll(page, () => !!navigator.serviceWorker.controller, 'a page the worker serves', 30000);
    await lib.until(page, (d) => scene(d) === 0 && textOf(d, 'LanguageList/LanguageButton[0]/Text'), 'the language menu');

    // The next build, as make_offline.py would name it from other contents.
    site.rewrite['sw.js'] = (text) => text.replace(/const VERSION = '([0-9a-f]+)'/, "const VERSION = '$1next'");
    site.rewrite['index.html'] = (text) => text.replace('<head>', '<head>\n<meta name="build" content="next">');
    await page.evaluate(() => navigator.serviceWorker.getRegistration().then((r) => r.update()));
    await lib.poll(page, async () => !!(await navigator.serviceWorker.getRegistration()).waiting, 'the new build waiting', 30000);
    await sleep(300);
    assert.equal(await markShown(page), null, 'no update mark on the language menu');
    await lib.tapText(page, 'English');
    await lib.until(page, (d) => scene(d) === 1 && active(d, 'PlayButton'), 'the home screen');
    const mark = await lib.poll(page, () => {
      const m = document.getElementById('update');
      return m && !m.hidden;
    }, 'the update mark on the home screen', 5000).then(() => markShown(page));
    // A control of at least 126 canvas units.
    assert.ok(mark.width / mark.canvas * 1080 >= 126, `the mark is ${(mark.width / mark.canvas * 1080).toFixed(0)} canvas units`);
    await page.screenshot({ path: path.join(outDir, 'update-mark.png') });
    await lib.tapPath(page, 'PlayButton');
    await lib.until(page, (d) => scene(d) === 2, 'the level select');
    await sleep(300);
    assert.equal(await markShown(page), null, 'no update mark off the home screen');
    await page.keyboard.press('Escape');
    await lib.until(page, (d) => scene(d) === 1, 'home again');
    await lib.poll(page, () => { const m = document.getElementById('update'); return m && !m.hidden; }, 'the mark back', 5000);
    const at = await markShown(page);
    await page.touchscreen.tap(at.x, at.y);
    await lib.poll(page, () => (document.querySelector('meta[name="build"]') || {}).content === 'next', 'the page on the new build', 20000)
      .catch(() => null);
    await lib.waitForGame(page);
    assert.equal(await buildOf(page), 'next', 'the page started again on the new build');
    await lib.until(page, (d) => scene(d) === 1, 'the home screen on the new build');
    assert.equal(await markShown(page), null, 'no mark once on the new build');
    check(problems);
  } finally {
    await browser.close();
    await site.close();
  }
}

const TESTS = [
  ["the browser's back: nothing on the language menu, the back key below home, out of the game from home", backButton],
  ['letters an input method composes do not reach the game', composedLetters],
  ['the console is told warnings and errors only; the log keeps the game\'s lines', consoleWarningsOnly],
  ["the store's connection lets go for an upgrade and opens again once the browser took it", storeConnectionLetsGo],
  ['a store that opens after the game gave up on it is closed', lateStoreIsClosed],
  ['pictures not drawn for a while are let go and come back when drawn again', picturesLetGoAndComeBack],
  ['a waiting new build is offered on the home screen and its mark restarts into it', updateMarkRestartsIntoTheNewBuild],
];

const only = process.env.PW_WEB_TESTS;
const failures = [];
let passed = 0;
for (const [name, run] of TESTS.filter(([n]) => !only || n.includes(only))) {
  const began = Date.now();
  try {
    await run();
    passed += 1;
    console.log(`ok   ${name} (${((Date.now() - began) / 1000).toFixed(1)} s)`);
  } catch (error) {
    failures.push(`${name}: ${error.stack || error}`);
    console.log(`FAIL ${name}`);
  }
}
console.log(`page tests: ${passed} passed, ${failures.length} failed`);
if (failures.length) {
  console.error(failures.join('\n\n'));
  process.exit(1);
}
