// A rotation in the middle of a level in the browser: the phone viewport
// turned to landscape and back, with a letter placed and the hint dialog
// open. The canvas follows the viewport's shape at once, the scene is laid
// out again without being opened again, and nothing of its state changes;
// the dialog still answers a tap where it now is. Then the on-screen back
// controls, for a browser without a back key, lead to the home screen; and
// a viewport past the shapes the game lays out shows the scene's background
// around the canvas.
//   node resize.mjs SITE_DIR OUTPUT_DIR
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import * as lib from './lib.mjs';

const [siteDir, outDir] = process.argv.slice(2).map((p) => p && path.resolve(p));
if (!siteDir || !outDir) {
  console.error('usage: node resize.mjs SITE_DIR OUTPUT_DIR');
  process.exit(2);
}
fs.mkdirSync(outDir, { recursive: true });

const LANDSCAPE = { ...lib.PHONE, width: lib.PHONE.height, height: lib.PHONE.width };

// Every object's components and text by path: the scene's state, wherever its objects now are.
function state(d) {
  const out = new Map();
  for (const o of d.objects) {
    const components = { ...o.components };
    delete components.GridLayout;  // grids change shape with the screen; their children are the state
    delete components.Animation;   // a clip may end between the two dumps: the page's time runs on
    out.set(o.path, JSON.stringify({ components, text: o.text }));
  }
  return out;
}

const problems = [];
const site = await lib.serveSite(siteDir);
const browser = await lib.launch();
let failed = false;
try {
  const page = await lib.phonePage(browser, problems);
  await lib.openGame(page, `${site.url}?scene=3&language=0&level=1&ads=none`);
  const tile = (d) => d.objects.find((o) => o.path.startsWith('TilePool/Buttontext'));
  await lib.until(page, (d) => d.scene.index === 3 && tile(d), 'the play scene');
  // The photo intro takes taps only once it is over.
  await lib.until(page, (d) => !lib.objectAt(d, 'TouchBlocker'), 'the end of the photo intro');
  await lib.tapPath(page, tile(await lib.dump(page)).path);
  await lib.until(page, (d) => d.objects.some((o) => o.path.startsWith('AcceptAnswer/AnswerRow/') && o.text), 'a placed letter');
  await lib.tapPath(page, 'BottomBar/HintButton');
  await lib.until(page, (d) => lib.objectAt(d, 'HintPanel/Card'), 'the hint dialog');
  // Its opening clip and the placed letter's have ended: what follows is state, not motion.
  await new Promise((resolve) => setTimeout(resolve, 800));
  const before = await lib.dump(page);
  assert.ok(before.canvas.height > before.canvas.width, `a portrait canvas first: ${JSON.stringify(before.canvas)}`);

  await page.setViewport(LANDSCAPE);
  const after = await lib.until(page, (d) => d.canvas.width > d.canvas.height && d, 'the landscape canvas');
  assert.equal(after.canvas.height, 1080, 'the short side stays 1080 units');
  assert.deepEqual(after.scene, before.scene, 'the scene is not opened again');
  assert.ok(Math.abs(lib.objectAt(after, 'TopBar').rect[2] - after.canvas.width) < 0.01, 'the top bar spans the new canvas');
  const was = state(before), now = state(after);
  for (const [p, s] of was) {
    assert.ok(now.has(p), `${p} is gone after the rotation`);
    assert.equal(now.get(p), s, `${p} changed in the rotation`);
  }
  fs.writeFileSync(path.join(outDir, 'resize-landscape.png'), await page.screenshot({ type: 'png' }));

  // The dialog answers its close button in the landscape layout.
  await new Promise((resolve) => setTimeout(resolve, 500));
  await lib.tapPath(page, 'HintPanel/Card/CloseButton');
  await lib.until(page, (d) => !lib.objectAt(d, 'HintPanel'), 'the hint dialog to close');
  await page.setViewport(lib.PHONE);
  const back = await lib.until(page, (d) => d.canvas.height > d.canvas.width && d, 'the portrait canvas again');
  assert.equal(back.canvas.width, 1080);
  assert.equal(lib.objectAt(back, 'TopBar').rect[2], 1080);
  // The on-screen back controls do what the back key does: play scene, level select, home screen.
  await lib.tapPath(page, 'TopBar/BackButton');
  await lib.until(page, (d) => d.scene.index === 2 && lib.objectAt(d, 'BackButton'), 'the level select');
  await lib.tapPath(page, 'BackButton');
  await lib.until(page, (d) => d.scene.index === 1, 'the home screen');
  // A viewport past the shapes the game lays out (1:5): the page around the
  // canvas shows the scene's own background, not black bars.
  await page.setViewport({ ...lib.PHONE, width: 300, height: 1500 });
  const tall = await lib.until(page, (d) => d.canvas.height > 4000 && d, 'the tallest canvas');
  const ground = lib.objectAt(tall, 'Background').color.slice(0, 3).map((c) => Math.round(c * 255));
  await new Promise((resolve) => setTimeout(resolve, 300));
  const shot = lib.readPng(await page.screenshot({ type: 'png' }));
  for (const [x, y] of [[150, 1], [150, 1498]]) {
    const at = (y * shot.width + x) * 4;
    const seen = [shot.data[at], shot.data[at + 1], shot.data[at + 2]];
    assert.ok(seen.every((c, k) => Math.abs(c - ground[k]) <= 2), `at ${x},${y}: ${seen}, not the background ${ground}`);
  }
  assert.deepEqual(problems, [], 'no uncaught or console errors');
  console.log('web resize: a rotation mid-level keeps the state and lays the scene out again; the back controls lead home');
} catch (error) {
  failed = true;
  console.error(`web resize: ${error.stack || error}`);
  if (problems.length) console.error(problems.join('\n'));
} finally {
  await browser.close();
  await site.close();
}
process.exit(failed ? 1 : 0);
