// Drawing the game's draw list (the same commands the window draws) on the
// page's one canvas: plain fills, pictures decoded by the browser (tinted
// where the game tints them), and labels in the game's own fonts, broken into
// lines and sized by the module with this page's measurements. The canvas
// keeps the game's aspect, centred in the window, and has as many pixels as
// the screen shows, so it stays sharp at any device pixel ratio.
import { KIND, LABEL, MAX_PICTURE_SIDE, RECORD as R } from './constants.js';
import { host } from './host.js';

// The game's canvas in canvas units: 1080 across its short side, the long
// side following the viewport's shape (the engine's Screen decides).
let W = 1080, H = 1920;
const FAMILY = 'PhotoWords';
const FONTS = [
  { url: 'assets/fonts/DejaVuSans.woff2', weight: '400' },
  { url: 'assets/fonts/DejaVuSans-Bold.woff2', weight: '700' },
];

const canvas = document.getElementById('game');
const ctx = canvas.getContext('2d', { alpha: false });
const measurer = document.createElement('canvas').getContext('2d');
const strings = [];
const pictures = new Map();  // address → { state, image, width, height, tints, sized }
const lineHeights = new Map();
let frame = null;            // the last frame's records, kept to draw again
let repaintQueued = false;

function font(size, bold) {
  return (bold ? '700 ' : '400 ') + size + 'px ' + FAMILY + ', "DejaVu Sans", sans-serif';
}

host.string = function (id, text) { strings[id] = text; };
host.clearStrings = function () {
  strings.length = 0;
  dropHeld();  // its records name strings by numbers that now mean others
};

// Widths by font and text: a label's lines are measured once, not every frame.
const widths = new Map();
function width(text, size, bold) {
  const key = (bold ? 'b' : 'r') + size + ' ' + text;
  let w = widths.get(key);
  if (w === undefined) {
    if (widths.size > 4096) widths.clear();
    measurer.font = font(size, bold);
    w = measurer.measureText(text).width;
    widths.set(key, w);
  }
  return w;
}
host.textWidth = width;
// The font's ascent and descent at a size (DejaVu's own ratios where the
// browser does not report them).
function metrics(size, bold) {
  const key = size * 2 + (bold ? 1 : 0);
  let m = lineHeights.get(key);
  if (!m) {
    measurer.font = font(size, bold);
    const t = measurer.measureText('Hg');
    m = t.fontBoundingBoxAscent !== undefined
      ? { ascent: t.fontBoundingBoxAscent, descent: t.fontBoundingBoxDescent }
      : { ascent: size * 0.928, descent: size * 0.236 };
    lineHeights.set(key, m);
  }
  return m;
}
host.lineHeight = function (size, bold) {
  const m = metrics(size, bold);
  return m.ascent + m.descent;
};
host.ascent = function (size, bold) { return metrics(size, bold).ascent; };

// Loads the game's fonts as web fonts. A font that cannot be loaded is
// logged, and labels fall back to the browser's sans-serif.
// Their bytes come through the page's files (kept offline, counted on the splash).
host.loadFonts = function () {
  if (!window.FontFace || !document.fonts) return Promise.resolve();
  return Promise.all(FONTS.map((f) => host.siteFetch(f.url)
    .then((r) => r.arrayBuffer())
    .then((bytes) => {
      const face = new FontFace(FAMILY, bytes, { weight: f.weight });
      document.fonts.add(face);
      return face.load();
    })
    .catch((e) => console.warn('Fonts: cannot load ' + f.url + ': ' + (e && e.message ? e.message : e)))))
    .then(() => { lineHeights.clear(); widths.clear(); dropHeld(); });
};

// Fetches and decodes a picture; a failure is logged once and the picture
// is drawn as its image's colour, as in the window.
function picture(url) {
  let p = pictures.get(url);
  if (p) return p;
  p = { state: 'loading', image: null, width: 0, height: 0, tints: new Map(), sized: new Map(), used: 0, usedAt: performance.now() };
  pictures.set(url, p);
  p.loaded = host.siteBlob(url)
    .then((blob) => (window.createImageBitmap ? createImageBitmap(blob) : imageFromBlob(blob)))
    .then((image) => {
      if (image.width > MAX_PICTURE_SIDE || image.height > MAX_PICTURE_SIDE) {
        throw new Error('the picture is ' + image.width + ' x ' + image.height +
                        ' pixels; the game takes at most ' + MAX_PICTURE_SIDE + ' on a side');
      }
      if (!(image.width > 0 && image.height > 0)) throw new Error('the picture is empty');
      p.image = image;
      p.width = image.width;
      p.height = image.height;
      p.state = 'ready';
    })
    .catch((e) => {
      p.state = 'failed';
      console.warn("Pictures: cannot draw '" + url + "': " + (e && e.message ? e.message : e));
    })
    .then(() => { if (p.asked) arrived(url, p); });
  return p;
}

// Tells the module the picture's size (0 x 0: it cannot be drawn), and
// redraws once for every batch that arrived in the same frame.
const arrivals = [];
function arrived(url, p) {
  arrivals.push([url, p]);
  queueRepaint();
}
function reportArrivals() {
  const m = host.module;
  if (!m || arrivals.length === 0) return false;
  for (const [url, p] of arrivals.splice(0)) {
    const bytes = m.lengthBytesUTF8(url) + 1;
    const ptr = m._malloc(bytes);
    m.stringToUTF8(url, ptr, bytes);
    m._pw_picture(ptr, p.state === 'ready' ? p.width : 0, p.state === 'ready' ? p.height : 0);
    m._free(ptr);
  }
  return true;
}
// The module asks for a picture: its size when decoded already (width *
// 65536 + height), -1 when it cannot be drawn, 0 while it loads (the
// module hears of it later, through pw_picture).
host.loadPicture = function (url) {
  const p = picture(url);
  p.asked = true;
  return p.state === 'ready' ? p.width * 65536 + p.height : p.state === 'failed' ? -1 : 0;
};

function imageFromBlob(blob) {
  return new Promise((resolve, reject) => {
    const img = new Image();
    const url = URL.createObjectURL(blob);
    img.onload = () => { URL.revokeObjectURL(url); resolve(img); };
    img.onerror = () => { URL.revokeObjectURL(url); reject(new Error('not a picture the browser can decode')); };
    img.src = url;
  });
}

// Starts loading pictures ahead of their first frame; resolves when all have settled.
host.preloadPictures = function (urls) {
  return Promise.all(urls.map((u) => picture(u).loaded));
};

function rgb(r, g, b) { return 'rgb(' + r + ',' + g + ',' + b + ')'; }

// The picture multiplied by a colour, as the window tints it; made once per colour.
function tinted(p, r, g, b) {
  const key = r << 16 | g << 8 | b;
  if (key === 0xffffff) return p.image;
  let entry = p.tints.get(key);
  if (!entry) {
    const t = document.createElement('canvas');
    t.width = p.width;
    t.height = p.height;
    const c = t.getContext('2d');
    c.drawImage(p.image, 0, 0);
    c.globalCompositeOperation = 'multiply';
    c.fillStyle = rgb(r, g, b);
    c.fillRect(0, 0, p.width, p.height);
    c.globalCompositeOperation = 'destination-in';
    c.drawImage(p.image, 0, 0);
    if (p.tints.size > 16) {
      p.tints.clear();
      p.sized.clear();
    }
    entry = { canvas: t, used: paints, usedAt: performance.now() };
    p.tints.set(key, entry);
  }
  entry.used = paints;
  entry.usedAt = performance.now();
  return entry.canvas;
}

// A picture drawn at the same size and sub-pixel offset, on the canvas's
// pixels, in two paints in a row gets a copy resampled once at that size
// (the offset's fraction included, so it samples as the picture drawn in
// place), then copied pixel for pixel: scaling a photo is most of a frame's
// raster, and most frames draw the photos where they were.
let paints = 0;
function sized(source, p, dx, dy, dw, dh) {
  const ox = Math.floor(dx), oy = Math.floor(dy);
  const fx = dx - ox, fy = dy - oy;
  const key = dw + ' ' + dh + ' ' + fx + ' ' + fy;
  let s = p.sized.get(source);
  if (!s || s.key !== key) {
    if (p.sized.size > 16) p.sized.clear();
    p.sized.set(source, { key, paint: paints, copy: null, used: paints, usedAt: performance.now() });
    return null;
  }
  s.used = paints;
  s.usedAt = performance.now();
  if (!s.copy) {
    if (s.paint === paints) return null;  // twice in one paint is no steady size yet
    const c = document.createElement('canvas');
    c.width = Math.ceil(fx + dw);
    c.height = Math.ceil(fy + dh);
    const cc = c.getContext('2d');
    cc.imageSmoothingQuality = 'high';
    cc.drawImage(source, fx, fy, dw, dh);
    s.copy = c;
  }
  return { copy: s.copy, x: ox, y: oy };
}

// The module sends a picture only once its size is known, placed as the
// window places it; one dropped from memory since is drawn when it is back.
function drawPicture(f, i) {
  const p = picture(strings[f[i + R.string]]);
  const a = f[i + R.a] / 255;
  if (p.state === 'loading') p.asked = true;  // let go since the module heard of it: decoded again, then redrawn
  if (a <= 0 || p.state !== 'ready') return;
  const source = tinted(p, f[i + R.r], f[i + R.g], f[i + R.b]);
  const kx = canvas.width / W, ky = canvas.height / H;
  const dx = f[i + R.x] * kx, dy = f[i + R.y] * ky, dw = f[i + R.w] * kx, dh = f[i + R.h] * ky;
  ctx.globalAlpha = a;
  const s = dw > 0 && dh > 0 ? sized(source, p, dx, dy, dw, dh) : null;
  if (s) {
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.drawImage(s.copy, s.x, s.y);
    ctx.setTransform(kx, 0, 0, ky, 0, 0);
  } else {
    ctx.drawImage(source, f[i + R.x], f[i + R.y], f[i + R.w], f[i + R.h]);
  }
}

// The canvas's font, set only when a label needs another: parsing a font
// string for every label is a cost of its own.
let drawnFont = '';
function setFont(size, bold) {
  const f = font(size, bold);
  if (f !== drawnFont) ctx.font = drawnFont = f;
}

function drawLabel(f, i) {
  const text = strings[f[i + R.string]];
  if (text === undefined || text === '') return;
  const x = f[i + R.x], y = f[i + R.y], w = f[i + R.w], h = f[i + R.h];
  const size = f[i + R.fontSize], flags = f[i + R.flags], sx = f[i + R.scaleX], sy = f[i + R.scaleY];
  const lineHeight = f[i + R.lineHeight], lineSkip = f[i + R.lineSkip];
  const bold = (flags & LABEL.bold) !== 0;
  const halign = (flags >> LABEL.hAlignShift) & 3, valign = (flags >> LABEL.vAlignShift) & 3;
  const lines = text.split('\n');
  setFont(size, bold);
  const lineWidths = lines.map((l) => width(l, size, bold));
  const blockW = Math.max(...lineWidths), blockH = lineHeight + (lines.length - 1) * lineSkip;
  const bw = blockW * sx, bh = blockH * sy;
  let bx = halign === 0 ? x : halign === 2 ? x + w - bw : x + (w - bw) / 2;
  let by = valign === 0 ? y : valign === 2 ? y + h - bh : y + (h - bh) / 2;
  if (sx === 1 && sy === 1) {
    bx = Math.round(bx);
    by = Math.round(by);
  }
  const kx = canvas.width / W, ky = canvas.height / H;
  ctx.setTransform(kx * sx, 0, 0, ky * sy, kx * bx, ky * by);
  ctx.globalAlpha = f[i + R.a] / 255;
  ctx.fillStyle = rgb(f[i + R.r], f[i + R.g], f[i + R.b]);
  const ascent = host.ascent(size, bold);
  for (let k = 0; k < lines.length; ++k) {
    const lx = halign === 0 ? 0 : halign === 2 ? blockW - lineWidths[k] : (blockW - lineWidths[k]) / 2;
    ctx.fillText(lines[k], lx, k * lineSkip + ascent);
  }
  ctx.setTransform(kx, 0, 0, ky, 0, 0);
}

// The safe-area insets (a notch, rounded corners, a browser's bars) in CSS pixels.
const probe = document.createElement('div');
probe.id = 'safe-area';
document.body.appendChild(probe);
function insets() {
  const s = getComputedStyle(probe);
  const px = (v) => parseFloat(v) || 0;
  return [px(s.paddingTop), px(s.paddingRight), px(s.paddingBottom), px(s.paddingLeft)];
}

// Tells the game the viewport's shape, then sizes the canvas to the largest
// area of that shape in the window (all of it, but for the rare screen
// beyond the shapes the game lays out), in device pixels.
function fit() {
  const vw = window.innerWidth, vh = window.innerHeight;
  const m = host.module;
  if (m && vw > 0 && vh > 0) {
    m._pw_screen(vw, vh, ...insets());
    W = m._pw_canvas_width();
    H = m._pw_canvas_height();
    if (host.wake) host.wake();
    host.placeUpdateMark();
  }
  const scale = Math.min(vw / W, vh / H);
  const cssW = W * scale, cssH = H * scale;
  canvas.style.width = cssW + 'px';
  canvas.style.height = cssH + 'px';
  canvas.style.left = (vw - cssW) / 2 + 'px';
  canvas.style.top = (vh - cssH) / 2 + 'px';
  const dpr = window.devicePixelRatio || 1;
  const pw = Math.max(1, Math.round(cssW * dpr)), ph = Math.max(1, Math.round(cssH * dpr));
  if (canvas.width !== pw || canvas.height !== ph) {
    canvas.width = pw;
    canvas.height = ph;
    drawnFont = '';  // a resized canvas has its state reset
  }
  paint();
}

let ground = '';  // the page's background: the scene's, once drawn

// The canvas as drawn up to the last dimming layer (a dialog's), kept while
// the commands under it stay the same, so a frame with a dialog open draws
// only the dialog over a copy of what lies under it.
const held = { canvas: null, records: null };
let heldCount = 0;  // records of the frame under its last dimming layer
function dropHeld() {
  held.canvas = null;
  held.records = null;
}
function heldStill(part) {
  const c = held.canvas, r = held.records;
  if (!c || !r || c.width !== canvas.width || c.height !== canvas.height || r.length !== part.length) return false;
  for (let i = 0; i < part.length; ++i) if (r[i] !== part[i]) return false;
  return true;
}
function keepHeld(part) {
  if (!held.canvas) held.canvas = document.createElement('canvas');
  const c = held.canvas;
  if (c.width !== canvas.width || c.height !== canvas.height) {
    c.width = canvas.width;
    c.height = canvas.height;
  }
  const hc = c.getContext('2d', { alpha: false });
  hc.globalCompositeOperation = 'copy';
  hc.drawImage(canvas, 0, 0);
  held.records = part.slice();
}

function run(from, to) {
  for (let i = from * R.size; i < to * R.size; i += R.size) {
    const kind = frame[i + R.kind];
    if (kind === KIND.fill) {
      if (frame[i + R.a] <= 0) continue;
      ctx.globalAlpha = frame[i + R.a] / 255;
      ctx.fillStyle = rgb(frame[i + R.r], frame[i + R.g], frame[i + R.b]);
      ctx.fillRect(frame[i + R.x], frame[i + R.y], frame[i + R.w], frame[i + R.h]);
    } else if (kind === KIND.picture) {
      drawPicture(frame, i);
    } else if (kind === KIND.label) {
      drawLabel(frame, i);
    }
  }
}

// Picture memory. A picture or copy not drawn for KEEP_MS, and not in the
// frame on the canvas, is let go (a closed bitmap, a dropped canvas), as the
// window's cache sweeps what it has not drawn; a picture let go is fetched
// (from the browser's cache) and decoded again when drawn again. Past
// BUDGET_BYTES the least recently drawn go first, whatever their age.
const KEEP_MS = 8000;
const BUDGET_BYTES = 40 << 20;
let sweepTimer = 0;

function pictureBytes(p) {
  let bytes = p.state === 'ready' ? p.width * p.height * 4 : 0;
  for (const t of p.tints.values()) bytes += t.canvas.width * t.canvas.height * 4;
  for (const c of p.sized.values()) if (c.copy) bytes += c.copy.width * c.copy.height * 4;
  return bytes;
}

function letGo(url, p) {
  if (p.image && typeof p.image.close === 'function') p.image.close();
  pictures.delete(url);
}

// Marks the pictures of the frame as drawn (those under a held dialog too,
// which this paint copies rather than draws).
function markFramePictures(now) {
  if (!frame) return;
  for (let i = 0; i + R.size <= frame.length; i += R.size) {
    if (frame[i + R.kind] !== KIND.picture) continue;
    const p = pictures.get(strings[frame[i + R.string]]);
    if (p) {
      p.used = paints;
      p.usedAt = now;
    }
  }
}

function sweepPictures() {
  sweepTimer = 0;
  const now = performance.now();
  markFramePictures(now);
  const old = (x) => x.used !== paints && now - x.usedAt > KEEP_MS;
  let total = 0;
  const candidates = [];
  for (const [url, p] of pictures) {
    if (p.state !== 'ready') continue;  // loading, or failed: remembered so it is not fetched every frame
    for (const [key, t] of p.tints) {
      if (old(t)) {
        p.tints.delete(key);
        p.sized.delete(t.canvas);
      }
    }
    for (const [source, c] of p.sized) if (old(c)) p.sized.delete(source);
    if (old(p)) {
      letGo(url, p);
      continue;
    }
    total += pictureBytes(p);
    if (p.used !== paints) candidates.push([url, p]);
  }
  if (total > BUDGET_BYTES) {
    candidates.sort((a, b) => a[1].usedAt - b[1].usedAt);
    for (const [url, p] of candidates) {
      if (total <= BUDGET_BYTES) break;
      total -= pictureBytes(p);
      letGo(url, p);
    }
  }
  // Again once what is kept off the canvas now has aged, at rest too.
  if (candidates.some(([url]) => pictures.has(url)) || copiesOff()) sweepTimer = setTimeout(sweepPictures, KEEP_MS + 100);
}

// Copies not drawn in the last paint.
function copiesOff() {
  for (const p of pictures.values()) {
    for (const t of p.tints.values()) if (t.used !== paints) return true;
    for (const c of p.sized.values()) if (c.used !== paints) return true;
  }
  return false;
}

function queueSweep() {
  if (sweepTimer) return;
  sweepTimer = setTimeout(sweepPictures, 1000);
}

// What the page holds of pictures now: the decoded ones by address, their copies, and the bytes of all.
host.pictureMemory = function () {
  const held = [];
  const drawn = new Set();
  let copies = 0, bytes = 0, missing = 0;
  for (const [url, p] of pictures) {
    if (p.state !== 'ready') continue;
    held.push(url);
    copies += p.tints.size + [...p.sized.values()].filter((c) => c.copy).length;
    bytes += pictureBytes(p);
  }
  if (frame) {
    for (let i = 0; i + R.size <= frame.length; i += R.size) {
      if (frame[i + R.kind] !== KIND.picture || frame[i + R.a] <= 0) continue;
      const url = strings[frame[i + R.string]];
      const p = pictures.get(url);
      drawn.add(url);
      if (!p || p.state === 'loading') missing += 1;
    }
  }
  return { held, copies, bytes, missing, drawn: [...drawn] };
};

function paint() {
  repaintQueued = false;
  paints += 1;
  ctx.setTransform(1, 0, 0, 1, 0, 0);
  ctx.globalAlpha = 1;
  const count = frame ? Math.floor(frame.length / R.size) : 0;
  const under = Math.min(heldCount, count);
  const part = under > 0 ? frame.subarray(0, under * R.size) : null;
  const still = part !== null && heldStill(part);
  // The frame's first record, an opaque fill of the whole canvas (the
  // scene's background), covers what the black would; filling twice is a
  // whole canvas of raster for nothing.
  const opaqueBack = frame !== null && frame.length >= R.size && frame[R.kind] === KIND.fill && frame[R.x] <= 0 &&
    frame[R.y] <= 0 && frame[R.x] + frame[R.w] >= W && frame[R.y] + frame[R.h] >= H && frame[R.a] >= 255;
  if (still) {
    ctx.drawImage(held.canvas, 0, 0);
  } else if (!opaqueBack) {
    ctx.fillStyle = '#000';
    ctx.fillRect(0, 0, canvas.width, canvas.height);
  }
  if (part === null && held.canvas) dropHeld();  // no dialog: let its canvas-size copy go
  if (!frame) return;
  // What the canvas leaves of the window (under a pixel, or past the shapes
  // the game lays out) shows the scene's own background, never black bars.
  if (frame.length >= R.size && frame[R.kind] === KIND.fill && frame[R.x] <= 0 && frame[R.y] <= 0 && frame[R.w] >= W && frame[R.h] >= H) {
    const colour = rgb(frame[R.r], frame[R.g], frame[R.b]);
    if (colour !== ground) document.body.style.backgroundColor = ground = colour;
  }
  ctx.setTransform(canvas.width / W, 0, 0, canvas.height / H, 0, 0);
  ctx.imageSmoothingQuality = 'high';
  // Each line's baseline sits the font's ascent below its top, as the window renders lines.
  ctx.textBaseline = 'alphabetic';
  if (!still && part !== null) {
    run(0, under);
    keepHeld(part);
  }
  run(under, count);
  ctx.globalAlpha = 1;
  markFramePictures(performance.now());
  queueSweep();
}

function queueRepaint() {
  if (repaintQueued) return;
  repaintQueued = true;
  requestAnimationFrame(() => {
    // New pictures change the draw list (a tint fill becomes the picture): the module draws it again.
    if (reportArrivals()) host.module._pw_redraw(0);
    else paint();
  });
}

// The records are a view of the module's memory, which may move: keep a copy.
host.draw = function (records, under) {
  if (host.counts.draws === 0 && performance.mark) performance.mark('photowords-first-draw');
  host.counts.draws += 1;
  frame = records.slice();
  heldCount = under || 0;
  paint();
  host.placeUpdateMark();
  host.firstFrame();
};

// A canvas point from a point of the page (clientX, clientY): null off the
// canvas, or with `clamp` the nearest point on it (a drag that slides off the
// canvas keeps going at its edge).
host.toCanvas = function (clientX, clientY, clamp) {
  const box = canvas.getBoundingClientRect();
  if (!(box.width > 0 && box.height > 0)) return null;
  const x = (clientX - box.left) * W / box.width, y = (clientY - box.top) * H / box.height;
  if (clamp) return { x: Math.min(Math.max(x, 0), W), y: Math.min(Math.max(y, 0), H) };
  if (x < 0 || y < 0 || x >= W || y >= H) return null;
  return { x, y };
};
// Canvas units per CSS pixel, for distances such as a wheel's turn.
host.canvasPerPixel = function () {
  const box = canvas.getBoundingClientRect();
  return box.height > 0 ? H / box.height : 1;
};
host.fitScreen = fit;

// A canvas whose pixels the browser dropped (a GPU reset, memory pressure
// in the background) is drawn again once it is back; the tinted copies may be gone too.
canvas.addEventListener('contextrestored', () => {
  for (const p of pictures.values()) {
    p.tints.clear();
    p.sized.clear();  // keyed by the tinted copies too
  }
  dropHeld();
  drawnFont = '';
  paint();
});

window.addEventListener('resize', fit);
if (window.visualViewport) window.visualViewport.addEventListener('resize', fit);
// A change of the device pixel ratio (zoom, another screen) does not always resize the window.
(function watchRatio() {
  const q = window.matchMedia('(resolution: ' + (window.devicePixelRatio || 1) + 'dppx)');
  const again = () => { fit(); watchRatio(); };
  if (q.addEventListener) q.addEventListener('change', again, { once: true });
})();
fit();
