// The level select in the browser on a phone: a finger's drag scrolls the
// grid and a quick one flings it on after the finger lifts; the mouse wheel
// and the keyboard's list keys scroll it too; the level in progress still
// opens once scrolled back into view.
//   node scroll.mjs SITE_DIR OUTPUT_DIR
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import * as lib from './lib.mjs';

const [siteDir, outDir] = process.argv.slice(2).map((p) => p && path.resolve(p));
if (!siteDir || !outDir) {
  console.error('usage: node scroll.mjs SITE_DIR OUTPUT_DIR');
  process.exit(2);
}
fs.mkdirSync(outDir, { recursive: true });

const view = (d) => lib.objectAt(d, 'LevelGrid').components.ScrollView;

// Page coordinates of a canvas point.
async function pagePoint(page, d, x, y) {
  const box = await page.evaluate(() => {
    const r = document.querySelector('canvas').getBoundingClientRect();
    return { x: r.left, y: r.top, width: r.width, height: r.height };
  });
  return { x: box.x + (x / d.canvas.width) * box.width, y: box.y + (y / d.canvas.height) * box.height };
}

const problems = [];
const site = await lib.serveSite(siteDir);
const browser = await lib.launch();
let failed = false;
try {
  const page = await lib.phonePage(browser, problems);
  await lib.openGame(page, `${site.url}?scene=2&language=0&ads=none`);
  const first = await lib.until(page, (d) => d.scene.index === 2 && lib.objectAt(d, 'LevelGrid/LevelCell[0]') && d,
                                'the level select');
  assert.equal(view(first).offset, 0, 'it opens at the top, on the first level');
  assert.ok(view(first).maxOffset > 0, 'the pack does not fit one screen');

  // A slow drag: the grid follows the finger and stops when it lifts.
  const grid = lib.objectAt(first, 'LevelGrid');
  const from = await pagePoint(page, first, 540, 1700), to = await pagePoint(page, first, 540, 1300);
  await page.touchscreen.touchStart(from.x, from.y);
  for (let k = 1; k <= 10; ++k) {
    await page.touchscreen.touchMove(from.x, from.y + ((to.y - from.y) * k) / 10);
    await new Promise((resolve) => setTimeout(resolve, 40));
  }
  await new Promise((resolve) => setTimeout(resolve, 200));
  await page.touchscreen.touchEnd();
  const dragged = await lib.until(page, (d) => !view(d).moving && d, 'the grid to rest after a slow drag');
  assert.ok(view(dragged).offset > 250 && view(dragged).offset < 400, `a 400-unit drag moved it ${view(dragged).offset}`);
  assert.equal(lib.objectAt(dragged, 'LevelGrid').rect[1], grid.rect[1] - view(dragged).offset, 'the cells moved with it');

  // A quick flick: it goes on after the finger lifts, and a few reach the end.
  const flick = async () => {
    await page.touchscreen.touchStart(from.x, from.y);
    await page.touchscreen.touchMove(from.x, (from.y + to.y) / 2);
    await page.touchscreen.touchMove(to.x, to.y);
    await page.touchscreen.touchEnd();
    return lib.until(page, (d) => !view(d).moving && d, 'a fling to rest');
  };
  let flung = await flick();
  const carried = view(flung).offset - view(dragged).offset;
  assert.ok(carried > 800, `a 400-unit flick carried it ${carried} units on`);
  for (let k = 0; k < 3 && view(flung).offset < view(flung).maxOffset; ++k) flung = await flick();
  assert.equal(view(flung).offset, view(flung).maxOffset, 'quick flicks fling it to the bottom');
  fs.writeFileSync(path.join(outDir, 'scroll-end.png'), await page.screenshot({ type: 'png' }));

  // The keyboard's Home and the wheel.
  await page.keyboard.press('Home');
  await lib.until(page, (d) => view(d).offset === 0 && !view(d).moving, 'Home to the top');
  const over = await pagePoint(page, first, 540, 1000);
  await page.mouse.move(over.x, over.y);
  await page.mouse.wheel({ deltaY: 120 });
  const wheeled = await lib.until(page, (d) => view(d).offset > 0 && !view(d).moving && d, 'the wheel to scroll');
  assert.ok(view(wheeled).offset <= view(wheeled).maxOffset);

  // Back at the top, the level in progress opens.
  await page.keyboard.press('Home');
  const top = await lib.until(page, (d) => view(d).offset === 0 && !view(d).moving && d, 'the top again');
  await lib.tapObject(page, top, lib.objectAt(top, 'LevelGrid/LevelCell[0]'));
  await lib.until(page, (d) => d.scene.index === 3, 'the play scene');
  assert.deepEqual(problems, [], 'no uncaught or console errors');
  console.log('web scroll: a drag scrolls the level select, a flick flings it, the wheel and keys move it, and its cells still open');
} catch (error) {
  failed = true;
  console.error(`web scroll: ${error.stack || error}`);
  if (problems.length) console.error(problems.join('\n'));
} finally {
  await browser.close();
  await site.close();
}
process.exit(failed ? 1 : 0);
