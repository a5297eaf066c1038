// The browser build's figures beside their goals, in headless Chromium on
// 127.0.0.1 (bench/web-bench builds what it needs and runs this):
//   node bench/web-bench.mjs SITE_DIR NATIVE_ENGINE_BENCH WASM_ENGINE_BENCH [--lighthouse]
// - a first visit on a phone network (slow 4G: 1.6 Mbps down, 150 ms round
//   trip) from a host that gzips: the first paint, the first game frame, the
//   share of the wait on a black or blank page, layout shift;
// - the whole first visit until the worker has kept the game: bytes,
//   requests, files sent more than once;
// - with --lighthouse, Lighthouse's category scores and the audits that fail
//   (npm lighthouse 11, pinned by bench/lighthouse/package-lock.json);
// - download on a first visit: the wasm and its glue gzipped, everything the
//   first visit fetches (the service worker keeping the whole game), pictures
//   as PNG against their WebP twins, and whether the twins draw the same pixels;
// - navigation to the first drawn frame, cold (fresh profile) and warm (from the
//   service worker's cache);
// - frame time at 1080 x 1920 while the photo intro animates and with the hint
//   dialog open, the canvas's raster included; frames drawn in 10 s at rest;
// - the page's picture memory after the first and the seventh level of one sitting;
// - the engine benchmark's frame in WebAssembly against native, in this run.
import { execFileSync, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import * as lib from '../tests/web/lib.mjs';

const LIGHTHOUSE = process.argv.includes('--lighthouse');
const [siteDir, nativeBench, wasmBench] = process.argv.slice(2).filter((a) => !a.startsWith('--')).map((p) => p && path.resolve(p));
if (!siteDir || !nativeBench || !wasmBench) {
  console.error('usage: node bench/web-bench.mjs SITE_DIR NATIVE_ENGINE_BENCH WASM_ENGINE_BENCH');
  process.exit(2);
}
const COLD_RUNS = 3;
const WARM_RUNS = 5;
const REST_SECONDS = 10;
const DIALOG_FRAMES = 120;
const CANVAS = { width: 1080, height: 1920, deviceScaleFactor: 1, isMobile: true, hasTouch: true };

const rows = [];
function row(figure, value, goal, pass) {
  rows.push([figure, value, goal, pass === undefined ? '' : pass ? 'met' : 'NOT MET']);
}
const kb = (bytes) => `${(bytes / 1024).toFixed(0)} KB`;
const mb = (bytes) => `${(bytes / 1048576).toFixed(2)} MB`;
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const p95 = (xs) => [...xs].sort((a, b) => a - b)[Math.min(xs.length - 1, Math.floor(xs.length * 0.95))];
const gz = (file) => zlib.gzipSync(fs.readFileSync(file), { level: 9 }).length;
const COMPRESSIBLE = /\.(html|js|css|json|wasm|ttf|txt|wav|webmanifest|tar)$/;

// --- Download.
function workerLists() {
  const text = fs.readFileSync(path.join(siteDir, 'sw.js'), 'utf8');
  const files = JSON.parse(text.match(/const FILES = (\[.*?\]);/s)[1]);
  const levels = JSON.parse(text.match(/const LEVELS = (\[.*?\]);/s)[1]);
  // Pictures of the pack with a smaller WebP twin beside them (what the archives carry).
  const smaller = {};
  const walk = (dir) => {
    for (const e of fs.readdirSync(path.join(siteDir, dir), { withFileTypes: true })) {
      const rel = dir + '/' + e.name;
      if (e.isDirectory()) walk(rel);
      else if (rel.endsWith('.png') && fs.existsSync(path.join(siteDir, rel.replace(/\.png$/, '.webp')))) {
        smaller[rel] = rel.replace(/\.png$/, '.webp');
      }
    }
  };
  walk('levels');
  walk('assets/images');
  return { files, levels, smaller };
}

function downloadFigures() {
  const glue = gz(path.join(siteDir, 'photowords.js'));
  const wasm = gz(path.join(siteDir, 'photowords.wasm'));
  row('wasm + glue, gzipped', `${kb(wasm + glue)} (wasm ${kb(wasm)}, glue ${kb(glue)})`, '<= 450 KB', wasm + glue <= 450 * 1024);
  const { files, levels, smaller } = workerLists();
  const servedSize = (name) => {
    const file = path.join(siteDir, name === './' ? 'index.html' : name);
    return COMPRESSIBLE.test(file) ? Math.min(gz(file), fs.statSync(file).size) : fs.statSync(file).size;
  };
  const kept = [...files, 'sw.js'].reduce((sum, name) => sum + servedSize(name), 0);
  const levelArchives = levels.map(([, , name]) => name);
  const firstLevels = levels.filter(([, , name]) => files.includes(name));
  row(`what a first visit keeps (served form, gzipped where it helps; levels ${firstLevels[0][0]}-` +
    `${firstLevels[firstLevels.length - 1][1]} of ${levels[levels.length - 1][1] + 1})`, mb(kept), '<= 4 MB', kept <= 4 * 1048576);
  // The same first visit for a pack of 50 levels: the shell and the first
  // levels' archives stay as they are, the thumbnails' archive grows with the count.
  const count = levels[levels.length - 1][1] + 1;
  const thumbs = servedSize('pack/thumbnails.tar');
  const at50 = kept + thumbs * (Math.max(50, count) / count - 1);
  row('  the same for a pack of 50 levels (thumbnails grown in proportion)', mb(at50), '<= 4 MB', at50 <= 4 * 1048576);
  const all = [...new Set([...files, ...levelArchives, 'sw.js'])].reduce((sum, name) => sum + servedSize(name), 0);
  row(`  the whole game, every level's archive kept too (${levelArchives.length} level archives)`, mb(all), '');
  let png = 0, webp = 0, chosen = 0;
  for (const name of listing().files.filter((f) => f.endsWith('.png'))) {
    const size = fs.statSync(path.join(siteDir, name)).size;
    png += size;
    if (smaller[name]) {
      const w = fs.statSync(path.join(siteDir, smaller[name])).size;
      webp += w;
      chosen += w;
    } else chosen += size;
  }
  row('pictures as PNG', mb(png), '');
  row('pictures, the smaller of PNG and lossless WebP', `${mb(chosen)} (${Object.keys(smaller).length} as WebP, ` +
    `${(100 * (1 - chosen / png)).toFixed(0)} % less)`, '');
  return { smaller };
}

function listing() {
  return JSON.parse(fs.readFileSync(path.join(siteDir, 'files.json'), 'utf8'));
}

// Every twin decoded by libwebp (dwebp) and compared with its PNG by ImageMagick: pixels that differ.
function exactTwins(smaller) {
  const tmp = fs.mkdtempSync(path.join(os.tmpdir(), 'photowords-twins-'));
  let same = 0;
  try {
    for (const [png, webp] of Object.entries(smaller)) {
      const decoded = path.join(tmp, 'twin.png');
      execFileSync('dwebp', ['-quiet', path.join(siteDir, webp), '-o', decoded]);
      const run = spawnSync('compare', ['-metric', 'AE', path.join(siteDir, png), decoded, 'null:'], { encoding: 'utf8' });
      if (run.stderr.trim() === '0') same++;
    }
  } finally {
    fs.rmSync(tmp, { recursive: true, force: true });
  }
  return same;
}

// Every picture and its twin as the browser draws them over the photo cells' colour: the largest channel difference.
async function drawnAlike(page, smaller) {
  return page.evaluate(async (pairs) => {
    const drawn = async (url) => {
      const bitmap = await createImageBitmap(await (await fetch(url)).blob());
      const c = new OffscreenCanvas(bitmap.width, bitmap.height);
      const ctx = c.getContext('2d');
      ctx.fillStyle = '#ECF0FA';  // scenekit::kSlot, under every photo
      ctx.fillRect(0, 0, bitmap.width, bitmap.height);
      ctx.drawImage(bitmap, 0, 0);
      return ctx.getImageData(0, 0, bitmap.width, bitmap.height).data;
    };
    let worst = 0;
    for (const [png, webp] of pairs) {
      const a = await drawn(png), b = await drawn(webp);
      if (a.length !== b.length) return 255;
      for (let i = 0; i < a.length; i++) worst = Math.max(worst, Math.abs(a[i] - b[i]));
    }
    return worst;
  }, Object.entries(smaller));
}

// --- Navigation to the first drawn frame: the first frame the game hands to the page to draw (canvas.js marks it).
const FIRST_DRAW = () => {
  new PerformanceObserver((list) => {
    if (window.firstDraw === undefined) window.firstDraw = list.getEntries()[0].startTime;
  }).observe({ type: 'mark' });
};

async function firstDraw(page, url) {
  await page.goto(url, { waitUntil: 'load' });
  return lib.poll(page, () => window.firstDraw, 'the first drawn frame');
}

async function navigationFigures(site) {
  const cold = [];
  for (let i = 0; i < COLD_RUNS; i++) {
    const browser = await lib.launch();
    try {
      const page = await lib.phonePage(browser, [], { before: (p) => p.evaluateOnNewDocument(FIRST_DRAW) });
      cold.push(await firstDraw(page, site.url));
    } finally {
      await browser.close();
    }
  }
  row('navigation to first drawn frame, cold (median of 3)', `${median(cold).toFixed(0)} ms`, '<= 2000 ms', median(cold) <= 2000);
  const browser = await lib.launch();
  const warm = [];
  let worker = false;
  try {
    const page = await lib.phonePage(browser, [], { before: (p) => p.evaluateOnNewDocument(FIRST_DRAW) });
    await firstDraw(page, site.url);
    worker = await lib.poll(page, () => !!navigator.serviceWorker.controller, 'the service worker', 30000).catch(() => false);
    for (let i = 0; i < WARM_RUNS; i++) warm.push(await firstDraw(page, site.url));
  } finally {
    await browser.close();
  }
  row(`navigation to first drawn frame, warm${worker ? ', from the worker\'s cache' : ''} (median of ${WARM_RUNS})`,
    `${median(warm).toFixed(0)} ms`, '<= 1000 ms', median(warm) <= 1000);
}

// --- Frames at 1080 x 1920.
const TIMING = () => {
  window.pwFrames = { calls: 0, draws: 0, times: [], issued: [] };
  const flush = () => document.getElementById('game').getContext('2d').getImageData(0, 0, 1, 1);
  window.timeFrames = () => {
    const Module = window.photowords.host.module;
    let frame = Module._pw_frame;
    const timed = (...args) => {
      const t0 = performance.now();
      const next = frame(...args);
      const t1 = performance.now();
      flush();  // the canvas's raster is part of the frame
      window.pwFrames.times.push(performance.now() - t0);
      window.pwFrames.issued.push(t1 - t0);
      window.pwFrames.calls++;
      // The glue's first call puts the module's own export in its place.
      if (Module._pw_frame !== timed) {
        frame = Module._pw_frame;
        Module._pw_frame = timed;
      }
      return next;
    };
    Module._pw_frame = timed;
    const host = window.photowords.host;
    const draw = host.draw;
    host.draw = (...args) => {
      window.pwFrames.draws++;
      return draw(...args);
    };
  };
};

async function frameFigures(site, smaller) {
  const browser = await lib.launch();
  try {
    const page = await browser.newPage();
    await page.setViewport(CANVAS);
    await page.evaluateOnNewDocument(TIMING);
    await page.bringToFront();
    await lib.openGame(page, site.url + '?scene=3&language=0&level=1&seed=1');
    const total = Object.keys(smaller).length;
    const exact = exactTwins(smaller);
    row('WebP twins decoding to the very pixels of their PNG (dwebp, compare)', `${exact} of ${total}`, 'all', exact === total);
    const worst = await drawnAlike(page, smaller);
    row('  drawn by the browser over the cell colour: largest channel difference', `${worst} of 255`, '<= 1 (rounding)', worst <= 1);

    // The photo intro: every frame of it.
    await page.goto(site.url + '?scene=3&language=0&level=1&seed=1', { waitUntil: 'load' });
    await lib.poll(page, () => window.photowords && window.photowords.running(), 'the module');
    await page.evaluate(() => window.timeFrames());
    await new Promise((resolve) => setTimeout(resolve, 2500));
    const intro = await page.evaluate(() => ({ total: window.pwFrames.times.slice(1), issued: window.pwFrames.issued.slice(1) }));
    const mean = (xs) => xs.reduce((a, b) => a + b, 0) / xs.length;
    row(`frame while the photo intro animates, canvas raster included (${intro.total.length} frames; mean, p95)`,
      `${mean(intro.total).toFixed(2)} ms, ${p95(intro.total).toFixed(2)} ms`, '<= 4 ms', mean(intro.total) <= 4);
    row('  of which the engine frame and the draw calls (mean, p95)',
      `${mean(intro.issued).toFixed(2)} ms, ${p95(intro.issued).toFixed(2)} ms`, '');

    // At rest: nothing drawn for 10 s.
    await new Promise((resolve) => setTimeout(resolve, 2000));
    const before = await page.evaluate(() => ({ ...window.pwFrames, times: null }));
    await new Promise((resolve) => setTimeout(resolve, REST_SECONDS * 1000));
    const after = await page.evaluate(() => ({ ...window.pwFrames, times: null }));
    row(`frames drawn in ${REST_SECONDS} s at rest, play scene`, `${after.draws - before.draws} (engine frames run: ${after.calls - before.calls})`,
      '0', after.draws - before.draws === 0);

    // The hint dialog open: a frame and a full draw each time, as a frame that changes something would.
    const d = await lib.dump(page);
    const rules = lib.objectAt(d, 'ReglasPanel/Card/OkButton');
    if (rules) {
      await lib.tapObject(page, d, rules);
      await new Promise((resolve) => setTimeout(resolve, 1500));
    }
    const d2 = await lib.dump(page);
    await lib.tapObject(page, d2, lib.objectAt(d2, 'BottomBar/HintButton'));
    await lib.until(page, (n) => lib.objectAt(n, 'HintPanel/Card/Offer0'), 'the hint dialog');
    await new Promise((resolve) => setTimeout(resolve, 1500));
    const dialog = await page.evaluate((count) => {
      const flush = () => document.getElementById('game').getContext('2d').getImageData(0, 0, 1, 1);
      const total = [], issued = [];
      const Module = window.photowords.host.module;
      let now = performance.now() / 1000;
      for (let i = 0; i < count; i++) {
        now += 1 / 60;
        const t0 = performance.now();
        Module._pw_frame(now, 1);
        Module._pw_redraw(0);
        const t1 = performance.now();
        flush();
        total.push(performance.now() - t0);
        issued.push(t1 - t0);
      }
      return { total, issued };
    }, DIALOG_FRAMES);
    row(`frame with the hint dialog open, each drawn, canvas raster included (${DIALOG_FRAMES} frames; mean, p95)`,
      `${mean(dialog.total).toFixed(2)} ms, ${p95(dialog.total).toFixed(2)} ms`, '<= 3 ms', mean(dialog.total) <= 3);
    row('  of which the engine frame and the draw calls (mean, p95)',
      `${mean(dialog.issued).toFixed(2)} ms, ${p95(dialog.issued).toFixed(2)} ms`, '');
  } finally {
    await browser.close();
  }
}

// --- First visit as the network sees it: everything served until the worker has kept the game.
async function firstVisitFigures(site) {
  const browser = await lib.launch();
  try {
    const page = await lib.phonePage(browser, []);
    site.bytes = 0;
    site.served.clear();
    site.sent.clear();
    await lib.openGame(page, site.url);
    await lib.poll(page, async () => {
      const reg = await navigator.serviceWorker.getRegistration();
      return !!(reg && reg.active && reg.active.state === 'activated');
    }, 'the service worker', 60000);
    await new Promise((resolve) => setTimeout(resolve, 500));
    const requests = [...site.served.values()].reduce((a, b) => a + b, 0);
    const twice = [...site.sent].filter(([, n]) => n > 1).map(([f, n]) => `${f} x${n}`);
    row('first visit as served, gzipping host, until the worker has kept everything', mb(site.bytes), '<= 4 MB',
      site.bytes <= 4 * 1048576);
    row('  requests, files', `${requests} requests for ${site.served.size} files`, '<= 40 requests', requests <= 40);
    row('  files sent more than once', twice.length ? twice.join(', ') : 'none', 'none', twice.length === 0);
  } finally {
    await browser.close();
  }
}

// --- Picture memory over a long sitting: seven levels played one after the
// other in one page on a phone (412 x 915 at 2.625 device pixels), each word
// typed on the keyboard; the page's pictures and copies measured on the
// level select after each level.
const SITTING_LEVELS = 7;
const SITTING_GOAL_MB = 30;
async function playLevel(page, level) {
  const cell = `LevelGrid/LevelCell[${level}]`;
  let d = await lib.until(page, (n) => n.scene.index === 2 && lib.objectAt(n, cell) && n, 'the level select', 30000);
  await lib.tapObject(page, d, lib.objectAt(d, cell));
  await lib.until(page, (n) => n.scene.index === 3, `level ${level + 1}`);
  const end = Date.now() + 240000;
  let typed = null;
  for (;;) {
    if (Date.now() > end) throw new Error(`level ${level + 1} not played through`);
    d = await lib.dump(page);
    if (d.scene.index === 2) return;
    const button = ['RatePanel/Card/CloseButton', 'ReglasPanel/Card/OkButton', 'LevelComletedPanel/Card/NextButton'].map((p) => lib.objectAt(d, p)).find(Boolean);
    if (button) {
      await new Promise((resolve) => setTimeout(resolve, 600));  // its opening clip
      await lib.tapObject(page, await lib.dump(page), button);
      await new Promise((resolve) => setTimeout(resolve, 600));
      continue;
    }
    const board = lib.objectAt(d, 'PlayController');
    const word = board && board.components.CreateButtonWithText.word;
    if (!lib.objectAt(d, 'TouchBlocker') && word && word !== typed) {
      typed = word;
      await page.keyboard.type(word.replace(/ /g, ''), { delay: 30 });
    }
    await new Promise((resolve) => setTimeout(resolve, 200));
  }
}

async function sittingFigures(site) {
  const browser = await lib.launch();
  try {
    const page = await browser.newPage();
    await page.setViewport({ ...lib.PHONE, deviceScaleFactor: 2.625 });
    await page.bringToFront();
    await lib.openGame(page, site.url + '?scene=2&language=0&ads=none&seed=1');
    const figures = [];
    for (let level = 0; level < SITTING_LEVELS; level++) {
      await playLevel(page, level);
      await new Promise((resolve) => setTimeout(resolve, 2000));
      figures.push(await page.evaluate(() => window.photowords.pictures()));
    }
    const first = figures[0].bytes, last = figures[SITTING_LEVELS - 1].bytes;
    row(`picture memory of the page after level 1 and after level ${SITTING_LEVELS} of one sitting ` +
      '(decoded pictures and their copies)', `${mb(first)} / ${mb(last)}: ${last >= first ? '+' : '-'}${mb(Math.abs(last - first))}`,
      `<= +${SITTING_GOAL_MB} MB`, last - first <= SITTING_GOAL_MB * 1048576);
    row(`  after each level (MB)`, figures.map((f) => (f.bytes / 1048576).toFixed(1)).join(', '), '');
  } finally {
    await browser.close();
  }
}

// --- A first visit on slow 4G from the gzipping host, as a phone on a mobile
// network meets it: when the page is first painted in the game's colours,
// when the game's first frame is drawn, and how much of that wait the screen
// was black or blank (no paint yet, or a painted page without the game's colours).
const SLOW_4G = { offline: false, latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 750e3 / 8 };
const SLOW_RUNS = 3;

function screenKind(png) {
  const { data, width, height } = lib.readPng(png);
  let black = 0, blank = 0;
  for (let i = 0; i < data.length; i += 16) {
    const [r, g, b] = [data[i], data[i + 1], data[i + 2]];
    if (r < 12 && g < 12 && b < 12) black++;
    else if (r > 243 && g > 243 && b > 243) blank++;
  }
  const n = (width * height) / 4;
  return black > n * 0.5 ? 'black' : blank > n * 0.5 ? 'blank' : 'game';
}

async function slowFirstVisit(site) {
  const browser = await lib.launch();
  try {
    const page = await lib.phonePage(browser, [], { before: (p) => p.evaluateOnNewDocument(FIRST_DRAW) });
    const cdp = await page.createCDPSession();
    await cdp.send('Network.enable');
    await cdp.send('Network.emulateNetworkConditions', SLOW_4G);
    const frames = [];
    cdp.on('Page.screencastFrame', (f) => {
      frames.push({ at: f.metadata.timestamp * 1000, kind: screenKind(Buffer.from(f.data, 'base64')) });
      cdp.send('Page.screencastFrameAck', { sessionId: f.sessionId }).catch(() => {});
    });
    await cdp.send('Page.startScreencast', { format: 'png', everyNthFrame: 1 });
    const began = Date.now();
    await page.goto(site.url, { waitUntil: 'domcontentloaded', timeout: 60000 });
    const first = await lib.poll(page, () => window.firstDraw, 'the first drawn frame', 60000);
    const origin = await page.evaluate(() => performance.timeOrigin);
    const paint = await page.evaluate(() => {
      const p = performance.getEntriesByName('first-paint')[0];
      return p ? p.startTime : null;
    });
    await new Promise((resolve) => setTimeout(resolve, 300));
    await cdp.send('Page.stopScreencast');
    const shift = await page.evaluate(() => new Promise((resolve) => {
      let sum = 0;
      new PerformanceObserver((list) => { for (const e of list.getEntries()) sum += e.value; })
        .observe({ type: 'layout-shift', buffered: true });
      setTimeout(() => resolve(sum), 200);
    }));
    // Up to the first game frame: the time before the first frame in the game's
    // colours (nothing painted, or black or white) and the last such moment.
    const seen = frames.map((f) => ({ at: f.at - origin, kind: f.kind })).filter((f) => f.at <= first).sort((a, b) => a.at - b.at);
    const firstColoured = (seen.find((f) => f.kind === 'game') || { at: first }).at;
    let dark = firstColoured;  // nothing in the game's colours on the screen until then
    let lastDark = firstColoured;
    for (let i = 0; i < seen.length; i++) {
      if (seen[i].kind === 'game' || seen[i].at < firstColoured) continue;
      const next = i + 1 < seen.length ? seen[i + 1].at : first;
      dark += next - seen[i].at;
      lastDark = next;
    }
    return { paint, coloured: firstColoured, first, darkShare: dark / first, lastDark, shift, wall: Date.now() - began };
  } finally {
    await browser.close();
  }
}

async function slowFigures(site) {
  const runs = [];
  for (let i = 0; i < SLOW_RUNS; i++) runs.push(await slowFirstVisit(site));
  const m = (key) => median(runs.map((r) => r[key]));
  const s = (ms) => `${(ms / 1000).toFixed(2)} s`;
  row(`slow 4G, gzipping host (median of ${SLOW_RUNS}): first paint in the game's colours`, s(m('coloured')),
    '<= 1 s', m('coloured') <= 1000);
  row('  black or blank after', `${s(Math.max(...runs.map((r) => r.lastDark)))} at the latest`, '< 2 s',
    Math.max(...runs.map((r) => r.lastDark)) < 2000);
  row('  first game frame', s(m('first')), '<= 3.5 s', m('first') <= 3500);
  row('  share of that wait on a black or blank page', `${(100 * m('darkShare')).toFixed(0)} %`, '');
  row('  layout shift (the largest of the runs)', Math.max(...runs.map((r) => r.shift)).toFixed(3), '0',
    Math.max(...runs.map((r) => r.shift)) === 0);
}

// --- Lighthouse (npm lighthouse 11, bench/lighthouse) against Debian's chromium: its category scores and failing audits.
async function lighthouseFigures(site) {
  const here = path.dirname(new URL(import.meta.url).pathname);
  const modules = path.join(here, 'lighthouse', 'node_modules');
  if (!fs.existsSync(path.join(modules, 'lighthouse'))) {
    execFileSync('npm', ['ci', '--prefix', path.join(here, 'lighthouse'), '--no-audit', '--no-fund', '--loglevel=error'],
      { stdio: 'inherit' });
  }
  const { default: lighthouse } = await import(path.join(modules, 'lighthouse', 'core', 'index.js'));
  const launcher = await import(path.join(modules, 'chrome-launcher', 'dist', 'index.js'));
  const flags = ['--headless=new', '--disable-gpu', '--no-first-run'];
  if (process.getuid && process.getuid() === 0) flags.push('--no-sandbox');
  const chrome = await launcher.launch({ chromePath: lib.CHROMIUM, chromeFlags: flags });
  try {
    const result = await lighthouse(site.url, { port: chrome.port, output: 'json', logLevel: 'error' });
    const lhr = result.lhr;
    const goals = { 'best-practices': 1, seo: 1 };
    for (const [id, c] of Object.entries(lhr.categories)) {
      const score = c.score === null ? 'n/a' : Math.round(c.score * 100);
      row(`Lighthouse ${lhr.lighthouseVersion}: ${c.title}`, String(score), id in goals ? '100' : '',
        id in goals ? c.score === goals[id] : undefined);
    }
    const failing = Object.values(lhr.audits)
      .filter((a) => a.score !== null && a.score < 1 && ['binary', 'numeric', 'metricSavings'].includes(a.scoreDisplayMode))
      .map((a) => `${a.id} (${Math.round(a.score * 100)})`);
    row('  audits that fail', failing.length ? failing.join(', ') : 'none', '');
    const cls = lhr.audits['cumulative-layout-shift'];
    if (cls) row('  Lighthouse layout shift', cls.displayValue || String(cls.numericValue), '0', cls.numericValue === 0);
  } finally {
    await chrome.kill();
  }
}

function engineRatio() {
  const figure = (out) => Number(out.match(/engine frame: ([\d.]+) us/)[1]);
  const native = figure(execFileSync(nativeBench, { encoding: 'utf8' }));
  const wasm = figure(execFileSync(process.execPath, ['--no-experimental-fetch', wasmBench], { encoding: 'utf8' }));
  row('engine frame, 1,000 objects (native / wasm under V8)', `${native.toFixed(1)} us / ${wasm.toFixed(1)} us: ` +
    `wasm ${(wasm / native).toFixed(1)}x native`, '');
}

const site = await lib.serveSite(siteDir, { gzip: true });
try {
  const { smaller } = downloadFigures();
  await firstVisitFigures(site);
  await slowFigures(site);
  if (LIGHTHOUSE) await lighthouseFigures(site);
  await navigationFigures(site);
  await frameFigures(site, smaller);
  await sittingFigures(site);
  engineRatio();
} finally {
  await site.close();
}
const widths = [0, 1, 2, 3].map((c) => Math.max(...rows.map((r) => String(r[c]).length), 6));
for (const r of [['figure', 'value', 'goal', ''], ...rows]) {
  console.log(r.map((cell, c) => String(cell).padEnd(widths[c])).join('  ').trimEnd());
}
