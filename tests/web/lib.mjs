// Shared by the browser tests and benchmarks: the site served on 127.0.0.1,
// headless Chromium from a fresh profile on a phone viewport, taps mapped
// from canvas units onto the canvas, and PNG pictures read and written for
// screenshot comparison.
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import puppeteer from 'puppeteer-core';

export const CHROMIUM = process.env.PW_CHROMIUM || '/usr/bin/chromium';
// A phone: 412 x 915 CSS pixels, touch, portrait.
export const PHONE = { width: 412, height: 915, deviceScaleFactor: 1, isMobile: true, hasTouch: true };

const TYPES = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.json': 'application/json',
  '.wasm': 'application/wasm', '.css': 'text/css', '.png': 'image/png', '.webp': 'image/webp',
  '.ttf': 'font/ttf', '.woff2': 'font/woff2', '.tar': 'application/x-tar', '.wav': 'audio/wav', '.webmanifest': 'application/manifest+json', '.txt': 'text/plain',
};

// Serves `root` on 127.0.0.1 at a free port. `faults` maps a site path to
// 'missing' (404), 'broken' (bytes that are no such file) or 'flaky' (503
// the first time it is asked for, the file after); `rewrite` maps a
// path to a function of its text; every request is counted by path in
// `served`, every file sent whole (not "not modified") in `sent`, and the
// bytes of every body sent in `bytes`.
// `delay` maps a path to milliseconds its answer waits (a slow network).
export async function serveSite(root, { faults = {}, rewrite = {}, gzip = false, delay = {} } = {}) {
  const served = new Map();
  const sent = new Map();
  const site = { bytes: 0 };
  const server = http.createServer((req, res) => {
    const url = new URL(req.url, 'http://127.0.0.1');
    let rel = decodeURIComponent(url.pathname).replace(/^\/+/, '');
    if (rel === '' || rel.endsWith('/')) rel += 'index.html';
    if (delay[rel]) setTimeout(() => answer(req, res, rel), delay[rel]);
    else answer(req, res, rel);
  });
  function answer(req, res, rel) {
    served.set(rel, (served.get(rel) || 0) + 1);
    if (faults[rel] === 'flaky' && served.get(rel) === 1) {
      res.writeHead(503, { 'Content-Type': 'text/plain' });
      res.end('busy');
      return;
    }
    const file = path.join(root, rel);
    if (!file.startsWith(root) || faults[rel] === 'missing' || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
      res.writeHead(404, { 'Content-Type': 'text/plain' });
      res.end('not found');
      return;
    }
    let body = fs.readFileSync(file);
    if (faults[rel] === 'broken') body = Buffer.from(BROKEN);
    // A file taken away or broken is so in the archive it travels in too.
    const inArchive = rel.endsWith('.tar') && !faults[rel] ? untar(body).filter(([name]) => faults[name]) : [];
    if (inArchive.length) {
      body = tar(untar(body).filter(([name]) => faults[name] !== 'missing')
        .map(([name, bytes]) => [name, faults[name] === 'broken' ? Buffer.from(BROKEN) : bytes]));
    }
    if (rewrite[rel]) body = Buffer.from(rewrite[rel](body.toString('utf8')));
    const headers = { 'Content-Type': TYPES[path.extname(rel)] || 'application/octet-stream', 'Cache-Control': 'no-cache' };
    // As a plain host does: the file's time, and "not modified" for a copy as new.
    const modified = new Date(Math.floor(fs.statSync(file).mtimeMs / 1000) * 1000);
    if ((!faults[rel] || faults[rel] === 'flaky') && !rewrite[rel] && !inArchive.length) {
      headers['Last-Modified'] = modified.toUTCString();
      const since = Date.parse(req.headers['if-modified-since'] || '');
      if (since >= modified.getTime()) {
        res.writeHead(304, headers);
        res.end();
        return;
      }
    }
    if (gzip && /gzip/.test(req.headers['accept-encoding'] || '') && !/\.(png|webp|woff2)$/.test(rel)) {
      body = zlib.gzipSync(body, { level: 9 });
      headers['Content-Encoding'] = 'gzip';
    }
    res.writeHead(200, headers);
    sent.set(rel, (sent.get(rel) || 0) + 1);
    site.bytes += body.length;
    res.end(body);
  }
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const { port } = server.address();
  return Object.assign(site, {
    url: `http://127.0.0.1:${port}/`,
    served,
    sent,
    faults,
    rewrite,
    delay,
    close: () => new Promise((resolve) => { server.closeAllConnections(); server.close(resolve); }),
  });
}

const BROKEN = 'these bytes are not the file they are named for';

// A plain tar's regular files as [name, bytes], and a tar of such pairs (as the site's build writes them).
export function untar(buf) {
  const files = [];
  const field = (at, len) => buf.toString('utf8', at, at + len).replace(/\0.*$/s, '');
  for (let at = 0; at + 512 <= buf.length;) {
    const name = field(at, 100);
    if (!name) break;
    const size = parseInt(field(at + 124, 12).trim(), 8);
    const prefix = field(at + 345, 155);
    files.push([prefix ? prefix + '/' + name : name, buf.subarray(at + 512, at + 512 + size)]);
    at += 512 + Math.ceil(size / 512) * 512;
  }
  return files;
}

export function tar(files) {
  const parts = [];
  for (const [name, bytes] of files) {
    const head = Buffer.alloc(512);
    head.write(name, 0, 100, 'utf8');
    head.write('0000644\0', 100);
    head.write('0000000\0', 108);
    head.write('0000000\0', 116);
    head.write(bytes.length.toString(8).padStart(11, '0') + '\0', 124);
    head.write('00000000000\0', 136);
    head.write('0', 156);
    head.write('ustar\x0000', 257, 'latin1');
    head.fill(' ', 148, 156);
    let sum = 0;
    for (const b of head) sum += b;
    head.write(sum.toString(8).padStart(6, '0') + '\0 ', 148, 'latin1');
    parts.push(head, bytes, Buffer.alloc((512 - (bytes.length % 512)) % 512));
  }
  parts.push(Buffer.alloc(1024));
  return Buffer.concat(parts);
}

// Headless Chromium from a fresh profile; the sandbox is off only for root, where Chromium refuses it.
export async function launch(extraArgs = []) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'photowords-chromium-'));
  const args = ['--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', `--user-data-dir=${profile}`, ...extraArgs];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  // The flags above are the whole command line: puppeteer adds no headless mode of its own.
  const browser = await puppeteer.launch({ executablePath: CHROMIUM, headless: false, args, defaultViewport: null });
  const close = browser.close.bind(browser);
  browser.close = async () => {
    await close();
    fs.rmSync(profile, { recursive: true, force: true });
  };
  return browser;
}

// A page on the phone viewport whose console errors and uncaught errors are collected in `problems`.
export async function phonePage(browser, problems, { before } = {}) {
  const page = await browser.newPage();
  await page.setViewport(PHONE);
  page.on('pageerror', (error) => problems.push(`uncaught: ${error.message}`));
  page.on('console', (message) => {
    if (message.type() === 'error') problems.push(`console error: ${message.text()} ${message.location().url || ''}`.trim());
  });
  if (before) await before(page);
  await page.bringToFront();
  return page;
}

export async function openGame(page, url) {
  await page.goto(url, { waitUntil: 'load' });
  await waitForGame(page);
}

// Waits for the game's first frame.
export async function waitForGame(page) {
  await poll(page, () => window.photowords && window.photowords.running() && window.photowords.dump() !== null, 'the game');
}

// Evaluates `test` in the page until it gives a true value, which it returns.
export async function poll(page, test, what, timeoutMs = 20000, arg = null) {
  const end = Date.now() + timeoutMs;
  while (Date.now() < end) {
    const value = await page.evaluate(test, arg);
    if (value) return value;
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
  throw new Error(`timed out waiting for ${what}`);
}

export const dump = (page) => page.evaluate(() => window.photowords.dump());

export function objectAt(d, p) {
  return d.objects.find((o) => o.path === p);
}

// Taps the centre of an object of the dump with a touch, mapping canvas units linearly onto the canvas's box.
export async function tapObject(page, d, o) {
  const box = await page.evaluate(() => {
    const r = document.querySelector('canvas').getBoundingClientRect();
    return { x: r.left, y: r.top, width: r.width, height: r.height };
  });
  const [x, y, w, h] = o.rect;
  const px = box.x + ((x + w / 2) / d.canvas.width) * box.width;
  const py = box.y + ((y + h / 2) / d.canvas.height) * box.height;
  await page.touchscreen.tap(px, py);
}

// Taps the active object at a path of the scene dump; fails when there is none.
export async function tapPath(page, p) {
  const d = await dump(page);
  const o = objectAt(d, p);
  if (!o) throw new Error(`no active object at '${p}' in scene ${d.scene.name}`);
  await tapObject(page, d, o);
}

// Taps the first object that shows `text`; fails when none does.
export async function tapText(page, text) {
  const d = await dump(page);
  const label = d.objects.find((o) => o.text === text);
  if (!label) throw new Error(`nothing shows '${text}' in scene ${d.scene.name}`);
  await tapObject(page, d, label);
}

// Waits until `test(dump)` gives a value (and returns it), polling the page's dump.
export async function until(page, test, what, timeoutMs = 15000) {
  const end = Date.now() + timeoutMs;
  let last;
  while (Date.now() < end) {
    last = await dump(page);
    const value = last && test(last);
    if (value) return value;
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
  throw new Error(`timed out waiting for ${what} (scene ${last && last.scene})`);
}

// --- PNG: 8-bit greyscale, RGB or RGBA pictures, as Chromium's screenshots and the goldens are.

function crcTable() {
  const t = new Uint32Array(256);
  for (let n = 0; n < 256; n++) {
    let c = n;
    for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    t[n] = c >>> 0;
  }
  return t;
}
const CRC = crcTable();
function crc32(buf) {
  let c = 0xffffffff;
  for (const b of buf) c = CRC[(c ^ b) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

export function readPng(buf) {
  let pos = 8;
  let width = 0, height = 0, depth = 0, colour = 0, interlace = 0;
  const idat = [];
  while (pos < buf.length) {
    const len = buf.readUInt32BE(pos);
    const type = buf.toString('ascii', pos + 4, pos + 8);
    const data = buf.subarray(pos + 8, pos + 8 + len);
    if (type === 'IHDR') {
      width = data.readUInt32BE(0); height = data.readUInt32BE(4);
      depth = data[8]; colour = data[9]; interlace = data[12];
    } else if (type === 'IDAT') idat.push(data);
    pos += 12 + len;
  }
  const channels = { 0: 1, 2: 3, 6: 4 }[colour];
  if (depth !== 8 || !channels || interlace) throw new Error(`unsupported PNG (depth ${depth}, colour type ${colour})`);
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const stride = width * channels;
  const out = Buffer.alloc(width * height * 4);
  let prev = Buffer.alloc(stride);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)];
    const line = Buffer.from(raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1)));
    for (let i = 0; i < stride; i++) {
      const a = i >= channels ? line[i - channels] : 0, b = prev[i], c = i >= channels ? prev[i - channels] : 0;
      let add = 0;
      if (filter === 1) add = a;
      else if (filter === 2) add = b;
      else if (filter === 3) add = (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        add = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      line[i] = (line[i] + add) & 0xff;
    }
    for (let x = 0; x < width; x++) {
      const o = (y * width + x) * 4, s = x * channels;
      out[o] = line[s];
      out[o + 1] = channels >= 3 ? line[s + 1] : line[s];
      out[o + 2] = channels >= 3 ? line[s + 2] : line[s];
      out[o + 3] = channels === 4 ? line[s + 3] : 255;
    }
    prev = line;
  }
  return { width, height, data: out };
}

export function writePng({ width, height, data }) {
  const raw = Buffer.alloc((width * 4 + 1) * height);
  for (let y = 0; y < height; y++) data.copy(raw, y * (width * 4 + 1) + 1, y * width * 4, (y + 1) * width * 4);
  const chunk = (type, body) => {
    const head = Buffer.alloc(8);
    head.writeUInt32BE(body.length, 0);
    head.write(type, 4, 'ascii');
    const crc = Buffer.alloc(4);
    crc.writeUInt32BE(crc32(Buffer.concat([head.subarray(4), body])), 0);
    return Buffer.concat([head, body, crc]);
  };
  const ihdr = Buffer.alloc(13);
  ihdr.writeUInt32BE(width, 0); ihdr.writeUInt32BE(height, 4);
  ihdr[8] = 8; ihdr[9] = 6;
  return Buffer.concat([Buffer.from([137, 80, 78, 71, 13, 10, 26, 10]), chunk('IHDR', ihdr),
    chunk('IDAT', zlib.deflateSync(raw, { level: 9 })), chunk('IEND', Buffer.alloc(0))]);
}

// Screenshots compared with goldens: a pixel differs when a channel is more
// than CHANNEL_TOLERANCE away (the browser's anti-aliasing of text and curved
// edges moves edge pixels by a few steps); a picture matches when at most
// PIXEL_SHARE of its pixels differ (about 38 on the phone viewport), so a changed
// digit, label or picture still fails.
export const CHANNEL_TOLERANCE = 24;
export const PIXEL_SHARE = 0.0001;

export function comparePng(actualBuf, goldenBuf) {
  const a = readPng(actualBuf), g = readPng(goldenBuf);
  if (a.width !== g.width || a.height !== g.height) {
    return { ok: false, reason: `size ${a.width}x${a.height}, golden ${g.width}x${g.height}` };
  }
  const diff = Buffer.from(g.data);
  let differing = 0;
  for (let i = 0; i < a.data.length; i += 4) {
    let worst = 0;
    for (let c = 0; c < 3; c++) worst = Math.max(worst, Math.abs(a.data[i + c] - g.data[i + c]));
    if (worst > CHANNEL_TOLERANCE) {
      differing++;
      diff[i] = 255; diff[i + 1] = 0; diff[i + 2] = 0; diff[i + 3] = 255;
    }
  }
  const share = differing / (a.width * a.height);
  return { ok: share <= PIXEL_SHARE, differing, share, diff: writePng({ width: g.width, height: g.height, data: diff }) };
}
